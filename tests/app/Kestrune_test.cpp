/*
 * Drives the main window through WindowFixture and checks its settings, closing, activation,
 * layout and option handling. A typical test builds a fixture, with a profile text or without one,
 * calls activate() to bring the window up, changes or reads controls through f->, and closes. What
 * a close wrote is then read back from the profile on disk, or loaded into a new window by
 * restart() and a second activate(). The order matters: values set before the first activation
 * would not test what a user's change does, and the profile holds the new settings after the
 * close.
 */
#include "app/Kestrune.h"

#include "platform/IniFile.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the profile anew for each lookup, so a test sees what is on disk at that moment and not
// what the window holds. The "<missing>" default tells an absent key from one that is stored with
// an empty value, which comes back as an empty string.
QString value(const WindowFixture &f, const char *key)
{
    platform::IniFile ini(f.profilePath());
    return ini.readString(QStringLiteral("Def"), QString::fromLatin1(key), QStringLiteral("<missing>"));
}

// The keys a close must leave in the profile even when the window started without one. The table
// in EveryKeyRoundTrips names the same keys with values, so a new setting belongs in both places.
const char *const kAllKeys[] = {
    "Filter",
    "EditDate_Created_von",
    "EditDate_Created_bis",
    "EditDate_Modified_von",
    "EditDate_Modified_bis",
    "Edit_von",
    "Edit_bis",
    "Suchbegriff",
    "Suchbegriff2",
    "Directory",
    "Vorgabe_ZielDirectory",
    "CB_Created_Checked",
    "CB_Modified_Checked",
    "CB_Dateiegroesse_Checked",
    "CB_Einheit_SelText",
    "CB_inSubDirs_Checked",
    "CB_gr_kl_beachten_Checked",
    "CB_Vorgabe_Ort_Checked",
    "CB_Vorgabe_Details_Checked",
    "CB_Info_suche_Checked",
    "CB_Debug_Checked",
    "CB_Extended_Menu_Checked",
    "CB_erw_Suche_Checked",
    "LW_PageIndex",
    "MCL_Items0_Width",
    "MCL_Items1_Width",
    "MCL_Items2_Width",
    "MCL_Items3_Width",
    "MCL_Items4_Width",
    "CB_Sprache",
};

// The date of the day the window started on, also when that start ran
// across midnight.
bool TodayDuring(const QDate &date, const QDate &before, const QDate &after)
{
    // The caller takes one date before activate() and one after it. A start at 23:59:59 that ends
    // at 00:00:01 may have read either day, so both are accepted.
    return date == before || date == after;
}

} // namespace

TEST(KestruneSettings, FirstStartUsesDefaultsAndCloseWritesEveryKey)
{
    // No profile text is given, so what the controls show after activation are the built-in
    // defaults.
    WindowFixture f;
    const QDate before = QDate::currentDate();
    f.activate();
    const QDate after = QDate::currentDate();
    EXPECT_EQ(f->Edit_Filter->text(), "*.*");
    EXPECT_TRUE(f->CB_inSubDirs->isChecked());
    EXPECT_TRUE(f->CB_Vorgabe_Ort->isChecked());
    EXPECT_TRUE(f->CB_Vorgabe_Details->isChecked());
    EXPECT_TRUE(f->CB_Extended_Menu->isChecked());
    EXPECT_FALSE(f->CB_erw_Suche->isChecked());
    EXPECT_TRUE(TodayDuring(f->EditDate_Created_von->date(), before, after));
    EXPECT_EQ(f->NEWMULTICOLUMNLIST->sectionWidth(0), 340);
    EXPECT_EQ(f->NEWMULTICOLUMNLIST->sectionWidth(4), 50);
    EXPECT_EQ(f->windowTitle(), "Kestrune   v2.2");

    EXPECT_TRUE(f.close());
    // This checks presence alone: a key stored with an empty value passes, because value() then
    // returns an empty string and not "<missing>".
    for (const char *key : kAllKeys)
        EXPECT_NE(value(f, key), "<missing>") << key;
    EXPECT_EQ(value(f, "CB_Sprache"), "auto");
    EXPECT_EQ(value(f, "CB_inSubDirs_Checked"), "1");
}

