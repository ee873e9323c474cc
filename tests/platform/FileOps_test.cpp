/*
 * Runs the calls that delete, classify and identify a single entry on real files, folders and
 * links, which each test builds in its own TempTree. Results are checked through QFile and QDir as
 * well as the return value, so a call that answers correctly but touches the wrong entry still
 * fails. Two tests go beyond plain trees: one mounts file systems and skips itself where that is
 * not permitted, the other uses a path longer than one system call accepts.
 */
#include "platform/FileOps.h"

#include "support/DeepTree.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/mount.h>

using namespace platform;

TEST(FileErase, RemovesFilesAndLinksButRefusesReadOnlyFilesAndFolders)
{
    TempTree t;
    const QString plain = t.file("plain.txt", "x");
    const QString locked = t.file("locked.txt", "x");
    // Unix lets a file be unlinked when its folder is writable, whatever the file's own mode, so
    // the refusal expected below has to come from FileErase itself.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup);
    const QString outside = t.file("outside/keep.txt", "keep");
    QFile::link(outside, t.path("link"));
    t.dir("folder");

    EXPECT_TRUE(FileErase(plain));
    EXPECT_FALSE(QFile::exists(plain));
    EXPECT_FALSE(FileErase(locked));
    EXPECT_TRUE(QFile::exists(locked));
    EXPECT_TRUE(FileErase(t.path("link")));
    EXPECT_FALSE(IsSymLink(t.path("link")));
    // Erasing the link must not reach through to the file it names.
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_FALSE(FileErase(t.path("folder")));
    EXPECT_TRUE(QDir(t.path("folder")).exists());
    EXPECT_FALSE(FileErase(t.path("missing")));
}

TEST(DirRemove, RemovesOnlyEmptyRealFolders)
{
    TempTree t;
    t.dir("empty");
    t.file("full/x");
    t.dir("target");
    QFile::link(t.path("target"), t.path("link"));

    EXPECT_TRUE(DirRemove(t.path("empty")));
    EXPECT_FALSE(QDir(t.path("empty")).exists());
    EXPECT_FALSE(DirRemove(t.path("full")));
    EXPECT_FALSE(DirRemove(t.path("link")));
    EXPECT_TRUE(IsSymLink(t.path("link")));
    EXPECT_TRUE(QDir(t.path("target")).exists());
}

TEST(EntryKinds, LinksAreNeverTakenForWhatTheyPointTo)
{
    TempTree t;
    t.file("f", "abc");
    t.dir("d");
    QFile::link(t.path("f"), t.path("lf"));
    QFile::link(t.path("d"), t.path("ld"));

    EXPECT_TRUE(IsRegularFile(t.path("f")));
    EXPECT_FALSE(IsRegularFile(t.path("lf")));
    EXPECT_TRUE(IsRealDirectory(t.path("d")));
    EXPECT_FALSE(IsRealDirectory(t.path("ld")));
    EXPECT_EQ(EntrySize(t.path("f")), 3);
    EXPECT_NE(EntryIdOf(t.path("f")), EntryIdOf(t.path("lf")));
    // "d/." is another spelling of the same folder, so ids compare the entry and not the path
    // text.
    EXPECT_EQ(EntryIdOf(t.path("d")), EntryIdOf(t.path("d/.")));
    EXPECT_FALSE(EntryIdOf(t.path("missing")).has_value());
}

TEST(IsMountBoundary, PlainSubFolderIsNone)
{
    TempTree t;
    t.dir("a/b");
    const auto id = EntryIdOf(t.path("a"));
    ASSERT_TRUE(id);
    EXPECT_FALSE(IsMountBoundary(t.path("a/b"), id->device));
    // A device number one off plays the foreign file system: the same plain folder then counts as
    // a boundary.
    EXPECT_TRUE(IsMountBoundary(t.path("a/b"), id->device + 1));
    // An entry that can't be looked up counts as a boundary, so a caller that stops at boundaries
    // stops here too.
    EXPECT_TRUE(IsMountBoundary(t.path("missing"), id->device));
}

TEST(IsMountBoundary, MountedAndBoundFoldersAreBoundaries)
{
    TempTree t;
    t.dir("a/fs");
    t.dir("a/bind");
    const auto id = EntryIdOf(t.path("a"));
    ASSERT_TRUE(id);
    const QByteArray fs = QFile::encodeName(t.path("a/fs"));
    const QByteArray bind = QFile::encodeName(t.path("a/bind"));
    if (::mount("none", fs.constData(), "tmpfs", 0, nullptr) != 0)
        GTEST_SKIP() << "no permission to mount";
    // A bind mount of a folder from the same file system keeps its device number, so comparing
    // devices alone would miss it. If this second mount fails, only its own check is dropped.
    const bool bound
        = ::mount(QFile::encodeName(t.path("a")).constData(), bind.constData(), nullptr, MS_BIND, nullptr)
        == 0;

    // These checks must not be ASSERTs: a fatal one would return before the unmounting below.
    EXPECT_TRUE(IsMountBoundary(t.path("a/fs"), id->device));
    if (bound) {
        EXPECT_TRUE(IsMountBoundary(t.path("a/bind"), id->device));
    }

    ::umount2(fs.constData(), MNT_DETACH);
    if (bound)
        ::umount2(bind.constData(), MNT_DETACH);
}

TEST(EntryKinds, PathsLongerThanTheSystemTakesAtOnceReachTheirEntries)
{
    TempTree t;
    // 600 levels of ten bytes: far past the 4096 bytes of one path.
    const DeepTree deep(t.root(), 600, "level_dir", 600, "f.txt");
    ASSERT_TRUE(deep.ok());
    QString folder = t.path("");
    for (int i = 0; i < 600; ++i)
        folder += QStringLiteral("level_dir/");
    folder.chop(1);
    const QString file = folder + QStringLiteral("/f.txt");
    // 600 levels of 10 bytes, less the chopped slash, plus 6 for "/f.txt" give 6005 characters
    // even before the root is counted.
    ASSERT_GT(file.size(), 6000);
    EXPECT_TRUE(IsRealDirectory(folder));
    EXPECT_TRUE(IsRegularFile(file));
    EXPECT_FALSE(IsSymLink(file));
    EXPECT_EQ(EntrySize(file), std::optional<long long>(3)); // "600"
    EXPECT_TRUE(EntryIdOf(file).has_value());
    EXPECT_FALSE(IsMountBoundary(folder, EntryIdOf(t.root())->device));
    EXPECT_FALSE(DirRemove(folder)); // it still holds the file
    EXPECT_TRUE(FileErase(file));
    EXPECT_FALSE(IsRegularFile(file));
    EXPECT_TRUE(DirRemove(folder));
    // Only the deepest of the 600 folders was removed.
    EXPECT_EQ(deep.levelsLeft(), 599);
}
