#include "actions/DirectoryTools.h"

#include "platform/System.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace actions;

TEST(IsDirectoryPath, FoldersWithAndWithoutDelimiter)
{
    TempTree t;
    t.dir("data");
    t.file("file.txt");
    ::symlink(QFile::encodeName(t.path("data")).constData(), QFile::encodeName(t.path("link")).constData());
    EXPECT_TRUE(IsDirectoryPath(t.path("data")));
    EXPECT_TRUE(IsDirectoryPath(t.path("data/")));
    EXPECT_FALSE(IsDirectoryPath(t.path("file.txt")));
    EXPECT_FALSE(IsDirectoryPath(t.path("missing")));
    EXPECT_FALSE(IsDirectoryPath(t.path("link")));
    EXPECT_FALSE(IsDirectoryPath(QStringLiteral("/")));
    EXPECT_FALSE(IsDirectoryPath(QString()));
}

TEST(CreateDirectoryPath, CreatesEveryMissingLevel)
{
    TempTree t;
    t.dir("A");
    EXPECT_TRUE(CreateDirectoryPath(t.path("A/B/C/")));
    EXPECT_TRUE(QFileInfo(t.path("A/B/C")).isDir());
}

TEST(CreateDirectoryPath, AnExistingFolderIsFalse)
{
    TempTree t;
    t.file("A/keep");
    EXPECT_FALSE(CreateDirectoryPath(t.path("A")));
    EXPECT_TRUE(QFileInfo::exists(t.path("A/keep")));
}

TEST(CreateDirectoryPath, ARelativePathStartsAtTheCurrentDirectory)
{
    TempTree t;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(platform::ChangeDir(t.root()));
    const bool made = CreateDirectoryPath(QStringLiteral("sub/new"));
    platform::ChangeDir(before);
    EXPECT_TRUE(made);
    EXPECT_TRUE(QFileInfo(t.path("sub/new")).isDir());
}

TEST(CreateDirectoryPath, AnImpossiblePathIsFalse)
{
    TempTree t;
    t.file("file");
    EXPECT_FALSE(CreateDirectoryPath(t.path("file/sub/deeper")));
    EXPECT_FALSE(CreateDirectoryPath(QStringLiteral("/")));
    EXPECT_FALSE(QFileInfo::exists(t.path("file/sub")));
}

TEST(PathParts, SplitAtTheLastDelimiter)
{
    EXPECT_EQ(PathDirPart(QStringLiteral("/a/b/x.txt")), QStringLiteral("/a/b/"));
    EXPECT_EQ(PathNamePart(QStringLiteral("/a/b/x.txt")), QStringLiteral("x.txt"));
    EXPECT_EQ(PathDirPart(QStringLiteral("/x")), QStringLiteral("/"));
    EXPECT_EQ(PathNamePart(QStringLiteral("/a/")), QString());
    EXPECT_EQ(JoinPath(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/x"));
    EXPECT_EQ(JoinPath(QStringLiteral("/a"), QStringLiteral("x")), QStringLiteral("/a/x"));
}

TEST(TrimBlanks, RemovesBlanksAndControlCharactersAtBothEnds)
{
    EXPECT_EQ(TrimBlanks(QStringLiteral(" \t neu Ordner\r\n ")), QStringLiteral("neu Ordner"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("   ")), QString());
    EXPECT_EQ(TrimBlanks(QStringLiteral("a/b")), QStringLiteral("a/b"));
}

TEST(IsSameOrBelow, ComparesWholeLevelsThroughLinks)
{
    TempTree t;
    t.dir("A/sub");
    t.dir("AB");
    ::symlink(QFile::encodeName(t.path("A")).constData(), QFile::encodeName(t.path("alias")).constData());
    const QString a = t.path("A");
    EXPECT_TRUE(IsSameOrBelow(a, a));
    EXPECT_TRUE(IsSameOrBelow(a, t.path("A/sub/A")));
    EXPECT_TRUE(IsSameOrBelow(a, t.path("A/new/deeper")));
    EXPECT_TRUE(IsSameOrBelow(a, t.path("alias/sub/A")));
    EXPECT_TRUE(IsSameOrBelow(t.path("alias"), t.path("A/sub")));
    EXPECT_FALSE(IsSameOrBelow(a, t.path("AB/A")));
    EXPECT_FALSE(IsSameOrBelow(t.path("A/sub"), a));
}
