/*
 * Checks the window's table of file extensions and their programs: filling it from the profile's
 * Def section, editing rows, writing it back and walking it with Tab. Grid row 0 is no entry;
 * entry n stands in row n and is stored as Ext and Pgm followed by n, with the number of entries
 * in AnzCells. A test either stores keys and reloads with SB_neu_einlesenOnClick, or fills the
 * grid with setTable and works on that. A reload asks no question until Activated is set, which is
 * why most tests script no answer for it.
 */
#include "actions/gui/DesktopWindowTest.h"

#include "actions/Viewers.h"
#include "platform/IniFile.h"

#include <QTabWidget>
#include <QTest>

using platform::MsgResult;

namespace {

class ProgramTableTest : public DesktopWindowTest {
protected:
    platform::IniFile &ini() { return *w().ProgramIniFile(); }
    // Values go in as text, even for the count, so tests can also store one that is no number.
    void store(const QString &key, const QString &value) { ini().writeString("Def", key, value); }
};

} // namespace

TEST_F(ProgramTableTest, FreshProfileGivesTheDefaults)
{
    const QString editor = standIn("featherpad");
    ScriptedAnswers answers;
    w().SB_neu_einlesenOnClick();
    EXPECT_TRUE(answers.asked().isEmpty());
    // 21 rows are row 0, the 18 default entries and two blank rows.
    ASSERT_EQ(w().Grid1->rowCount(), 21);
    const QStringList defaults = {".BAT", ".BMP", ".CMD", ".DOC", ".GIF", ".HLP", ".INI", ".JPG", ".JPEG",
        ".LWP", ".PCX", ".PDF", ".TIF", ".TXT", ".WPI", ".XLS", ".ZIP", ".123"};
    for (int row = 1; row <= 18; ++row) {
        EXPECT_EQ(cell(row, 0), defaults.at(row - 1)) << row;
        const bool edited = QStringList({".BAT", ".CMD", ".DOC", ".TXT", ".INI"}).contains(cell(row, 0));
        EXPECT_EQ(cell(row, 1), edited ? editor : QString("(System)")) << row;
    }
    for (int row : {19, 20}) {
        EXPECT_EQ(cell(row, 0), "");
        EXPECT_EQ(cell(row, 1), "");
    }
}

TEST_F(ProgramTableTest, StoredRowsAndTheBlankLastRow)
{
    store("AnzCells", "3");
    // An entry with an empty extension is skipped on loading, so Pgm1 never reaches the grid and
    // row 1 keeps the cell it had.
    store("Ext1", "");
    store("Pgm1", "/opt/ignored");
    store("Ext2", ".txt");
    store("Pgm2", "/opt/view");
    // Has no Pgm3, so its program cell falls back to "(System)".
    store("Ext3", ".WPI");
    // The grid first shrinks to one entry row, which keeps its program cell.
    setTable({{"", "kept"}, {".X", "gone"}});
    w().SB_neu_einlesenOnClick();
    // Row 0, three entries and one blank row, added because the last entry is not blank.
    ASSERT_EQ(w().Grid1->rowCount(), 5);
    EXPECT_EQ(cell(1, 0), "");
    EXPECT_EQ(cell(1, 1), "kept");
    EXPECT_EQ(cell(2, 0), ".txt");
    EXPECT_EQ(cell(2, 1), "/opt/view");
    EXPECT_EQ(cell(3, 1), "(System)");
    EXPECT_EQ(cell(4, 0), "");

    // A table whose last row is blank keeps its count.
    store("Ext3", "");
    w().SB_neu_einlesenOnClick();
    EXPECT_EQ(w().Grid1->rowCount(), 4);
}

TEST_F(ProgramTableTest, ReloadAsksOnceActivated)
{
    w().SB_neu_einlesenOnClick();
    w().Activated = true;
    store("Ext1", ".NEW");
    // Refusing in either way leaves the grid alone, although the profile already holds .NEW.
    for (MsgResult answer : {MsgResult::No, MsgResult::Cancel}) {
        ScriptedAnswers answers({answer});
        w().SB_neu_einlesenOnClick();
        EXPECT_EQ(answers.texts(), QStringList {"Alle Definitionen vor Programm-Start neu einlesen ?"});
        EXPECT_EQ(cell(1, 0), ".BAT");
    }
    ScriptedAnswers yes({MsgResult::Yes});
    w().SB_neu_einlesenOnClick();
    EXPECT_EQ(cell(1, 0), ".NEW");
}

