#include "app/ErrorFrames.h"

#include "support/ScriptedAnswers.h"
#include "support/TempTree.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

TEST(ErrorFrames, Texts)
{
    EXPECT_EQ(
        EventErrorText("Division by zero", 0x1a2b), "Division by zero at $00001A2B !\nProgramm beenden ?");
    EXPECT_EQ(FatalErrorText("boom", 0xDEADBEEF, true),
        "Exception occured: boom at $DEADBEEF\nProgram is terminated.");
    EXPECT_EQ(FatalErrorText("boom", 0, false), "Exception occured: boom\nProgram is terminated.");
}

TEST(ErrorFrames, AnswerDecidesWhetherTheProgramEnds)
{
    ScriptedAnswers answers({platform::MsgResult::No, platform::MsgResult::Yes});
    EXPECT_FALSE(AskEndProgram("x", 1));
    EXPECT_TRUE(AskEndProgram("x", 1));
    ASSERT_EQ(answers.asked().size(), 2);
    EXPECT_EQ(answers.asked()[0].kind, platform::MsgKind::Critical);
    EXPECT_EQ(answers.asked()[0].buttons, platform::MsgYes | platform::MsgNo);
}

// The program itself, copied into a temporary folder so its profile lands there.
TEST(Program, TerminationSignalWritesTheSettingsAndExitsWithZero)
{
    TempTree t;
    const QString exe = t.path("qz_vx");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QZ_BUILD_DIR "/qz_vx"), exe));
    QProcess p;
    p.setWorkingDirectory(t.root());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", t.path("data"));
    env.insert("HOME", t.root());
    p.setProcessEnvironment(env);
    p.start(exe, {});
    ASSERT_TRUE(p.waitForStarted());
    // Wait until the first activation has run (it writes nothing, so give it a moment).
    QThread::msleep(1500);
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    QFile ini(t.path("qz_vx.INI"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("[Def]"));
    EXPECT_TRUE(text.contains("Filter=*.*"));
    EXPECT_TRUE(text.contains("CB_Sprache=auto"));
}
