// Where the search walk goes: mounts, pseudo file systems, bind loops and
// trees deeper than a path the system takes at once.

#include "search/FileFinder.h"

#include "platform/Drives.h"
#include "platform/FolderWalk.h"
#include "support/DeepTree.h"
#include "support/PrivateMounts.h"
#include "support/SlowAttachment.h"
#include "support/StandInMounts.h"
#include "support/StoppedFuseMount.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/mount.h>

using namespace search;
using platform::WalkScope;

namespace {

class Rows : public SearchSink {
public:
    Rows() = default;
    Rows(Rows &&) = default;
    void addRow(const QString &row, const QString &path) override
    {
        rows << row;
        paths << path;
    }
    int rowCount() const override { return int(rows.size()); }
    QStringList rows;
    QStringList paths;
};

// The paths found below root (relative to it, sorted).
QStringList searchBelow(const QString &root, const QString &pattern, WalkScope scope, bool details = false,
    QStringList *rowsOut = nullptr, QStringList *pathsOut = nullptr, const SearchOptions &given = {},
    Rows &&sink = Rows())
{
    SearchOptions options = given;
    options.subDirs = true;
    options.details = details;
    bool abort = false;
    FileFinder finder(options, sink, &abort);
    finder.FindFile(root + pattern, 0x37, scope);
    QStringList paths;
    for (QString p : sink.paths) {
        EXPECT_TRUE(p.startsWith(root)) << p.toStdString();
        paths << p.mid(root.size());
    }
    paths.sort();
    if (rowsOut) {
        *rowsOut = sink.rows;
        *pathsOut = sink.paths;
    }
    return paths;
}

std::string joined(const QStringList &l)
{
    return l.join(QLatin1Char(',')).toStdString();
}

// The real path of a folder, as the mount table names it.
QString realFolder(const TempTree &t, const QString &relative)
{
    return QFileInfo(t.path(relative)).canonicalFilePath();
}

} // namespace

TEST(SearchWalk, PseudoFileSystemsAreNeverEnteredAndADriveKeepsToItsFileSystem)
{
    TempTree tree;
    tree.file("top.txt");
    tree.file("procfake/self.txt");
    tree.file("sysfake/kernel.txt");
    tree.file("devfake/null.txt");
    tree.file("cgfake/group.txt");
    tree.file("nested/n.txt");
    tree.file("nested/inner/i.txt");
    tree.file("nested/procbelow/p.txt");
    tree.file("plain/p.txt");
    const StandInMounts mounts(
        {{realFolder(tree, "procfake"), "proc"}, {realFolder(tree, "sysfake"), "sysfs"},
            {realFolder(tree, "devfake"), "devtmpfs"}, {realFolder(tree, "cgfake"), "cgroup2"},
            {realFolder(tree, "nested"), "ext4"}, {realFolder(tree, "nested/procbelow"), "proc"}});

    struct Case {
        const char *root;
        WalkScope scope;
        QStringList found;
    };
    const Case cases[] = {
        // A folder crosses into the real file system mounted below it, never into a pseudo one.
        {"", WalkScope::CrossMounts, {"nested/inner/i.txt", "nested/n.txt", "plain/p.txt", "top.txt"}},
        // A drive stays on its own file system: the nested mount is its own drive.
        {"", WalkScope::OneFileSystem, {"plain/p.txt", "top.txt"}},
        {"nested/", WalkScope::OneFileSystem, {"nested/inner/i.txt", "nested/n.txt"}},
        // A root on a pseudo file system, or below one, lists nothing.
        {"procfake/", WalkScope::CrossMounts, {}},
        {"nested/procbelow/", WalkScope::CrossMounts, {}},
        {"devfake/", WalkScope::OneFileSystem, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.root) + (c.scope == WalkScope::OneFileSystem ? " drive" : " folder"));
        QStringList found = searchBelow(tree.path(c.root), "*.txt", c.scope);
        for (QString &f : found)
            f.prepend(c.root);
        EXPECT_EQ(joined(found), joined(c.found));
    }
}

