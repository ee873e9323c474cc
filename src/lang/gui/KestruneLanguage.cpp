/*
 * Puts the texts of the chosen language on the window's controls. Rows in constant tables pair a
 * key of the language file with a control's objectName and a German default; ApplyRow looks the
 * text up, finds the control and sets it in the way the row asks for. Other captions and hints
 * come from the message tables Text and Hint instead, so ApplyLanguage opens the language file
 * first, fills those tables next and only then copies entries out of them. FillLanguageCombo
 * offers the codes, and CB_SpracheOnChange passes the selected one to ApplyLanguage.
 */
#include "app/Kestrune.h"

#include "app/FormBuilder.h"
#include "lang/Language.h"
#include "platform/AsciiCase.h"
#include "platform/Attributes.h"
#include "platform/FileSearch.h"
#include "platform/System.h"
#include "search/gui/QZMultiColumnList.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

namespace {

const QString Page1 = QStringLiteral("Page1");
const QString Page2 = QStringLiteral("Page2");
const QString Page3 = QStringLiteral("Page3");

// How a text reaches its control.
enum class Apply {
    Caption, // the text itself
    BlankCaption, // " " + text
    DotsCaption, // text + "..."
    ColonCaption, // text + " :"
    Tab, // tab text of page `index`
    Cell, // grid cell of column `index`, row 0
    Hint, // fly-over hint
};

// Key and objectName are separate fields because they can differ: the key "Ins" belongs to the
// control "Insert_GridZeile", and "CB_Dateiegroesse" to "CB_Dateigroesse". Changing a key cuts the
// row off from existing language files; changing the component cuts it off from the window.
struct TextRow {
    const char *key;
    const char *component; // the control's objectName
    const char *text; // German default
    Apply apply;
    // Counts from 0 and is read for Tab and Cell only, so the other rows leave it out.
    int index = 0;
};

// Option check boxes of the search page (section "Page1").
const TextRow OptionTexts[] = {
    {"CB_inSubDirs", "CB_inSubDirs", "in allen Unterverzeichnissen suchen", Apply::BlankCaption},
    {"CB_gr_kl_beachten", "CB_gr_kl_beachten", "Gross- / Kleinschreibung im Suchtext beachten",
        Apply::BlankCaption},
    {"CB_erw_Suche", "CB_erw_Suche", "Erweiterte Suche", Apply::BlankCaption},
    {"CB_Created", "CB_Created", "Suche (Erstellung  von/bis)", Apply::BlankCaption},
    {"CB_Modified", "CB_Modified", "Suche (letztes Schreiben  von/bis)", Apply::BlankCaption},
    {"CB_Dateiegroesse", "CB_Dateigroesse", "Suche (Dateigrösse  von/bis)", Apply::BlankCaption},
};

// Notebook tabs (section "Page1").
const TextRow TabTexts[] = {
    {"Notebook1.1", "TabbedNotebook", "Kestrune", Apply::Tab, 0},
    {"Notebook1.2", "TabbedNotebook", "Einstellungen", Apply::Tab, 1},
    {"Notebook1.3", "TabbedNotebook", "Info", Apply::Tab, 2},
    {"Notebook2.1", "TabbedNotebook_Laufwerk", "Laufwerk / Pfad", Apply::Tab, 0},
    {"Notebook2.2", "TabbedNotebook_Laufwerk", "Laufwerke", Apply::Tab, 1},
};

// Menu items (section "Page1"): the directory list's menu, then the result list's.
const TextRow MenuTexts[] = {
    {"Menu_Ordner_oeffnen", "Menu_Ordner_oeffnen", "Ordner öffnen", Apply::Caption},
    {"Menu_neuer_Ordner", "Menu_neuer_Ordner", "neuer Ordner", Apply::DotsCaption},
    {"Menu_oeffnen", "Menu_oeffnen", "Öffnen", Apply::Caption},
    {"Menu_oeff_mit_Editor", "Menu_oeff_mit_Editor", "Öffnen mit Editor", Apply::Caption},
    {"Menu_oeff_mit_erwEditor", "Menu_oeff_mit_erwEditor", "Öffnen mit erweitertem Editor", Apply::Caption},
    {"Menu_Einstellungen", "Menu_Einstellungen", "Einstellungen", Apply::Caption},
    {"Menu_FileInfo", "Menu_FileInfo", "File-Info", Apply::Caption},
    {"Menu_Hilfe", "Menu_Hilfe", "Hilfe", Apply::Caption},
    {"Menu_Folder_oeffnen", "Menu_Folder_oeffnen", "Ordner öffnen", Apply::Caption},
    {"Menu_ecs_Fenster", "Menu_ecs_Fenster", "eCS-Fenster", Apply::Caption},
    {"Menu_zip", "Menu_zip", "packen (zip)", Apply::Caption},
    {"Menu_rename", "Menu_rename", "Umbenennen", Apply::DotsCaption},
    {"Menu_kopieren", "Menu_kopieren", "Kopieren nach", Apply::DotsCaption},
    {"Menu_loeschen", "Menu_loeschen", "Löschen", Apply::DotsCaption},
    {"Menu_vernichten", "Menu_vernichten", "vernichten", Apply::DotsCaption},
    {"Menu_vergleichen", "Menu_vergleichen", "vergleichen", Apply::DotsCaption},
    {"Menu_Dateiname", "Menu_Dateiname", "Dateiname", Apply::DotsCaption},
    {"Menu_Attribut", "Menu_Attribut", "Dateiattribute", Apply::DotsCaption},
    {"Menu_DatumZeit", "Menu_DatumZeit", "Datum / Zeit ändern", Apply::DotsCaption},
    {"Menu_alle_Dateien", "Menu_alle_Dateien", "alle Dateien in der Liste", Apply::DotsCaption},
    {"Menu_Suchergebnis", "Menu_Suchergebnis", "Suchergebnis", Apply::DotsCaption},
    {"Menu_Filename_kopieren", "Menu_Filename_kopieren", "kopieren", Apply::Caption},
    {"Menu_PfadFilename_kopieren", "Menu_PfadFilename_kopieren", "kopieren inkl. Pfad", Apply::Caption},
    {"Menu_faArchiv", "Menu_faArchiv", "Archiv", Apply::Caption},
    {"Menu_faReadOnly", "Menu_faReadOnly", "Schreibgeschützt", Apply::Caption},
    {"Menu_faSysFile", "Menu_faSysFile", "System", Apply::Caption},
    {"Menu_faHidden", "Menu_faHidden", "Versteckt", Apply::Caption},
    {"Menu_faDirectory", "Menu_faDirectory", "Verzeichnis", Apply::Caption},
    {"Menu_alleKopieren_nach", "Menu_allekopieren_nach", "kopieren nach", Apply::DotsCaption},
    {"Menu_alleVerschieben_nach", "Menu_alleVerschieben_nach", "verschieben nach", Apply::DotsCaption},
    {"Menu_alleLoeschen", "Menu_alleLoeschen", "löschen", Apply::DotsCaption},
    {"Menu_Sucherg_speichern", "Menu_Sucherg_speichern", "speichern", Apply::DotsCaption},
    {"Menu_Sucherg_vergleichen", "Menu_Sucherg_vergleichen", "vergleichen", Apply::DotsCaption},
};

// The settings page (section "Page2").
const TextRow SettingsTexts[] = {
    {"CB_Vorgabe_Details", "CB_Vorgabe_Details",
        "Details bei Suchergebnissen anzeigen (Datum, Grösse...)    (aus = etwas schneller)",
        Apply::BlankCaption},
    {"CB_Vorgabe_Ort", "CB_Vorgabe_Ort", "letzter Ort (Laufwerk / Pfad) als Vorgabe beim Programmstart",
        Apply::BlankCaption},
    {"CB_Info_suche", "CB_Info_suche", "alle Infos während der Suche    (aus = schneller)",
        Apply::BlankCaption},
    {"CB_Extended_Menu", "CB_Extended_Menu", "Anzeige in erweitertem Menü", Apply::BlankCaption},
    {"Label_Start", "Label_Start", "Starten mit Programm :", Apply::Caption},
    {"Grid1.1", "Grid1", "Dateierweiterung", Apply::Cell, 0},
    {"Grid1.2", "Grid1", "Programm", Apply::Cell, 1},
    {"Ins", "Insert_GridZeile", "Zeile einfügen", Apply::Hint},
    {"Del", "Delete_GridZeile", "Zeile löschen", Apply::Hint},
    {"Refresh", "SB_neu_einlesen", "neu einlesen", Apply::Hint},
};

// The info page (section "Page3").
const TextRow InfoPageTexts[] = {
    {"Label_erstellt_von", "Label_erstellt_von", "erstellt von", Apply::ColonCaption},
    {"Label_erstellt_mit", "Label_erstellt_mit", "erstellt mit", Apply::ColonCaption},
};

// Captions taken from the table Text: entry and what follows it.
struct TableTextRow {
    const char *component;
    // Index into the table Text, counted from 1 as in the Text_ keys: 57 is "suchen" in German.
    int text;
    // Appended after the lookup and the same in every language; read as Latin-1.
    const char *suffix;
};
// An entry may serve several controls: 66 ("Text") becomes "Text 1" and "Text 2" through the
// suffixes.
const TableTextRow CaptionsFromText[] = {
    {"Button_suchen", 57, ""},
    {"Button_abbrechen", 58, ""},
    {"Label_Sprache", 63, ""},
    {"Label_Pfad1", 64, ""},
    {"Label_Filter", 65, ""},
    {"Label_Text1", 66, " 1"},
    {"Label_Text2", 66, " 2"},
    {"Label_von", 60, " :"},
    {"Label_bis", 61, " :"},
};

// Hints taken from the table Hint.
struct TableHintRow {
    const char *component;
    int hint;
};
// Entry 4 is not listed because it goes to the header of the result list, which ApplyHints sets
// itself.
const TableHintRow HintsFromHint[] = {
    {"DirectoryListBox", 1},
    {"Edit_Text1", 2},
    {"Edit_Text2", 3},
};

// A caption of a value and its blank, "..." or " :" stays within a text's length.
QString Caption(const QString &text)
{
    // Callers add the blank, dots or colon first and cut here, so the limit covers the added
    // characters too.
    return CutText(text, LangLineMax);
}

// Shown as written: no "&" becomes a shortcut mark, no "<b>" markup.
void ApplyCaption(QObject *target, const QString &text)
{
    // The four classes do not derive from one another, so at most one branch fits; a control of
    // another kind is left as it is.
    if (auto *action = qobject_cast<QAction *>(target))
        SetCaption(action, Caption(text));
    else if (auto *button = qobject_cast<QAbstractButton *>(target))
        SetCaption(button, Caption(text));
    else if (auto *label = qobject_cast<QLabel *>(target))
        SetCaption(label, Caption(text));
    else if (auto *box = qobject_cast<QGroupBox *>(target))
        SetCaption(box, Caption(text));
}

void ApplyHint(QObject *target, const QString &text)
{
    // An action is a QObject but no QWidget, so it needs a branch of its own. Unlike captions,
    // hints are passed on without the cut to LangLineMax.
    if (auto *action = qobject_cast<QAction *>(target))
        SetHint(action, text);
    else if (auto *widget = qobject_cast<QWidget *>(target))
        SetHint(widget, text);
}

void SetCell(QObject *target, int column, const QString &text)
{
    auto *grid = qobject_cast<QTableWidget *>(target);
    if (!grid)
        return;
    // item() gives null for a cell that was never filled. An existing item only gets new text and
    // so keeps its font and flags; a new one belongs to the grid after setItem.
    if (QTableWidgetItem *cell = grid->item(0, column))
        cell->setText(text);
    else
        grid->setItem(0, column, new QTableWidgetItem(text));
}

QObject *Component(TKestrune &w, const char *name)
{
    // Searches for QObject rather than QWidget so that menu actions are found as well. The search
    // covers nested children and gives null when no name fits.
    return w.findChild<QObject *>(QString::fromLatin1(name));
}

void ApplyRow(TKestrune &w, const QString &section, const TextRow &row)
{
    // Looked up even when the control is missing, so the file still gets the key.
    const QString text = LangText(section, QString::fromLatin1(row.key), QString::fromUtf8(row.text));
    QObject *target = Component(w, row.component);
    if (!target)
        return;
    // The additions are made after the lookup, so the language file holds the bare text: "neuer
    // Ordner" with DotsCaption is shown as "neuer Ordner...".
    switch (row.apply) {
    case Apply::Caption:
        ApplyCaption(target, text);
        break;
    case Apply::BlankCaption:
        ApplyCaption(target, QStringLiteral(" ") + text);
        break;
    case Apply::DotsCaption:
        ApplyCaption(target, text + QStringLiteral("..."));
        break;
    case Apply::ColonCaption:
        ApplyCaption(target, text + QStringLiteral(" :"));
        break;
    case Apply::Tab:
        // Several rows name the same notebook; the index picks the page. A control that is no
        // QTabWidget is skipped.
        if (auto *notebook = qobject_cast<QTabWidget *>(target))
            SetTabCaption(notebook, row.index, text);
        break;
    case Apply::Cell:
        SetCell(target, row.index, text);
        break;
    case Apply::Hint:
        ApplyHint(target, text);
        break;
    }
}

// Taking the array by reference lets the compiler deduce the number of rows, so a table can grow
// without a count to maintain.
template <std::size_t N> void ApplyRows(TKestrune &w, const QString &section, const TextRow (&rows)[N])
{
    for (const TextRow &row : rows)
        ApplyRow(w, section, row);
}

// Each header keeps its present text as its default, so a language that lacks
// a column's key shows the text of the language before.
void ApplyColumnHeaders(tQZMultiColumnList &list)
{
    for (int i = 0; i < list.sectionCount(); ++i) {
        QString present = list.sectionText(i);
        // Takes off the one blank that the last line of the loop puts in front. Without this, the
        // header would gain another blank at each change of language whenever its key is missing:
        // " Datum" becomes "Datum" here and " Datum" again below.
        if (present.startsWith(QLatin1Char(' ')))
            present.remove(0, 1);
        // The keys count from 0 like the columns: mcl_0 is the first header.
        const QString text = LangText(Page1, QStringLiteral("mcl_") + QString::number(i), present);
        list.setSectionText(i, Caption(QStringLiteral(" ") + text));
    }
}

void ApplyTextCaptions(TKestrune &w)
{
    // Reads w.Text, so the table must already hold the new language.
    for (const TableTextRow &row : CaptionsFromText) {
        if (QObject *target = Component(w, row.component))
            ApplyCaption(target, w.Text[row.text] + QString::fromLatin1(row.suffix));
    }
    // The search reads "and" as the first item, so every language starts with it.
    w.CB_and_or->setItemText(0, w.Text[78]);
    w.CB_and_or->setItemText(1, w.Text[79]);
    // A selection of the second item ("oder") is therefore dropped at each change of language.
    w.CB_and_or->setCurrentIndex(0);
    // Keeps the editable field in step with the first item, also when something else was typed
    // there.
    w.CB_and_or->setEditText(w.Text[78]);
}

void ApplyHints(TKestrune &w)
{
    for (const TableHintRow &row : HintsFromHint) {
        if (QObject *target = Component(w, row.component))
            ApplyHint(target, w.Hint[row.hint]);
    }
    // The result list shares entry 1 with DirectoryListBox, while its header gets the text about
    // sorting.
    SetHint(w.NEWMULTICOLUMNLIST, w.Hint[1]);
    w.NEWMULTICOLUMNLIST->setHeaderHint(AsHint(w.Hint[4]));
}

} // namespace

