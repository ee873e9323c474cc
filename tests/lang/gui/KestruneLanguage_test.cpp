#include "app/Kestrune.h"
#include "lang/Language.h"
#include "platform/System.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/TempTree.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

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
        m_hadLang = qEnvironmentVariableIsSet("LANG");
        m_oldLang = qgetenv("LANG");
        qunsetenv("LANG");
        TKestrune::setProfilePathForTests(m_tree.path("qz_vx.INI"));
    }
    void TearDown() override
    {
        m_window.reset();
        CloseLanguageFile();
        QDir::setCurrent(m_oldDir);
        if (m_hadLang)
            qputenv("LANG", m_oldLang);
        else
            qunsetenv("LANG");
    }
    TKestrune &window()
    {
        if (!m_window) {
            QDir::setCurrent(m_tree.root());
            m_window = std::make_unique<TKestrune>();
            m_window->ProgramDir = m_tree.root();
        }
        return *m_window;
    }
    QString text(const char *name)
    {
        QObject *o = window().findChild<QObject *>(QString::fromLatin1(name));
        if (auto *a = qobject_cast<QAction *>(o))
            return a->text();
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            return b->text();
        if (auto *l = qobject_cast<QLabel *>(o))
            return l->text();
        return QStringLiteral("<no control %1>").arg(QString::fromLatin1(name));
    }
    QString file(const char *name, const QByteArray &bytes)
    {
        return m_tree.file(QString::fromLatin1(name), bytes);
    }

    TempTree m_tree;
    std::unique_ptr<TKestrune> m_window;
    QString m_oldDir;
    bool m_hadLang = false;
    QByteArray m_oldLang;
};

