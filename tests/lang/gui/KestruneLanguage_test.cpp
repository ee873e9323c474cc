/*
 * Runs a real TKestrune window through ApplyLanguage and compares its captions, hints, column
 * headers and message tables with language files written to a temporary folder. The fixture points
 * the current folder and ProgramDir at that folder and unsets LANG, so "auto" means German until a
 * test sets LANG. window() builds the form on its first call, and files that should appear in the
 * language list have to be written before that. Destroying the window completes and closes the
 * language file, so the fixture does this before it restores the surroundings.
 */
#include "app/FormBuilder.h"
#include "app/Kestrune.h"
#include "lang/Language.h"
#include "platform/System.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/TempTree.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// The marker keeps a missing file from comparing equal to an empty one.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A window whose program folder, current folder and LANG are stand-ins.
class LanguageWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldDir = QDir::currentPath();
        // qgetenv gives an empty array both for an unset variable and for an empty one, so whether
        // LANG was set is kept separately.
        m_hadLang = qEnvironmentVariableIsSet("LANG");
        m_oldLang = qgetenv("LANG");
        qunsetenv("LANG");
        // Set before any window is built, so that the constructor already finds the path in the
        // temporary folder.
        TKestrune::setProfilePathForTests(m_tree.path("qz_vx.INI"));
    }
    void TearDown() override
    {
        // The window goes first: its end still writes to the open language file, as
        // CompletesAnEmptyGermanFileWhenTheWindowCloses shows. The explicit close then covers a
        // test that built no window.
        m_window.reset();
        CloseLanguageFile();
        // Leaves the temporary folder while it still exists; m_tree is destroyed only after
        // TearDown.
        QDir::setCurrent(m_oldDir);
        if (m_hadLang)
            qputenv("LANG", m_oldLang);
        else
            qunsetenv("LANG");
    }
    // Builds the window on the first call and returns the same one afterwards.
    TKestrune &window()
    {
        if (!m_window) {
            // Has to come before the constructor, which fills the language list from the current
            // folder.
            QDir::setCurrent(m_tree.root());
            m_window = std::make_unique<TKestrune>();
            // A field of the finished object, so it can be set only after the constructor has run.
            // Language files are found here once a test calls ApplyLanguage or changes CB_Sprache.
            m_window->ProgramDir = m_tree.root();
        }
        return *m_window;
    }
    // Looks a control up by its object name and returns its caption as stored, including any "&"
    // marks. Check boxes and push buttons both come under QAbstractButton.
    QString text(const char *name)
    {
        // An unknown name gives null, which every qobject_cast below passes on as null. The result
        // is then the text with the missing name, so the comparison fails readably instead of
        // crashing.
        QObject *o = window().findChild<QObject *>(QString::fromLatin1(name));
        if (auto *a = qobject_cast<QAction *>(o))
            return a->text();
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            return b->text();
        if (auto *l = qobject_cast<QLabel *>(o))
            return l->text();
        return QStringLiteral("<no control %1>").arg(QString::fromLatin1(name));
    }
    // Writes into the folder that serves as both program folder and current folder. A language
    // file has to be there before ApplyLanguage is to read it.
    QString file(const char *name, const QByteArray &bytes)
    {
        return m_tree.file(QString::fromLatin1(name), bytes);
    }

    // Declared before m_window and therefore destroyed after it, so the folder outlasts the window
    // even without TearDown.
    TempTree m_tree;
    std::unique_ptr<TKestrune> m_window;
    QString m_oldDir;
    bool m_hadLang = false;
    QByteArray m_oldLang;
};