TEST(KestruneSettings, StoredValuesRoundTrip)
{
    WindowFixture f;
    f.activate();
    f->Edit_Filter->setText("*.txt");
    // The umlaut makes the round trip cover the text encoding in both directions, which plain
    // ASCII would not.
    f->Edit_Text1->setText("müller");
    f->Edit_Text2->setText("two");
    f->Edit_von->setText("10");
    f->Edit_bis->setText("20");
    f->EditDate_Created_von->setDate(QDate(1999, 12, 31));
    f->EditDate_Modified_bis->setDate(QDate(2031, 2, 3));
    f->CB_Created->setChecked(true);
    f->CB_gr_kl_beachten->setChecked(true);
    f->CB_erw_Suche->setChecked(true);
    f->CB_Info_suche->setChecked(true);
    f->CB_Extended_Menu->setChecked(false);
    f->TabbedNotebook_Laufwerk->setCurrentIndex(1);
    f->NEWMULTICOLUMNLIST->setSectionWidth(2, 99);
    // The target folder is a plain member of the window and no control, so it is set directly. It
    // is stored under Vorgabe_ZielDirectory.
    f->DefaultTargetDir = "/tmp/target";
    f.close();

    f.restart();
    // The restarted window has to be activated before its controls are compared, as in the first
    // run.
    f.activate();
    EXPECT_EQ(f->Edit_Filter->text(), "*.txt");
    EXPECT_EQ(f->Edit_Text1->text(), "müller");
    EXPECT_EQ(f->Edit_Text2->text(), "two");
    EXPECT_EQ(f->Edit_von->text(), "10");
    EXPECT_EQ(f->Edit_bis->text(), "20");
    EXPECT_EQ(f->EditDate_Created_von->date(), QDate(1999, 12, 31));
    EXPECT_EQ(f->EditDate_Modified_bis->date(), QDate(2031, 2, 3));
    EXPECT_TRUE(f->CB_Created->isChecked());
    EXPECT_TRUE(f->CB_gr_kl_beachten->isChecked());
    EXPECT_TRUE(f->CB_erw_Suche->isChecked());
    EXPECT_TRUE(f->CB_Info_suche->isChecked());
    EXPECT_FALSE(f->CB_Extended_Menu->isChecked());
    EXPECT_EQ(f->TabbedNotebook_Laufwerk->currentIndex(), 1);
    EXPECT_EQ(f->NEWMULTICOLUMNLIST->sectionWidth(2), 99);
    EXPECT_EQ(f->DefaultTargetDir, "/tmp/target");
    // The extended layout shows the panel of the ticked creation filter.
    EXPECT_FALSE(f->Panel2->isHidden());
    EXPECT_TRUE(f->Panel1->isHidden());
}

// Every key, stored with a value other than its default, comes back from a
// start and a close as it was; the few that do not are listed with what the
// close writes instead.
TEST(KestruneSettings, EveryKeyRoundTrips)
{
    TempTree dirs;
    // The folder really exists, and its path is canonical, because the list box's directory() is
    // compared with it as text further down. A temporary folder reached through a symbolic link
    // would otherwise differ in spelling.
    const QString start = QDir(dirs.dir("start")).canonicalPath();
    struct Case {
        const char *key;
        QString stored;
        QString written; // empty: as stored
    } cases[] = {
        {"Filter", " *.txt ", {}},
        {"EditDate_Created_von", "731573", {}},
        {"EditDate_Created_bis", "731574", {}},
        {"EditDate_Modified_von", "740000", {}},
        {"EditDate_Modified_bis", "740001.75", "740001"},
        {"Edit_von", "10", {}},
        {"Edit_bis", "20", {}},
        {"Suchbegriff", " der ", {}},
        {"Suchbegriff2", "müller", {}},
        {"Directory", start, {}},
        {"Vorgabe_ZielDirectory", "/tmp/ziel", {}},
        {"CB_Created_Checked", "1", {}},
        {"CB_Modified_Checked", "1", {}},
        {"CB_Dateiegroesse_Checked", "1", {}},
        // Shown in the field but not selected, so it is stored empty.
        {"CB_Einheit_SelText", "MB", "<empty>"},
        {"CB_inSubDirs_Checked", "0", {}},
        {"CB_gr_kl_beachten_Checked", "1", {}},
        {"CB_Vorgabe_Ort_Checked", "1", {}},
        {"CB_Vorgabe_Details_Checked", "1", {}},
        {"CB_Info_suche_Checked", "1", {}},
        // The debug box is hidden, so its option is off at every start.
        {"CB_Debug_Checked", "1", "0"},
        {"CB_Extended_Menu_Checked", "0", {}},
        {"CB_erw_Suche_Checked", "1", {}},
        {"LW_PageIndex", "1", {}},
        {"MCL_Items0_Width", "301", {}},
        {"MCL_Items1_Width", "111", {}},
        {"MCL_Items2_Width", "112", {}},
        {"MCL_Items3_Width", "113", {}},
        {"MCL_Items4_Width", "44", {}},
        {"CB_Sprache", "XX", {}},
    };
    // The profile is put together by hand, one "key=value" line for each case, so the start reads
    // text that no earlier close has written. Values go in as UTF-8, and the blanks around "*.txt"
    // and "der" are part of the value and must survive.
    QByteArray profile = "[Def]\n";
    for (const Case &c : cases)
        profile += QByteArray(c.key) + '=' + c.stored.toUtf8() + '\n';
    WindowFixture f(profile);
    f.activate();
    EXPECT_EQ(f->DefaultTargetDir, "/tmp/ziel");
    EXPECT_EQ(f->DirectoryListBox->directory(), start);
    f.close();
    for (const Case &c : cases) {
        // An empty written field already means "as stored", so an expected empty value needs the
        // marker "<empty>". For example, EditDate_Modified_bis starts as 740001.75 and is expected
        // as 740001, while CB_Einheit_SelText is expected as an empty string.
        const QString expected = c.written.isEmpty() ? c.stored
            : c.written == "<empty>"                 ? QString()
                                                     : c.written;
        EXPECT_EQ(value(f, c.key), expected) << c.key;
    }
}