TEST_F(LanguageWindow, WithoutAFileTheWindowShowsTheGermanTexts)
{
    TKestrune &w = window();
    w.ApplyLanguage(QStringLiteral("auto"));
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
    for (QObject *o : w.findChildren<QObject *>()) {
        if (auto *a = qobject_cast<QAction *>(o))
            shown.insert(a->text());
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            shown.insert(b->text());
        if (auto *l = qobject_cast<QLabel *>(o))
            shown.insert(l->text());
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
    for (int i = 0; i < w.NEWMULTICOLUMNLIST->sectionCount(); ++i)
        shown.insert(w.NEWMULTICOLUMNLIST->sectionText(i));
    shown.insert(w.Grid1->item(0, 0)->text());
    shown.insert(w.Grid1->item(0, 1)->text());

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
    EXPECT_EQ(text("Menu_rename"), "@Menu_rename...");
    EXPECT_EQ(text("CB_inSubDirs"), " @CB_inSubDirs");
    EXPECT_EQ(text("Label_Text2"), "@Text_66 2");
    EXPECT_EQ(text("Label_erstellt_mit"), "@Label_erstellt_mit :");
    EXPECT_EQ(w.NEWMULTICOLUMNLIST->sectionText(5), " @mcl_5");
}

TEST_F(LanguageWindow, CompletesAnEmptyGermanFileWhenTheWindowCloses)
{
    const QString path = file("QZ_VX_DE.NLS", "");
    window().ApplyLanguage(QStringLiteral("auto")); // LANG unset: German
    m_window.reset();

    const char *const page1[][2] = {
        {"CB_inSubDirs", "in allen Unterverzeichnissen suchen"},
        {"CB_gr_kl_beachten", "Gross- / Kleinschreibung im Suchtext beachten"},
        {"CB_erw_Suche", "Erweiterte Suche"},
        {"CB_Created", "Suche (Erstellung  von/bis)"},
        {"CB_Modified", "Suche (letztes Schreiben  von/bis)"},
        {"CB_Dateiegroesse", "Suche (Dateigrösse  von/bis)"},
        {"Notebook1.1", "Kestrune"},
        {"Notebook1.2", "Einstellungen"},
        {"Notebook1.3", "Info"},
        {"Notebook2.1", "Laufwerk / Pfad"},
        {"Notebook2.2", "Laufwerke"},
        {"mcl_0", "Filename"},
        {"mcl_1", "Erstellung"},
        {"mcl_2", "Letztes Schreiben"},
        {"mcl_3", "Letzter Zugriff"},
        {"mcl_4", "Bytes"},
        {"Menu_Ordner_oeffnen", "Ordner öffnen"},
        {"Menu_neuer_Ordner", "neuer Ordner"},
        {"Menu_oeffnen", "Öffnen"},
        {"Menu_oeff_mit_Editor", "Öffnen mit Editor"},
        {"Menu_oeff_mit_erwEditor", "Öffnen mit erweitertem Editor"},
        {"Menu_Einstellungen", "Einstellungen"},
        {"Menu_FileInfo", "File-Info"},
        {"Menu_Hilfe", "Hilfe"},
        {"Menu_Folder_oeffnen", "Ordner öffnen"},
        {"Menu_ecs_Fenster", "eCS-Fenster"},
        {"Menu_zip", "packen (zip)"},
        {"Menu_rename", "Umbenennen"},
        {"Menu_kopieren", "Kopieren nach"},
        {"Menu_loeschen", "Löschen"},
        {"Menu_vernichten", "vernichten"},
        {"Menu_vergleichen", "vergleichen"},
        {"Menu_Dateiname", "Dateiname"},
        {"Menu_Attribut", "Dateiattribute"},
        {"Menu_DatumZeit", "Datum / Zeit ändern"},
        {"Menu_alle_Dateien", "alle Dateien in der Liste"},
        {"Menu_Suchergebnis", "Suchergebnis"},
        {"Menu_Filename_kopieren", "kopieren"},
        {"Menu_PfadFilename_kopieren", "kopieren inkl. Pfad"},
        {"Menu_faArchiv", "Archiv"},
        {"Menu_faReadOnly", "Schreibgeschützt"},
        {"Menu_faSysFile", "System"},
        {"Menu_faHidden", "Versteckt"},
        {"Menu_faDirectory", "Verzeichnis"},
        {"Menu_alleKopieren_nach", "kopieren nach"},
        {"Menu_alleVerschieben_nach", "verschieben nach"},
        {"Menu_alleLoeschen", "löschen"},
        {"Menu_Sucherg_speichern", "speichern"},
        {"Menu_Sucherg_vergleichen", "vergleichen"},
    };
    const char *const page2[][2] = {
        {"CB_Vorgabe_Details",
            "Details bei Suchergebnissen anzeigen (Datum, Grösse...)    (aus = etwas schneller)"},
        {"CB_Vorgabe_Ort", "letzter Ort (Laufwerk / Pfad) als Vorgabe beim Programmstart"},
        {"CB_Info_suche", "alle Infos während der Suche    (aus = schneller)"},
        {"CB_Extended_Menu", "Anzeige in erweitertem Menü"},
        {"Label_Start", "Starten mit Programm :"},
        {"Grid1.1", "Dateierweiterung"},
        {"Grid1.2", "Programm"},
        {"Ins", "Zeile einfügen"},
        {"Del", "Zeile löschen"},
        {"Refresh", "neu einlesen"},
    };
    auto line
        = [](const QString &key, const QString &value) { return (key + '=' + value).toUtf8() + "\r\n"; };
    QByteArray expected = "[Page1]\r\n\r\n";
    for (const auto &row : page1)
        expected += line(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]));
    for (const MessageTableDefaults *table : {&ErrDefaults, &TitelDefaults, &TextDefaults, &HintDefaults}) {
        for (int i = 1; i <= table->count; ++i)
            expected += line(MessageKey(*table, i), MessageDefault(*table, i));
    }
    expected += "\r\n[Page2]\r\n\r\n";
    for (const auto &row : page2)
        expected += line(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]));
    expected += "\r\n[Page3]\r\n\r\n";
    expected
        += line("Label_erstellt_von", "erstellt von") + line("Label_erstellt_mit", "erstellt mit") + "\r\n";
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(LanguageWindow, ALanguageChangeBringsBackDefaultsButKeepsTheColumnHeader)
{
    file("QZ_VX_EN.NLS",
        "[Page1]\nCB_inSubDirs=search all sub-folders\nmcl_0=Name\nErr_08=Rename failed.\n"
        "Menu_rename=Rename\nText_78=and\n");
    file("QZ_VX_FR.NLS", "[Page1]\nText_57=chercher\n");
    TKestrune &w = window();
    w.ApplyLanguage(QStringLiteral("en_GB"));
    EXPECT_EQ(text("CB_inSubDirs"), " search all sub-folders");
    EXPECT_EQ(w.NEWMULTICOLUMNLIST->sectionText(0), " Name");
    EXPECT_EQ(w.Err[8], "Rename failed.");

    w.ApplyLanguage(QStringLiteral("fr_FR.UTF-8"));
    EXPECT_EQ(text("CB_inSubDirs"), " in allen Unterverzeichnissen suchen");
    EXPECT_EQ(w.NEWMULTICOLUMNLIST->sectionText(0), " Name");
    EXPECT_EQ(w.Err[8], "Fehler beim Umbenennen der Datei.");
    EXPECT_EQ(text("Menu_rename"), "Umbenennen...");
    EXPECT_EQ(text("Button_suchen"), "chercher");
    EXPECT_EQ(w.CB_and_or->itemText(0), "und");
}

