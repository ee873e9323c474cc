#include "app/ErrorFrames.h"

#include "lang/Language.h"
#include "platform/Copy.h"
#include "platform/FileOps.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"
#include "platform/WholeFile.h"
#include "support/ScriptedAnswers.h"
#include "support/TempTree.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// Runs the program offscreen in the tree, with its home and data folder there.
void RunInTree(TempTree &t, QProcess &p)
{
    p.setWorkingDirectory(t.root());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", t.path("data"));
    env.insert("HOME", t.root());
    p.setProcessEnvironment(env);
}

// The program itself, copied into a temporary folder so its profile lands
// there, started with the words and run until its first activation has placed
// the menu entry.
bool StartProgram(TempTree &t, QProcess &p, const QStringList &words)
{
    const QString exe = t.path("qz_vx");
    if (!QFile::copy(QStringLiteral(QZ_BUILD_DIR "/qz_vx"), exe))
        return false;
    RunInTree(t, p);
    p.start(exe, words);
    if (!p.waitForStarted())
        return false;
    const QString entry = t.dir("data/applications") + "/QZ_Kestruner.desktop";
    for (int i = 0; i < 1500 && !QFile::exists(entry) && p.state() == QProcess::Running; ++i)
        p.waitForFinished(20);
    return QFile::exists(entry);
}

// SIGTERM is a close request (refused while a search runs, so it is sent
// again); true when the program then ended with 0.
bool EndProgram(QProcess &p)
{
    // Generous: the whole suite may be running beside it.
    for (int i = 0; i < 30 && p.state() == QProcess::Running; ++i) {
        ::kill(pid_t(p.processId()), SIGTERM);
        p.waitForFinished(1000);
    }
    return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray ProfileOf(const TempTree &t)
{
    QFile ini(t.path("qz_vx.INI"));
    return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
}

} // namespace

TEST(Program, TerminationSignalWritesTheSettingsAndExitsWithZero)
{
    TempTree t;
    QProcess p;
    ASSERT_TRUE(StartProgram(t, p, {}));
    ASSERT_TRUE(EndProgram(p));
    const QByteArray text = ProfileOf(t);
    EXPECT_TRUE(text.contains("[Def]"));
    EXPECT_TRUE(text.contains("Filter=*.*"));
    EXPECT_TRUE(text.contains("CB_Sprache=auto"));
}

// Words that Qt would take as its own options reach the program's command
// line; "-R" starts the search, which stores the filter, the words and the
// options at once.
TEST(Program, EveryWordOfTheCommandLineIsTheProgramsOwn)
{
    struct Case {
        QStringList words;
        QByteArray words1; // the search text the words give
        QByteArray subDirs;
    } cases[] = {
        {{"*.txt", "-platform", "xcb", "-S", "-R"}, "-platform xcb", "1"},
        {{"*.txt", "-reverse", "-R"}, "-reverse", "0"},
        {{"*.txt", "-style", "x", "-R"}, "-style x", "0"},
        {{"*.txt", "-session", "x", "-S", "-R"}, "-session x", "1"},
    };
    for (const Case &c : cases) {
        TempTree t;
        QProcess p;
        ASSERT_TRUE(StartProgram(t, p, c.words)) << c.words.join(' ').toStdString();
        for (int i = 0; i < 1500 && !ProfileOf(t).contains("Suchbegriff=") && p.state() == QProcess::Running;
             ++i)
            p.waitForFinished(20);
        ASSERT_TRUE(EndProgram(p)) << c.words.join(' ').toStdString();
        const QByteArray profile = ProfileOf(t);
        EXPECT_TRUE(profile.contains("\nFilter=*.txt\n")) << profile.constData();
        EXPECT_TRUE(profile.contains("\nSuchbegriff=" + c.words1 + "\n")) << profile.constData();
        EXPECT_TRUE(profile.contains("\nCB_inSubDirs_Checked=" + c.subDirs + "\n")) << profile.constData();
    }
}

