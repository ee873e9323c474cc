/*
 * Runs the window's search as the button does and reads the result from the list, the labels, the
 * gauge and the flags. Each test gets a new window with its own settings file and a temporary
 * folder as the place to search. Button_suchen_OnClick returns when the run is over, so the checks
 * come straight after it; what has to happen in between, such as the answer to a message box or a
 * press of the stop button, is prepared before the call. A second fixture searches whole drives,
 * on a mount table written by the test. The content search is also compared with the search engine
 * run directly.
 */
#include "app/Kestrune.h"

#include "platform/Clock.h"
#include "platform/Drives.h"
#include "platform/IniFile.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"
#include "platform/gui/MessageBox.h"
#include "search/FileFinder.h"
#include "search/SearchTexts.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"
#include "search/gui/SearchRun.h"
#include "support/HostileRows.h"
#include "support/ScriptedAnswers.h"
#include "support/TempTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>

namespace {

class SearchRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window is made, so that its settings live in this test's own folder.
        TKestrune::setProfilePathForTests(profile.path("qz.INI"));
        w = std::make_unique<TKestrune>();
        w->Err.set(10, "ungültiger Suchbereich: Erstellungsdatum");
        w->Err.set(11, "ungültiger Suchbereich: Änderungsdatum");
        w->Err.set(12, "ungültiger Suchbereich: Dateigrösse");
        w->Err.set(13, "max. Zahl der gefundenen Einträge erreicht.");
        w->Text.set(5, "Total gefunden");
        w->Text.set(6, "bitte warten");
        w->Text.set(16, "Dateien werden kopiert");
        w->Text.set(69, "Vorgang abgebrochen.");
        // Page 0 searches the folder named in Label_Pfad; page 1, used further down, searches the
        // ticked drives.
        w->TabbedNotebook_Laufwerk->setCurrentIndex(0);
        w->Label_Pfad->setText(tree.root());
        w->Edit_Filter->setText("*.txt");
        w->CB_inSubDirs->setChecked(true);
    }

    QStringList rows() const { return w->NEWMULTICOLUMNLIST->items(); }

    // The window is declared after the folders and so is destroyed before them.
    TempTree profile;
    TempTree tree;
    std::unique_ptr<TKestrune> w;
};

// The search on the drives page, on a stand-in mount table whose drives
// are two temporary folders besides "/".
class SearchDrivesTest : public SearchRunTest {
protected:
    void SetUp() override
    {
        const QString table = mounts.path("mounts");
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("/dev/sda1 / ext4 rw 0 0\n");
        // Each line gives a device, a mount point, a type, options and two numbers. The two
        // folders become drives of their own this way, although nothing is mounted.
        for (const TempTree *t : {&tree, &second})
            f.write("/dev/sdx1 " + QDir::cleanPath(t->root()).toUtf8() + " ext4 rw 0 0\n");
        f.close();
        // The base SetUp below makes the window, so the table has to be in use before it for the
        // drive boxes to follow it.
        platform::UseMountTable(table, mounts.path("nosys"));
        SearchRunTest::SetUp();
        w->TabbedNotebook_Laufwerk->setCurrentIndex(1);
        // Slots may be null, and the others may start ticked; clearing them leaves each test with
        // only the drives it ticks.
        for (QCheckBox *b : w->CB_Drive)
            if (b)
                b->setChecked(false);
    }
    // The table in use is shared by the process and would otherwise stay set for later tests.
    void TearDown() override { platform::UseMountTable(QString()); }

    QChar letterOf(const TempTree &t) const { return platform::DriveOfPath(t.root()); }
    QCheckBox *box(QChar letter) const { return w->CB_Drive[size_t(letter.unicode() - u'A')]; }

    TempTree mounts;
    TempTree second;
};

// An empty total line, or one that holds only the time a run took: a run
// under a second shows none, and a busy machine may make any run take longer.
bool OnlyTheTimeTaken(const QString &line)
{
    return QRegularExpression(QStringLiteral("^(  \\(\\d\\d:\\d\\d\\))?$")).match(line).hasMatch();
}