TEST(KestruneSettings, TargetFolderDefaultsToTheStoredDirectory)
{
    // Vorgabe_ZielDirectory is absent from this profile, so the target folder takes the text of
    // Directory instead.
    WindowFixture f("[Def]\nDirectory=/somewhere\n");
    f.activate();
    EXPECT_EQ(f->DefaultTargetDir, "/somewhere");
}

TEST(KestruneSettings, ShorterProgramTableLeavesItsOldRowsInTheProfile)
{
    // Builds 25 pairs, from Ext1=.E1 and Pgm1=p1 up to Ext25=.E25 and Pgm25=p25, with AnzCells
    // giving their number.
    QByteArray profile = "[Def]\nAnzCells=25\n";
    for (int n = 1; n <= 25; ++n)
        profile += "Ext" + QByteArray::number(n) + "=.E" + QByteArray::number(n) + "\nPgm"
            + QByteArray::number(n) + "=p" + QByteArray::number(n) + "\n";
    WindowFixture f(profile);
    f.activate();
    // The grid has at least one row more than there are stored pairs. The test stops here if the
    // rows were not loaded, since the shortening below would then prove nothing.
    ASSERT_GT(f->Grid1->rowCount(), 25);
    // AnzCells is written as one less than the row count, so 21 rows give 20. The close then
    // rewrites pairs 1 to 20 and leaves 21 to 25 in the file as they were.
    f->Grid1->setRowCount(21);
    f.close();
    EXPECT_EQ(value(f, "AnzCells"), "20");
    EXPECT_EQ(value(f, "Ext20"), ".E20");
    EXPECT_EQ(value(f, "Ext25"), ".E25");
    EXPECT_EQ(value(f, "Pgm21"), "p21");
    // The language is the last key of the close.
    platform::IniFile ini(f.profilePath());
    // The profile had no CB_Sprache at the start, so the close appends the key, and its place at
    // the end shows that it was written after the others.
    EXPECT_EQ(ini.keys("Def").last(), "CB_Sprache");
}

TEST(KestruneSettings, DatesAreDayNumbersFromTheYearOne)
{
    WindowFixture f;
    f.activate();
    // QDate counts Julian days, where this date is 2452998 and 1 January of the year 1 is 1721426.
    // Taking off 1721425 gives the stored 731573.
    f->EditDate_Created_von->setDate(QDate(2003, 12, 24));
    f.close();
    // 1 January of the year 1 is day 1; 24.12.2003 is day 731573.
    EXPECT_EQ(value(f, "EditDate_Created_von"), "731573");
}

TEST(KestruneSettings, EmptiedFilterStaysEmpty)
{
    WindowFixture f;
    f.activate();
    // An empty stored filter is a choice of the user and differs from an absent key, which gives
    // "*.*" at the start.
    f->Edit_Filter->clear();
    f.close();
    f.restart();
    f.activate();
    EXPECT_EQ(f->Edit_Filter->text(), "");
}

