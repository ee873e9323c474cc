// Enter on the search page, pressed as a person presses it in the real window.
#include "app/Kestrune.h"

#include "platform/gui/MessageBox.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh window on a folder with three files, two of which match the filter. A
// complete search therefore lists exactly 2 entries, the number the tests check, and a search
// stopped at its first hit lists 1.
class SearchPageKeys : public ::testing::Test {
protected:
    SearchPageKeys()
    {
        m_window.tree().file(QStringLiteral("data/a.txt"), "x");
        m_window.tree().file(QStringLiteral("data/sub/b.txt"), "y");
        m_window.tree().file(QStringLiteral("data/c.dat"));
        m_window.activate();
        w().DirectoryListBox->setDirectory(m_window.tree().path(QStringLiteral("data")));
        // This filter leaves out data/c.dat, so a search that ignored it would list 3 entries
        // instead of 2.
        w().Edit_Filter->setText(QStringLiteral("*.txt"));
        // Every date and size field shown, with ranges that keep both files.
        for (QCheckBox *box : {w().CB_erw_Suche, w().CB_Created, w().CB_Modified, w().CB_Dateigroesse})
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        for (QDateEdit *from : {w().EditDate_Created_von, w().EditDate_Modified_von})
            from->setDate(QDate(1980, 1, 1));
        for (QDateEdit *to : {w().EditDate_Created_bis, w().EditDate_Modified_bis})
            to->setDate(QDate(2100, 1, 1));
        // The unit has to be bytes for the bounds to mean 0 to 1000 bytes; a.txt and b.txt hold
        // one byte each and lie inside them.
        w().CB_Einheit->setEditText(QStringLiteral("Bytes"));
        w().Edit_von->setText(QStringLiteral("0"));
        w().Edit_bis->setText(QStringLiteral("1000"));
        // The debug memo counts the search runs that start.
        w().CB_Debug->setChecked(true);
    }

    TKestrune &w() { return m_window.window(); }
    // The window in front, as a person uses it: keys go to its focus.
    void bringToFront()
    {
        w().activateWindow();
        // A fatal assertion can only stand in a function returning void. It ends this helper, not
        // the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    }
    // The name of the field that holds the keyboard focus (a date field for
    // its entry line); "none" when no widget has it.
    static std::string focusField(const std::initializer_list<QWidget *> &fields)
    {
        // The focus may sit on a widget inside a field, so the search climbs from it through its
        // parents until one of the listed fields is met. If none is, the focused widget's own name
        // is returned, which makes a failed comparison say where the focus went.
        QWidget *focus = QApplication::focusWidget();
        for (QWidget *at = focus; at; at = at->parentWidget())
            for (QWidget *field : fields)
                if (at == field)
                    return field->objectName().toStdString();
        return focus ? focus->objectName().toStdString() : "none";
    }
    // The count covers the whole text of the memo, so it adds up over a test: after two searches
    // it is 2, not 1. It depends on the debug box that the constructor checks.
    int runsStarted()
    {
        return m_window.window().Memo_Debug->toPlainText().count(QStringLiteral("Start..."));
    }
    // The key is sent to the field itself, not to whatever holds the focus, so tests that do not
    // look at the focus can use this without bringToFront().
    void press(QWidget *field, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        field->setFocus();
        QTest::keyClick(field, key, modifiers);
    }

    WindowFixture m_window;
};

} // namespace

TEST_F(SearchPageKeys, EnterInEverySearchFieldStartsTheSearch)
{
    // The checkboxes clicked in the constructor must really have opened the panels, otherwise the
    // keys below would go to fields no user can reach.
    ASSERT_TRUE(w().Panel1->isVisible() && w().Panel2->isVisible() && w().Panel3->isVisible());
    const struct {
        QWidget *field;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {w().Edit_Filter, Qt::Key_Return, {}},
        {w().Edit_Filter, Qt::Key_Enter, Qt::KeypadModifier},
        {w().Edit_Text1, Qt::Key_Return, {}},
        {w().Edit_Text2, Qt::Key_Enter, Qt::KeypadModifier},
        {w().EditDate_Created_von, Qt::Key_Return, {}},
        {w().EditDate_Created_bis, Qt::Key_Return, {}},
        {w().EditDate_Modified_von, Qt::Key_Enter, Qt::KeypadModifier},
        {w().EditDate_Modified_bis, Qt::Key_Return, {}},
        {w().Edit_von, Qt::Key_Return, {}},
        {w().Edit_bis, Qt::Key_Enter, Qt::KeypadModifier},
    };
    int runs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString());
        // An emptied list makes sure that the 2 entries counted below come from this key press and
        // not from the case before.
        w().NEWMULTICOLUMNLIST->clear();
        press(c.field, c.key, c.modifiers);
        // Exactly one more start per key press: a field that ignored Enter leaves the count
        // behind, one that started two searches pushes it ahead.
        EXPECT_EQ(runsStarted(), ++runs);
        EXPECT_EQ(w().NEWMULTICOLUMNLIST->count(), 2);
        // Nothing waits between the key press and these checks, so the search has to be over by
        // the time press() returns.
        EXPECT_TRUE(w().Idle);
    }
}

TEST_F(SearchPageKeys, EnterInAFieldThatIsNoSearchFieldStartsNothing)
{
    for (QWidget *other : std::initializer_list<QWidget *> {w().CB_and_or, w().CB_inSubDirs})
        press(other, Qt::Key_Return);
    EXPECT_EQ(runsStarted(), 0);
}