// For the time of a test the window's chores are due at every turn: each
// look at the coarse clock finds it a second further on.
class EveryTurnDue {
public:
    EveryTurnDue()
    {
        // s_now is static, so the lambda needs no capture and the count goes on from one object to
        // the next; the first look gives 1000, the second 2000.
        platform::gCoarseClockForTests = [] { return s_now += 1000; };
    }
    ~EveryTurnDue() { platform::gCoarseClockForTests = nullptr; }

private:
    static inline std::uint32_t s_now = 0;
};

// Puts the process into a folder for the time of a test.
class CurrentDirGuard {
public:
    explicit CurrentDirGuard(const QString &dir)
        : m_old(QDir::currentPath())
    {
        QDir::setCurrent(dir);
    }
    ~CurrentDirGuard() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

} // namespace

TEST_F(SearchRunTest, SearchFillsTheListAndEndsIdle)
{
    tree.file("a.txt", "x");
    tree.file("sub/b.txt", "y");
    tree.file("c.dat");
    w->Button_suchen_OnClick();
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(w->Label_Anz->text(), "2");
    EXPECT_EQ(w->NEWMULTICOLUMNLIST->itemIndex(), 0);
    EXPECT_EQ(w->Gauge->value(), w->Gauge->maximum());
    EXPECT_TRUE(w->Idle);
    EXPECT_FALSE(w->Searching);
    EXPECT_FALSE(w->Button_abbrechen->isEnabled());
    EXPECT_TRUE(w->Button_suchen->isEnabled());
    EXPECT_FALSE(w->Timer->isActive());
    // No details; only the time taken, shown from a second on.
    EXPECT_TRUE(OnlyTheTimeTaken(w->Label_gefunden->text())) << w->Label_gefunden->text().toStdString();
}

TEST_F(SearchRunTest, EveryRunSavesTheSixInputsAlsoARefusedOne)
{
    w->DirectoryListBox->setDirectory(tree.root());
    w->Edit_Text1->setText("eins");
    w->Edit_Text2->setText("zwei");
    w->CB_inSubDirs->setChecked(false);
    w->CB_gr_kl_beachten->setChecked(true);
    w->CB_erw_Suche->setChecked(true);
    w->CB_Dateigroesse->setChecked(true);
    // From 5 to 3 is an upside-down range, so the run is refused; the ASSERT below makes sure of
    // it, as the inputs must be saved even then.
    w->Edit_von->setText("5");
    w->Edit_bis->setText("3");
    w->Button_suchen_OnClick();
    ASSERT_FALSE(w->Label_Msg->text().isEmpty());
    platform::IniFile *ini = w->ProgramIniFile();
    EXPECT_EQ(ini->readString("Def", "Filter"), "*.txt");
    EXPECT_EQ(ini->readString("Def", "Suchbegriff"), "eins");
    EXPECT_EQ(ini->readString("Def", "Suchbegriff2"), "zwei");
    EXPECT_EQ(ini->readString("Def", "Directory"), w->DirectoryListBox->directory());
    // The default passed is the opposite of the expected value, so a missing key would fail here.
    EXPECT_FALSE(ini->readBool("Def", "CB_inSubDirs_Checked", true));
    EXPECT_TRUE(ini->readBool("Def", "CB_gr_kl_beachten_Checked", false));
}

TEST_F(SearchRunTest, ContentAndDetailsReachTheEngine)
{
    // Upper and lower case differ in the umlaut too, so the match needs more than ASCII folding.
    // In UTF-8 the text has 12 bytes, 5 for "Herr ", 2 for the umlaut and 5 for the other letters,
    // hence the TotSize of 12.
    tree.file("a.txt", "Herr MÜLLER");
    tree.file("b.txt", "niemand");
    w->Edit_Text1->setText(QString::fromUtf8("müller"));
    w->CB_gr_kl_beachten->setChecked(false);
    w->CB_Vorgabe_Details->setChecked(true);
    w->Button_suchen_OnClick();
    ASSERT_EQ(rows().size(), 1);
    EXPECT_TRUE(rows().at(0).startsWith(tree.path("a.txt") + "|"));
    EXPECT_TRUE(w->TextSearch);
    EXPECT_EQ(w->TotSize, 12.0);
    EXPECT_TRUE(w->Label_gefunden->text().contains("Total gefunden :  12 Bytes"));
}

