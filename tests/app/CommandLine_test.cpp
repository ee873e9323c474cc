#include "app/Kestrune.h"

#include "search/gui/DriveWidgets.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// A window with restored-looking inputs, run from a folder of its own.
class CommandLine : public ::testing::Test {
protected:
    CommandLine()
        : m_before(QDir::currentPath())
    {
        m_work = QDir::cleanPath(m_tree.dir(QStringLiteral("work")));
        m_tree.dir(QStringLiteral("work/DATA"));
        QDir::setCurrent(m_work);
        TKestrune &win = w();
        win.Err.set(4, QStringLiteral("Fehler im 1.Parameter"));
        win.Err.set(6, QStringLiteral("ungültiger Suchfilter."));
        win.Text.set(24, QStringLiteral("Verzeichnis : %s nicht gefunden"));
        win.Edit_Filter->setText(QStringLiteral("*.old"));
        win.Edit_Text1->setText(QStringLiteral("old1"));
        win.Edit_Text2->setText(QStringLiteral("old2"));
        win.CB_inSubDirs->setChecked(true);
        win.CB_gr_kl_beachten->setChecked(true);
        win.DirectoryListBox->setDirectory(m_tree.root());
    }
    ~CommandLine() override { QDir::setCurrent(m_before); }

    TKestrune &w() { return m_window.window(); }
    void run(const QStringList &parameters)
    {
        TKestrune::setCommandLineForTests(parameters);
        w().ProcessCommandLine();
    }
    void expectRestoredInputs()
    {
        EXPECT_EQ(w().Edit_Filter->text(), QStringLiteral("*.old"));
        EXPECT_EQ(w().Edit_Text1->text(), QStringLiteral("old1"));
        EXPECT_EQ(w().Edit_Text2->text(), QStringLiteral("old2"));
        EXPECT_TRUE(w().CB_inSubDirs->isChecked());
        EXPECT_TRUE(w().CB_gr_kl_beachten->isChecked());
    }

    QString m_before;
    TempTree m_tree;
    QString m_work;
    WindowFixture m_window;
};

} // namespace

TEST_F(CommandLine, RunInAFolderThatIsNoRoot)
{
    run({QStringLiteral("-R")});
    EXPECT_EQ(w().DirectoryListBox->directory(), m_work);
    EXPECT_EQ(w().Edit_Filter->text(), QStringLiteral("*.*"));
    EXPECT_EQ(w().Edit_Text1->text(), QString());
    EXPECT_EQ(w().Edit_Text2->text(), QString());
    EXPECT_FALSE(w().CB_inSubDirs->isChecked());
    EXPECT_FALSE(w().CB_gr_kl_beachten->isChecked());
    EXPECT_TRUE(w().isVisible()); // shown for the search that starts
}

TEST_F(CommandLine, RunInTheRootOnlyChangesTheDirectory)
{
    QDir::setCurrent(QStringLiteral("/"));
    const QString message = w().Label_Msg->text();
    run({QStringLiteral("-R")});
    EXPECT_EQ(w().DirectoryListBox->directory(), QStringLiteral("/"));
    expectRestoredInputs();
    EXPECT_FALSE(w().isVisible());
    EXPECT_EQ(w().Label_Msg->text(), message);
}

TEST_F(CommandLine, FolderFilterWordsAndSubFolders)
{
    run({m_work + QStringLiteral("/DATA/*.TXT"), QStringLiteral("hello"), QStringLiteral("world"),
        QStringLiteral("-S")});
    EXPECT_EQ(w().DirectoryListBox->directory(), m_work + QStringLiteral("/DATA"));
    EXPECT_EQ(w().Edit_Filter->text(), QStringLiteral("*.TXT"));
    EXPECT_EQ(w().Edit_Text1->text(), QStringLiteral("hello world"));
    EXPECT_EQ(w().Edit_Text2->text(), QString());
    EXPECT_TRUE(w().CB_inSubDirs->isChecked());
    EXPECT_FALSE(w().CB_gr_kl_beachten->isChecked());
    EXPECT_FALSE(w().isVisible());
}

TEST_F(CommandLine, FilterOnlyKeepsTheDirectory)
{
    run({QStringLiteral("*.TXT")});
    EXPECT_EQ(w().DirectoryListBox->directory(), QDir::cleanPath(m_tree.root()));
    EXPECT_EQ(w().Edit_Filter->text(), QStringLiteral("*.TXT"));
    EXPECT_FALSE(w().CB_inSubDirs->isChecked());
}

TEST_F(CommandLine, MinusUFirstIsTheFilter)
{
    run({QStringLiteral("-U"), QStringLiteral("word")});
    EXPECT_EQ(w().Edit_Filter->text(), QStringLiteral("-U"));
    EXPECT_EQ(w().Edit_Text1->text(), QStringLiteral("word"));
    EXPECT_FALSE(w().CB_gr_kl_beachten->isChecked());
}

TEST_F(CommandLine, MissingDirectoryShowsTheMessageAndChangesNothing)
{
    const QString nope = m_work + QStringLiteral("/NOPE");
    run({nope + QStringLiteral("/*.c"), QStringLiteral("-R")});
    EXPECT_EQ(w().Label_Msg->text(),
        QStringLiteral("Fehler im 1.Parameter: Verzeichnis : ") + nope + QStringLiteral(" nicht gefunden"));
    EXPECT_EQ(w().DirectoryListBox->directory(), QDir::cleanPath(m_tree.root()));
    expectRestoredInputs();
}

TEST_F(CommandLine, EmptyFirstParameterIsAnInvalidFilter)
{
    run({QString()});
    EXPECT_EQ(w().Label_Msg->text(), QStringLiteral("Fehler im 1.Parameter: ungültiger Suchfilter."));
    expectRestoredInputs();
}

TEST_F(CommandLine, RelativeFolderName)
{
    run({QStringLiteral("DATA")});
    EXPECT_EQ(w().DirectoryListBox->directory(), m_work + QStringLiteral("/DATA"));
    EXPECT_EQ(w().Edit_Filter->text(), QStringLiteral("*.*"));
}