// A pipe where the profile or the info text should be holds nothing up: the
// start completes and the close request is answered.
TEST(Program, APipeForTheProfileOrTheInfoTextDoesNotHoldTheStart)
{
    for (const char *name : {"qz_vx.INI", "qz_vx.txt"}) {
        TempTree t;
        const QByteArray pipe = platform::NativeName(t.path(name));
        ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
        QProcess p;
        ASSERT_TRUE(StartProgram(t, p, {})) << name;
        EXPECT_TRUE(EndProgram(p)) << name;
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
        struct stat st { };
        ASSERT_EQ(::lstat(pipe.constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << name;
    }
}

// The user's translation with lone CR line ends, and lines that only read as
// entries because they are indented, comes through the program's rewrite.
TEST(Program, ALanguageFileKeepsItsTranslationThroughTheRewrite)
{
    TempTree t;
    const QByteArray translation
        = "; by hand\r[Page1]\rErr_08=Error renaming the file.\r [Page2]\r ;Text=b\r";
    const QString nls = t.file("QZ_VX_EN.NLS", translation);
    t.file("qz_vx.INI", "[Def]\nCB_Sprache=EN\n");
    QProcess p;
    ASSERT_TRUE(StartProgram(t, p, {}));
    ASSERT_TRUE(EndProgram(p));
    QFile file(nls);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray back = file.readAll();
    EXPECT_TRUE(back.startsWith(translation));
    EXPECT_GT(back.size(), translation.size()); // the keys it lacked were added
    EXPECT_FALSE(back.contains('\n'));
    const TAsciiIniFile ini(nls);
    const QString missing = QStringLiteral("<missing>");
    EXPECT_EQ(ini.QueryString("Page1", "Err_08", missing), "Error renaming the file.");
    EXPECT_EQ(ini.QueryString("Page1", ";Text", missing), "b");
    EXPECT_EQ(ini.QueryString("Page1", "[Page2]", missing), "");
    EXPECT_EQ(ini.QueryString("Page1", "Text_57", missing), ""); // added, empty in a non-German file
}

// The program in a folder whose name is not UTF-8 and holds a line break
// finds its profile, its language file and its own path there: it reads and
// rewrites them in place, keeping every byte it did not change, and the menu
// entry starts it by its exact bytes. It is started through a link from
// elsewhere, so only its own idea of where it lives leads it to the folder.
TEST(Program, AProgramFolderWhoseNameIsNotUtf8)
{
    TempTree t;
    const QByteArray folderName = "Pr\xfc"
                                  "fung\nx";
    const QString folder = t.root() + platform::NameText(folderName) + "/";
    ASSERT_EQ(platform::DirCreate(folder), platform::NO_ERROR);
    // The temporary folder's own clean-up would miss the names in there.
    struct Cleanup {
        QString folder;
        ~Cleanup()
        {
            for (const char *file : {"qz_vx", "bldlevel", "qz_vx.txt", "qz_vx.INI", "QZ_VX_EN.NLS"})
                platform::RemoveFile(folder + file);
            platform::DirRemove(folder);
        }
    } cleanup {folder};
    for (const char *file : {"qz_vx", "bldlevel", "qz_vx.txt"})
        ASSERT_EQ(
            platform::DosCopy(QStringLiteral(QZ_BUILD_DIR "/") + file, folder + file, 0), platform::NO_ERROR)
            << file;
    const QByteArray profileName = platform::NativeName(folder + "qz_vx.INI");
    const QByteArray nlsName = platform::NativeName(folder + "QZ_VX_EN.NLS");
    const QByteArray own = "[Mine]\nNote=caf\xe9 \xff\n";
    ASSERT_TRUE(platform::ReplaceWholeFile(profileName, "[Def]\nCB_Sprache=EN\nFilter=*.odd\n" + own));
    const QByteArray translation = "[Page1]\nErr_08=Error renaming the file.\n";
    ASSERT_TRUE(platform::ReplaceWholeFile(nlsName, translation));
    const QString link = t.path("run");
    ASSERT_EQ(
        ::symlink(platform::NativeName(folder + "qz_vx").constData(), platform::NativeName(link).constData()),
        0);

    const QString entry = t.dir("data/applications") + "/QZ_Kestruner.desktop";

    QProcess p;
    RunInTree(t, p);
    p.start(link, {});
    ASSERT_TRUE(p.waitForStarted());
    for (int i = 0; i < 1500 && !QFile::exists(entry) && p.state() == QProcess::Running; ++i)
        p.waitForFinished(20);
    ASSERT_TRUE(EndProgram(p));

    QByteArray profile;
    ASSERT_EQ(platform::ReadWholeFile(profileName, 1 << 20, &profile), platform::ReadResult::Read);
    // Read there (the filter is kept), written there, the rest byte for byte.
    EXPECT_TRUE(profile.startsWith("[Def]\nCB_Sprache=EN\nFilter=*.odd\n")) << profile.constData();
    EXPECT_TRUE(profile.contains("\nMCL_Items0_Width=")) << profile.constData();
    EXPECT_TRUE(profile.contains(own)) << profile.constData();
    EXPECT_FALSE(QFile::exists(t.path("qz_vx.INI")));

    QByteArray nls;
    ASSERT_EQ(platform::ReadWholeFile(nlsName, 1 << 20, &nls), platform::ReadResult::Read);
    EXPECT_TRUE(nls.startsWith(translation));
    EXPECT_GT(nls.size(), translation.size()); // opened: the keys it lacked were added

    QFile desktop(entry);
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QByteArray exec = "\nExec=\"" + platform::NativeName(t.root())
        + "Pr\xfc"
          "fung\\nx/qz_vx\"\n";
    EXPECT_TRUE(desktop.readAll().contains(exec));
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