TEST_F(ProgramTableTest, InsertRow)
{
    setTable({{".A", "a"}, {".B", "b"}});
    // Row 0 cannot be pushed down: with it current, the insert does nothing and the count stays at
    // 3.
    w().Grid1->setCurrentCell(0, 0);
    w().Insert_GridZeileOnClick();
    EXPECT_EQ(w().Grid1->rowCount(), 3);
    // The blank row takes the place of the current one and stays current; .A moves from row 1 to 2
    // and .B from 2 to 3.
    w().Grid1->setCurrentCell(1, 1);
    w().Insert_GridZeileOnClick();
    ASSERT_EQ(w().Grid1->rowCount(), 4);
    EXPECT_EQ(w().Grid1->currentRow(), 1);
    EXPECT_EQ(cell(1, 0), "");
    EXPECT_EQ(cell(1, 1), "");
    EXPECT_EQ(cell(2, 0), ".A");
    EXPECT_EQ(cell(3, 1), "b");
}

TEST_F(ProgramTableTest, DeleteRow)
{
    setTable({{".A", "a"}, {"", ""}, {".C", "c"}});
    // Used up in order by the two questions about .A. The blank row is deleted without a question
    // and takes no answer.
    ScriptedAnswers answers({MsgResult::No, MsgResult::Yes});
    w().Grid1->setCurrentCell(2, 1);
    w().Delete_GridZeileOnClick();
    EXPECT_TRUE(answers.asked().isEmpty());
    ASSERT_EQ(w().Grid1->rowCount(), 3);
    EXPECT_EQ(cell(2, 0), ".C");

    w().Grid1->setCurrentCell(1, 0);
    w().Delete_GridZeileOnClick();
    EXPECT_EQ(answers.texts(), QStringList {"Eintrag .A wirklich löschen ?"});
    EXPECT_EQ(w().Grid1->rowCount(), 3);
    // Same row, second answer: this time Yes, so .A goes and .C moves up to row 1.
    w().Delete_GridZeileOnClick();
    ASSERT_EQ(w().Grid1->rowCount(), 2);
    EXPECT_EQ(cell(1, 0), ".C");
    EXPECT_EQ(cell(1, 1), "c");

    // The last row deleted: the row before it becomes current.
    w().Text.set(26, "Eintrag löschen ?");
    ScriptedAnswers again({MsgResult::Yes});
    w().Grid1->setCurrentCell(1, 0);
    w().Delete_GridZeileOnClick();
    EXPECT_EQ(again.texts(), QStringList {"Eintrag löschen ?"});
    EXPECT_EQ(w().Grid1->rowCount(), 1);
    EXPECT_EQ(w().Grid1->currentRow(), 0);
    // Only row 0 is left and current, so nothing is deleted and no further answer is needed.
    w().Delete_GridZeileOnClick();
    EXPECT_EQ(w().Grid1->rowCount(), 1);
}

TEST_F(ProgramTableTest, WrittenTableReadsBackEmptyExtensionsStayEmpty)
{
    setTable({{".TXT", "/opt/t"}, {"", "/opt/orphan"}, {"", ""}});
    w().WriteProgramTable();
    EXPECT_EQ(ini().readInteger("Def", "AnzCells", 0), 3);
    EXPECT_EQ(ini().readString("Def", "Ext1"), ".TXT");
    // Writing keeps a program that has no extension; it is the reading below that leaves it out.
    EXPECT_EQ(ini().readString("Def", "Pgm2"), "/opt/orphan");
    EXPECT_TRUE(ini().hasKey("Def", "Ext2"));
    // Throws the old cells away. Otherwise row 2 would keep "/opt/orphan" through the reload,
    // since entries without an extension leave their cell as it was.
    w().Grid1->setRowCount(1);
    w().SB_neu_einlesenOnClick();
    // Row 0 and three entries; the last is blank already, so no row is added.
    ASSERT_EQ(w().Grid1->rowCount(), 4);
    EXPECT_EQ(cell(1, 1), "/opt/t");
    EXPECT_EQ(cell(2, 0), "");
    EXPECT_EQ(cell(2, 1), "");
}