TEST_F(SearchRunTest, RefusedRangeKeepsTheOldRows)
{
    w->NEWMULTICOLUMNLIST->addItem("/old| | | | ", "/old");
    w->Label_Anz->setText("1");
    w->CB_erw_Suche->setChecked(true);
    struct Case {
        QCheckBox *box;
        const char *error;
    } cases[] = {
        {w->CB_Created, "ungültiger Suchbereich: Erstellungsdatum"},
        {w->CB_Modified, "ungültiger Suchbereich: Änderungsdatum"},
        {w->CB_Dateigroesse, "ungültiger Suchbereich: Dateigrösse"},
    };
    // All three ranges are set upside down, and the loop ticks one box at a time, so the message
    // must come from the ticked one.
    w->EditDate_Created_von->setDate(QDate(2010, 1, 2));
    w->EditDate_Created_bis->setDate(QDate(2010, 1, 1));
    w->EditDate_Modified_von->setDate(QDate(2010, 1, 2));
    w->EditDate_Modified_bis->setDate(QDate(2010, 1, 1));
    w->Edit_von->setText("5");
    w->Edit_bis->setText("3");
    for (const Case &c : cases) {
        for (QCheckBox *b : {w->CB_Created, w->CB_Modified, w->CB_Dateigroesse})
            b->setChecked(b == c.box);
        w->Button_suchen_OnClick();
        EXPECT_EQ(w->Label_Msg->text(), QString::fromUtf8(c.error));
        EXPECT_EQ(rows(), QStringList {"/old| | | | "});
        EXPECT_EQ(w->Label_Anz->text(), "");
        EXPECT_TRUE(w->Idle);
        EXPECT_FALSE(w->Searching);
    }
    // Equal bounds pass, dates of the same day too.
    w->EditDate_Created_von->setDate(QDate(2010, 1, 1));
    w->EditDate_Modified_von->setDate(QDate(2010, 1, 1));
    for (QCheckBox *b : {w->CB_Created, w->CB_Modified, w->CB_Dateigroesse})
        b->setChecked(true);
    // Now 3 to 3, which is allowed. The search therefore runs, clears the old row and finds
    // nothing in the empty folder.
    w->Edit_von->setText("3");
    w->Button_suchen_OnClick();
    EXPECT_EQ(w->Label_Msg->text(), "");
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(SearchRunTest, BusyWindowIgnoresTheButton)
{
    tree.file("a.txt");
    w->NEWMULTICOLUMNLIST->addItem("/old| | | | ", "/old");
    w->Idle = false;
    w->Button_suchen_OnClick();
    EXPECT_EQ(rows(), QStringList {"/old| | | | "});
}

TEST_F(SearchRunTest, MaximumShowsTheBoxAndEndsNormally)
{
    for (int i = 0; i < 6; ++i)
        tree.file(QStringLiteral("f%1.txt").arg(i));
    // Six files match and the limit is three. Abort remains set after the run, which marks the
    // early stop, while the window is idle again.
    w->Edit_max->setText("3");
    ScriptedAnswers answers({platform::MsgResult::Ok});
    w->Button_suchen_OnClick();
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(answers.texts(), QStringList {"max. Zahl der gefundenen Einträge erreicht."});
    EXPECT_TRUE(w->Abort);
    EXPECT_TRUE(w->Idle);
    EXPECT_EQ(w->NEWMULTICOLUMNLIST->itemIndex(), 0);
    EXPECT_EQ(w->Label_Anz->text(), "3");
}

TEST_F(SearchRunTest, FailureInTheWalkStillEndsTheBusyState)
{
    for (int i = 0; i < 3; ++i)
        tree.file(QStringLiteral("f%1.txt").arg(i));
    w->Edit_max->setText("2");
    // The limit of two is reached among three files, so the box is asked for and its answerer
    // throws in the middle of the walk.
    platform::setMessageBoxAnswerer([](const platform::MessageBoxRequest &) -> platform::MsgResult {
        throw std::runtime_error("box failed");
    });
    // EXPECT rather than ASSERT, so the answerer is taken out below even when nothing was thrown.
    // The exception has to reach the caller, yet timer, flags and controls must be back in their
    // idle state.
    EXPECT_THROW(w->Button_suchen_OnClick(), std::runtime_error);
    platform::setMessageBoxAnswerer({});
    EXPECT_EQ(rows().size(), 2);
    EXPECT_FALSE(w->Timer->isActive());
    EXPECT_TRUE(w->Idle);
    EXPECT_FALSE(w->Searching);
    EXPECT_TRUE(w->Button_suchen->isEnabled());
    EXPECT_FALSE(w->Button_abbrechen->isEnabled());
    EXPECT_FALSE(w->Edit_Filter->isReadOnly());
}

TEST_F(SearchRunTest, DrivesPageWithoutTickedDrive)
{
    tree.file("a.txt");
    w->NEWMULTICOLUMNLIST->addItem("/old| | | | ", "/old");
    for (QCheckBox *b : w->CB_Drive)
        if (b)
            b->setChecked(false);
    w->TabbedNotebook_Laufwerk->setCurrentIndex(1);
    // The folder from SetUp still holds a matching file, but on page 1 the run ignores it. The old
    // row goes and the count is 0 rather than blank, unlike after a refused range.
    w->Button_suchen_OnClick();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(w->Label_Anz->text(), "0");
    EXPECT_TRUE(OnlyTheTimeTaken(w->Label_gefunden->text())) << w->Label_gefunden->text().toStdString();
    EXPECT_EQ(w->Label_Pfad->text(), "");
}

TEST_F(SearchDrivesTest, TickedDriveIsWalkedFromItsMountPoint)
{
    tree.file("a.txt");
    tree.file("sub/b.txt");
    second.file("c.txt");
    // A ticked slot without a drive is left out; searching it from an empty
    // root would walk the working folder instead.
    TempTree elsewhere;
    elsewhere.file("stray.txt");
    // Declared after the folder, so the process leaves it before it is removed.
    const CurrentDirGuard inElsewhere(elsewhere.root());
    const QChar drive = letterOf(tree);
    ASSERT_FALSE(drive.isNull());
    ASSERT_NE(drive, QLatin1Char('C'));
    // If Z were a drive, ticking it below would add a real walk and the test would not show that
    // an empty slot is skipped.
    ASSERT_FALSE(platform::RunDrives().present(QLatin1Char('Z')));
    box(drive)->setChecked(true);
    box(QLatin1Char('Z'))->setChecked(true);
    w->Button_suchen_OnClick();
    const QString root = QDir::cleanPath(tree.root()) + "/";
    QStringList paths;
    for (const QString &row : rows())
        paths << row.section('|', 0, 0);
    paths.sort();
    EXPECT_EQ(paths, (QStringList {root + "a.txt", root + "sub/b.txt"}));
    EXPECT_EQ(w->DriveComboBox->Drive(), drive);
    EXPECT_EQ(w->Label_Pfad->text(), "");
    EXPECT_TRUE(w->Idle);
}

TEST_F(SearchDrivesTest, StopInTheFirstDriveLeavesTheOthersEmpty)
{
    tree.file("a.txt");
    tree.file("b.txt");
    second.file("c.txt");
    const QChar c = letterOf(tree);
    const QChar d = letterOf(second);
    ASSERT_FALSE(c.isNull() || d.isNull());
    // Drives are walked in the order of their letters, so the folder with the lower letter must
    // give the one row.
    const TempTree &first = c < d ? tree : second;
    box(c)->setChecked(true);
    box(d)->setChecked(true);
    w->Edit_max->setText("1");
    ScriptedAnswers answers({platform::MsgResult::Ok});
    w->Button_suchen_OnClick();
    EXPECT_EQ(rows().size(), 1);
    EXPECT_TRUE(rows().at(0).startsWith(first.root()));
    EXPECT_EQ(w->Label_Anz->text(), "1");
    // The later drive was still selected, and gave nothing.
    EXPECT_EQ(w->DriveComboBox->Drive(), std::max(c, d));
    EXPECT_EQ(answers.texts().size(), 1);
}

TEST_F(SearchRunTest, LockAndUnlock)
{
    w->Abort = true;
    w->CurrentFile = "/x";
    w->LockControls();
    EXPECT_FALSE(w->Idle);
    EXPECT_FALSE(w->Abort);
    EXPECT_TRUE(w->CurrentFile.isEmpty());
    for (QLineEdit *e : {w->Edit_Filter, w->Edit_Text1, w->Edit_Text2, w->Edit_von, w->Edit_bis})
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    for (QWidget *c : std::initializer_list<QWidget *> {w->CB_Einheit, w->Panel1, w->Panel2, w->Panel3,
             w->DriveComboBox, w->DirectoryListBox, w->TabbedNotebook_Laufwerk, w->CB_Vorgabe_Details,
             w->CB_Info_suche, w->Button_suchen, w->CB_and_or, w->CB_Sprache})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w->Button_abbrechen->isEnabled());
    EXPECT_FALSE(ShowHint(w->Edit_Text1));
    EXPECT_FALSE(ShowHint(w->NEWMULTICOLUMNLIST));

    // Stop sets Abort again after the lock cleared it, and unlocking must not touch it, or the
    // operation would not learn that it was stopped.
    w->Button_abbrechen_OnClick();
    w->UnlockControls();
    EXPECT_TRUE(w->Idle);
    EXPECT_TRUE(w->Abort); // kept for the operation to see
    EXPECT_FALSE(w->Edit_Filter->isReadOnly());
    EXPECT_TRUE(w->Panel1->isEnabled());
    EXPECT_TRUE(w->Button_suchen->isEnabled());
    EXPECT_TRUE(w->Button_suchen->isDefault());
    EXPECT_FALSE(w->Button_abbrechen->isEnabled());
    EXPECT_TRUE(ShowHint(w->Edit_Text1));
}

