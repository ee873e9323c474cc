// Enter on the search page, pressed as a person presses it in the real window.
#include "app/Kestrune.h"

#include "platform/gui/MessageBox.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SearchPageKeys : public ::testing::Test {
protected:
    SearchPageKeys()
    {
        m_window.tree().file(QStringLiteral("data/a.txt"), "x");
        m_window.tree().file(QStringLiteral("data/sub/b.txt"), "y");
        m_window.tree().file(QStringLiteral("data/c.dat"));
        m_window.activate();
        w().DirectoryListBox->setDirectory(m_window.tree().path(QStringLiteral("data")));
        w().Edit_Filter->setText(QStringLiteral("*.txt"));
        // Every date and size field shown, with ranges that keep both files.
        for (QCheckBox *box : {w().CB_erw_Suche, w().CB_Created, w().CB_Modified, w().CB_Dateigroesse})
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        for (QDateEdit *from : {w().EditDate_Created_von, w().EditDate_Modified_von})
            from->setDate(QDate(1980, 1, 1));
        for (QDateEdit *to : {w().EditDate_Created_bis, w().EditDate_Modified_bis})
            to->setDate(QDate(2100, 1, 1));
        w().CB_Einheit->setEditText(QStringLiteral("Bytes"));
        w().Edit_von->setText(QStringLiteral("0"));
        w().Edit_bis->setText(QStringLiteral("1000"));
        // The debug memo counts the search runs that start.
        w().CB_Debug->setChecked(true);
    }

    TKestrune &w() { return m_window.window(); }
    int runsStarted()
    {
        return m_window.window().Memo_Debug->toPlainText().count(QStringLiteral("Start..."));
    }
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
        w().NEWMULTICOLUMNLIST->clear();
        press(c.field, c.key, c.modifiers);
        EXPECT_EQ(runsStarted(), ++runs);
        EXPECT_EQ(w().NEWMULTICOLUMNLIST->count(), 2);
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
    bool wasSearching = false;
    platform::setMessageBoxAnswerer([this, &wasSearching](const platform::MessageBoxRequest &) {
        wasSearching = w().Searching;
        press(w().Edit_Filter, Qt::Key_Return);
        press(w().Edit_Text1, Qt::Key_Enter, Qt::KeypadModifier);
        return platform::MsgResult::Ok;
    });
    press(w().Edit_Filter, Qt::Key_Return);
    platform::setMessageBoxAnswerer({});
    ASSERT_TRUE(wasSearching);
    EXPECT_EQ(runsStarted(), 1);
    EXPECT_EQ(w().NEWMULTICOLUMNLIST->count(), 1);
    // Once it has ended, Enter starts the next one.
    w().Edit_max->setText(QStringLiteral("100"));
    press(w().Edit_Filter, Qt::Key_Return);
    EXPECT_EQ(runsStarted(), 2);
    EXPECT_EQ(w().NEWMULTICOLUMNLIST->count(), 2);
}