TEST(KestruneSettings, NameColumnWidthKeptWhenDetailsAreOff)
{
    WindowFixture f("[Def]\nMCL_Items0_Width=222\nCB_Vorgabe_Details_Checked=0\n");
    f.activate();
    // With the details off, the name column fills the list except for 2 pixels. That width is only
    // a display state: the close must write the stored 222 and not the stretched width, or the
    // user's column would be lost when the details come back.
    EXPECT_EQ(f->NEWMULTICOLUMNLIST->sectionWidth(0), f->NEWMULTICOLUMNLIST->width() - 2);
    f.close();
    EXPECT_EQ(value(f, "MCL_Items0_Width"), "222");
}

TEST(KestruneSettings, BadStoredValuesFallBackToDefaults)
{
    // Garbage lines, CR LF ends, keys in another case, values that do not convert.
    WindowFixture f(
        "junk line\r\n[def]\r\nfilter=*.c\r\nEditDate_Created_von=abc\r\nMCL_Items1_Width=wide\r\n"
        "LW_PageIndex=7\r\nUnknownKey=kept\r\n=novalue\r\n");
    const QDate before = QDate::currentDate();
    f.activate();
    const QDate after = QDate::currentDate();
    // The profile has "[def]" and "filter", so finding the value shows that section and key names
    // are matched without regard to case, and that the CR is not taken into the value.
    EXPECT_EQ(f->Edit_Filter->text(), "*.c");
    EXPECT_TRUE(TodayDuring(f->EditDate_Created_von->date(), before, after));
    // "wide" is no number, so the column keeps its default of 130.
    EXPECT_EQ(f->NEWMULTICOLUMNLIST->sectionWidth(1), 130);
    // Page 7 does not exist, and the notebook falls back to its first page.
    EXPECT_EQ(f->TabbedNotebook_Laufwerk->currentIndex(), 0);
    EXPECT_TRUE(f->Activated);
    f.close();
    // The close changes its own keys in the existing text and does not write the section from
    // scratch, so a key it does not know stays.
    EXPECT_EQ(value(f, "UnknownKey"), "kept");
}

TEST(KestruneSettings, DebugOptionStaysOffWhileItsBoxIsHidden)
{
    WindowFixture f("[Def]\nCB_Debug_Checked=1\n");
    f.activate();
    EXPECT_FALSE(f->CB_Debug->isChecked());
    EXPECT_TRUE(f->Memo_Debug->isHidden());
}

TEST(KestruneClose, RefusedWhileAnOperationRunsButSettingsWritten)
{
    WindowFixture f;
    f.activate();
    // Pointers to members let one loop body test both flags. They are applied to f.window(),
    // because .* needs the window object itself.
    bool TKestrune::*const busy[] = {&TKestrune::Searching, &TKestrune::CopyRunning};
    int n = 0;
    for (bool TKestrune::*flag : busy) {
        f.window().*flag = true;
        // The filter differs in each round, "*.1" and then "*.2", so finding it in the profile
        // proves that this refused close wrote the settings and not an earlier one.
        const QString filter = QStringLiteral("*.%1").arg(++n);
        f->Edit_Filter->setText(filter);
        EXPECT_FALSE(f.close());
        EXPECT_EQ(value(f, "Filter"), filter);
        // The flag is cleared again so that the next round, and the Idle check after the loop,
        // have a single reason for the refusal.
        f.window().*flag = false;
    }
    // A locked window (a tree copy or delete, a whole-list action) keeps its controls too.
    f->Idle = false;
    EXPECT_FALSE(f.close());
    f->Idle = true;
    EXPECT_TRUE(f.close());
}

TEST(KestruneClose, FailedWriteIsRaisedAndTheWindowStaysOpen)
{
    WindowFixture f;
    f.activate();
    // The profile's place is taken by a folder: the replacement cannot land.
    ASSERT_TRUE(QDir().mkpath(f.profilePath()));
    EXPECT_THROW(f.close(), std::runtime_error);
    // A new QCloseEvent starts out accepted. Finding it not accepted after the exception therefore
    // shows that it was ignored before the error was raised, which keeps the window open.
    QCloseEvent e;
    EXPECT_THROW(QCoreApplication::sendEvent(&f.window(), &e), std::runtime_error);
    EXPECT_FALSE(e.isAccepted());
}

TEST(KestruneActivation, PanelsGetTheirInnerBevel)
{
    WindowFixture f;
    f.activate();
    for (QFrame *panel : {f->Panel1, f->Panel2, f->Panel3}) {
        EXPECT_EQ(panel->frameShadow(), QFrame::Raised);
        EXPECT_EQ(panel->lineWidth(), 2);
    }
}