TEST_F(SearchRunTest, StopButtonDuringACopyAndDuringASearch)
{
    w->Button_abbrechen->setEnabled(true);
    w->Label_Msg->setText("");
    w->Button_abbrechen_OnClick();
    EXPECT_TRUE(w->Abort);
    EXPECT_FALSE(w->Button_abbrechen->isEnabled());
    EXPECT_EQ(w->Label_Msg->text(), "");

    // The new text is Text 69, three blanks, Text 6 and three dots. The handler is called
    // directly, so it runs although the first press disabled the button.
    w->Label_Msg->setText("Dateien werden kopiert: 3");
    w->Button_abbrechen_OnClick();
    EXPECT_EQ(w->Label_Msg->text(), "Vorgang abgebrochen.   bitte warten...");
}

TEST_F(SearchRunTest, TimerCyclesTheGaugeAndShowsTheEntry)
{
    w->Gauge->setValue(0);
    w->CB_Info_suche->setChecked(false);
    w->CurrentFile = "/a/b.txt";
    w->NEWMULTICOLUMNLIST->addItem("/a/b.txt| | | | ", "/a/b.txt");
    QList<int> seen;
    // Eleven ticks from 0: the gauge counts to 10 and then starts again at 1, not 0.
    for (int i = 0; i < 11; ++i) {
        w->TimerOnTimer();
        seen << w->Gauge->value();
    }
    EXPECT_EQ(seen, (QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));
    EXPECT_EQ(w->Label_gefunden->text(), "/a/b.txt");
    EXPECT_EQ(w->Label_Anz->text(), "1");

    w->CB_Info_suche->setChecked(true);
    w->CurrentFile = "/other.txt";
    // The "x" would be overwritten if the timer still wrote the count; with CB_Info_suche ticked
    // it leaves both labels alone.
    w->Label_Anz->setText("x");
    w->TimerOnTimer();
    EXPECT_EQ(w->Label_gefunden->text(), "/a/b.txt");
    EXPECT_EQ(w->Label_Anz->text(), "x");
}

