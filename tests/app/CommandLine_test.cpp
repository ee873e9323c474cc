/*
 * Gives the window lists of command line parameters and checks the directory, filter, search
 * words, switches, visibility and message that come of them. One window serves every case of a
 * test, so restoreInputs() first puts old values back and run() then sets the parameters and has
 * the window process them. The checks read the window's controls directly. The first test goes
 * through the kinds of request, the second repeats some with a folder whose path is longer than
 * PATH_MAX.
 */
#include "app/Kestrune.h"

#include "platform/Names.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/DeepTree.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <climits>

// Has to be in the global namespace: googletest finds it by argument-dependent lookup through
// QString, which would not see it in the unnamed namespace below.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A window with restored-looking inputs, run from a folder of its own.
class CommandLine : public ::testing::Test {
protected:
    CommandLine()
    {
        // Cleaned, so that expected paths made by appending "/DATA" match exactly, with no doubled
        // slash.
        m_work = QDir::cleanPath(m_tree.dir(QStringLiteral("work")));
        m_tree.dir(QStringLiteral("work/DATA"));
        TKestrune &win = w();
        // The expected messages are built from these texts: entry 4, then ": ", then the reason,
        // with the folder in place of %s.
        win.Err.set(4, QStringLiteral("Fehler im 1.Parameter"));
        win.Err.set(6, QStringLiteral("ungültiger Suchfilter."));
        win.Text.set(24, QStringLiteral("Verzeichnis : %s nicht gefunden"));
    }

    // The inputs as a start restored them, the window not yet shown.
    void restoreInputs()
    {
        TKestrune &win = w();
        // A case that starts a search shows the window; without this the next case would find it
        // still visible.
        win.hide();
        win.Label_Msg->clear();
        // The old values differ from what a request resets to ("*.*", empty words, unticked
        // boxes), so a check can tell an input left alone from one that was reset.
        win.Edit_Filter->setText(QStringLiteral("*.old"));
        win.Edit_Text1->setText(QStringLiteral("old1"));
        win.Edit_Text2->setText(QStringLiteral("old2"));
        win.CB_inSubDirs->setChecked(true);
        win.CB_gr_kl_beachten->setChecked(true);
        win.DirectoryListBox->setDirectory(m_tree.root());
    }

    TKestrune &w() { return m_window.window(); }
    void run(const QStringList &parameters)
    {
        TKestrune::setCommandLineForTests(parameters);
        w().ProcessCommandLine();
    }

    // Declared before the window, so the folders outlive it: members are destroyed in reverse
    // order.
    TempTree m_tree;
    QString m_work;
    WindowFixture m_window;
};

} // namespace

// What the window makes of each kind of request; the parsing itself has
// tests of its own.
TEST_F(CommandLine, EachKindOfRequestReachesTheWindow)
{
    const QString restored = QDir::cleanPath(m_tree.root());
    const QString data = m_work + QStringLiteral("/DATA");
    const QString nope = m_work + QStringLiteral("/NOPE");
    const QString old = QStringLiteral("*.old");
    const struct Case {
        const char *what;
        QStringList parameters;
        QString from; // the working directory the program was started in
        // "-R" alone takes the working directory, while "*.TXT" alone keeps the restored directory
        // although the program starts in the work folder.
        QString directory;
        QString filter;
        // "hello" and "world" are expected joined as "hello world" in the first text, with the
        // second emptied.
        QStringList words; // both search texts
        bool subDirs;
        bool caseSensitive;
        bool shown; // shown at once for the search that starts
        // A line feed, tab or carriage return in the name is expected as its visible symbol and
        // the byte 0xFC as U+FFFD; the bar stays as it is.
        QString message;
    } cases[] = {
        {"a run in a folder", {"-R"}, m_work, m_work, "*.*", {"", ""}, false, false, true, ""},
        // Only the directory changes; the restored inputs stay.
        {"a run in the root", {"-R"}, "/", "/", old, {"old1", "old2"}, true, true, false, ""},
        {"folder, filter, words, switch", {data + "/*.TXT", "hello", "world", "-S"}, m_work, data, "*.TXT",
            {"hello world", ""}, true, false, false, ""},
        {"a filter alone", {"*.TXT"}, m_work, restored, "*.TXT", {"", ""}, false, false, false, ""},
        {"a relative folder", {"DATA"}, m_work, data, "*.*", {"", ""}, false, false, false, ""},
        {"a missing folder", {nope + "/*.c", "-R"}, m_work, restored, old, {"old1", "old2"}, true, true,
            false, "Fehler im 1.Parameter: Verzeichnis : " + nope + " nicht gefunden"},
        {"an empty filter", {""}, m_work, restored, old, {"old1", "old2"}, true, true, false,
            "Fehler im 1.Parameter: ungültiger Suchfilter."},
        // A missing folder is named on the message's one line, as the list shows names.
        {"a missing folder with a line break", {nope + "\nx/*.c"}, m_work, restored, old, {"old1", "old2"},
            true, true, false, "Fehler im 1.Parameter: Verzeichnis : " + nope + "\u240Ax nicht gefunden"},
        {"a missing folder with a tab and a bar", {nope + "\t|x/*.c"}, m_work, restored, old,
            {"old1", "old2"}, true, true, false,
            "Fehler im 1.Parameter: Verzeichnis : " + nope + "\u2409|x nicht gefunden"},
        {"a missing folder that is not UTF-8", {nope + platform::NameText("\xfc\r") + "/*.c"}, m_work,
            restored, old, {"old1", "old2"}, true, true, false,
            "Fehler im 1.Parameter: Verzeichnis : " + nope + "\uFFFD\u240D nicht gefunden"},
    };
    for (const Case &c : cases) {
        restoreInputs();
        // Must be in place before run(), since "DATA" and a bare "-R" depend on the working
        // directory.
        const ScopedCurrentDir from(c.from);
        ASSERT_TRUE(from.entered()) << c.what;
        run(c.parameters);
        EXPECT_EQ(w().DirectoryListBox->directory(), c.directory) << c.what;
        EXPECT_EQ(w().Edit_Filter->text(), c.filter) << c.what;
        EXPECT_EQ(QStringList({w().Edit_Text1->text(), w().Edit_Text2->text()}), c.words) << c.what;
        EXPECT_EQ(w().CB_inSubDirs->isChecked(), c.subDirs) << c.what;
        EXPECT_EQ(w().CB_gr_kl_beachten->isChecked(), c.caseSensitive) << c.what;
        EXPECT_EQ(w().isVisible(), c.shown) << c.what;
        EXPECT_EQ(w().Label_Msg->text(), c.message) << c.what;
    }
}