TEST(KestruneClose, RequestDuringTheFirstActivationWaitsForItsEnd)
{
    WindowFixture f;
    // The request comes before the first activation, so it is remembered and carried out at the
    // end of activate(). The empty profile on the next line shows that no settings were written
    // early.
    f->RequestClose();
    EXPECT_TRUE(f.profileText().isEmpty()); // nothing closed yet
    f.activate();
    EXPECT_TRUE(f.profileText().contains("[Def]"));
    EXPECT_FALSE(f->isVisible());
}

TEST(KestruneActivation, LaterActivationsChangeNothing)
{
    WindowFixture f;
    f.activate();
    // If a second activation loaded the settings again, this text would be replaced by the stored
    // or default filter.
    f->Edit_Filter->setText("changed");
    f->Label_Msg->setText("status");
    f.activate();
    EXPECT_EQ(f->Edit_Filter->text(), "changed");
    EXPECT_EQ(f->Label_Msg->text(), "status");
}

TEST(KestruneActivation, TheFocusStartsInTheFileFilter)
{
    WindowFixture f;
    f.activate();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window()));
    // The focus widget is null while no window of the application is active, so this must hold
    // before its name is read.
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "Edit_Filter");
    // What is typed first goes into the filter.
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_End);
    // A null widget sends the keys to the widget that has the focus. The End key before it puts
    // the cursor behind the text and drops a selection, so "x" is appended to "*.*" and does not
    // replace it.
    QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("x"));
    EXPECT_EQ(f->Edit_Filter->text().toStdString(), "*.*x");
}

TEST(KestruneLayout, FieldsGrowAndShrinkWithTheWindow)
{
    WindowFixture f;
    f.activate();
    // At the designed size the designed widths come out.
    f->resize(842, 691);
    // The handler is called directly, so the layout is up to date at once and does not depend on
    // when a resize event arrives.
    f->KestruneOnResize();
    EXPECT_EQ(f->NEWMULTICOLUMNLIST->width(), 800);
    EXPECT_EQ(f->Label_Msg->width(), 408);
    EXPECT_EQ(f->Gauge->width(), 521);
    EXPECT_EQ(f->Memo_Info->width(), 788);
    QWidget *const stretched[] = {f->TabbedNotebook, f->NEWMULTICOLUMNLIST, f->Label_Msg, f->Label_Pfad,
        f->Label_gefunden, f->Edit_Text1, f->Edit_Text2, f->Gauge, f->Memo_Info};
    QMap<QWidget *, int> designedWidth;
    // These widths at the designed size are the base for the comparisons below. They must be taken
    // before the first case resizes the window.
    for (QWidget *c : stretched)
        designedWidth[c] = c->width();
    const int filterWidth = f->Edit_Filter->width();
    const QPoint andOr = f->CB_and_or->pos();
    const int notebookHeight = f->TabbedNotebook->height();
    const int listHeight = f->NEWMULTICOLUMNLIST->height();
    const int gridHeight = f->Grid1->height();

    // Whatever the window's size, each field keeps its distance to the
    // window's right edge, the filter field never gets narrower than 150,
    // and the "and/or" box rides along with the right edge.
    const struct Case {
        // Larger both ways, wider only, smaller both ways, and back to the designed size. Sizes
        // are compared with the designed ones and not with the case before, so an error that adds
        // up from one resize to the next shows at the last case.
        int width, height;
    } cases[] = {{950, 791}, {1200, 691}, {650, 560}, {842, 691}};
    for (const Case &c : cases) {
        f->resize(c.width, c.height);
        f->KestruneOnResize();
        const int grown = c.width - 842;
        for (QWidget *control : stretched)
            EXPECT_EQ(control->width(), designedWidth[control] + grown)
                << control->objectName().toStdString() << " at " << c.width;
        // At width 650, grown is 650 - 842 = -192, so a designed filter width below 342 ends at
        // the minimum of 150.
        EXPECT_EQ(f->Edit_Filter->width(), std::max(filterWidth + grown, 150)) << c.width;
        EXPECT_EQ(f->CB_and_or->pos(), andOr + QPoint(grown, 0)) << c.width;
        // Taller by some amount: the notebook, the list and the program table as well.
        const int taller = c.height - 691;
        EXPECT_EQ(f->TabbedNotebook->height(), notebookHeight + taller) << c.height;
        EXPECT_EQ(f->NEWMULTICOLUMNLIST->height(), listHeight + taller) << c.height;
        EXPECT_EQ(f->Grid1->height(), gridHeight + taller) << c.height;
    }
}