TEST_F(LanguageWindow, WithoutAFileTheWindowShowsTheGermanTexts)
{
    TKestrune &w = window();
    // LANG is unset and the folder holds no language file, so every text comes from the built-in
    // German defaults.
    w.ApplyLanguage(QStringLiteral("auto"));
    // The expected captions include what the window adds to the bare text: a blank before check
    // box texts, "..." after many menu texts and " :" after some labels. Menu_zip, for one, gets
    // no dots.
    const struct {
        const char *component;
        const char *expected;
    } cases[] = {
        {"CB_inSubDirs", " in allen Unterverzeichnissen suchen"},
        {"CB_Dateigroesse", " Suche (Dateigrösse  von/bis)"},
        {"Menu_rename", "Umbenennen..."},
        {"Menu_zip", "packen (zip)"},
        {"Menu_Attribut", "Dateiattribute..."},
        {"Menu_allekopieren_nach", "kopieren nach..."},
        {"Menu_oeffnen", "Öffnen"},
        {"Menu_neuer_Ordner", "neuer Ordner..."},
        {"Button_suchen", "suchen"},
        {"Button_abbrechen", "stop"},
        {"Label_Filter", "Filter"},
        {"Label_Text1", "Text 1"},
        {"Label_Text2", "Text 2"},
        {"Label_von", "von :"},
        {"Label_bis", "bis :"},
        {"Label_Sprache", "Sprache"},
        {"CB_Vorgabe_Details",
            " Details bei Suchergebnissen anzeigen (Datum, Grösse...)    (aus = etwas schneller)"},
        {"CB_Extended_Menu", " Anzeige in erweitertem Menü"},
        {"Label_Start", "Starten mit Programm :"},
        {"Label_erstellt_von", "erstellt von :"},
        {"Label_erstellt_mit", "erstellt mit :"},
        // Texts of the form design that no language changes.
        {"CB_alle_LW", "all fixed disk"},
        {"Menu_ShowTreeSize", "Show tree size"},
        {"MenuItem1", "Eject disk"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(c.component), QString::fromUtf8(c.expected)) << c.component;

    EXPECT_EQ(w.TabbedNotebook->tabText(1), "Einstellungen");
    EXPECT_EQ(w.TabbedNotebook_Laufwerk->tabText(0), "Laufwerk / Pfad");
    EXPECT_EQ(w.NEWMULTICOLUMNLIST->sectionText(0), " Filename");
    EXPECT_EQ(w.NEWMULTICOLUMNLIST->sectionText(4), " Bytes");
    // The default of mcl_5 is empty, so only the blank that the window puts before each header
    // remains.
    EXPECT_EQ(w.NEWMULTICOLUMNLIST->sectionText(5), " ");
    EXPECT_EQ(w.CB_and_or->itemText(0), "und");
    EXPECT_EQ(w.CB_and_or->itemText(1), "oder");
    EXPECT_EQ(w.Grid1->item(0, 0)->text(), "Dateierweiterung");
    EXPECT_EQ(w.Grid1->item(0, 1)->text(), "Programm");
    EXPECT_EQ(w.Insert_GridZeile->toolTip(), "Zeile einfügen");
    EXPECT_EQ(w.Edit_Text2->toolTip(), "2. Suchtext");
    EXPECT_EQ(w.NEWMULTICOLUMNLIST->toolTip(), "Menue: rechte Maustaste");
    EXPECT_EQ(w.NEWMULTICOLUMNLIST->Header()->toolTip(), "Spalte sortieren");
    EXPECT_EQ(w.Err[8], "Fehler beim Umbenennen der Datei.");
    EXPECT_EQ(w.Text[57], "suchen");
    EXPECT_EQ(w.Titel[2], "Kopieren");
    EXPECT_EQ(w.Hint[4], "Spalte sortieren");
}

TEST_F(LanguageWindow, EveryTextOfTheTablesComesFromTheFile)
{
    // A file that sets each key to "@" + key; every such value must show up.
    QByteArray page1 = "[Page1]\n", page2 = "[Page2]\n", page3 = "[Page3]\n";
    // These are the keys as the files spell them, which is not always how the control is named:
    // CB_Dateiegroesse fills CB_Dateigroesse, and Menu_alleKopieren_nach fills
    // Menu_allekopieren_nach. Changing a key here or in the window would cut existing language
    // files off from their control.
    const QStringList keys1 = {"CB_inSubDirs", "CB_gr_kl_beachten", "CB_erw_Suche", "CB_Created",
        "CB_Modified", "CB_Dateiegroesse", "Notebook1.1", "Notebook1.2", "Notebook1.3", "Notebook2.1",
        "Notebook2.2", "mcl_0", "mcl_1", "mcl_2", "mcl_3", "mcl_4", "mcl_5", "Menu_Ordner_oeffnen",
        "Menu_neuer_Ordner", "Menu_oeffnen", "Menu_oeff_mit_Editor", "Menu_oeff_mit_erwEditor",
        "Menu_Einstellungen", "Menu_FileInfo", "Menu_Hilfe", "Menu_Folder_oeffnen", "Menu_ecs_Fenster",
        "Menu_zip", "Menu_rename", "Menu_kopieren", "Menu_loeschen", "Menu_vernichten", "Menu_vergleichen",
        "Menu_Dateiname", "Menu_Attribut", "Menu_DatumZeit", "Menu_alle_Dateien", "Menu_Suchergebnis",
        "Menu_Filename_kopieren", "Menu_PfadFilename_kopieren", "Menu_faArchiv", "Menu_faReadOnly",
        "Menu_faSysFile", "Menu_faHidden", "Menu_faDirectory", "Menu_alleKopieren_nach",
        "Menu_alleVerschieben_nach", "Menu_alleLoeschen", "Menu_Sucherg_speichern",
        "Menu_Sucherg_vergleichen", "Text_57", "Text_58", "Text_60", "Text_61", "Text_63", "Text_64",
        "Text_65", "Text_66", "Text_78", "Text_79", "Hint_01", "Hint_02", "Hint_03"};
    const QStringList keys2 = {"CB_Vorgabe_Details", "CB_Vorgabe_Ort", "CB_Info_suche", "CB_Extended_Menu",
        "Label_Start", "Grid1.1", "Grid1.2", "Ins", "Del", "Refresh"};
    const QStringList keys3 = {"Label_erstellt_von", "Label_erstellt_mit"};
    for (const QString &k : keys1)
        page1 += k.toUtf8() + "=@" + k.toUtf8() + "\n";
    for (const QString &k : keys2)
        page2 += k.toUtf8() + "=@" + k.toUtf8() + "\n";
    for (const QString &k : keys3)
        page3 += k.toUtf8() + "=@" + k.toUtf8() + "\n";
    file("QZ_VX_EN.NLS", page1 + page2 + page3);

    TKestrune &w = window();
    w.ApplyLanguage(QStringLiteral("EN"));

    std::set<QString> shown;
    // The checks do not exclude each other: a button gives its caption as a QAbstractButton and
    // its hint as a QWidget.
    for (QObject *o : w.findChildren<QObject *>()) {
        if (auto *a = qobject_cast<QAction *>(o))
            shown.insert(a->text());
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            shown.insert(b->text());
        if (auto *l = qobject_cast<QLabel *>(o))
            shown.insert(l->text());
        // Hints are collected too, because Hint_01 to Hint_03 and Ins, Del and Refresh appear in
        // no caption.
        if (auto *wd = qobject_cast<QWidget *>(o))
            shown.insert(wd->toolTip());
        if (auto *t = qobject_cast<QTabWidget *>(o)) {
            for (int i = 0; i < t->count(); ++i)
                shown.insert(t->tabText(i));
        }
        if (auto *c = qobject_cast<QComboBox *>(o)) {
            for (int i = 0; i < c->count(); ++i)
                shown.insert(c->itemText(i));
        }
    }
    // Column headers and grid cells are not objects of their own in the window's tree, so
    // findChildren does not reach them and they are read through the list and the grid.
    for (int i = 0; i < w.NEWMULTICOLUMNLIST->sectionCount(); ++i)
        shown.insert(w.NEWMULTICOLUMNLIST->sectionText(i));
    shown.insert(w.Grid1->item(0, 0)->text());
    shown.insert(w.Grid1->item(0, 1)->text());

    // Searches for a part of the text, because the window puts blanks, "..." or " :" around many
    // values.
    auto shows = [&](const QString &needle) {
        for (const QString &s : shown) {
            if (s.contains(needle))
                return true;
        }
        return false;
    };
    for (const QStringList *keys : {&keys1, &keys2, &keys3}) {
        for (const QString &k : *keys)
            EXPECT_TRUE(shows(QStringLiteral("@") + k)) << k.toStdString();
    }
    // The search above ignores what surrounds a value, so one example of each addition is compared
    // in full.
    EXPECT_EQ(text("Menu_rename"), "@Menu_rename...");
    EXPECT_EQ(text("CB_inSubDirs"), " @CB_inSubDirs");
    // Both text labels take their word from Text_66; the window appends the number.
    EXPECT_EQ(text("Label_Text2"), "@Text_66 2");
    EXPECT_EQ(text("Label_erstellt_mit"), "@Label_erstellt_mit :");
    EXPECT_EQ(w.NEWMULTICOLUMNLIST->sectionText(5), " @mcl_5");
}

// A German file completed by the program: every key in the order the window
// applies its texts, each with its German text exactly as shipped.
const char CompleteGermanFile[] = R"nls([Page1]

CB_inSubDirs=in allen Unterverzeichnissen suchen
CB_gr_kl_beachten=Gross- / Kleinschreibung im Suchtext beachten
CB_erw_Suche=Erweiterte Suche
CB_Created=Suche (Erstellung  von/bis)
CB_Modified=Suche (letztes Schreiben  von/bis)
CB_Dateiegroesse=Suche (Dateigrösse  von/bis)
Notebook1.1=Kestrune
Notebook1.2=Einstellungen
Notebook1.3=Info
Notebook2.1=Laufwerk / Pfad
Notebook2.2=Laufwerke
mcl_0=Filename
mcl_1=Erstellung
mcl_2=Letztes Schreiben
mcl_3=Letzter Zugriff
mcl_4=Bytes
Menu_Ordner_oeffnen=Ordner öffnen
Menu_neuer_Ordner=neuer Ordner
Menu_oeffnen=Öffnen
Menu_oeff_mit_Editor=Öffnen mit Editor
Menu_oeff_mit_erwEditor=Öffnen mit erweitertem Editor
Menu_Einstellungen=Einstellungen
Menu_FileInfo=File-Info
Menu_Hilfe=Hilfe
Menu_Folder_oeffnen=Ordner öffnen
Menu_ecs_Fenster=eCS-Fenster
Menu_zip=packen (zip)
Menu_rename=Umbenennen
Menu_kopieren=Kopieren nach
Menu_loeschen=Löschen
Menu_vernichten=vernichten
Menu_vergleichen=vergleichen
Menu_Dateiname=Dateiname
Menu_Attribut=Dateiattribute
Menu_DatumZeit=Datum / Zeit ändern
Menu_alle_Dateien=alle Dateien in der Liste
Menu_Suchergebnis=Suchergebnis
Menu_Filename_kopieren=kopieren
Menu_PfadFilename_kopieren=kopieren inkl. Pfad
Menu_faArchiv=Archiv
Menu_faReadOnly=Schreibgeschützt
Menu_faSysFile=System
Menu_faHidden=Versteckt
Menu_faDirectory=Verzeichnis
Menu_alleKopieren_nach=kopieren nach
Menu_alleVerschieben_nach=verschieben nach
Menu_alleLoeschen=löschen
Menu_Sucherg_speichern=speichern
Menu_Sucherg_vergleichen=vergleichen
Err_01=keine Auswahl getroffen !
Err_02=Ordner existiert bereits
Err_03=Ordner konnte nicht erstellt werden
Err_04=Fehler im 1.Parameter
Err_05=nicht gefunden.
Err_06=ungültiger Suchfilter.
Err_07=konnte nicht erstellt werden.
Err_08=Fehler beim Umbenennen der Datei.
Err_09=Kopiervorgang abgebrochen.
Err_10=ungültiger Suchbereich: Erstellungsdatum
Err_11=ungültiger Suchbereich: Änderungsdatum
Err_12=ungültiger Suchbereich: Dateigrösse
Err_13=max. Zahl der gefundenen Einträge erreicht.
Err_14=Fehler beim Löschen des Verzeichnisses
Err_15=Fehler beim Löschen der Datei
Err_16=Vorsicht: Auf Grund des Suchkriteriums werden identische Dateien möglicherweise mehrmals kopiert.
Err_17=Fehler beim Kopieren der Datei. (rc=%s)
Err_18=Zugriff verweigert (%s).
Err_19=Datei oder Pfad nicht gefunden.
Err_20=gesperrte Datei %s NICHT kopiert.
Err_21=gesperrte Datei %s kopiert.
Err_22=Datenträger-Problem.
Err_23=Freigabe-Verletzung.
Err_24=Ungültiger Parameter.
Err_25=Laufwerk gesperrt.
Err_26=Zu wenig Zielspeicher.
Err_27=Dateiname oder Erweiterung zu lang.
Err_28=Verzeichnis-Fehler
Err_29=EAs - Fehler
Err_30=zip-Datei  %s.zip  konnte nicht in  %szip/  erstellt werden.
Err_31=(%s möglicherweise gesperrt)
Err_32=Datei nicht gefunden.
Err_33=Pfad nicht gefunden.
Titel_01=neuer Ordner erstellen
Titel_02=Kopieren
Titel_03=Umbenennen
Titel_04=verschieben
Text_01=Dateiname
Text_02=Verzeichnis
Text_03=Total gefunden
Text_04=Attribute : keine
Text_05=Total gefunden
Text_06=bitte warten
Text_07=Dateien werden gelöscht
Text_08=wirklich löschen ?
Text_09=Alle gefundenen Dateien LÖSCHEN ?
Text_10=Alle gefundenen Dateien (inkl. read-only-Dateien) wirklich löschen ?
Text_11=Alle Definitionen vor Programm-Start neu einlesen ?
Text_12=Dateigrösse in Byte    :
Text_13=neuer Ordner in
Text_14=Datei erfolgreich kopiert.
Text_15=Dateien erfolgreich kopiert.
Text_16=Dateien werden kopiert
Text_17=Bereits existierende Datei(en) überschreiben ?
Text_18=alter Name
Text_19=neuer Name
Text_20=gesamtes Verzeichnis : %swirklich löschen ?
Text_21=gesamtes Verzeichnis %swird gelöscht %ssind Sie ganz sicher... ?
Text_22=Datei : %swirklich löschen ?
Text_23=Attribute :  (Attr=%s)
Text_24=Verzeichnis : %s nicht gefunden
Text_25=Verzeichnis %s konnte nicht erstellt werden.
Text_26=Eintrag "%s" löschen ?
Text_27=Datei : %swirklich unwiderruflich vernichten ?
Text_28=Datum/Zeit Erstellung      : %s  %s
Text_29=Datum/Zeit letzte Änderung : %s  %s
Text_30=Datum/Zeit letzter Zugriff : %s  %s
Text_31=alle Dateien kopieren
Text_32=Datei %s in bereits bestehender zip-Datei %s.zip updaten/anhängen ?
Text_33=zurück
Text_34=vergleichen
Text_35=vergleiche Datei
Text_36=mit Datei
Text_37=Datei
Text_38=Zeile %s nicht identisch
Text_39=Zeile %s und %s nicht identisch
Text_40=Zeile %s identisch
Text_41=Zeile %s und %s identisch
Text_42=Datei nicht gefunden
Text_43=Dateien sind identisch
Text_44=Dateien sind NICHT identisch
Text_45=Zeilenweise vergleichen ?
Text_46=Datei-Grösse
Text_47=Abbruch nach
Text_48=Zeilen
Text_49=bzw
Text_50=alle Zeilen verglichen
Text_51=keine weiteren Unterschiede gefunden.
Text_52=Vergleich beendet.
Text_53=eine Zeile weiter
Text_54=Vergleich normal weiter
Text_55=Datei 1 : eine Zeile weiter
Text_56=Datei 2 : eine Zeile weiter
Text_57=suchen
Text_58=stop
Text_59=abbrechen
Text_60=von
Text_61=bis
Text_62=nach
Text_63=Sprache
Text_64=Pfad
Text_65=Filter
Text_66=Text
Text_67=Programm wirklich starten ?
Text_68=Verzeichnis oder Datei mit Leerschlägen können zu Problemen führen.
Text_69=Vorgang abgebrochen.
Text_70=Vorgang beendet.
Text_71=Alle Dateien wirklich nach %s kopieren ?
Text_72=Liste bereinigen ?
Text_73=Löschvorgang abgebrochen.
Text_74=Verzeichnisse gelöscht.
Text_75=Verzeichnis gelöscht.
Text_76=Dateien und
Text_77=Datei und
Text_78=und
Text_79=oder
Text_80=alle Dateien verschieben
Text_81=Alle Dateien wirklich nach %s verschieben ?
Hint_01=Menue: rechte Maustaste
Hint_02=1. Suchtext
Hint_03=2. Suchtext
Hint_04=Spalte sortieren

[Page2]

CB_Vorgabe_Details=Details bei Suchergebnissen anzeigen (Datum, Grösse...)    (aus = etwas schneller)
CB_Vorgabe_Ort=letzter Ort (Laufwerk / Pfad) als Vorgabe beim Programmstart
CB_Info_suche=alle Infos während der Suche    (aus = schneller)
CB_Extended_Menu=Anzeige in erweitertem Menü
Label_Start=Starten mit Programm :
Grid1.1=Dateierweiterung
Grid1.2=Programm
Ins=Zeile einfügen
Del=Zeile löschen
Refresh=neu einlesen

[Page3]

Label_erstellt_von=erstellt von
Label_erstellt_mit=erstellt mit

)nls";

