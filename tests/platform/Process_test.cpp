/*
 * Runs small shell scripts through RunProgram and judges it by what they leave behind: exit codes,
 * output files and recorded process ids. The scripts are written into a temporary tree and are
 * reached by full path or through a PATH that EnvGuard replaces for the test. Waited runs give
 * back the child's exit code or a failure value; session runs give back a nonzero value on
 * success, and a callback can take the place of the real start. The later tests use the recorded
 * ids to see whether a child and its own children are gone.
 */
#include "platform/Process.h"

#include "platform/Names.h"
#include "support/ChildProcesses.h"
#include "support/TempTree.h"

#include <QFile>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using platform::FindProgram;
using platform::PathListSearch;
using platform::RunMode;
using platform::RunProgram;

namespace {

// Sets an environment variable for the lifetime of the object.
class EnvGuard {
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the guard; the tests
    // pass string literals.
    EnvGuard(const char *name, const QString &value)
        : m_name(name)
        , m_old(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvGuard() { qputenv(m_name, m_old); }

private:
    const char *m_name;
    QByteArray m_old;
};

// Writes a script and adds the owner's execute bit, without which the lookup would pass over it.
// The default script just succeeds.
QString standIn(TempTree &tree, const QString &relative, const QByteArray &script = "#!/bin/sh\nexit 0\n")
{
    const QString path = tree.file(relative, script);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

// A stand-in that prints each argument on a line of its own and ends with 3.
const QByteArray echoArgs = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\nexit 3\n";

struct Started {
    QString program;
    QStringList arguments;
};

} // namespace

TEST(PathListSearch, FindsProgramFilesOnly)
{
    TempTree t;
    t.file("one/tool", "not executable");
    t.dir("two/tool");
    const QString wanted = standIn(t, "three/tool");
    // The search must get past empty entries, a file that is not executable and a folder named
    // like the program, and cope with a trailing slash, before it reaches the match in "three".
    const QString list = "::" + t.path("one") + ":" + t.path("two/") + "::" + t.path("three");
    EXPECT_EQ(PathListSearch("tool", list), wanted);
    EXPECT_EQ(PathListSearch("missing", list), QString());
    // A name with a slash is not searched for, though joining it to the root would give an
    // existing program.
    EXPECT_EQ(PathListSearch("three/tool", t.root()), QString());
}

TEST(FindProgram, CounterpartsInTableOrder)
{
    TempTree t;
    const QString kwrite = standIn(t, "a/kwrite");
    const QString gedit = standIn(t, "b/gedit");
    standIn(t, "b/WARPIN.EXE");
    standIn(t, "b/getfattr");
    standIn(t, "b/custom");
    EnvGuard path("PATH", t.path("a") + ":" + t.path("b"));

    // gedit comes before kwrite in the table, whatever the order of PATH.
    EXPECT_EQ(FindProgram("E.EXE").program, gedit);
    // The table is matched without regard to case.
    EXPECT_EQ(FindProgram("ini.exe").program, gedit);
    EXPECT_FALSE(FindProgram("EPM.EXE").found());
    // A program without counterparts is never looked up under its own name.
    EXPECT_FALSE(FindProgram("WARPIN.EXE").found());
    // A counterpart can bring fixed arguments of its own, which come back beside the program.
    const platform::ProgramCall dump = FindProgram("EADUMP.CMD");
    EXPECT_EQ(dump.program, t.path("b/getfattr"));
    EXPECT_EQ(dump.arguments, QStringList({"-d", "-m", "-"}));
    // A name the table does not know is looked up in PATH as it is, and a full path is taken
    // directly if the program exists.
    EXPECT_EQ(FindProgram("custom").program, t.path("b/custom"));
    EXPECT_EQ(FindProgram(kwrite).program, kwrite);
    EXPECT_FALSE(FindProgram(t.path("a/none")).found());
}

TEST(RunProgram, WaitedChildGetsEachArgumentWhole)
{
    TempTree t;
    const QString tool = standIn(t, "bin/tool", echoArgs);
    const QString out = t.path("out.txt");
    // A shell between caller and child would split, expand or run these. The empty last argument
    // must arrive as well; it shows as one more empty line at the end of the output.
    const QStringList args = {"a b", "$(touch " + t.path("hit") + ")", ";", "*", "'\"", ""};

    EXPECT_EQ(RunProgram(tool, args, RunMode::Wait, out), 3);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), args.join('\n') + '\n');
    // This file would exist if the "$(touch ...)" argument had been run as a command.
    EXPECT_FALSE(QFile::exists(t.path("hit")));
}