TEST_F(SearchRunTest, LongPathIsBrokenForTheLabel)
{
    QLabel label;
    // Wide enough for the first two folders and 2 pixels more, so "/a/b" stays whole and the long
    // path has to be broken. Without the blanks the shown text must be the path again.
    label.resize(label.fontMetrics().horizontalAdvance("/programme/werkzeuge/") + 2, 40);
    EXPECT_EQ(PathForLabel("/a/b", &label), "/a/b");
    const QString shown = PathForLabel("/programme/werkzeuge/suche/liste/datei.txt", &label);
    EXPECT_TRUE(shown.contains(' '));
    EXPECT_EQ(QString(shown).remove(' '), "/programme/werkzeuge/suche/liste/datei.txt");
}

// The entry under test reads as the list shows it, on its one line, in a
// search with "alle Infos" and from the timer alike.
TEST_F(SearchRunTest, EntryUnderTestIsShownAsTheListShowsIt)
{
    w->Edit_Filter->setText("*");
    w->Edit_max->setText("1");
    for (const QByteArray &name : HostileNames()) {
        SCOPED_TRACE(name.toPercentEncoding().constData());
        // A new folder for each name, so the one file in it is the entry found and the limit of 1
        // brings up the box at that moment.
        TempTree one;
        const QString path = MakeNativeFile(one, name);
        ASSERT_FALSE(path.isEmpty());
        // The label may break a long path after a "/" with a blank.
        const QString shown = platform::LineName(path).remove(' ');
        const auto expectShown = [&shown](const QString &label) {
            // Passing the label through LineName once more must change nothing, so it holds
            // nothing that LineName would still replace.
            EXPECT_EQ(label, platform::LineName(label)) << label.toStdString();
            EXPECT_EQ(QString(label).remove(' '), shown) << label.toStdString();
        };

        // The box of the maximum comes while the label shows the entry found.
        w->CB_Info_suche->setChecked(true);
        w->Label_Pfad->setText(one.root());
        QStringList seen;
        platform::setMessageBoxAnswerer([this, &seen](const platform::MessageBoxRequest &) {
            seen << w->Label_gefunden->text();
            return platform::MsgResult::Ok;
        });
        w->Button_suchen_OnClick();
        // The answerer refers to seen, which ends with this round of the loop, so it is taken out
        // here.
        platform::setMessageBoxAnswerer({});
        ASSERT_EQ(seen.size(), 1);
        expectShown(seen[0]);

        w->CB_Info_suche->setChecked(false);
        w->CurrentFile = path;
        w->TimerOnTimer();
        expectShown(w->Label_gefunden->text());
    }
}

