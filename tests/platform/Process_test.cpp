#include "platform/Process.h"

#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::FindProgram;
using platform::PathListSearch;
using platform::RunMode;
using platform::RunProgram;

namespace {

// Sets an environment variable for the lifetime of the object.
class EnvGuard {
public:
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
    const QString list = "::" + t.path("one") + ":" + t.path("two/") + "::" + t.path("three");
    EXPECT_EQ(PathListSearch("tool", list), wanted);
    EXPECT_EQ(PathListSearch("missing", list), QString());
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
    EXPECT_EQ(FindProgram("ini.exe").program, gedit);
    EXPECT_FALSE(FindProgram("EPM.EXE").found());
    // A program without counterparts is never looked up under its own name.
    EXPECT_FALSE(FindProgram("WARPIN.EXE").found());
    const platform::ProgramCall dump = FindProgram("EADUMP.CMD");
    EXPECT_EQ(dump.program, t.path("b/getfattr"));
    EXPECT_EQ(dump.arguments, QStringList({"-d", "-m", "-"}));
    EXPECT_EQ(FindProgram("custom").program, t.path("b/custom"));
    EXPECT_EQ(FindProgram(kwrite).program, kwrite);
    EXPECT_FALSE(FindProgram(t.path("a/none")).found());
}

TEST(RunProgram, WaitedChildGetsEachArgumentWhole)
{
    TempTree t;
    const QString tool = standIn(t, "bin/tool", echoArgs);
    const QString out = t.path("out.txt");
    const QStringList args = {"a b", "$(touch " + t.path("hit") + ")", ";", "*", "'\"", ""};

    EXPECT_EQ(RunProgram(tool, args, RunMode::Wait, out), 3);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), args.join('\n') + '\n');
    EXPECT_FALSE(QFile::exists(t.path("hit")));
}

TEST(RunProgram, FailedStartsAreNeverZeroWhenWaiting)
{
    TempTree t;
    EnvGuard path("PATH", t.path("empty"));
    EXPECT_EQ(RunProgram("no-such-tool", {}, RunMode::Wait), platform::RunStartFailed);
    const QString broken = standIn(t, "broken", "#!/no/such/interpreter\n");
    EXPECT_NE(RunProgram(broken, {}, RunMode::Wait), 0);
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
    platform::setSessionStarter([&](const QString &program, const QStringList &arguments) {
        started.append({program, arguments});
        return pid;
    });

    EXPECT_NE(RunProgram("cmd.exe", {}, RunMode::Session), 0);
    EXPECT_NE(RunProgram("EADUMP.CMD", {"/x y"}, RunMode::Session), 0);
    pid = 0;
    EXPECT_EQ(RunProgram(xterm, {}, RunMode::Session), 0);
    platform::setSessionStarter({});

    ASSERT_EQ(started.size(), 3);
    EXPECT_EQ(started[0].program, xterm);
    EXPECT_TRUE(started[0].arguments.isEmpty());
    EXPECT_EQ(started[1].program, getfattr);
    EXPECT_EQ(started[1].arguments, QStringList({"-d", "-m", "-", "/x y"}));
}
