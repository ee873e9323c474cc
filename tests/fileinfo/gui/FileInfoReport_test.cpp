#include "app/Forms.h"
#include "app/Kestrune.h"
#include "fileinfo/FileInfo.h"
#include "fileinfo/Fixtures.h"
#include "fileinfo/gui/Dialog_Info.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/ScriptedAnswers.h"
#include "support/NonRegularEntries.h"
#include "support/WindowFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Number and text pairs for the window's Text table, set before each test so that the expected
// captions do not depend on a language file.
const char *const kTexts[][2] = {
    {"1", "Dateiname"},
    {"4", "Attribute : keine"},
    {"12", "Dateigrösse in Byte    :"},
    {"23", "Attribute :  (Attr=%s)"},
    {"28", "Datum/Zeit Erstellung      : %s  %s"},
    {"29", "Datum/Zeit letzte Änderung : %s  %s"},
    {"30", "Datum/Zeit letzter Zugriff : %s  %s"},
    {"33", "schließen"},
};

class FileInfoWindowTest : public ::testing::Test {
protected:
    // PATH names nothing but m_tools, so getfattr can only be the script written here, and that
    // script has to get by with what the shell has built in, such as echo.
    FileInfoWindowTest()
        : m_path("PATH", QFile::encodeName(m_tools.root()))
        , m_tmp("TMP", QFile::encodeName(m_temp.root()))
        , m_tempVar("TEMP", "")
    {
        m_window = &m_fixture.window();
        for (const auto &t : kTexts)
            m_window->Text.set(QByteArray(t[0]).toInt(), QString::fromUtf8(t[1]));
        // The lister counts its runs in a file of its own.
        StandInProgram(m_tools, "getfattr",
            "echo run >> '" + QFile::encodeName(m_tools.path("runs.txt"))
                + "'\necho '# file: x'\necho 'user.a=\"1\"'\n");
    }
    // Each run appends one line, so the line ends are the count. A file that is not there yet
    // means no run, hence 0.
    int listerRuns() const
    {
        QFile f(m_tools.path("runs.txt"));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }

    // Runs show; while the dialog is up, runs inside (if any), takes the
    // memo's text and closes the dialog. No value when the dialog never came up.
    std::optional<QString> whileShown(
        const std::function<void()> &show, const std::function<void()> &inside = {})
    {
        std::optional<QString> memo;
        // Polls, since the report itself processes pending events before the
        // dialog comes up.
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The listing comes once the dialog is up.
            if (!Dialog_Info->isVisible() || !Dialog_Info->EAListed)
                return;
            // Stopped first, because inside may process events, and a further tick would then
            // enter this function again.
            timer.stop();
            if (inside)
                inside();
            memo = Dialog_Info->Memo->toPlainText();
            Dialog_Info->Button_zurueck->click();
        });
        // Has to start before show, which does not return while the dialog's own event loop runs;
        // the ticks arrive in that loop.
        timer.start();
        show();
        return memo;
    }

    // The order counts: members are built from top to bottom, so the folders exist before the
    // variables name them, and the variables are set before the window is made. Destruction goes
    // the other way round.
    TempTree m_tools;
    TempTree m_temp;
    TempTree m_files;
    EnvGuard m_path;
    EnvGuard m_tmp;
    EnvGuard m_tempVar;
    WindowFixture m_fixture;
    TKestrune *m_window = nullptr;
};

} // namespace

