// The directory list of the search page as a person uses it: clicks, double
// clicks and keys on the real window.
#include "app/Kestrune.h"

#include "platform/Names.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/DeepTree.h"
#include "support/WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class DirectoryList : public ::testing::Test {
protected:
    DirectoryList()
    {
        // "usr/deep" takes the row of "usr" once "usr" is open: a click that
        // opened at once sent the second click of a double click there.
        for (const char *name : {"bin", "usr/deep/deeper", "usr/local"})
            m_window.tree().dir(QString::fromLatin1(name));
        m_window.activate();
        list().setDirectory(root());
    }

    TKestrune &w() { return m_window.window(); }
    TDirectoryListBox &list() { return *w().DirectoryListBox; }
    QString root() { return QDir::cleanPath(m_window.tree().root()); }
    QString at(const char *relative) { return root() + QLatin1Char('/') + QString::fromUtf8(relative); }

    QListWidgetItem *entry(const QString &path)
    {
        for (int row = 0; row < list().count(); ++row)
            if (list().pathAt(row) == path)
                return list().item(row);
        return nullptr;
    }
    QPoint spot(QListWidgetItem *item)
    {
        list().scrollToItem(item);
        return list().visualItemRect(item).center();
    }
    void click(const QString &path)
    {
        QListWidgetItem *item = entry(path);
        ASSERT_NE(item, nullptr) << path.toStdString();
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, spot(item));
    }
    void doubleClick(const QString &path)
    {
        QListWidgetItem *item = entry(path);
        ASSERT_NE(item, nullptr) << path.toStdString();
        const QPoint p = spot(item);
        // A person's double click: a whole click, then a press that is the
        // double click, then its release.
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(list().viewport(), Qt::LeftButton, {}, p);
    }
    QString selectedPath()
    {
        const QList<QListWidgetItem *> selected = list().selectedItems();
        return selected.size() == 1 ? selected.first()->data(Qt::UserRole).toString() : QString();
    }

    WindowFixture m_window;
};

} // namespace

TEST_F(DirectoryList, OneClickSelectsAndKeepsTheSearchFolder)
{
    const QString label = w().Label_Pfad->text();
    ASSERT_EQ(label, root() + QLatin1Char('/'));
    click(at("usr"));
    EXPECT_EQ(w().Label_Pfad->text(), label);
    EXPECT_EQ(list().directory(), root());
    EXPECT_EQ(selectedPath(), at("usr"));
    // The folder menu works on the selected folder.
    click(at("bin"));
    EXPECT_EQ(selectedPath(), at("bin"));
    EXPECT_EQ(w().Label_Pfad->text(), label);
}

TEST_F(DirectoryList, DoubleClickOpensTheFolderUnderThePointer)
{
    doubleClick(at("usr"));
    EXPECT_EQ(list().directory(), at("usr"));
    EXPECT_EQ(w().Label_Pfad->text(), at("usr") + QLatin1Char('/'));
    EXPECT_EQ(selectedPath(), at("usr"));
    // And back up by a double click on a level above.
    doubleClick(root());
    EXPECT_EQ(w().Label_Pfad->text(), root() + QLatin1Char('/'));
}