TEST_F(LanguageWindow, CompletesAnEmptyGermanFileWhenTheWindowCloses)
{
    // The file has to exist, even if empty: completing adds keys to a file that was found and
    // creates none.
    const QString path = file("QZ_VX_DE.NLS", "");
    window().ApplyLanguage(QStringLiteral("auto")); // LANG unset: German
    // Destroying the window is what writes the additions, so the file can be compared only after
    // this.
    m_window.reset();
    // A file that starts out empty is written with \r\n, while the literal holds \n. mcl_5 is
    // absent from the expected text because an empty default is not stored. Text_57 stands among
    // the other Text keys and not where the search button gets its caption, so the message tables
    // have to be looked up before the captions that use them. Changing the order of the lookups
    // changes this file.
    EXPECT_EQ(ReadAll(path), QByteArray(CompleteGermanFile).replace("\n", "\r\n"));
}

TEST_F(LanguageWindow, ALanguageChangeBringsBackDefaultsButKeepsTheColumnHeader)
{
    file("QZ_VX_EN.NLS",
        "[Page1]\nCB_inSubDirs=search all sub-folders\nmcl_0=Name\nErr_08=Rename failed.\n"
        "Menu_rename=Rename\nText_78=and\n");
    // Holds a single key, so nearly every text has to come from somewhere other than this file.
    file("QZ_VX_FR.NLS", "[Page1]\nText_57=chercher\n");
    TKestrune &w = window();
    // There is no file for en_GB itself; the part before the underscore leads to QZ_VX_EN.NLS.
    w.ApplyLanguage(QStringLiteral("en_GB"));
    EXPECT_EQ(text("CB_inSubDirs"), " search all sub-folders");
    EXPECT_EQ(w.NEWMULTICOLUMNLIST->sectionText(0), " Name");
    EXPECT_EQ(w.Err[8], "Rename failed.");

    w.ApplyLanguage(QStringLiteral("fr_FR.UTF-8"));
    // A key that the new file lacks goes back to the German default and does not keep the English
    // text.
    EXPECT_EQ(text("CB_inSubDirs"), " in allen Unterverzeichnissen suchen");
    // Column headers are the exception: without mcl_0 in the French file the header keeps " Name"
    // from the English one. Resetting the headers at each change would break this.
    EXPECT_EQ(w.NEWMULTICOLUMNLIST->sectionText(0), " Name");
    EXPECT_EQ(w.Err[8], "Fehler beim Umbenennen der Datei.");
    EXPECT_EQ(text("Menu_rename"), "Umbenennen...");
    EXPECT_EQ(text("Button_suchen"), "chercher");
    // The English file had "and" for Text_78, so the list of the combination box has to be filled
    // anew as well.
    EXPECT_EQ(w.CB_and_or->itemText(0), "und");
}

