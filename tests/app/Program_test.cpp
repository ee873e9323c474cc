#include "app/ErrorFrames.h"

#include "support/ScriptedAnswers.h"
#include "support/TempTree.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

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
    // The first activation places the menu entry; after it the signal is a close.
    const QString entry = t.dir("data/applications") + "/QZ_Kestruner.desktop";
    for (int i = 0; i < 1000 && !QFile::exists(entry) && p.state() == QProcess::Running; ++i)
        p.waitForFinished(20);
    ASSERT_TRUE(QFile::exists(entry));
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

// A program on the application class whose handlers fail, answered from its
// command line; its output lists every box and every step it reached.
TEST(ErrorFrames, AnErrorInARunningApplication)
{
    const QString box = QStringLiteral("Schwerer Fehler\\|%1 at \\$[0-9A-F]{8} !\\\\nProgramm beenden \\?");
    const QString end = QStringLiteral(
        "Exception occured\\|Exception occured: %1 at \\$[0-9A-F]{8}\\\\nProgram is terminated\\.");
    struct Case {
        QStringList arguments;
        QStringList lines; // patterns, in order
    } cases[] = {
        // No: the loop goes on and the program ends normally.
        {{"loop", "no"}, {box.arg("boom"), "went on", "loop ended"}},
        // Yes: the outermost frame's box, and the end.
        {{"loop", "yes"}, {box.arg("boom"), end.arg("boom")}},
        // No inside a modal dialog ends that dialog's show.
        {{"dialog", "no"}, {box.arg("boom"), "dialog ended 0", "loop ended"}},
        // Inside a long operation: No lets it finish, Yes ends it at once.
        {{"operation", "no"}, {box.arg("Unknown exception"), "operation finished", "loop ended"}},
        {{"operation", "yes"}, {box.arg("Unknown exception"), end.arg("Unknown exception")}},
    };
    for (const Case &c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QZ_BUILD_DIR "/tests/error_frames_helper"), c.arguments);
        ASSERT_TRUE(p.waitForFinished(10000)) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        const QStringList lines
            = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.arguments.join(' ').toStdString() << "\n"
                                                << lines.join('\n').toStdString();
        for (int i = 0; i < lines.size(); ++i) {
            const QRegularExpression pattern(QRegularExpression::anchoredPattern(c.lines[i]));
            EXPECT_TRUE(pattern.match(lines[i]).hasMatch()) << lines[i].toStdString();
        }
    }
}