TEST(RunProgram, FailedStartsAreNeverZeroWhenWaiting)
{
    TempTree t;
    EnvGuard path("PATH", t.path("empty"));
    EXPECT_EQ(RunProgram("no-such-tool", {}, RunMode::Wait), platform::RunStartFailed);
    // The script itself exists and is executable, but its interpreter is missing, so the failure
    // comes from the start and not from the lookup.
    const QString broken = standIn(t, "broken", "#!/no/such/interpreter\n");
    EXPECT_NE(RunProgram(broken, {}, RunMode::Wait), 0);
    // The two modes report failure in opposite ways: a session start gives 0, while a waited run
    // must not, since 0 there means the child succeeded.
    EXPECT_EQ(RunProgram("no-such-tool", {}, RunMode::Session), 0);
}

TEST(RunProgram, SessionStartsTheCounterpartWithItsArguments)
{
    TempTree t;
    const QString xterm = standIn(t, "bin/xterm");
    const QString getfattr = standIn(t, "bin/getfattr");
    EnvGuard path("PATH", t.path("bin"));
    QList<Started> started;
    qint64 pid = 42;
    // The callback holds references to this test's locals, so it is taken out again before the
    // first ASSERT, which could leave the test early.
    platform::setSessionStarter([&](const QString &program, const QStringList &arguments) {
        started.append({program, arguments});
        return pid;
    });

    EXPECT_NE(RunProgram("cmd.exe", {}, RunMode::Session), 0);
    EXPECT_NE(RunProgram("EADUMP.CMD", {"/x y"}, RunMode::Session), 0);
    // A starter that gives back 0 means the start failed, and RunProgram must pass that on. The
    // call is still recorded, hence three entries below.
    pid = 0;
    EXPECT_EQ(RunProgram(xterm, {}, RunMode::Session), 0);
    platform::setSessionStarter({});

    ASSERT_EQ(started.size(), 3);
    EXPECT_EQ(started[0].program, xterm);
    EXPECT_TRUE(started[0].arguments.isEmpty());
    EXPECT_EQ(started[1].program, getfattr);
    // The counterpart's fixed arguments come first and the caller's follow.
    EXPECT_EQ(started[1].arguments, QStringList({"-d", "-m", "-", "/x y"}));
}

namespace {

// Gives 0 for a missing, empty or half-made file, so the callers check for a number above 0 before
// they use it as a process id.
qint64 NumberIn(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}

} // namespace

TEST(RunProgram, NamesThatAreNotUtf8ReachTheChildAsTheirBytes)
{
    TempTree t;
    const QString tool = standIn(t, "bin/tool", echoArgs);
    // The last name is a valid two-byte character followed by a stray byte, so valid and invalid
    // parts meet in one name.
    const QList<QByteArray> native = {"caf\xe9 \xff.txt", "plain", "\xc3\xa4\x80"};
    QStringList args;
    for (const QByteArray &n : native)
        args << platform::NameText(n);
    const QString out = t.path("out.txt");

    EXPECT_EQ(RunProgram(tool, args, RunMode::Wait, out), 3);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "caf\xe9 \xff.txt\nplain\n\xc3\xa4\x80\n");

    // A separate session gets them the same way.
    const QString sessionOut = t.path("session.txt");
    // The script writes to a ".part" file and renames it when done, so once the final name exists
    // its content is complete.
    const QString writer = standIn(t, "bin/writer",
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(sessionOut) + ".part'\nmv '"
            + QFile::encodeName(sessionOut) + ".part' '" + QFile::encodeName(sessionOut) + "'\n");
    ASSERT_NE(RunProgram(writer, args, RunMode::Session), 0);
    QFile s(sessionOut);
    // A session is not waited for, so the test polls for the file, for 10 seconds at least before
    // it gives up.
    for (int i = 0; i < 1000 && !s.exists(); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    EXPECT_EQ(s.readAll(), "caf\xe9 \xff.txt\nplain\n\xc3\xa4\x80\n");
}