TEST_F(ProgramTableTest, ShorterTableLeavesFormerRowsInTheProfile)
{
    store("AnzCells", "25");
    for (int n = 19; n <= 25; ++n) {
        store(QString("Ext%1").arg(n), QString(".X%1").arg(n));
        store(QString("Pgm%1").arg(n), QString("/opt/x%1").arg(n));
    }
    w().SB_neu_einlesenOnClick();
    // Row 0, 25 entries and the added blank row.
    ASSERT_EQ(w().Grid1->rowCount(), 27);
    EXPECT_EQ(cell(25, 1), "/opt/x25");

    // Leaves 20 entries, so the write below touches only the keys up to Ext20 and Pgm20.
    w().Grid1->setRowCount(21);
    w().WriteProgramTable();
    EXPECT_EQ(ini().readInteger("Def", "AnzCells", 0), 20);
    for (int n = 21; n <= 25; ++n) {
        EXPECT_EQ(ini().readString("Def", QString("Ext%1").arg(n)), QString(".X%1").arg(n));
        EXPECT_EQ(ini().readString("Def", QString("Pgm%1").arg(n)), QString("/opt/x%1").arg(n));
    }
    // Only the count tells which rows are valid.
    w().SB_neu_einlesenOnClick();
    // Row 0, 20 entries and a blank row: Ext21 is still in the profile but is not read.
    ASSERT_EQ(w().Grid1->rowCount(), 22);
    EXPECT_EQ(cell(20, 0), ".X20");
    EXPECT_EQ(cell(21, 0), "");
}

TEST_F(ProgramTableTest, StoredCountsOutOfRange)
{
    // Counts below 1 give a single blank entry, text that is no number gives the same 21 rows as a
    // fresh profile, and a huge count is cut to 10000 entries plus row 0.
    struct Case {
        const char *count;
        int rows;
    } cases[] = {
        {"0", 2},
        {"-5", 2},
        {"abc", 21},
        {"2147483647", 10001},
    };
    for (const Case &c : cases) {
        store("AnzCells", c.count);
        w().SB_neu_einlesenOnClick();
        EXPECT_EQ(w().Grid1->rowCount(), c.rows) << c.count;
        // With two rows the one entry is blank; in the other cases row 1 holds a default program.
        EXPECT_EQ(cell(1, 1).isEmpty(), c.rows == 2) << c.count;
    }
}

TEST_F(ProgramTableTest, TabWalksTheCellsAndLeavesAfterTheLastOrBeforeTheFirst)
{
    m_window->activate();
    setTable({{".TXT", "(System)"}, {".ZIP", "(System)"}});
    // A widget on a hidden page cannot take the focus, so the grid's page is brought to the front
    // first.
    w().TabbedNotebook->setCurrentWidget(w().Page_Einstellungen);
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    QTableWidget *grid = w().Grid1;
    const int lastRow = grid->rowCount() - 1;
    // Tab goes right, then to the start of the next row: from 1,1 to 2,0. Shift reverses it. Row 0
    // belongs to the walk, so the first cell is 0,0. At either end the focus leaves the grid and
    // the current cell stays.
    const struct {
        int row, column;
        Qt::KeyboardModifiers modifiers;
        bool staysInGrid;
        int toRow, toColumn;
    } cases[] = {
        {1, 0, Qt::NoModifier, true, 1, 1},
        {1, 1, Qt::NoModifier, true, 2, 0},
        {2, 0, Qt::ShiftModifier, true, 1, 1},
        {lastRow, 1, Qt::NoModifier, false, lastRow, 1},
        {0, 0, Qt::ShiftModifier, false, 0, 0},
    };
    for (const auto &c : cases) {
        grid->setFocus();
        grid->setCurrentCell(c.row, c.column);
        ASSERT_TRUE(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Tab, c.modifiers);
        const std::string at = std::to_string(c.row) + "," + std::to_string(c.column);
        EXPECT_EQ(grid->hasFocus(), c.staysInGrid) << at;
        EXPECT_EQ(grid->currentRow(), c.toRow) << at;
        EXPECT_EQ(grid->currentColumn(), c.toColumn) << at;
    }
}
