// A search over a folder below which a FUSE mount has stopped answering (its
// server stopped with SIGSTOP, in a mount namespace of the test's own): the
// window keeps answering while the walk asks the mount, the search ends
// without it, and the program ends on SIGTERM.

#include "app/Kestrune.h"

#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/KindlessFileSystem.h"
#include "support/PrivateMounts.h"
#include "support/ProgramInTree.h"
#include "support/SlowAttachment.h"
#include "support/StoppedFuseMount.h"
#include "support/TempTree.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <unistd.h>

namespace {

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The tree: W/S is searched; W/S/sub/p is where the mount hangs, with a
// file of its own behind it.
void fillTree(TempTree &tree)
{
    tree.file("src/inside.txt");
    tree.file("W/S/in.txt");
    tree.file("W/S/sub/s.txt");
    tree.dir("W/S/sub/p");
}

class HungMountWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TKestrune::setProfilePathForTests(profile.path("qz.INI"));
        w = std::make_unique<TKestrune>();
        w->Text.set(5, "Total gefunden");
        w->Text.set(6, "bitte warten");
        w->TabbedNotebook_Laufwerk->setCurrentIndex(0);
        fillTree(tree);
        w->Label_Pfad->setText(tree.path("W/S/"));
        w->Edit_Filter->setText("*");
        w->CB_inSubDirs->setChecked(true);
        w->CB_Vorgabe_Details->setChecked(true);
    }

    TempTree profile;
    TempTree tree;
    std::unique_ptr<TKestrune> w;
};

} // namespace

// The window's timers keep firing while the search waits for the mount's
// answer; the search then ends with every entry but the mount's.
TEST_F(HungMountWindow, TheWindowKeepsAnsweringAndTheSearchEndsWithoutTheMount)
{
    const auto outcome = privatemounts::Run([&] {
        const StoppedFuseMount fuse(canonical(tree.path("src")), canonical(tree.path("W/S/sub/p")));
        if (!fuse.ok())
            return "skip:" + fuse.why();
        // The program's own deadline, not the patient one of the window tests.
        const AttachmentWait ownDeadline(0);
        int ticksWhileSearching = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, w.get(), [&] { ticksWhileSearching += w->Searching; });
        ticker.start();
        w->Button_suchen_OnClick();
        ticker.stop();
        QStringList found;
        for (int i = 0; i < w->NEWMULTICOLUMNLIST->count(); ++i)
            found << QDir(tree.path("W/S")).relativeFilePath(w->NEWMULTICOLUMNLIST->itemPath(i));
        found.sort();
        return found.join(QLatin1Char(',')).toStdString() + (ticksWhileSearching > 0 ? " ticked" : " still")
            + (w->Idle ? " idle" : " busy") + (fuse.freedByWatchdog() ? " (waited for the mount)" : "");
    });
    const std::string skip = SkipReason(outcome);
    if (!skip.empty())
        GTEST_SKIP() << skip;
    EXPECT_EQ(*outcome, "in.txt,sub,sub/s.txt ticked idle");
}

namespace {

// Starts the program (a copy in the tree, so its profile lands there)
// offscreen with its home and data folder in the tree; its process id.
pid_t startProgram(TempTree &tree, const QStringList &words)
{
    const QString exe = tree.path("qz_vx");
    if (!QFile::copy(QStringLiteral(QZ_BUILD_DIR "/qz_vx"), exe))
        return -1;
    std::vector<std::string> args;
    for (const QString &word : words)
        args.push_back(QFile::encodeName(word).toStdString());
    // A sanitizer build's leak check at the end stops every thread, and a
    // thread whose question the stopped mount never answers cannot be
    // stopped: the check would wait for the mount, not the program.
    programintree::Environment env;
    if (const char *asan = ::getenv("ASAN_OPTIONS"))
        env.push_back({"ASAN_OPTIONS", std::string(asan) + ":detect_leaks=0"});
    return programintree::Start(
        QFile::encodeName(exe).toStdString(), args, QFile::encodeName(tree.root()).toStdString(), {}, env);
}

QByteArray profileText(TempTree &tree)
{
    QFile ini(tree.path("qz_vx.INI"));
    return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
}

// A search stores its filter in the profile as it begins; from then on the
// command line has been taken, and a close no longer comes before it.
void waitForSearchStart(TempTree &tree, const QByteArray &filter, pid_t pid)
{
    programintree::WaitUntil([&] { return profileText(tree).contains("\nFilter=" + filter + "\n"); }, pid);
}

// SIGTERM once a second until the program ends (a close is refused while a
// search runs); its exit code, or -1 when it would not end.
int endProgram(pid_t pid)
{
    for (int i = 0; i < 30; ++i) {
        ::kill(pid, SIGTERM);
        const int status = programintree::ExitWithin(pid, 1000);
        if (status >= 0)
            return status;
    }
    programintree::Kill(pid);
    return -1;
}

} // namespace

