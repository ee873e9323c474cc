#include "actions/gui/CopyActions.h"

#include "actions/gui/CopyEngine.h"
#include "app/ErrorFrames.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "fileinfo/gui/Dialog_Info.h"
#include "platform/Process.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/ChildProcesses.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedAnswers.h"
#include "support/TempTree.h"
#include "support/WhenShown.h"
#include "support/WindowFixture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

using platform::MsgResult;

namespace {

QList<qint64> numbersIn(const QString &path)
{
    QFile f(path);
    QList<qint64> numbers;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                numbers.append(line.trimmed().toLongLong());
    return numbers;
}

// Every file the copy call is asked for is refused with access denied, so
// each goes to the outside program's copy: by default a cp that stalls. It
// notes its start and the child it starts, then waits for that child,
// reading and writing nothing.
class OutsideCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString cp = m_tree.file("bin/cp",
            "#!/bin/sh\nPATH=/usr/bin:/bin\nsleep 60 &\necho $! >> '" + QFile::encodeName(children())
                + "'\necho $$ >> '" + QFile::encodeName(starts()) + "'\nwait\n");
        QFile::setPermissions(cp, QFile::permissions(cp) | QFileDevice::ExeOwner);
        setCopyCallForTests([this](const QString &, const QString &, unsigned, const std::atomic<bool> *) {
            ++m_copyCalls;
            return unsigned(platform::ERROR_ACCESS_DENIED);
        });
    }
    void TearDown() override { setCopyCallForTests({}); }

    QString starts() { return m_tree.path("cp.starts"); }
    QString children() { return m_tree.path("cp.children"); }

    // Readies a new window for a close request: no cp run noted yet, the
    // close signals installed and no profile, so that the close must write one.
    void startOver(WindowFixture &f)
    {
        QFile::remove(starts());
        QFile::remove(children());
        m_copyCalls = 0;
        f.activate();
        InstallCloseSignals(&f.window());
        QFile::remove(f.profilePath());
    }

    // Runs the action and the step once, as soon as cp is up; true when the step ran.
    bool whileCopyWaits(const std::function<void()> &action, const std::function<void()> &step)
    {
        QTimer timer;
        bool ran = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (ran || !QFile::exists(starts()))
                return;
            ran = true;
            step();
        });
        timer.start(10);
        action();
        return ran;
    }

    // cp was started once, and it and what it started have ended.
    void expectOneCpEnded()
    {
        const QList<qint64> cps = numbersIn(starts());
        const QList<qint64> kids = numbersIn(children());
        ASSERT_EQ(cps.size(), 1);
        ASSERT_EQ(kids.size(), 1);
        EXPECT_FALSE(ProcessRunning(cps.first()));
        EXPECT_FALSE(ProcessRunning(kids.first()));
        EXPECT_EQ(m_copyCalls, 1);
    }

    TempTree m_tree;
    std::atomic<int> m_copyCalls {0};
};

// The settings the close writes (the whole-list copy stores its target folder itself).
bool settingsWritten(const WindowFixture &f)
{
    return f.profileText().contains("\nFilter=");
}

// How the user asks the window to go, or the copy to stop.
struct Request {
    const char *what;
    std::function<void(TKestrune &)> send;
    bool closes;
};

const Request kSigterm {"SIGTERM", [](TKestrune &) { ::kill(::getpid(), SIGTERM); }, true};
// The window system's close of the window, as the desktop's close button sends it.
const Request kDesktopClose {"the desktop's close", [](TKestrune &w) { w.windowHandle()->close(); }, true};
const Request kStopButton {
    "the stop button", [](TKestrune &w) { QTest::mouseClick(w.Button_abbrechen, Qt::LeftButton); }, false};

} // namespace