TEST_F(SearchRunTest, HostileNamesKeepTheirPathsThroughTheSearchAndEverySort)
{
    QStringList made;
    for (const QByteArray &name : HostileNames())
        made << MakeNativeFile(tree, name);
    ASSERT_FALSE(made.contains(QString()));
    w->Edit_Filter->setText("*");
    w->CB_Vorgabe_Details->setChecked(true);
    w->Button_suchen_OnClick();
    tQZMultiColumnList *list = w->NEWMULTICOLUMNLIST;
    ASSERT_EQ(list->count(), made.size());
    const int rootLength = int(platform::NativeName(tree.root()).size());
    // Each header click, the path column's included, keeps every row with
    // its own entry: the path reaches the file it shows, byte for byte.
    for (int column : {-1, 0, 1, 2, 3, 4, 0}) {
        // -1 stands for no click, so the first round checks the order the search left.
        if (column >= 0)
            emit list->Header()->sectionClicked(column);
        QStringList held = list->itemPaths();
        held.sort();
        made.sort();
        ASSERT_EQ(held, made) << column;
        for (int i = 0; i < list->count(); ++i) {
            const QString path = list->itemPath(i);
            // Each file holds its own name as content, so reading it through the held path tells
            // whether that path still leads to the right file.
            EXPECT_EQ(NativeFileContent(path), platform::NativeName(path).mid(rootLength)) << column;
            EXPECT_EQ(list->item(i).count('|'), 4) << column;
            EXPECT_EQ(list->item(i).section('|', 0, 0),
                tree.root() + ShownHostileName(platform::NativeName(path).mid(rootLength)))
                << column;
        }
    }
}