// The program started on the command line to search the folder: the search
// ends without the mount, and SIGTERM ends the program with its settings
// written.
TEST(HungMountProgram, SigtermEndsTheProgramAfterASearchPastAHungMount)
{
    TempTree tree;
    fillTree(tree);
    const auto outcome = privatemounts::Run([&] {
        const StoppedFuseMount fuse(canonical(tree.path("src")), canonical(tree.path("W/S/sub/p")));
        if (!fuse.ok())
            return "skip:" + fuse.why();
        const pid_t pid = startProgram(tree, {tree.path("W/S/*"), "-S", "-R"});
        if (pid < 0)
            return std::string("the program could not be started");
        waitForSearchStart(tree, "*", pid);
        const int rc = endProgram(pid);
        return "exit " + std::to_string(rc) + (fuse.freedByWatchdog() ? " (waited for the mount)" : "");
    });
    const std::string skip = SkipReason(outcome);
    if (!skip.empty())
        GTEST_SKIP() << skip;
    EXPECT_EQ(*outcome, "exit 0");
    const QByteArray profile = profileText(tree);
    EXPECT_TRUE(profile.contains("\nFilter=*\n")) << profile.constData();
    EXPECT_TRUE(profile.contains("\nCB_inSubDirs_Checked=1\n")) << profile.constData();
    // Written by the close alone, not by the search's start.
    EXPECT_TRUE(profile.contains("\nCB_Vorgabe_Details_Checked=")) << profile.constData();
}

namespace {

// The hung mount in a folder of a file system that does not tell its entries'
// kinds: the tree's W is that file system, W/S the folder, W/S/p the mount.
struct KindlessFolderWithHungMount {
    explicit KindlessFolderWithHungMount(TempTree &tree)
        : disk(tree.path("disk.img"), canonical(tree.dir("W")))
        , made(disk.ok() && QDir().mkpath(tree.path("W/S/a")) && QDir().mkpath(tree.path("W/S/p")))
        , fuse(
              made ? canonical(tree.dir("src")) : QString(), made ? canonical(tree.path("W/S/p")) : QString())
    {
    }

    // Empty when the fixture stands; else why not.
    std::string why() const
    {
        return !disk.ok() ? disk.why() : !made ? "no folders on the image" : fuse.why();
    }
    bool ok() const { return disk.ok() && made && fuse.ok(); }

    KindlessFileSystem disk;
    bool made;
    StoppedFuseMount fuse;
};

} // namespace

// The directory list of such a folder names the mount's folder among the
// others, without waiting for the mount.
TEST_F(HungMountWindow, TheDirectoryListOfAFolderWhoseEntriesHaveNoKindPassesAHungMount)
{
    const auto outcome = privatemounts::Run([&] {
        const KindlessFolderWithHungMount fixture(tree);
        if (!fixture.ok())
            return "skip:" + fixture.why();
        TDirectoryListBox &list = *w->DirectoryListBox;
        list.setDirectory(tree.path("W/S"));
        QStringList shown;
        for (int row = 0; row < list.count(); ++row)
            shown << QDir(tree.path("W")).relativeFilePath(list.pathAt(row));
        return shown.filter(QStringLiteral("S/")).join(QLatin1Char(',')).toStdString()
            + (fixture.fuse.freedByWatchdog() ? " (waited for the mount)" : "");
    });
    const std::string skip = SkipReason(outcome);
    if (!skip.empty())
        GTEST_SKIP() << skip;
    EXPECT_EQ(*outcome, "S/a,S/p");
}

// The program started on that folder lists it in its directory list,
// searches it and ends on SIGTERM.
TEST(HungMountProgram, SigtermEndsTheProgramStartedOnAFolderWhoseEntriesHaveNoKind)
{
    TempTree tree;
    fillTree(tree);
    const auto outcome = privatemounts::Run([&] {
        const KindlessFolderWithHungMount fixture(tree);
        if (!fixture.ok())
            return "skip:" + fixture.why();
        // The folder is listed before the search in it begins.
        const pid_t pid = startProgram(tree, {tree.path("W/S/none.txt"), "-R"});
        if (pid < 0)
            return std::string("the program could not be started");
        waitForSearchStart(tree, "none.txt", pid);
        const int rc = endProgram(pid);
        return "exit " + std::to_string(rc)
            + (fixture.fuse.freedByWatchdog() ? " (waited for the mount)" : "");
    });
    const std::string skip = SkipReason(outcome);
    if (!skip.empty())
        GTEST_SKIP() << skip;
    EXPECT_EQ(*outcome, "exit 0");
}