TEST(RunProgram, AChildPastItsLimitIsEnded)
{
    TempTree t;
    const QString pidFile = t.path("pid");
    // "$$" is the shell's own id. It stays right after "exec sleep", since exec replaces the
    // program and keeps the process.
    const QByteArray record = "echo $$ > '" + QFile::encodeName(pidFile) + "'\n";
    // Works, writing a line every 50 ms, for well over the limit.
    const QByteArray busy = "i=0\nwhile [ $i -lt 40 ]; do echo x >> '" + QFile::encodeName(t.path("log"))
        + "'; sleep 0.05; i=$((i+1)); done\nexit 7\n";
    // The same work done by one child of its own, which starts nothing
    // meanwhile: the shell itself only waits.
    const QByteArray throughChild
        = "perl -e 'for (1..40) { syswrite(STDOUT, \"x\\n\"); select(undef, undef, undef, 0.05) }' >> '"
        + QFile::encodeName(t.path("log")) + "'\nexit 7\n";
    // The busy scripts take 40 rounds of 50 ms, at least 2 seconds against a limit of 500 ms.
    // Under Total they are ended; under WhileWorking they go on to their own exit code 7. An idle
    // child is ended under both.
    const struct {
        const char *what;
        QByteArray script;
        platform::WaitLimit limit;
        int expected;
    } cases[] = {
        {"idle, total limit", record + "exec sleep 60\n", platform::WaitLimit::Total, platform::RunCrashed},
        {"idle, while working", record + "exec sleep 60\n", platform::WaitLimit::WhileWorking,
            platform::RunCrashed},
        {"working, total limit", record + busy, platform::WaitLimit::Total, platform::RunCrashed},
        {"working, while working", record + busy, platform::WaitLimit::WhileWorking, 7},
        {"working through a child, total limit", record + throughChild, platform::WaitLimit::Total,
            platform::RunCrashed},
        {"working through a child, while working", record + throughChild, platform::WaitLimit::WhileWorking,
            7},
    };
    WaitLimitGuard limit(500);
    for (const auto &c : cases) {
        // Without this, a child that never got to write its id would be judged by the one from the
        // case before.
        QFile::remove(pidFile);
        const QString tool = standIn(t, "bin/tool", "#!/bin/sh\n" + c.script);
        EXPECT_EQ(RunProgram(tool, {}, RunMode::Wait, t.path("out"), c.limit), c.expected) << c.what;
        const qint64 pid = NumberIn(pidFile);
        ASSERT_GT(pid, 0) << c.what;
        // No polling here: the child must already be gone when RunProgram returns.
        EXPECT_FALSE(ProcessRunning(pid)) << c.what;
    }
}

TEST(RunProgram, EndingTheWaitsEndsTheChildAndWhatItStarted)
{
    TempTree t;
    const QString pidFile = t.path("pid");
    // The id of the background sleep is written before the pid file gets its final name, so the
    // timer, which waits for that name, cannot end the run before both ids are on disk.
    const QString tool = standIn(t, "bin/tool",
        "#!/bin/sh\nsleep 60 &\necho $! > '" + QFile::encodeName(t.path("started")) + "'\necho $$ > '"
            + QFile::encodeName(pidFile) + ".part'\nmv '" + QFile::encodeName(pidFile) + ".part' '"
            + QFile::encodeName(pidFile) + "'\nwait\n");
    // Events go on during the wait: this timer ends it once the child is up.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (QFile::exists(pidFile))
            platform::EndProgramWaits();
    });
    timer.start(10);
    EXPECT_EQ(RunProgram(tool, {}, RunMode::Wait), platform::RunCrashed);
    timer.stop();
    EXPECT_GT(ticks, 0);
    const qint64 pid = NumberIn(pidFile);
    const qint64 started = NumberIn(t.path("started"));
    ASSERT_GT(pid, 0);
    ASSERT_GT(started, 0);
    EXPECT_FALSE(ProcessRunning(pid));
    // The sleep is a child of the script and not of this process, so it may take a moment to
    // vanish after the wait has ended.
    for (int i = 0; i < 500 && ProcessRunning(started); ++i)
        QThread::msleep(10);
    EXPECT_FALSE(ProcessRunning(started));

    // The next child runs as usual.
    EXPECT_EQ(RunProgram(standIn(t, "bin/quick", "#!/bin/sh\nexit 4\n"), {}, RunMode::Wait), 4);
}

TEST(RunProgram, WhatAnEndedChildLeavesInItsGroupIsEnded)
{
    TempTree t;
    const QString leftPid = t.path("left");
    const QByteArray record = "echo $! > '" + QFile::encodeName(leftPid) + "'\nexit 5\n";
    // Both scripts exit with 5 at once and leave a background process behind. An ignored signal
    // stays ignored across exec, so the second sleep does not react to TERM and needs a stronger
    // signal.
    const struct {
        const char *what;
        QByteArray script;
    } cases[] = {
        {"a sleeper", "sleep 60 &\n" + record},
        {"one that ignores the request to end", "(trap '' TERM; exec sleep 60) &\n" + record},
    };
    for (const auto &c : cases) {
        QFile::remove(leftPid);
        const QString tool = standIn(t, "bin/tool", "#!/bin/sh\n" + c.script);
        // Clearing up the leftovers must not change the result: the exit code is still the
        // script's own.
        EXPECT_EQ(RunProgram(tool, {}, RunMode::Wait, t.path("out")), 5) << c.what;
        const qint64 left = NumberIn(leftPid);
        ASSERT_GT(left, 0) << c.what;
        for (int i = 0; i < 500 && ProcessRunning(left); ++i)
            QThread::msleep(10);
        EXPECT_FALSE(ProcessRunning(left)) << c.what;
    }
}
