// Where the search walk goes: mounts, pseudo file systems, bind loops and
// trees deeper than a path the system takes at once.

#include "search/FileFinder.h"

#include "platform/Drives.h"
#include "platform/FolderWalk.h"
#include "support/DeepTree.h"
#include "support/PrivateMounts.h"
#include "support/StandInMounts.h"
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
    QStringList *rowsOut = nullptr, QStringList *pathsOut = nullptr)
{
    SearchOptions options;
    options.subDirs = true;
    options.details = details;
    Rows sink;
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