TEST(SearchWalk, DeepestFileOfAThreeThousandLevelTreeIsFoundWithItsFullPath)
{
    TempTree tree;
    const DeepTree deep(tree.root(), 3000, "level_dir", 500, "f.txt");
    ASSERT_TRUE(deep.ok());
    QStringList rows, paths;
    const QStringList found = searchBelow(tree.root(), "f.txt", WalkScope::CrossMounts, true, &rows, &paths);
    QStringList expected;
    for (int level : {500, 1000, 1500, 2000, 2500, 3000}) {
        QString p;
        for (int i = 0; i < level; ++i)
            p += QStringLiteral("level_dir/");
        expected << p + QStringLiteral("f.txt");
    }
    ASSERT_EQ(found, expected);
    // Listed with its full path, far beyond what the system takes at once,
    // and with the size read relative to its folder.
    const QString deepest = expected.last();
    EXPECT_GT(tree.path(deepest).size(), 4096 * 7);
    const qsizetype row = paths.indexOf(tree.path(deepest));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(rows.at(row).endsWith(QStringLiteral("|4"))) << rows.at(row).right(40).toStdString();
}

TEST(SearchWalk, BindLoopIsNotEnteredAndRealMountsFollowTheScope)
{
    TempTree tree;
    tree.file("a/x.txt");
    tree.dir("a/b/loop");
    tree.dir("a/tmp");
    tree.dir("a/bound");
    tree.file("other/o.txt");
    // Only "/" in the table: the walk must see these mounts by itself.
    const StandInMounts mounts({});
    const QString root = tree.path("a/");
    const auto outcome = privatemounts::Run([&] {
        const QByteArray a = QFile::encodeName(tree.path("a"));
        if (::mount(a.constData(), QFile::encodeName(tree.path("a/b/loop")).constData(), nullptr, MS_BIND,
                nullptr)
                != 0
            || ::mount("none", QFile::encodeName(tree.path("a/tmp")).constData(), "tmpfs", 0, nullptr) != 0
            || ::mount(QFile::encodeName(tree.path("other")).constData(),
                   QFile::encodeName(tree.path("a/bound")).constData(), nullptr, MS_BIND, nullptr)
                != 0)
            return std::string("mount failed");
        QFile f(tree.path("a/tmp/t.txt"));
        if (!f.open(QIODevice::WriteOnly))
            return std::string("no file in tmpfs");
        f.close();
        return joined(searchBelow(root, "*.txt", WalkScope::CrossMounts)) + ";"
            + joined(searchBelow(root, "*.txt", WalkScope::OneFileSystem));
    });
    if (!outcome)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*outcome, "bound/o.txt,tmp/t.txt,x.txt;x.txt");
}

// A mount whose file system does not answer the drive query in time is left
// out whole, its own row included (a folder's or a file's), whether the walk lists folders itself or
// has them read ahead; nothing on it is touched, so the walk goes on.
TEST(SearchWalk, AMountThatDoesNotAnswerIsLeftOutWhole)
{
    TempTree tree;
    tree.file("top.txt", "needle");
    tree.file("slow/hidden.txt", "needle");
    tree.file("plain/p.txt", "needle");
    // A file can be a mount point too.
    tree.file("plain/slow", "needle");
    const StandInMounts mounts(
        {{realFolder(tree, "slow"), "nfs"}, {QFileInfo(tree.path("plain/slow")).canonicalFilePath(), "nfs"}});
    const SlowProbe probe;
    struct Case {
        WalkScope scope;
        bool foldersOnWalkThread;
        bool contentSearch;
    };
    const Case cases[] = {
        {WalkScope::CrossMounts, false, false},
        {WalkScope::CrossMounts, true, false},
        {WalkScope::CrossMounts, false, true},
        {WalkScope::OneFileSystem, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.scope)) + std::to_string(c.foldersOnWalkThread)
            + std::to_string(c.contentSearch));
        SearchOptions options;
        options.foldersOnWalkThread = c.foldersOnWalkThread;
        options.textSearch = c.contentSearch;
        options.text1 = c.contentSearch ? QStringLiteral("needle") : QString();
        const QStringList found = searchBelow(tree.root(), "*", c.scope, true, nullptr, nullptr, options);
        const char *expected = c.contentSearch ? "plain/p.txt,top.txt" : "plain,plain/p.txt,top.txt";
        EXPECT_EQ(joined(found), expected);
    }
}

