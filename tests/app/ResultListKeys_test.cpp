// Keys on the result list of the real window.
#include "actions/gui/DesktopWindowTest.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

namespace {

// The keys go to the table view inside the list widget, so rows() looks that child up by its type.
// opened() joins the entries with line breaks, so a failed comparison prints one readable string.
class ResultListKeys : public DesktopWindowTest {
protected:
    QTableView *rows() { return w().NEWMULTICOLUMNLIST->findChild<QTableView *>(); }
    std::string opened() const { return m_opened.join('\n').toStdString(); }
};

} // namespace

TEST_F(ResultListKeys, EnterOnARowOpensItsEntryAsADoubleClickDoes)
{
    m_window->activate();
    setTable({{".TXT", "(sYsTeM)"}});
    const QString first = m_tree.file("first.txt");
    const QString second = m_tree.file("second.txt");
    listRows({first, second}, 1);
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    rows()->setFocus();
    QTest::keyClick(rows(), Qt::Key_Return);
    EXPECT_EQ(opened(), (QStringList {second}).join('\n').toStdString());
    // The arrow keys move the selection; Enter opens the row they reach.
    QTest::keyClick(rows(), Qt::Key_Up);
    // Keypad Enter has a key code of its own in Qt, so the Return above does not cover it. The
    // entry of the first press is still in m_opened, hence both names are expected, in the order
    // they were opened.
    QTest::keyClick(rows(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(opened(), (QStringList {second, first}).join('\n').toStdString());
}

TEST_F(ResultListKeys, TabAndShiftTabLeaveTheListInsteadOfWalkingItsCells)
{
    m_window->activate();
    listRows({m_tree.file("first.txt"), m_tree.file("second.txt")}, 0);
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    const struct {
        Qt::KeyboardModifiers modifiers;
        const char *name;
    } keys[] = {{Qt::NoModifier, "Tab"}, {Qt::ShiftModifier, "Shift+Tab"}};
    for (const auto &key : keys) {
        rows()->setFocus();
        ASSERT_TRUE(rows()->hasFocus());
        QTest::keyClick(rows(), Qt::Key_Tab, key.modifiers);
        EXPECT_FALSE(rows()->hasFocus()) << key.name;
        // The loss of focus alone would not tell whether Tab also moved the current row on its way
        // out, so row 0 must still be current.
        EXPECT_EQ(rows()->currentIndex().row(), 0) << key.name;
    }
}