// What a caption that Qt reads for a shortcut letter shows: "&&" is one
// "&", a single "&" marks the letter and is not shown.
QString ShownCaption(const QString &caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skips the mark and takes the character behind it: "Re&&name" gives "Re&name" and
        // "&Search" gives "Search". A lone "&" at the very end has nothing to mark and is kept.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

TEST_F(LanguageWindow, AmpersandsAndMarkupInATranslationAreShownAsWritten)
{
    // The values hold single and double ampersands, one at the end of a text, and HTML tags, in
    // places where Qt would read them as shortcut marks or formatting.
    file("QZ_VX_EN.NLS",
        "[Page1]\nCB_inSubDirs=Sub & <b>folders</b>\nNotebook1.2=Set&tings\nNotebook2.1=Drive && "
        "<i>Path</i>\n"
        "Menu_rename=Re&name\nMenu_Dateiname=File & name\nText_57=&Search\nText_64=<b>Path</b> & more\n"
        "Text_66=Text &\n[Page2]\nLabel_Start=Start <u>with</u> &program :\n");
    TKestrune &w = window();
    w.ApplyLanguage(QStringLiteral("EN"));
    // These controls treat "&" as a mark, so the window has to double each one. "Drive &&
    // <i>Path</i>" needs four in the caption for two to be shown.
    const struct {
        QString caption;
        const char *written;
    } mnemonicCaptions[] = {
        {w.CB_inSubDirs->text(), " Sub & <b>folders</b>"},
        {w.TabbedNotebook->tabText(1), "Set&tings"},
        {w.TabbedNotebook_Laufwerk->tabText(0), "Drive && <i>Path</i>"},
        {w.Menu_rename->text(), "Re&name..."},
        {w.Menu_Dateiname->text(), "File & name..."},
        {w.Button_suchen->text(), "&Search"},
    };
    for (const auto &c : mnemonicCaptions) {
        SCOPED_TRACE(c.written);
        // Both checks are needed: the first finds an ampersand that got lost, the second a letter
        // that still acts as a shortcut.
        EXPECT_EQ(ShownCaption(c.caption), QString::fromUtf8(c.written));
        // No letter of it became a shortcut.
        EXPECT_TRUE(QKeySequence::mnemonic(c.caption).isEmpty());
    }
    // Labels are compared through LabelText, since a label reads "&" as a mark only when it has a
    // buddy, so the stored text may differ between labels.
    const struct {
        QLabel *label;
        const char *written;
    } labels[] = {
        {w.Label_Pfad1, "<b>Path</b> & more"},
        {w.Label_Text1, "Text & 1"},
        {w.Label_Start, "Start <u>with</u> &program :"},
    };
    for (const auto &c : labels) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(LabelText(c.label), QString::fromUtf8(c.written));
        // With the default setting QLabel guesses the format and would show "<b>Path</b>" in bold
        // without the tags.
        EXPECT_EQ(c.label->textFormat(), Qt::PlainText);
        // A field's label (only a field's label reads "&" as a mark) makes no shortcut of it either.
        if (c.label->buddy()) {
            EXPECT_TRUE(QKeySequence::mnemonic(c.label->text()).isEmpty());
        }
    }
    // Every label of the window shows plain text, whatever it is given later.
    for (const QLabel *label : w.findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

// The text a hint shows: Qt takes a hint that looks like markup as rich
// text. Such a hint must show no bold, italic or underlined part either.
QString ShownHintText(const QString &hint)
{
    // Qt makes the same test before it shows a hint, so a text that fails it appears exactly as it
    // is.
    if (!Qt::mightBeRichText(hint))
        return hint;
    // Lays the markup out as a document, which gives access to the visible characters and their
    // formats.
    QTextDocument document;
    document.setHtml(hint);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // A single formatted fragment is enough. The marker matches no expected hint, so
            // markup that took effect fails the comparison even if the letters are right.
            if (format.fontWeight() > QFont::Normal || format.fontItalic() || format.fontUnderline())
                return QStringLiteral("<formatted>");
        }
    }
    // toPlainText turns non-breaking spaces into ordinary ones, so blanks that are kept that way
    // compare equal to the written text.
    return document.toPlainText();
}