namespace {

// Lets the slow file system answer at the first turn the walk gives the
// window while it waits for that answer.
class AnswersAtTheFirstTurn : public Rows {
public:
    void processMessages() override
    {
        if (SlowProbe::waiting()) {
            ++turnsWhileWaiting;
            SlowProbe::release();
        }
    }
    int turnsWhileWaiting = 0;
};

} // namespace

// While the walk waits for a mount's answer, the window keeps its turns: an
// answer that comes meanwhile is taken and the mount is walked.
TEST(SearchWalk, TheWindowAnswersWhileTheWalkWaitsForAMount)
{
    TempTree tree;
    tree.file("top.txt");
    tree.file("slow/late.txt");
    const StandInMounts mounts({{realFolder(tree, "slow"), "nfs"}});
    const SlowProbe probe;
    // No deadline to end the wait: only the answer can.
    const AttachmentWait longWait(600000);
    SearchOptions options;
    options.subDirs = true;
    AnswersAtTheFirstTurn sink;
    bool abort = false;
    FileFinder finder(options, sink, &abort);
    finder.FindFile(tree.root() + "*.txt", 0x37);
    QStringList found = sink.paths;
    found.sort();
    EXPECT_EQ(joined(found), joined({tree.path("slow/late.txt"), tree.path("top.txt")}));
    EXPECT_EQ(sink.turnsWhileWaiting, 1);
}

// A real FUSE mount below the searched folder whose server is stopped: the
// search ends, with every entry but the mount's.
TEST(SearchWalk, AStoppedFuseMountBelowTheRootIsLeftOut)
{
    TempTree tree;
    tree.file("src/inside.txt", "needle");
    tree.file("W/S/in.txt", "needle");
    tree.file("W/S/sub/s.txt", "needle");
    tree.dir("W/S/sub/p");
    const QString root = tree.path("W/S/");
    const auto outcome = privatemounts::Run([&] {
        const StoppedFuseMount fuse(realFolder(tree, "src"), realFolder(tree, "W/S/sub/p"));
        if (!fuse.ok())
            return "skip:" + fuse.why();
        SearchOptions content;
        content.textSearch = true;
        content.text1 = QStringLiteral("needle");
        std::string out = joined(searchBelow(root, "*", WalkScope::CrossMounts, true)) + ";"
            + joined(searchBelow(root, "*", WalkScope::OneFileSystem, true)) + ";"
            + joined(searchBelow(root, "*", WalkScope::CrossMounts, false, nullptr, nullptr, content));
        return out + (fuse.freedByWatchdog() ? " (waited for the mount)" : "");
    });
    const std::string skip = SkipReason(outcome);
    if (!skip.empty())
        GTEST_SKIP() << skip;
    EXPECT_EQ(*outcome, "in.txt,sub,sub/s.txt;in.txt,sub,sub/s.txt;in.txt,sub/s.txt");
}

// A bind mount below the searched folder of its parent, of a folder further
// up or of the searched folder itself is not walked: nothing outside the
// searched folder is listed, and nothing twice.
TEST(SearchWalk, ABindMountOfAFolderAboveTheRootIsNotEntered)
{
    TempTree tree;
    tree.file("W/out.txt");
    tree.file("W/S/in.txt");
    tree.file("W/S/sub/s.txt");
    tree.dir("W/S/sub/p");
    const QString root = tree.path("W/S/");
    for (const char *bound : {"W", "", "W/S"}) {
        SCOPED_TRACE(bound);
        const auto outcome = privatemounts::Run([&] {
            if (::mount(QFile::encodeName(realFolder(tree, bound)).constData(),
                    QFile::encodeName(tree.path("W/S/sub/p")).constData(), nullptr, MS_BIND, nullptr)
                != 0)
                return std::string("mount failed");
            return joined(searchBelow(root, "*.txt", WalkScope::CrossMounts));
        });
        if (!outcome)
            GTEST_SKIP() << "no private mount namespace here";
        EXPECT_EQ(*outcome, "in.txt,sub/s.txt");
    }
}