TEST_F(FileInfoWindowTest, DialogForm)
{
    EXPECT_EQ(Dialog_Info->objectName(), "Dialog_Info");
    EXPECT_EQ(Dialog_Info->windowTitle(), "Info");
    EXPECT_EQ(Dialog_Info->size(), QSize(692, 443));
    EXPECT_EQ(Dialog_Info->Memo->objectName(), "Memo");
    EXPECT_EQ(Dialog_Info->Memo->geometry(), QRect(4, 10, 684, 386));
    EXPECT_EQ(Dialog_Info->Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(Dialog_Info->Memo->toPlainText().isEmpty());
    EXPECT_EQ(Dialog_Info->Button_zurueck->objectName(), "Button_zurueck");
    EXPECT_EQ(Dialog_Info->Button_zurueck->text(), "zurück");
    EXPECT_EQ(Dialog_Info->Button_zurueck->x(), 7);
    EXPECT_FALSE(Dialog_Info->EAListed);
    EXPECT_TRUE(Dialog_Info->FileName.isEmpty());
}

// EAListed is already true when the second activation arrives, since whileShown waits for it. The
// run count must therefore stay at 1 and the attribute block must remain the last six lines.
TEST_F(FileInfoWindowTest, ReportThenExtendedAttributesOnce)
{
    const QString path = m_files.file("notes.txt", "hello");
    const auto memo = whileShown([&] { ShowFileInfoReport(*m_window, path); },
        [] {
            // Activating the open dialog again adds nothing.
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(Dialog_Info, &activate);
        });
    ASSERT_TRUE(memo.has_value());
    const QStringList lines = memo->split('\n');
    EXPECT_EQ(lines.first(), "Dateiname : " + path);
    EXPECT_TRUE(lines.contains("Attribute : keine"));
    EXPECT_EQ(lines.mid(lines.size() - 6),
        QStringList({"", "extended attributes :", "---------------------", "", "# file: x", "user.a=\"1\""}));
    EXPECT_EQ(listerRuns(), 1);
    EXPECT_EQ(Dialog_Info->Button_zurueck->text(), "schließen");
    EXPECT_EQ(Dialog_Info->FileName, path);
    EXPECT_TRUE(Dialog_Info->EAListed);
}

TEST_F(FileInfoWindowTest, LongReportOpensAtItsFirstLine)
{
    // A listing longer than the memo must not push the file name and the
    // dates out of sight when the dialog comes up.
    StandInProgram(
        m_tools, "getfattr", "i=0\nwhile [ $i -lt 80 ]; do echo \"user.k$i=\\\"v\\\"\"; i=$((i+1)); done\n");
    const QString path = m_files.file("notes.txt", "hello");
    int scrollMax = -1;
    int scrollValue = -1;
    const auto memo = whileShown([&] { ShowFileInfoReport(*m_window, path); },
        [&] {
            // Lets pending layout work finish first, so that the scroll bar's range and position
            // are current.
            QCoreApplication::processEvents();
            scrollMax = Dialog_Info->Memo->verticalScrollBar()->maximum();
            scrollValue = Dialog_Info->Memo->verticalScrollBar()->value();
        });
    ASSERT_TRUE(memo.has_value());
    ASSERT_TRUE(memo->contains("user.k79=\"v\""));
    // A maximum above 0 proves that the text overflows the memo; otherwise a position of 0 would
    // say nothing.
    EXPECT_GT(scrollMax, 0);
    EXPECT_EQ(scrollValue, 0);
}

TEST_F(FileInfoWindowTest, EveryReportListsItsAttributesAgain)
{
    const QString path = m_files.file("notes.txt", "hello");
    // The second report meets a dialog whose EAListed was left true by the first. The lister must
    // run once more all the same, and the memo must be filled afresh, with one heading and not
    // two.
    for (int run = 1; run <= 2; ++run) {
        const auto memo = whileShown([&] { ShowFileInfoReport(*m_window, path); });
        ASSERT_TRUE(memo.has_value());
        EXPECT_EQ(memo->count("extended attributes :"), 1);
        EXPECT_EQ(listerRuns(), run);
    }
}

// Without a FileName there is nothing to list: the memo keeps its text and the lister does not
// run. EAListed still has to turn true, or whileShown would wait for ever.
TEST_F(FileInfoWindowTest, CopyLogGetsNoAttributes)
{
    Dialog_Info->Memo->setPlainText("copied a -> b");
    Dialog_Info->FileName.clear();
    Dialog_Info->EAListed = false;
    const auto memo = whileShown([] { Dialog_Info->exec(); });
    ASSERT_TRUE(memo.has_value());
    EXPECT_EQ(*memo, "copied a -> b");
    EXPECT_EQ(listerRuns(), 0);
    EXPECT_TRUE(Dialog_Info->EAListed);
}

// The old report is cleared even though the dialog stays closed, so no text about another file
// remains in the memo.
TEST_F(FileInfoWindowTest, MissingEntryShowsNothing)
{
    Dialog_Info->Memo->setPlainText("old report");
    const auto memo = whileShown([&] { ShowFileInfoReport(*m_window, m_files.path("gone.txt")); });
    EXPECT_FALSE(memo.has_value());
    EXPECT_TRUE(Dialog_Info->Memo->toPlainText().isEmpty());
    EXPECT_EQ(listerRuns(), 0);
}

// The folder exists, but its .zip ending leads to the archive reader, which cannot open it. The
// exception passes through whileShown as well, and the timer there goes with its scope.
TEST_F(FileInfoWindowTest, UnreadableArchiveEndsTheReportWithItsError)
{
    const QString folder = m_files.dir("looks like.zip");
    std::optional<QString> memo;
    EXPECT_THROW(memo = whileShown([&] { ShowFileInfoReport(*m_window, folder); }), EFileStreamError);
    EXPECT_FALSE(memo.has_value());
    EXPECT_FALSE(Dialog_Info->isVisible());
}

TEST_F(FileInfoWindowTest, MenuItemWithoutSelectionDoesNothing)
{
    ScriptedAnswers answers;
    const auto memo = whileShown([&] { m_window->Menu_FileInfo->trigger(); });
    EXPECT_FALSE(memo.has_value());
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(FileInfoWindowTest, MenuItemReportsTheSelectedEntry)
{
    const QString path = m_files.file("chosen.txt", "x");
    m_window->NEWMULTICOLUMNLIST->addItem(path + "| | | | ", path);
    m_window->NEWMULTICOLUMNLIST->setItemIndex(0);
    ASSERT_TRUE(m_window->CheckSelection());
    ScriptedAnswers answers;
    const auto memo = whileShown([&] { m_window->Menu_FileInfo->trigger(); });
    ASSERT_TRUE(memo.has_value());
    EXPECT_TRUE(memo->startsWith("Dateiname : " + path + "\n"));
}

TEST_F(FileInfoWindowTest, MenuItemOnEntriesThatAreNoFilesReturnsAtOnce)
{
    // The real tool, so that it meets the entries too.
    QFile::link(QStringLiteral(QZ_BUILD_DIR "/bldlevel"), m_tools.path("bldlevel"));
    for (const QString suffix : {".gif", ".zip", ".bin"}) {
        for (const auto &[what, path] : MakeNonRegularEntries(m_files, suffix)) {
            SCOPED_TRACE(std::string(what) + " " + suffix.toStdString());
            m_window->NEWMULTICOLUMNLIST->clear();
            m_window->NEWMULTICOLUMNLIST->addItem(path + "| | | | ", path);
            m_window->NEWMULTICOLUMNLIST->setItemIndex(0);
            ScriptedAnswers answers;
            const bool link = std::string(what).rfind("a link", 0) == 0;
            // Only .gif and .zip entries that are no links end in the exception. A .bin entry, and
            // a link with any of the suffixes, still gets its report.
            if (suffix != ".bin" && !link) {
                // The header readers' "cannot be opened" ends the report.
                std::optional<QString> memo;
                EXPECT_THROW(
                    memo = whileShown([&] { m_window->Menu_FileInfo->trigger(); }), EFileStreamError);
                EXPECT_FALSE(memo.has_value());
                continue;
            }
            const auto memo = whileShown([&] { m_window->Menu_FileInfo->trigger(); });
            ASSERT_TRUE(memo.has_value());
            EXPECT_TRUE(memo->startsWith("Dateiname : " + path + "\n"));
            EXPECT_FALSE(memo->contains("Build level signature"));
            EXPECT_FALSE(memo->contains("Version                : "));
        }
    }
}