TEST_F(OutsideCopy, ACloseDuringTheCopyOfOneFileEndsCpAndThenTheProgram)
{
    // Keeps a failure short: a cp that outlives the request holds the window this long.
    const WaitLimitGuard limit(10000);
    for (const Request &r : {kSigterm, kDesktopClose}) {
        SCOPED_TRACE(r.what);
        WindowFixture f;
        startOver(f);
        const QString source = m_tree.file("data/a.txt", "locked");
        const QString target = m_tree.dir("target");
        {
            const ScopedEnvironment path("PATH", QFile::encodeName(m_tree.dir("bin")));
            ScriptedAnswers answers;
            ASSERT_TRUE(whileCopyWaits([&] { copyactions::CopyEntry(f.window(), source, target + "/a.txt"); },
                [&] { r.send(f.window()); }));
        }
        ASSERT_NO_FATAL_FAILURE(expectOneCpEnded());
        EXPECT_FALSE(f->isVisible());
        EXPECT_TRUE(settingsWritten(f));
        EXPECT_FALSE(f->CopyRunning);
        EXPECT_EQ(
            QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

TEST_F(OutsideCopy, ACloseOrTheStopDuringAWholeListCopyEndsCpAndTheRun)
{
    const WaitLimitGuard limit(10000);
    for (const Request &r : {kSigterm, kDesktopClose, kStopButton}) {
        SCOPED_TRACE(r.what);
        WindowFixture f;
        startOver(f);
        const QString target = m_tree.dir("target");
        f->DefaultTargetDir = target;
        QStringList paths;
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            paths << m_tree.file(QStringLiteral("data/") + name, "locked");
        ListRows(f.window(), paths);
        AcceptTargetDialog(target);
        int page = -1;
        {
            const ScopedEnvironment path("PATH", QFile::encodeName(m_tree.dir("bin")));
            ScriptedAnswers answers({MsgResult::Yes});
            ASSERT_TRUE(whileCopyWaits([&] { f->Menu_alle_kopieren_OnClick(); },
                [&] {
                    // A click elsewhere stays unanswered while cp runs.
                    QTabBar *tabs = f->TabbedNotebook->tabBar();
                    page = tabs->currentIndex();
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page == 0 ? 1 : 0).center());
                    EXPECT_EQ(tabs->currentIndex(), page);
                    r.send(f.window());
                }));
        }
        ASSERT_NO_FATAL_FAILURE(expectOneCpEnded());
        EXPECT_EQ(f->isVisible(), !r.closes);
        EXPECT_EQ(settingsWritten(f), r.closes);
        EXPECT_EQ(f->Label_Msg->text(), "Vorgang abgebrochen.");
        EXPECT_TRUE(Dialog_Info->Memo->toPlainText().contains("NICHT kopiert"));
        EXPECT_EQ(
            QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

TEST_F(OutsideCopy, TheStopDuringAFolderCopyEndsCpAndTheCopy)
{
    const WaitLimitGuard limit(10000);
    WindowFixture f;
    f.activate();
    m_tree.file("data/F/x.txt", "locked");
    m_tree.file("data/F/y.txt", "locked");
    const WhenShown log(Dialog_Info, [] { Dialog_Info->accept(); });
    {
        const ScopedEnvironment path("PATH", QFile::encodeName(m_tree.dir("bin")));
        ScriptedAnswers answers;
        ASSERT_TRUE(whileCopyWaits(
            [&] { copyactions::CopyEntry(f.window(), m_tree.path("data/F"), m_tree.path("target/F")); },
            [&] { kStopButton.send(f.window()); }));
    }
    ASSERT_NO_FATAL_FAILURE(expectOneCpEnded());
    EXPECT_EQ(log.shown(), 1);
    EXPECT_EQ(f->Label_Msg->text(), "Kopiervorgang abgebrochen.");
    EXPECT_EQ(f->Label_gefunden->text(), "1 Dateien erfolgreich kopiert.");
    EXPECT_TRUE(Dialog_Info->Memo->toPlainText().contains("NICHT kopiert"));
    EXPECT_TRUE(f->isVisible());
}

// A closed window is ending the program: the new search that follows a move
// of the whole list is not started.
TEST_F(OutsideCopy, AMoveOfTheWholeListClosedDuringCpStartsNoSearch)
{
    const WaitLimitGuard limit(10000);
    WindowFixture f;
    f.activate();
    InstallCloseSignals(&f.window());
    // A search there would empty the list.
    f->DirectoryListBox->setDirectory(m_tree.dir("empty"));
    const QString target = m_tree.dir("target");
    QStringList paths;
    for (const char *name : {"a.txt", "b.txt"})
        paths << m_tree.file(QStringLiteral("data/") + name, "locked");
    ListRows(f.window(), paths);
    AcceptTargetDialog(target);
    {
        const ScopedEnvironment path("PATH", QFile::encodeName(m_tree.dir("bin")));
        ScriptedAnswers answers({MsgResult::Yes});
        ASSERT_TRUE(
            whileCopyWaits([&] { f->Menu_alle_verschieben_OnClick(); }, [&] { kSigterm.send(f.window()); }));
    }
    ASSERT_NO_FATAL_FAILURE(expectOneCpEnded());
    EXPECT_FALSE(f->isVisible());
    ASSERT_EQ(f->NEWMULTICOLUMNLIST->count(), 2);
    EXPECT_EQ(f->NEWMULTICOLUMNLIST->itemPath(0), paths[0]);
    for (const QString &p : paths)
        EXPECT_TRUE(QFile::exists(p));
}

TEST_F(OutsideCopy, ACpThatCopiesThroughAChildOfItsOwnIsWaitedForWhileItWorks)
{
    // The child writes a line every 50 ms, for three times the limit; cp itself only waits.
    m_tree.file("bin/cp",
        "#!/bin/sh\nPATH=/usr/bin:/bin\neval dst=\\${$#}\n"
        "perl -e 'for (1..60) { syswrite(STDOUT, \"x\\n\"); select(undef, undef, undef, 0.05) }' > "
        "\"$dst\"\n");
    const WaitLimitGuard limit(1000);
    WindowFixture f;
    f.activate();
    const QString source = m_tree.file("data/a.txt", "locked");
    const QString target = m_tree.path("target/a.txt");
    ScriptedAnswers answers;
    {
        const ScopedEnvironment path("PATH", QFile::encodeName(m_tree.dir("bin")));
        copyactions::CopyEntry(f.window(), source, target);
    }
    EXPECT_TRUE(answers.asked().isEmpty());
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll().count('\n'), 60);
    EXPECT_EQ(Dialog_Info->Memo->toPlainText(), "gesperrte Datei " + source + " kopiert.");
}

// The copy call itself runs on its worker while the window waits: a close
// then is refused as ever, and the settings are written all the same.
TEST_F(OutsideCopy, ACloseWhileTheCopyCallWorksIsRefusedButWritesTheSettings)
{
    WindowFixture f;
    f.activate();
    QFile::remove(f.profilePath());
    std::atomic<bool> closeTried {false};
    bool accepted = true;
    setCopyCallForTests([&](const QString &, const QString &, unsigned, const std::atomic<bool> *) {
        QMetaObject::invokeMethod(qApp, [&] {
            QCloseEvent e;
            QCoreApplication::sendEvent(&f.window(), &e);
            accepted = e.isAccepted();
            closeTried = true;
        });
        while (!closeTried)
            std::this_thread::yield();
        return 0u;
    });
    copyactions::CopyEntry(f.window(), m_tree.file("data/a.txt", "x"), m_tree.path("target/a.txt"));
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(settingsWritten(f));
}