namespace {

// Files that hold the text or not in nested folders, beside entries that
// must not hold the search: a pipe, a link to /dev/zero, a folder named like
// a file.
void fillHostileContentTree(TempTree &tree)
{
    // i % 4 == 1 holds for 75 of the 300 numbers and i % 8 == 1 for 38 of them, the ones with the
    // mixed-case word. File 9 is d4/e0/f9.txt with 333 dots before the word; the % 5000 keeps the
    // files small.
    for (int i = 0; i < 300; ++i) {
        QByteArray bytes(int(i * 37 % 5000), '.');
        if (i % 4 == 1)
            bytes.append(i % 8 == 1 ? "Zitronenfalter" : "ZITRONENFALTER");
        tree.file(QStringLiteral("d%1/e%2/f%3.txt").arg(i % 5).arg(i % 3).arg(i), bytes);
    }
    // The pipe's name passes "*.txt". Opening a pipe for reading normally waits for a writer, and
    // none comes here, so a search that tried it could hang.
    tree.dir("d0/pipes");
    ::mkfifo(QFile::encodeName(tree.path("d0/pipes/pipe.txt")).constData(), 0600);
    // Reading /dev/zero never reaches an end.
    QFile::link(QStringLiteral("/dev/zero"), tree.path("d1/zero.txt"));
    tree.dir("d2/folder.txt");
}

QStringList engineRows(const TempTree &tree, const QString &text, bool caseSensitive)
{
    struct Rows : search::SearchSink {
        void addRow(const QString &row, const QString &) override { rows << row; }
        int rowCount() const override { return int(rows.size()); }
        QStringList rows;
    } sink;
    search::SearchOptions o;
    o.subDirs = true;
    o.text1 = text;
    o.caseSensitive = caseSensitive;
    o.textSearch = true;
    // Content is tested on the walk thread itself, which gives the plain order that the window's
    // search must match.
    o.contentOnWalkThread = true;
    bool abort = false;
    search::FileFinder finder(o, sink, &abort);
    finder.FindFile(tree.root() + "*.txt", 0x37);
    return sink.rows;
}

} // namespace

// Through the window, the content search over hostile entries ends and
// gives the rows, in the order, of the walk thread's own content test.
TEST_F(SearchRunTest, ContentSearchGivesTheRowsOfTheWalkThread)
{
    fillHostileContentTree(tree);
    struct Case {
        const char *text;
        bool caseSensitive;
        int count;
    } cases[] = {{"zitronenfalter", false, 75}, {"Zitronenfalter", true, 38}};
    for (const Case &c : cases) {
        w->Edit_Text1->setText(c.text);
        w->CB_gr_kl_beachten->setChecked(c.caseSensitive);
        w->Button_suchen_OnClick();
        const QStringList expected = engineRows(tree, c.text, c.caseSensitive);
        // The fixed number matters because two empty lists would also be equal.
        EXPECT_EQ(expected.size(), c.count);
        EXPECT_EQ(rows(), expected) << c.text;
        EXPECT_EQ(w->Label_Anz->text(), QString::number(expected.size()));
        EXPECT_TRUE(w->Idle);
    }
}

// The stop button during a content search: the rows listed when it is
// pressed are all there is, the first ones of the walk.
TEST_F(SearchRunTest, StopDuringAContentSearchAddsNoRow)
{
    fillHostileContentTree(tree);
    w->Edit_Text1->setText("zitronenfalter");
    const QStringList all = engineRows(tree, "zitronenfalter", false);
    // Pressed as soon as the window sees a few rows. A clock that moves on
    // at every look lets the window see each entry, however fast the search.
    const EveryTurnDue clock;
    int rowsAtStop = -1;
    QTimer poll;
    // An interval of 0 fires whenever events are processed, so the search has to let events
    // through during the run for the stop to happen.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, w.get(), [&] {
        // The check for a negative value makes the press happen once. The count is taken before
        // the click, so rows added after it would show.
        if (rowsAtStop < 0 && w->NEWMULTICOLUMNLIST->count() >= 3) {
            rowsAtStop = w->NEWMULTICOLUMNLIST->count();
            w->Button_abbrechen->click();
        }
    });
    poll.start();
    w->Button_suchen_OnClick();
    poll.stop();
    // If the button was never pressed, mid(0, -1) would give the whole list and the next check
    // would pass for a search that ran to its end.
    ASSERT_GE(rowsAtStop, 0);
    EXPECT_EQ(rows(), all.mid(0, rowsAtStop));
    EXPECT_TRUE(w->Abort);
    EXPECT_TRUE(w->Idle);
    EXPECT_FALSE(w->Button_abbrechen->isEnabled());
}
