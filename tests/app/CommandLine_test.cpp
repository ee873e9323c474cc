#include "app/Kestrune.h"

#include "platform/Names.h"
#include "search/gui/DriveWidgets.h"
#include "support/ScopedEnvironment.h"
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
    {
        m_work = QDir::cleanPath(m_tree.dir(QStringLiteral("work")));
        m_tree.dir(QStringLiteral("work/DATA"));
        TKestrune &win = w();
        win.Err.set(4, QStringLiteral("Fehler im 1.Parameter"));
        win.Err.set(6, QStringLiteral("ungültiger Suchfilter."));
        win.Text.set(24, QStringLiteral("Verzeichnis : %s nicht gefunden"));
    }

    // The inputs as a start restored them, the window not yet shown.
    void restoreInputs()
    {
        TKestrune &win = w();
        win.hide();
        win.Label_Msg->clear();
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
        QString directory;
        QString filter;
        QStringList words; // both search texts
        bool subDirs;
        bool caseSensitive;
        bool shown; // shown at once for the search that starts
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