TEST_F(SearchPageKeys, EnterWhileASearchRunsDoesNothing)
{
    // The run stops at its first hit and tells so in a box, shown while it is
    // still busy; Enter is pressed in the fields then.
    w().Edit_max->setText(QStringLiteral("1"));
    // Set from inside the message box and asserted afterwards; without it the test would also pass
    // if the box never came up or came up after the search.
    bool wasSearching = false;
    // The answerer is called while the press() further down is still running its search, so its
    // two key presses arrive in the middle of that run. Returning Ok lets the run go on to its
    // end.
    platform::setMessageBoxAnswerer([this, &wasSearching](const platform::MessageBoxRequest &) {
        wasSearching = w().Searching;
        press(w().Edit_Filter, Qt::Key_Return);
        press(w().Edit_Text1, Qt::Key_Enter, Qt::KeypadModifier);
        return platform::MsgResult::Ok;
    });
    press(w().Edit_Filter, Qt::Key_Return);
    // The lambda refers to a local variable of this test, so it is taken out before the test goes
    // on.
    platform::setMessageBoxAnswerer({});
    ASSERT_TRUE(wasSearching);
    EXPECT_EQ(runsStarted(), 1);
    EXPECT_EQ(w().NEWMULTICOLUMNLIST->count(), 1);
    // Once it has ended, Enter starts the next one.
    w().Edit_max->setText(QStringLiteral("100"));
    press(w().Edit_Filter, Qt::Key_Return);
    EXPECT_EQ(runsStarted(), 2);
    // The list is not cleared by hand here. Two entries, not three, show that the hit of the
    // stopped run does not stay beside the new ones.
    EXPECT_EQ(w().NEWMULTICOLUMNLIST->count(), 2);
}

TEST_F(SearchPageKeys, AfterASearchThatEnterStartedTheFocusIsBackInItsField)
{
    bringToFront();
    const std::initializer_list<QWidget *> fields = {w().Edit_Filter, w().Edit_Text1, w().Edit_Text2,
        w().EditDate_Created_von, w().EditDate_Created_bis, w().EditDate_Modified_von,
        w().EditDate_Modified_bis, w().Edit_von, w().Edit_bis};
    // The same list drives the loop and serves focusField() as the set of names to look for, so a
    // date field is recognised by its own name even when its entry line has the focus.
    for (QWidget *field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        press(field, Qt::Key_Return);
        ASSERT_EQ(w().NEWMULTICOLUMNLIST->count(), 2);
        EXPECT_EQ(focusField(fields), field->objectName().toStdString());
    }
    // What is typed next goes into the field: a digit into the upper size bound.
    press(w().Edit_bis, Qt::Key_Return);
    // With a null widget QTest sends the key to the focused widget, as a real keyboard would. End
    // puts the cursor behind the text and drops a selection, so the 7 turns "1000" into "10007"
    // instead of replacing it.
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_End);
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_7);
    EXPECT_EQ(w().Edit_bis->text().toStdString(), "10007");
}

TEST_F(SearchPageKeys, AfterAClickOnSuchenTheFocusIsInTheResultList)
{
    bringToFront();
    // The focus starts in a field, so that a click that left it there would be noticed.
    w().Edit_von->setFocus();
    QTest::mouseClick(w().Button_suchen, Qt::LeftButton);
    ASSERT_EQ(w().NEWMULTICOLUMNLIST->count(), 2);
    ASSERT_TRUE(QApplication::focusWidget());
    // isAncestorOf() is false for the list itself, so the focus must be on a widget inside it.
    EXPECT_TRUE(w().NEWMULTICOLUMNLIST->isAncestorOf(QApplication::focusWidget()))
        << QApplication::focusWidget()->objectName().toStdString();
}

TEST_F(SearchPageKeys, FocusMovedDuringTheSearchStaysWhereTheUserPutIt)
{
    // The run stops at its first hit and asks; meanwhile the user clicks into Text 2.
    bringToFront();
    w().Edit_max->setText(QStringLiteral("1"));
    platform::setMessageBoxAnswerer([this](const platform::MessageBoxRequest &) {
        // This runs during the search. The focus is thus no longer where Enter was pressed, and
        // the end of the search must not fetch it back to the date field.
        w().Edit_Text2->setFocus(Qt::MouseFocusReason);
        return platform::MsgResult::Ok;
    });
    press(w().EditDate_Created_von, Qt::Key_Return);
    platform::setMessageBoxAnswerer({});
    EXPECT_EQ(QApplication::focusWidget(), w().Edit_Text2);
}

TEST_F(SearchPageKeys, TabReachesTheDriveComboBeforeTheDirectoryListBelowIt)
{
    // Tab skips widgets that are not visible, so the page is fixed before the order is checked.
    w().TabbedNotebook_Laufwerk->setCurrentIndex(0);
    bringToFront();
    QWidget *tabs = w().TabbedNotebook_Laufwerk->tabBar();
    const struct {
        QWidget *from;
        Qt::KeyboardModifiers modifiers;
        QWidget *to;
    } steps[] = {
        {tabs, {}, w().DriveComboBox},
        {w().DriveComboBox, {}, w().DirectoryListBox},
        {w().DirectoryListBox, {}, w().Button_suchen},
        {w().DirectoryListBox, Qt::ShiftModifier, w().DriveComboBox},
        {w().DriveComboBox, Qt::ShiftModifier, tabs},
    };
    for (const auto &s : steps) {
        // Every step sets its own starting point, so one wrong step does not shift the ones after
        // it.
        s.from->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), s.from) << s.from->objectName().toStdString();
        QTest::keyClick(s.from, Qt::Key_Tab, s.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), s.to)
            << s.from->objectName().toStdString() << " " << int(s.modifiers) << " -> "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : "none");
    }
}