TEST(KestruneOptions, ClicksUndoneWhileBusyAndLayouts)
{
    WindowFixture f;
    f.activate();
    // Simple layout: the filter boxes and panels are hidden, the drive notebook is taller.
    EXPECT_TRUE(f->CB_Created->isHidden());
    EXPECT_EQ(f->TabbedNotebook_Laufwerk->height(), 323);
    f->CB_erw_Suche->setChecked(true);
    // setChecked() does not emit clicked(), so the handler has to be called by hand here. The
    // click() calls further down run it by themselves.
    f->CB_OnClick(f->CB_erw_Suche);
    EXPECT_FALSE(f->CB_Created->isHidden());
    EXPECT_EQ(f->TabbedNotebook_Laufwerk->height(), 243);
    // The top edge is expected at 598 - 353 - 243 = 2, which puts the lower edge at 245.
    EXPECT_EQ(f->TabbedNotebook_Laufwerk->y(), 598 - 353 - 243);
    f->CB_Dateigroesse->setChecked(true);
    f->CB_OnClick(f->CB_Dateigroesse);
    EXPECT_FALSE(f->Panel3->isHidden());
    EXPECT_FALSE(f->CB_Einheit->isHidden());

    f->Idle = false;
    for (QCheckBox *box : {f->CB_Modified, f->CB_inSubDirs, f->CB_gr_kl_beachten, f->CB_erw_Suche}) {
        const bool before = box->isChecked();
        box->click(); // the click handler undoes it
        EXPECT_EQ(box->isChecked(), before) << box->objectName().toStdString();
    }
    // This option may be changed while the window is locked, so its click must stand, unlike those
    // of the boxes above.
    const bool ort = f->CB_Vorgabe_Ort->isChecked();
    f->CB_Vorgabe_Ort->click();
    EXPECT_NE(f->CB_Vorgabe_Ort->isChecked(), ort);
}

TEST(KestruneOptions, ATypedUnitIsCheckedWhenTypedInFullAndAnUnknownOneUndone)
{
    WindowFixture f;
    f.activate();
    QLineEdit *edit = f->CB_Einheit->lineEdit();
    // Typing changes the text without a check, Finished also ends the edit, and Chosen calls the
    // change handler as a pick from the list does.
    enum How { Typing, Finished, Chosen };
    const struct Step {
        const char *text;
        How how;
        const char *shown;
    } steps[] = {
        {"MB", Chosen, "MB"},
        {"k", Typing, "k"}, // still typing
        {"kB", Finished, "kB"},
        {"kb", Finished, "kB"}, // the case counts: the last unit accepted
        {"MB", Finished, "MB"},
        {"kb", Chosen, "MB"},
        {"kB", Chosen, "kB"},
        {"Meter", Chosen, "kB"},
    };
    // The steps share one combo box and build on each other: a rejected text goes back to the unit
    // accepted last. "kb" therefore turns into "kB" after the first "kB", but into "MB" once "MB"
    // has been accepted, so the rows cannot be reordered freely.
    for (const Step &step : steps) {
        if (step.how == Chosen) {
            f->CB_Einheit->setEditText(QString::fromLatin1(step.text));
            f->CB_EinheitOnChange();
        } else {
            // setText() does not emit editingFinished(), so this alone stands for a user who is
            // still typing. The signal is emitted by hand for a finished entry.
            edit->setText(QString::fromLatin1(step.text));
            if (step.how == Finished)
                emit edit->editingFinished();
        }
        EXPECT_EQ(f->CB_Einheit->currentText(), step.shown) << step.text;
    }
}

TEST(KestruneForm, ControlsCarryTheirComponentNames)
{
    // There is no activate() here: the names and the disabled menu entries have to be in place as
    // soon as the window is built.
    WindowFixture f;
    for (const char *name : {"Label_Msg", "Edit_Filter", "CB_and_or", "Button_suchen", "Gauge", "Grid1",
             "CB_Sprache", "Memo_Info", "CB_A", "CB_Z", "DirectoryListBox", "NEWMULTICOLUMNLIST"})
        EXPECT_NE(f->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name : {"Menu_oeffnen", "Menu_kopieren", "Menu_faReadOnly", "Menu_alleLoeschen",
             "Menu_Ordner_oeffnen", "MenuItem1", "Menu_Suchergebnis"})
        EXPECT_NE(f->findChild<QAction *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_FALSE(f->Menu_Suchergebnis->isEnabled());
    EXPECT_FALSE(f->MenuItem1->isEnabled());
}