// The system refuses a path of PATH_MAX bytes or more in one call, so the folder cannot simply be
// opened by its full name.
TEST_F(CommandLine, AFolderPastThePathLimitIsTakenAndSearched)
{
    // Must be greater than the level found below, as one case expects the folder at past + 1 as
    // its row.
    const int depth = 600;
    const DeepTree deep(m_work, depth, "level_dir", depth, "f.txt");
    ASSERT_TRUE(deep.ok());
    int past = 0;
    // Counts native bytes, not characters. PATH_MAX includes the closing null: at 4096, a name of
    // 4095 bytes still fits and the loop goes on, one of 4096 ends it.
    while (platform::NativeName(levelPath(m_work, past)).size() < PATH_MAX)
        ++past;
    const QString folder = levelPath(m_work, past);
    const struct Case {
        const char *what;
        QStringList parameters;
        int level; // of the directory list; -1: it stays where it was
        QString filter;
        bool subDirs;
        // Zero would mean a search that ran and found nothing, which differs from -1: the window
        // is expected to be visible from 0 up.
        int rows; // found by the search that starts; -1: none starts
        int rowLevel; // the first row: the folder of that level, or the file in it
        QString rowFile;
        QString message;
    } cases[] = {
        {"the folder itself", {folder}, past, "*.*", false, -1, 0, "", ""},
        {"a filter in it, searched at once", {folder + "/f.txt", "-S", "-R"}, past, "f.txt", true, 1, depth,
            "/f.txt", ""},
        {"the folder, searched at once", {folder, "-R"}, past, "*.*", false, 1, past + 1, "", ""},
        {"a missing folder in it", {folder + "/nope/*.c", "-R"}, -1, "*.old", true, -1, 0, "",
            "Fehler im 1.Parameter: Verzeichnis : " + platform::VisibleName(folder) + "/nope nicht gefunden"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restoreInputs();
        // Rows of the case before would otherwise be counted again.
        w().NEWMULTICOLUMNLIST->clear();
        run(c.parameters);
        const QString listed = w().DirectoryListBox->directory();
        if (c.level < 0)
            EXPECT_EQ(listed, QDir::cleanPath(m_tree.root()));
        else
            EXPECT_EQ(levelOf(m_work, listed), c.level);
        EXPECT_EQ(w().Edit_Filter->text(), c.filter);
        EXPECT_EQ(w().CB_inSubDirs->isChecked(), c.subDirs);
        EXPECT_EQ(w().isVisible(), c.rows >= 0);
        if (c.rows >= 0) {
            // Read straight after run(), so the search must be finished when ProcessCommandLine()
            // returns. Stops the test on a wrong count, before row 0 is read.
            ASSERT_EQ(w().NEWMULTICOLUMNLIST->count(), c.rows);
            const QString row = w().NEWMULTICOLUMNLIST->itemPath(0);
            EXPECT_TRUE(row.endsWith(c.rowFile));
            // For the file, "/f.txt" is cut off and its folder must be level 600; for a folder row
            // nothing is cut and the row itself must be level past + 1.
            EXPECT_EQ(levelOf(m_work, row.chopped(c.rowFile.size())), c.rowLevel);
        }
        // Compared as a whole, but not printed: it names the whole path.
        EXPECT_TRUE(w().Label_Msg->text() == c.message) << w().Label_Msg->text().size();
    }
}