TEST_F(LanguageWindow, OnlyTheTextsOfTheLanguageChange)
{
    file("QZ_VX_EN.NLS", "[Page1]\nMenu_rename=Rename\n");
    TKestrune &w = window();
    w.CB_inSubDirs->setChecked(true);
    w.CB_gr_kl_beachten->setChecked(false);
    const QRect button = w.Button_suchen->geometry();
    const bool searchEnabled = w.Button_suchen->isEnabled();
    w.CB_and_or->setCurrentIndex(1);

    w.ApplyLanguage(QStringLiteral("EN"));
    EXPECT_EQ(text("Menu_rename"), "Rename...");
    EXPECT_EQ(text("Menu_kopieren"), "Kopieren nach...");
    EXPECT_TRUE(w.CB_inSubDirs->isChecked());
    EXPECT_FALSE(w.CB_gr_kl_beachten->isChecked());
    EXPECT_EQ(w.Button_suchen->geometry(), button);
    EXPECT_EQ(w.Button_suchen->isEnabled(), searchEnabled);
    EXPECT_FALSE(w.Menu_Hilfe->isEnabled());
    // The combination of the search texts starts over with "und".
    EXPECT_EQ(w.CB_and_or->currentIndex(), 0);
    EXPECT_EQ(w.CB_and_or->currentText(), "und");
}

TEST_F(LanguageWindow, SearchResultSubmenuStaysDisabledInEveryLanguage)
{
    file("QZ_VX_EN.NLS", "[Page1]\nMenu_Suchergebnis=Search result\nMenu_Sucherg_speichern=save\n");
    TKestrune &w = window();
    for (const char *code : {"EN", "auto"}) {
        w.ApplyLanguage(QString::fromLatin1(code));
        EXPECT_FALSE(w.Menu_Suchergebnis->isEnabled()) << code;
        EXPECT_FALSE(w.Menu_Sucherg_speichern->isEnabled()) << code;
        EXPECT_FALSE(w.Menu_Sucherg_vergleichen->isEnabled()) << code;
        EXPECT_EQ(w.Menu_Sucherg_vergleichen->text(), "vergleichen...") << code;
    }
    w.ApplyLanguage(QStringLiteral("EN"));
    EXPECT_EQ(w.Menu_Suchergebnis->text(), "Search result...");
    EXPECT_EQ(w.Menu_Sucherg_speichern->text(), "save...");
}

TEST_F(LanguageWindow, AutoFollowsLangAndAutoInCapitalsIsACode)
{
    file("QZ_VX_EN.NLS", "[Page1]\nText_57=search\n");
    file("QZ_VX_FR.NLS", "[Page1]\nText_57=chercher\n");
    file("QZ_VX_DE.NLS", "[Page1]\nText_57=suchen\n");
    TKestrune &w = window();
    qputenv("LANG", "fr_CH.UTF-8");
    w.ApplyLanguage(QStringLiteral("auto"));
    EXPECT_EQ(w.Button_suchen->text(), "chercher");
    w.ApplyLanguage(QStringLiteral("AUTO"));
    EXPECT_EQ(w.Button_suchen->text(), "search");
    qunsetenv("LANG");
    w.ApplyLanguage(QStringLiteral("auto"));
    EXPECT_EQ(w.Button_suchen->text(), "suchen");
}

TEST_F(LanguageWindow, ChoosingAnotherLanguageClearsTheStatusLine)
{
    file("QZ_VX_EN.NLS", "[Page1]\nText_57=search\n");
    TKestrune &w = window();
    w.Label_gefunden->setText(QStringLiteral("Total gefunden: 3"));
    w.CB_Sprache->setEditText(QStringLiteral("EN"));
    EXPECT_EQ(w.Label_gefunden->text(), "");
    EXPECT_EQ(w.Button_suchen->text(), "search");
}

TEST_F(LanguageWindow, ListsTheLanguageFilesOfTheCurrentFolder)
{
    file("QZ_VX_EN.NLS", "");
    file("qz_vx_pt.nls", "");
    m_tree.dir("QZ_VX_Dir.NLS");
    file("QZ_VX_EN.NLS.bak", "");
    file("readme.txt", "");
    TKestrune &w = window();
    ASSERT_GE(w.CB_Sprache->count(), 1);
    EXPECT_EQ(w.CB_Sprache->itemText(0), "auto");
    std::set<QString> codes;
    for (int i = 1; i < w.CB_Sprache->count(); ++i)
        codes.insert(w.CB_Sprache->itemText(i));
    EXPECT_EQ(codes, (std::set<QString> {"EN", "pt", "Dir"}));
    EXPECT_EQ(w.CB_Sprache->currentText(), "auto");
}

TEST_F(LanguageWindow, NoLanguageFileLeavesOnlyAuto)
{
    TKestrune &w = window();
    EXPECT_EQ(w.CB_Sprache->count(), 1);
}

} // namespace
