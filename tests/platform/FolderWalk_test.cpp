#include "platform/FolderWalk.h"

#include "platform/FolderHandle.h"
#include "support/PrivateMounts.h"
#include "support/SlowAttachment.h"
#include "support/StandInMounts.h"
#include "support/StoppedFuseMount.h"
#include "support/TempTree.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/mount.h>
#include <sys/stat.h>

using platform::FolderChain;
using platform::WalkScope;

namespace {

// Keeps only the root and the current folder open, so the way back needs to
// open the folders again.
class FewHeldLevels {
public:
    FewHeldLevels()
        : m_old(FolderChain::heldLevels)
    {
        FolderChain::heldLevels = 2;
    }
    ~FewHeldLevels() { FolderChain::heldLevels = m_old; }

private:
    std::size_t m_old;
};

ino_t inodeOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
}

ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The names the walk opened, for the time of a test.
class OpenedNames {
public:
    OpenedNames()
    {
        s_names.clear();
        platform::gFolderWalkHook = [](const QString &name) { s_names << name; };
    }
    ~OpenedNames() { platform::gFolderWalkHook = nullptr; }
    const QStringList &names() const { return s_names; }

private:
    static inline QStringList s_names;
};

std::string native(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

bool bindMount(const QString &from, const QString &onto)
{
    return ::mount(QFile::encodeName(from).constData(), QFile::encodeName(onto).constData(), nullptr, MS_BIND,
               nullptr)
        == 0;
}

void renameEntry(const QString &from, const QString &to)
{
    ASSERT_EQ(std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
}

// A tree whose folder "slow" is a network mount that answers no drive query
// until it is released, with no deadline to end the wait for it.
struct UnansweredMount {
    TempTree t;
    const QString slow = t.dir("slow");
    const StandInMounts mounts {{{canonical(slow), "nfs"}}};
    const SlowProbe probe;
    const AttachmentWait longWait {600000};
};

} // namespace

TEST(FolderChain, EntersFoldersButNeverLinksOrFiles)
{
    TempTree t;
    t.dir("a/b");
    t.file("file");
    ASSERT_TRUE(QFile::link(t.path("a"), t.path("link")));
    FolderChain chain;
    ASSERT_TRUE(chain.openRoot(QFile::encodeName(t.root()).toStdString()));
    for (const char *refused : {"link", "file", "missing", ""})
        EXPECT_FALSE(chain.enter(refused)) << refused;
    EXPECT_EQ(chain.depth(), 0u);
    ASSERT_TRUE(chain.enter("a"));
    ASSERT_TRUE(chain.enter("b"));
    EXPECT_EQ(inodeOf(chain.fd()), inodeOf(t.path("a/b")));
    EXPECT_TRUE(chain.leave());
    EXPECT_TRUE(chain.leave());
    EXPECT_FALSE(chain.leave()); // the root has no parent in the walk
    EXPECT_EQ(inodeOf(chain.fd()), inodeOf(t.root()));
}

TEST(FolderChain, WayBackFindsTheFoldersItLeftAlsoWhenTheyWereMoved)
{
    const FewHeldLevels few;
    struct Case {
        const char *name;
        const char *moveFrom; // moved while the walk is in a/b/c
        const char *moveTo;
        bool backToB;
        bool backToA;
    };
    const Case cases[] = {
        {"nothing moved", nullptr, nullptr, true, true},
        // c's ".." now leads elsewhere; b is found again below a by its name.
        {"current folder moved out", "a/b/c", "c2", true, true},
        // b still holds c; a is found again from the root.
        {"middle folder moved out", "a/b", "b2", true, true},
        // b moved out, and a new b took its place: that is not the folder left.
        {"current folder moved and its parent replaced", "a/b/c", "c2", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempTree t;
        t.dir("a/b/c");
        FolderChain chain;
        ASSERT_TRUE(chain.openRoot(QFile::encodeName(t.root()).toStdString()));
        ASSERT_TRUE(chain.enter("a"));
        ASSERT_TRUE(chain.enter("b"));
        ASSERT_TRUE(chain.enter("c"));
        const ino_t a = inodeOf(t.path("a"));
        const ino_t b = inodeOf(t.path("a/b"));
        if (c.moveFrom)
            renameEntry(t.path(c.moveFrom), t.path(c.moveTo));
        if (!c.backToB) {
            renameEntry(t.path("a/b"), t.path("b_old"));
            t.dir("a/b");
        }
        EXPECT_EQ(chain.leave(), c.backToB);
        if (c.backToB) {
            EXPECT_EQ(inodeOf(chain.fd()), b);
        }
        EXPECT_EQ(chain.leave(), c.backToA);
        if (c.backToA) {
            EXPECT_EQ(inodeOf(chain.fd()), a);
        }
    }
}

// A mount point is known from the mount table before anything on it is
// opened: one whose file system does not answer the drive query in time is
// neither examined nor entered, in either scope, and a root on it is not held.
TEST(FolderChain, AMountThatDoesNotAnswerIsLeftOutUntouched)
{
    TempTree t;
    t.dir("slow/inner");
    t.dir("fast/inner");
    t.dir("plain/inner");
    const StandInMounts mounts({{canonical(t.path("slow")), "nfs"}, {canonical(t.path("fast")), "ext4"}});
    const SlowProbe probe;
    const OpenedNames opened;
    struct Case {
        WalkScope scope;
        const char *name;
        bool examined;
        bool entered;
    };
    const Case cases[] = {
        {WalkScope::CrossMounts, "slow", false, false},
        {WalkScope::CrossMounts, "fast", true, true},
        {WalkScope::CrossMounts, "plain", true, true},
        // A drive's walk stays on its file system; the mount point itself is
        // still one of its entries.
        {WalkScope::OneFileSystem, "slow", false, false},
        {WalkScope::OneFileSystem, "fast", true, false},
        {WalkScope::OneFileSystem, "plain", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.scope == WalkScope::OneFileSystem ? " drive" : " folder"));
        FolderChain chain(c.scope);
        ASSERT_TRUE(chain.openRoot(native(t.root())));
        EXPECT_EQ(chain.mayExamine(c.name), c.examined);
        EXPECT_EQ(chain.enter(c.name), c.entered);
        if (c.entered) {
            EXPECT_TRUE(chain.enter("inner"));
        }
    }
    FolderChain onIt;
    EXPECT_FALSE(onIt.openRoot(native(t.path("slow/inner"))));
    EXPECT_FALSE(opened.names().contains(QStringLiteral("slow")));
    // The hung file system holds one query, whoever asks again.
    EXPECT_EQ(SlowProbe::slowCalls(), 1);
}

// While the walk waits for a mount's answer it gives its caller turns; a
// stop request ends the wait, however long the deadline.
TEST(FolderChain, AStopEndsTheWaitForAMountThatDoesNotAnswer)
{
    const UnansweredMount m;
    FolderChain chain;
    int turns = 0;
    chain.setWaitTurn([&] { return ++turns < 3; });
    ASSERT_TRUE(chain.openRoot(native(m.t.root())));
    EXPECT_FALSE(chain.enter("slow"));
    EXPECT_EQ(turns, 3);
}

// A walk that was given no turn of its own (a copy, a delete) still lets
// the program process its messages while it waits.
TEST(FolderChain, TheProgramAnswersWhileAWalkWaitsForAMount)
{
    // Only the answer ends the wait, given by a timer.
    const UnansweredMount m;
    FolderChain chain;
    ASSERT_TRUE(chain.openRoot(native(m.t.root())));
    QTimer::singleShot(0, [] { SlowProbe::release(); });
    EXPECT_TRUE(chain.enter("slow"));
}

// A real FUSE mount whose server is stopped: what the walk does on the
// mount point comes back, and the mount is left out.
TEST(FolderChain, AStoppedFuseMountIsLeftOut)
{
    TempTree t;
    t.file("src/inside.txt");
    t.dir("W/S/sub/p");
    t.dir("W/S/sub/q");
    const auto outcome = privatemounts::Run([&] {
        const StoppedFuseMount fuse(canonical(t.path("src")), canonical(t.path("W/S/sub/p")));
        if (!fuse.ok())
            return "skip:" + fuse.why();
        std::string out;
        for (const WalkScope scope : {WalkScope::CrossMounts, WalkScope::OneFileSystem}) {
            FolderChain chain(scope);
            if (!chain.openRoot(native(t.path("W/S"))) || !chain.enter("sub"))
                return std::string("no walk");
            out += std::to_string(chain.mayExamine("p"));
            out += std::to_string(chain.enter("p"));
            out += std::to_string(chain.enter("q")) + " ";
        }
        FolderChain onIt;
        out += std::to_string(onIt.openRoot(native(t.path("W/S/sub/p"))));
        return out + (fuse.freedByWatchdog() ? " waited" : "");
    });
    const std::string skip = SkipReason(outcome);
    if (!skip.empty())
        GTEST_SKIP() << skip;
    EXPECT_EQ(*outcome, "001 001 0");
}

// A bind mount below the root of a folder above it (the root's parent, a
// folder further up, the root itself) is never entered; a bind mount of a
// folder elsewhere is.
TEST(FolderChain, NeverEntersTheRootOrAFolderAboveItAgain)
{
    TempTree t;
    t.file("W/out.txt");
    t.file("W/S/in.txt");
    t.file("elsewhere/e.txt");
    struct Case {
        const char *bound; // bind-mounted onto W/S/sub/p
        bool entered;
    };
    const Case cases[] = {{"W", false}, {"", false}, {"W/S", false}, {"W/S/sub", false}, {"elsewhere", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bound);
        t.dir("W/S/sub/p");
        const auto outcome = privatemounts::Run([&] {
            if (!bindMount(canonical(t.path(c.bound)), t.path("W/S/sub/p")))
                return std::string("mount failed");
            FolderChain chain;
            if (!chain.openRoot(native(t.path("W/S"))) || !chain.enter("sub"))
                return std::string("no walk");
            return std::to_string(chain.enter("p"));
        });
        if (!outcome)
            GTEST_SKIP() << "no private mount namespace here";
        EXPECT_EQ(*outcome, c.entered ? "1" : "0");
    }
}