TEST_F(DirectoryList, EnterOpensTheSelectedFolderAndStartsNoSearch)
{
    w().NEWMULTICOLUMNLIST->addItem(QStringLiteral("/old| | | | "), QStringLiteral("/old"));
    click(at("bin"));
    QTest::keyClick(&list(), Qt::Key_Down);
    EXPECT_EQ(selectedPath(), at("usr"));
    EXPECT_EQ(w().Label_Pfad->text(), root() + QLatin1Char('/'));
    QTest::keyClick(&list(), Qt::Key_Return);
    EXPECT_EQ(w().Label_Pfad->text(), at("usr") + QLatin1Char('/'));
    QTest::keyClick(&list(), Qt::Key_Down);
    QTest::keyClick(&list(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(list().directory(), at("usr/deep"));
    EXPECT_EQ(w().NEWMULTICOLUMNLIST->items(), QStringList {QStringLiteral("/old| | | | ")});
}

TEST_F(DirectoryList, FolderWhoseNameIsNotUtf8IsShownReadablyAndCanBeEnteredAndSearched)
{
    const QByteArray native = platform::NativeName(root()) + "/caf\xe9";
    ASSERT_EQ(::mkdir(native.constData(), 0700), 0);
    const QByteArray file = native + "/a.txt";
    ::close(::open(file.constData(), O_CREAT | O_WRONLY, 0600));
    // The temporary folder's own clean-up cannot spell this name.
    struct Remove {
        QByteArray dir, file;
        ~Remove()
        {
            ::unlink(file.constData());
            ::rmdir(dir.constData());
        }
    } remove {native, file};
    list().Rebuild();
    const QString path = platform::NameText(native);
    QListWidgetItem *item = entry(path);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().trimmed(), QStringLiteral("caf\uFFFD"));
    doubleClick(path);
    EXPECT_EQ(list().directory(), path);
    EXPECT_EQ(platform::NativeName(list().directory()), native);
    // The search folder reads as the list shows it, and the search finds
    // what is in it.
    EXPECT_EQ(w().Label_Pfad->text(), platform::VisibleName(path) + QLatin1Char('/'));
    w().Edit_Filter->setText(QStringLiteral("*.txt"));
    w().Edit_Filter->setFocus();
    QTest::keyClick(w().Edit_Filter, Qt::Key_Return);
    ASSERT_EQ(w().NEWMULTICOLUMNLIST->count(), 1);
    EXPECT_EQ(platform::NativeName(w().NEWMULTICOLUMNLIST->itemPath(0)), file);
}

TEST_F(DirectoryList, FolderPastThePathLimitIsOpenedAndSearched)
{
    const int depth = 600;
    const DeepTree deep(root(), depth, "level_dir", depth, "f.txt");
    ASSERT_TRUE(deep.ok());
    // The last level whose path the system takes at once; the ones below it
    // are past the limit.
    int near = 0;
    while (platform::NativeName(levelPath(root(), near + 1)).size() < PATH_MAX)
        ++near;
    const auto shownLevel = [&] { return levelOf(root(), list().directory()); };
    list().setDirectory(levelPath(root(), near));
    ASSERT_EQ(shownLevel(), near);

    doubleClick(levelPath(root(), near + 1));
    EXPECT_EQ(shownLevel(), near + 1);
    EXPECT_EQ(levelOf(root(), w().Label_Pfad->text().chopped(1)), near + 1);
    EXPECT_EQ(levelOf(root(), selectedPath()), near + 1);
    doubleClick(levelPath(root(), near + 2));
    EXPECT_EQ(shownLevel(), near + 2);
    EXPECT_EQ(levelOf(root(), list().pathAt(list().count() - 1)), near + 3);

    // The search starts from there.
    w().CB_inSubDirs->setChecked(true);
    w().Edit_Filter->setText(QStringLiteral("f.txt"));
    w().Edit_Filter->setFocus();
    QTest::keyClick(w().Edit_Filter, Qt::Key_Return);
    const QStringList rows = w().NEWMULTICOLUMNLIST->itemPaths();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first().endsWith(QStringLiteral("/f.txt")));
    EXPECT_EQ(levelOf(root(), rows.first().chopped(6)), depth);

    // And back up by a double click on a level above.
    doubleClick(levelPath(root(), near));
    EXPECT_EQ(shownLevel(), near);
}

// Typed letters find folders by their names, whatever indent shows their
// level; letters typed in quick succession make one name.
TEST_F(DirectoryList, TypedLettersFindFoldersByTheirNames)
{
    for (const char *name : {"var", "Vol", "usr/vdeep"})
        m_window.tree().dir(QString::fromLatin1(name));
    list().Rebuild();
    const int interval = QApplication::keyboardInputInterval();
    // Nothing in this test waits between keys, so every key of a case counts
    // as typed in one go; each case starts afresh.
    QApplication::setKeyboardInputInterval(60000);
    const struct {
        const char *from; // the folder selected first
        const char *typed;
        const char *found; // nullptr: the selection stays
    } cases[] = {
        {"bin", "u", "usr"},
        {"bin", "US", "usr"},
        {"bin", "v", "var"},
        {"var", "v", "Vol"},
        {"bin", "vv", "Vol"},
        {"Vol", "v", "var"},
        {"bin", "vo", "Vol"},
        // "vdeep" is no entry of this list; "v" has found "var" already.
        {"bin", "vd", "var"},
        {"usr", "x", nullptr},
        {"usr", "b", "bin"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " + " + c.typed);
        click(at(c.from));
        list().keyboardSearch(QString());
        QTest::keyClicks(&list(), QString::fromLatin1(c.typed));
        EXPECT_EQ(selectedPath(), at(c.found ? c.found : c.from));
        EXPECT_EQ(list().directory(), root());
    }
    QApplication::setKeyboardInputInterval(interval);
}

TEST_F(DirectoryList, ScreenReadersHearFolderNamesWithoutTheIndent)
{
    list().setDirectory(at("usr"));
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(&list());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->childCount(), list().count());
    // The drive's root by its path, every other folder by its name alone.
    for (int row = 0; row < list().count(); ++row) {
        const QString path = list().pathAt(row);
        const QString name = row == 0 ? path : path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        EXPECT_EQ(view->child(row)->text(QAccessible::Name), name);
    }
    EXPECT_EQ(view->child(list().count() - 1)->text(QAccessible::Name), QStringLiteral("local"));
    // What the list shows keeps its indent.
    EXPECT_TRUE(list().item(list().count() - 1)->text().startsWith(QStringLiteral("   ")));
    EXPECT_EQ(list().item(list().count() - 1)->text().trimmed(), QStringLiteral("local"));
}