// The hint a person sees when the pointer rests on the control.
QString ShownHint(QWidget *widget)
{
    // Sends the event that Qt would send for a resting pointer, so the test waits for no timer and
    // moves no real pointer.
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(widget, &event);
    // The event is handled before sendEvent returns, so the tip can be read at once.
    const QString shown = QToolTip::text();
    // Asks for the tip to go away before the next control is examined.
    QToolTip::hideText();
    return ShownHintText(shown);
}

TEST(Hints, EveryCharacterIsShownAsWritten)
{
    // Apart from the first, the texts contain things that a conversion to rich text could change:
    // line breaks, a tab, runs of blanks, written-out entities, quotes, and markup that sets its
    // own white-space rule.
    const char *const texts[] = {"Zeile einfügen", "<b>bold</b>", "two\nlines <i>x</i>", "a  <b>b</b>   c",
        "tab\t<br>", "&lt; \"q\" 'a' &", "<!DOCTYPE html><p>x</p>", "<p style=\"white-space:pre\">x</p>"};
    for (const char *text : texts) {
        const QString written = QString::fromUtf8(text);
        // A round trip: AsHint prepares the text for Qt, ShownHintText works out what Qt shows,
        // and the result has to be the text that went in.
        EXPECT_EQ(ShownHintText(AsHint(written)), written) << text;
        // A hint that Qt shows as plain text is given as it is.
        if (!Qt::mightBeRichText(written)) {
            EXPECT_EQ(AsHint(written), written) << text;
        }
    }
}