// The designed item "auto" stays first; each language file of the current
// folder adds its code as the file name spells it.
void TKestrune::FillLanguageCombo()
{
    platform::FileSearch search;
    platform::SearchRec rec;
    const unsigned everything = platform::faAnyFile;
    // The pattern is appended directly, so CurrentDir() has to end with a separator. A return code
    // of 0 means that rec holds another match.
    for (int rc = search.first(platform::CurrentDir() + QStringLiteral("QZ_VX_*.NLS"), everything, rec);
         rc == 0; rc = search.next(rec)) {
        // The upper-case copy only locates the extension, whatever its case; the code is cut from
        // the name as written. The prefix "QZ_VX_" has 6 characters, so "QZ_VX_de.nls" gives end =
        // 8 and the 2 characters "de".
        const qsizetype end = platform::ShortStrUpperAscii(rec.name).indexOf(QStringLiteral(".NLS"));
        CB_Sprache->addItem(rec.name.mid(6, end - 6));
    }
    search.end();
}

void TKestrune::ApplyLanguage(const QString &code)
{
    // The file for the chosen language.
    CloseLanguageFile();
    // "auto" takes the language from the environment variable LANG, which reads as an empty string
    // when unset.
    const QString language = code == QLatin1String("auto") ? qEnvironmentVariable("LANG") : code;
    const QString name
        = LanguageFileName(language, ProgramDir.isEmpty() ? platform::ProgramDir() : ProgramDir);
    // With an empty name no file is opened. The previous one is closed by then, so its texts are
    // not looked up again.
    if (!name.isEmpty())
        OpenLanguageFile(name);
    // Options, tabs, column headers, menu items.
    ApplyRows(*this, Page1, OptionTexts);
    ApplyRows(*this, Page1, TabTexts);
    ApplyColumnHeaders(*NEWMULTICOLUMNLIST);
    ApplyRows(*this, Page1, MenuTexts);
    // The message tables and the captions taken from them.
    FillMessageTable(Err, ErrDefaults);
    // Titel and Err have no captions to pass on here, but Text must be filled before
    // ApplyTextCaptions and Hint before ApplyHints, or the controls would show the entries of the
    // language before.
    FillMessageTable(Titel, TitelDefaults);
    FillMessageTable(Text, TextDefaults);
    ApplyTextCaptions(*this);
    FillMessageTable(Hint, HintDefaults);
    ApplyHints(*this);
    // The settings and info pages.
    ApplyRows(*this, Page2, SettingsTexts);
    ApplyRows(*this, Page3, InfoPageTexts);
}

void TKestrune::CB_SpracheOnChange()
{
    // No table names this label, so ApplyLanguage would leave its old text standing.
    Label_gefunden->clear();
    ApplyLanguage(CB_Sprache->currentText());
}