TEST_F(LanguageWindow, HintsInATranslationAreShownAsWritten)
{
    // Hint_02 holds a written-out "&amp;" that must not shrink to "&", and Hint_04 two blanks in a
    // row that must not become one.
    file("QZ_VX_EN.NLS",
        "[Page1]\nHint_01=<b>Menu</b> & more\nHint_02=1. <i>text</i> &amp; &\nHint_03=a < b && c > d\n"
        "Hint_04=<u>Sort</u>  by\n[Page2]\nIns=<b>Insert</b> a row\nDel=Delete & <br>go\n");
    TKestrune &w = window();
    // ShownHint maps a point of the control to the screen and reads the tip on display, so the
    // window is shown first.
    w.show();
    w.TabbedNotebook->setCurrentIndex(1);
    w.ApplyLanguage(QStringLiteral("EN"));
    const struct {
        QWidget *control;
        const char *written;
        bool pointAt; // also shown by resting the pointer on it
    } cases[] = {
        {w.DirectoryListBox, "<b>Menu</b> & more", false},
        {w.NEWMULTICOLUMNLIST, "<b>Menu</b> & more", false},
        {w.Edit_Text1, "1. <i>text</i> &amp; &", true},
        {w.Edit_Text2, "a < b && c > d", true},
        {w.NEWMULTICOLUMNLIST->Header(), "<u>Sort</u>  by", false},
        {w.Insert_GridZeile, "<b>Insert</b> a row", true},
        {w.Delete_GridZeile, "Delete & <br>go", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        // Checks the stored hint of each control; those marked with pointAt are also checked
        // through the tool tip event.
        EXPECT_EQ(ShownHintText(c.control->toolTip()), QString::fromUtf8(c.written));
        if (c.pointAt) {
            EXPECT_EQ(ShownHint(c.control), QString::fromUtf8(c.written));
        }
    }
}

TEST_F(LanguageWindow, OnlyTheTextsOfTheLanguageChange)
{
    // Has only one key, so the other texts fall back to German while the state of the controls is
    // compared.
    file("QZ_VX_EN.NLS", "[Page1]\nMenu_rename=Rename\n");
    TKestrune &w = window();
    // One box is checked and the other is not, so a reset to either state would be noticed.
    w.CB_inSubDirs->setChecked(true);
    w.CB_gr_kl_beachten->setChecked(false);
    // Position and enabled state are recorded before the change, so the test does not depend on
    // the layout of the form.
    const QRect button = w.Button_suchen->geometry();
    const bool searchEnabled = w.Button_suchen->isEnabled();
    w.CB_and_or->setCurrentIndex(1);

    w.ApplyLanguage(QStringLiteral("EN"));
    EXPECT_EQ(text("Menu_rename"), "Rename...");
    // Missing from the English file, so the default stays in use next to the translated entry.
    EXPECT_EQ(text("Menu_kopieren"), "Kopieren nach...");
    EXPECT_TRUE(w.CB_inSubDirs->isChecked());
    EXPECT_FALSE(w.CB_gr_kl_beachten->isChecked());
    EXPECT_EQ(w.Button_suchen->geometry(), button);
    EXPECT_EQ(w.Button_suchen->isEnabled(), searchEnabled);
    // Giving the entry its text must not enable it.
    EXPECT_FALSE(w.Menu_Hilfe->isEnabled());
    // The combination of the search texts starts over with "und".
    EXPECT_EQ(w.CB_and_or->currentIndex(), 0);
    EXPECT_EQ(w.CB_and_or->currentText(), "und");
}

TEST_F(LanguageWindow, EveryControlThatTakesATextIsInTheWindowOnceByItsName)
{
    // A missing or doubled name would leave a text unapplied or put it on
    // the wrong control.
    const struct {
        const char *name;
        const char *type;
    } controls[] = {
        {"CB_inSubDirs", "QCheckBox"},
        {"CB_gr_kl_beachten", "QCheckBox"},
        {"CB_erw_Suche", "QCheckBox"},
        {"CB_Created", "QCheckBox"},
        {"CB_Modified", "QCheckBox"},
        {"CB_Dateigroesse", "QCheckBox"},
        {"TabbedNotebook", "QTabWidget"},
        {"TabbedNotebook_Laufwerk", "QTabWidget"},
        {"NEWMULTICOLUMNLIST", "tQZMultiColumnList"},
        {"Popup", "QMenu"},
        {"PopupMenu_Dir", "QMenu"},
        {"Menu_Ordner_oeffnen", "QAction"},
        {"Menu_neuer_Ordner", "QAction"},
        {"Menu_oeffnen", "QAction"},
        {"Menu_oeff_mit_Editor", "QAction"},
        {"Menu_oeff_mit_erwEditor", "QAction"},
        {"Menu_Einstellungen", "QAction"},
        {"Menu_FileInfo", "QAction"},
        {"Menu_Hilfe", "QAction"},
        {"Menu_Folder_oeffnen", "QAction"},
        {"Menu_ecs_Fenster", "QAction"},
        {"Menu_zip", "QAction"},
        {"Menu_rename", "QAction"},
        {"Menu_kopieren", "QAction"},
        {"Menu_loeschen", "QAction"},
        {"Menu_vernichten", "QAction"},
        {"Menu_vergleichen", "QAction"},
        {"Menu_Dateiname", "QAction"},
        {"Menu_Attribut", "QAction"},
        {"Menu_DatumZeit", "QAction"},
        {"Menu_alle_Dateien", "QAction"},
        {"Menu_Suchergebnis", "QAction"},
        {"Menu_Filename_kopieren", "QAction"},
        {"Menu_PfadFilename_kopieren", "QAction"},
        {"Menu_faArchiv", "QAction"},
        {"Menu_faReadOnly", "QAction"},
        {"Menu_faSysFile", "QAction"},
        {"Menu_faHidden", "QAction"},
        {"Menu_faDirectory", "QAction"},
        {"Menu_allekopieren_nach", "QAction"},
        {"Menu_alleVerschieben_nach", "QAction"},
        {"Menu_alleLoeschen", "QAction"},
        {"Menu_Sucherg_speichern", "QAction"},
        {"Menu_Sucherg_vergleichen", "QAction"},
        {"Button_suchen", "QPushButton"},
        {"Button_abbrechen", "QPushButton"},
        {"CB_and_or", "QComboBox"},
        {"Label_Sprache", "QLabel"},
        {"Label_Pfad1", "QLabel"},
        {"Label_Filter", "QLabel"},
        {"Label_Text1", "QLabel"},
        {"Label_Text2", "QLabel"},
        {"Label_von", "QLabel"},
        {"Label_bis", "QLabel"},
        {"DirectoryListBox", "QWidget"},
        {"Edit_Text1", "QLineEdit"},
        {"Edit_Text2", "QLineEdit"},
        {"CB_Vorgabe_Details", "QCheckBox"},
        {"CB_Vorgabe_Ort", "QCheckBox"},
        {"CB_Info_suche", "QCheckBox"},
        {"CB_Extended_Menu", "QCheckBox"},
        {"Label_Start", "QLabel"},
        {"Grid1", "QTableWidget"},
        {"Insert_GridZeile", "QAbstractButton"},
        {"Delete_GridZeile", "QAbstractButton"},
        {"SB_neu_einlesen", "QAbstractButton"},
        {"Label_erstellt_von", "QLabel"},
        {"Label_erstellt_mit", "QLabel"},
        {"Label_gefunden", "QLabel"},
        {"CB_Sprache", "QComboBox"},
    };
    TKestrune &w = window();
    for (const auto &c : controls) {
        // findChild would stop at the first match; the full list also shows a name that is used
        // twice.
        const QList<QObject *> found = w.findChildren<QObject *>(QString::fromLatin1(c.name));
        // Ends the test here, because first() must not be called on an empty list.
        ASSERT_EQ(found.size(), 1) << c.name;
        // inherits also accepts derived classes, so the table can name a base such as
        // QAbstractButton where the exact class does not matter.
        EXPECT_TRUE(found.first()->inherits(c.type))
            << c.name << " is " << found.first()->metaObject()->className();
    }
}

TEST_F(LanguageWindow, TheHeaderOfTheResultListHasItsOwnHint)
{
    file("QZ_VX_EN.NLS", "[Page1]\nHint_01=Menu: right button\nHint_04=Sort by this column\n");
    TKestrune &w = window();
    for (const char *code : {"auto", "EN"}) {
        w.ApplyLanguage(QString::fromLatin1(code));
        // Compared with the window's own Hint table, so the check holds for the German default
        // under "auto" and for the translation under "EN" alike.
        EXPECT_EQ(w.NEWMULTICOLUMNLIST->Header()->toolTip(), w.Hint[4]) << code;
        // The result list and the folder list share Hint_01. The header is a child of the result
        // list and needs its own hint, since Qt hands a tool tip event on to the parent when a
        // widget has none.
        EXPECT_EQ(w.NEWMULTICOLUMNLIST->toolTip(), w.Hint[1]) << code;
        EXPECT_EQ(w.DirectoryListBox->toolTip(), w.Hint[1]) << code;
    }
    // The loop ends with "EN", so the translated text has to be in place. The literal makes sure
    // that table and control do not merely agree on the German default.
    EXPECT_EQ(w.NEWMULTICOLUMNLIST->Header()->toolTip(), "Sort by this column");
}

TEST_F(LanguageWindow, SearchResultSubmenuStaysDisabledInEveryLanguage)
{
    // Leaves out Menu_Sucherg_vergleichen, so that entry shows its German text in both rounds
    // below.
    file("QZ_VX_EN.NLS", "[Page1]\nMenu_Suchergebnis=Search result\nMenu_Sucherg_speichern=save\n");
    TKestrune &w = window();
    for (const char *code : {"EN", "auto"}) {
        w.ApplyLanguage(QString::fromLatin1(code));
        EXPECT_FALSE(w.Menu_Suchergebnis->isEnabled()) << code;
        EXPECT_FALSE(w.Menu_Sucherg_speichern->isEnabled()) << code;
        EXPECT_FALSE(w.Menu_Sucherg_vergleichen->isEnabled()) << code;
        EXPECT_EQ(w.Menu_Sucherg_vergleichen->text(), "vergleichen...") << code;
    }
    // The loop ended with "auto"; the English texts have to be applied again before they are
    // compared.
    w.ApplyLanguage(QStringLiteral("EN"));
    EXPECT_EQ(w.Menu_Suchergebnis->text(), "Search result...");
    EXPECT_EQ(w.Menu_Sucherg_speichern->text(), "save...");
}

TEST_F(LanguageWindow, SearchResultSubmenuStaysGreyWithOrWithoutASelection)
{
    // The row added below names a file that really exists in the temporary folder.
    const QString entry = file("found.txt", "x");
    TKestrune &w = window();
    w.ApplyLanguage(QStringLiteral("auto"));
    const struct {
        const char *name;
        bool withRow;
    } cases[] = {{"empty list", false}, {"selected row", true}};
    for (const auto &c : cases) {
        // Empties the list at the start of each round, so a round does not depend on rows of the
        // one before.
        w.NEWMULTICOLUMNLIST->clear();
        if (c.withRow) {
            // The bars separate the columns: name, creation date, two empty dates, and 1 in the
            // Bytes column, which is the size of the file written above.
            w.NEWMULTICOLUMNLIST->addItem(entry + QStringLiteral("|01.01.2024|||1"), entry);
            w.NEWMULTICOLUMNLIST->setItemIndex(0);
        }
        // Called directly, since opening the menu itself would wait for a choice. It decides which
        // entries are enabled for the current selection.
        w.PopupOnPopup();
        EXPECT_EQ(w.Menu_oeffnen->isEnabled(), c.withRow) << c.name; // the guard did run
        EXPECT_FALSE(w.Menu_Suchergebnis->isEnabled()) << c.name;
        EXPECT_FALSE(w.Menu_Sucherg_speichern->isEnabled()) << c.name;
        EXPECT_FALSE(w.Menu_Sucherg_vergleichen->isEnabled()) << c.name;
    }
}

TEST_F(LanguageWindow, AutoFollowsLangAndAutoInCapitalsIsACode)
{
    file("QZ_VX_EN.NLS", "[Page1]\nText_57=search\n");
    file("QZ_VX_FR.NLS", "[Page1]\nText_57=chercher\n");
    file("QZ_VX_DE.NLS", "[Page1]\nText_57=suchen\n");
    TKestrune &w = window();
    // Set after the window was built: LANG is read when the language is applied and not just once
    // at the start.
    qputenv("LANG", "fr_CH.UTF-8");
    w.ApplyLanguage(QStringLiteral("auto"));
    EXPECT_EQ(w.Button_suchen->text(), "chercher");
    // Only the lower-case "auto" stands for LANG. "AUTO" is looked up as a code, has no file and
    // falls back to the English one, although LANG still names French.
    w.ApplyLanguage(QStringLiteral("AUTO"));
    EXPECT_EQ(w.Button_suchen->text(), "search");
    // Without LANG, "auto" means German, so "suchen" is expected and not the English fall-back.
    qunsetenv("LANG");
    w.ApplyLanguage(QStringLiteral("auto"));
    EXPECT_EQ(w.Button_suchen->text(), "suchen");
}

TEST_F(LanguageWindow, ChoosingAnotherLanguageClearsTheStatusLine)
{
    file("QZ_VX_EN.NLS", "[Page1]\nText_57=search\n");
    TKestrune &w = window();
    w.Label_gefunden->setText(QStringLiteral("Total gefunden: 3"));
    // Changing the text of the box is enough: its change signal applies the language, with no call
    // to ApplyLanguage here.
    w.CB_Sprache->setEditText(QStringLiteral("EN"));
    // The status text was written in the former language, so it is cleared and not translated.
    EXPECT_EQ(w.Label_gefunden->text(), "");
    EXPECT_EQ(w.Button_suchen->text(), "search");
}

TEST_F(LanguageWindow, ListsTheLanguageFilesOfTheCurrentFolder)
{
    // The files are written before window() because the list is filled while the form is built.
    file("QZ_VX_EN.NLS", "");
    file("qz_vx_pt.nls", "");
    // A folder with a fitting name is listed as well, since the list goes by names alone; that is
    // where "Dir" comes from.
    m_tree.dir("QZ_VX_Dir.NLS");
    // The ending has to stand at the very end of the name, so this one adds no entry.
    file("QZ_VX_EN.NLS.bak", "");
    file("readme.txt", "");
    TKestrune &w = window();
    ASSERT_GE(w.CB_Sprache->count(), 1);
    // "auto" is the first entry, so the loop below starts at 1.
    EXPECT_EQ(w.CB_Sprache->itemText(0), "auto");
    // A set leaves the order of the codes open, which may differ with the order in which the
    // folder is read.
    std::set<QString> codes;
    for (int i = 1; i < w.CB_Sprache->count(); ++i)
        codes.insert(w.CB_Sprache->itemText(i));
    // Prefix and ending are matched whatever their case, but the code keeps the spelling of the
    // file name: qz_vx_pt.nls gives "pt" and not "PT".
    EXPECT_EQ(codes, (std::set<QString> {"EN", "pt", "Dir"}));
    EXPECT_EQ(w.CB_Sprache->currentText(), "auto");
}

TEST_F(LanguageWindow, NoLanguageFileLeavesOnlyAuto)
{
    TKestrune &w = window();
    // No language file was written, so the count of 1 is the fixed "auto" entry; the built-in
    // languages are not offered without a file.
    EXPECT_EQ(w.CB_Sprache->count(), 1);
}

} // namespace
