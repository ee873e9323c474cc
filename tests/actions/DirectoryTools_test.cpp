/*
 * Exercises the folder and path helpers, some against real trees that TempTree builds and some
 * against plain strings. The folder tests create entries, links and mounts first and then compare
 * the helper's answer with what is on disk. The string tests need no files and fix the rules for
 * splitting, joining and trimming. The last test covers renaming, where the text a user edited has
 * to be turned back into the bytes of the original name. Current directory and mounts belong to
 * more than one test, so the tests that change them restore or isolate them.
 */
#include "actions/DirectoryTools.h"

#include "platform/Names.h"
#include "platform/System.h"
#include "support/PrivateMounts.h"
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
    // A trailing delimiter makes no difference, but a symbolic link does: "link" leads to the
    // folder "data" and is still refused. The root and the empty path count as no folder either.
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
    // Only A exists, so B and C both have to be made in one call. The delimiter at the end adds no
    // further, nameless level.
    EXPECT_TRUE(CreateDirectoryPath(t.path("A/B/C/")));
    EXPECT_TRUE(QFileInfo(t.path("A/B/C")).isDir());
}

TEST(CreateDirectoryPath, AnExistingFolderIsFalse)
{
    TempTree t;
    t.file("A/keep");
    // True means that something was created, so a folder that is already there gives false and
    // keeps its contents.
    EXPECT_FALSE(CreateDirectoryPath(t.path("A")));
    EXPECT_TRUE(QFileInfo::exists(t.path("A/keep")));
}

TEST(CreateDirectoryPath, ARelativePathStartsAtTheCurrentDirectory)
{
    TempTree t;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(platform::ChangeDir(t.root()));
    // The result is stored and checked after the change back, because the current directory is
    // shared by the whole process and later tests would otherwise start in this tree.
    const bool made = CreateDirectoryPath(QStringLiteral("sub/new"));
    platform::ChangeDir(before);
    EXPECT_TRUE(made);
    EXPECT_TRUE(QFileInfo(t.path("sub/new")).isDir());
}

TEST(CreateDirectoryPath, AnImpossiblePathIsFalse)
{
    TempTree t;
    t.file("file");
    // "file" is a regular file, so no level can be made below it.
    EXPECT_FALSE(CreateDirectoryPath(t.path("file/sub/deeper")));
    EXPECT_FALSE(CreateDirectoryPath(QStringLiteral("/")));
    EXPECT_FALSE(QFileInfo::exists(t.path("file/sub")));
}

TEST(PathParts, SplitAtTheLastDelimiter)
{
    EXPECT_EQ(PathDirPart(QStringLiteral("/a/b/x.txt")), QStringLiteral("/a/b/"));
    EXPECT_EQ(PathNamePart(QStringLiteral("/a/b/x.txt")), QStringLiteral("x.txt"));
    EXPECT_EQ(PathDirPart(QStringLiteral("/x")), QStringLiteral("/"));
    // With the delimiter as the last character the name part is empty; the helper does not step
    // back to "a".
    EXPECT_EQ(PathNamePart(QStringLiteral("/a/")), QString());
    EXPECT_EQ(JoinPath(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/x"));
    EXPECT_EQ(JoinPath(QStringLiteral("/a"), QStringLiteral("x")), QStringLiteral("/a/x"));
}

TEST(TrimBlanks, RemovesBlanksAndControlCharactersAtBothEnds)
{
    // The blank between the two words stays; only the ends are trimmed, tabs and line ends
    // included.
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
    // The last "A" does not exist. A path that is still to be created must be judged by its
    // nearest existing folders, as the destination of a copy usually is.
    EXPECT_TRUE(IsSameOrBelow(a, t.path("A/sub/A")));
    EXPECT_TRUE(IsSameOrBelow(a, t.path("A/new/deeper")));
    EXPECT_TRUE(IsSameOrBelow(a, t.path("alias/sub/A")));
    // Here the link is on the folder's side, so both arguments have to be resolved before they are
    // compared.
    EXPECT_TRUE(IsSameOrBelow(t.path("alias"), t.path("A/sub")));
    // "AB" begins with the same letters as "A", so a plain prefix comparison would wrongly accept
    // it.
    EXPECT_FALSE(IsSameOrBelow(a, t.path("AB/A")));
    EXPECT_FALSE(IsSameOrBelow(t.path("A/sub"), a));
}

// A folder bind-mounted elsewhere is the same folder: a copy of A/sub into
// bound/new would otherwise copy the tree into itself level after level.
TEST(IsSameOrBelow, KnowsAFolderUnderABindMount)
{
    TempTree t;
    t.dir("A/sub/deep");
    t.dir("bound");
    t.dir("other");
    // The callback returns one digit for each case, or a text on a failed mount, and the
    // expectations are made outside it. The result must be tested before it is read, as it is
    // empty where no private namespace can be had.
    const auto outcome = privatemounts::Run([&] {
        if (::mount(QFile::encodeName(t.path("A/sub")).constData(),
                QFile::encodeName(t.path("bound")).constData(), nullptr, MS_BIND, nullptr)
            != 0)
            return std::string("mount failed");
        const struct {
            QString folder;
            QString path;
        } cases[] = {
            {t.path("A/sub"), t.path("bound")},
            {t.path("A/sub"), t.path("bound/new/Rf")},
            {t.path("A/sub"), t.path("bound/deep")},
            {t.path("bound"), t.path("A/sub/deep/x")},
            {t.path("A/sub/deep"), t.path("bound")},
            {t.path("A/sub"), t.path("other/x")},
        };
        std::string answers;
        for (const auto &c : cases)
            answers += IsSameOrBelow(c.folder, c.path) ? '1' : '0';
        return answers;
    });
    if (!outcome)
        GTEST_SKIP() << "no private mount namespace here";
    // The first four cases reach A/sub or something below it, through the mount or from it. In the
    // fifth, bound is A/sub, the parent of deep and so not below it; in the sixth, other is
    // unrelated.
    EXPECT_EQ(*outcome, "111100");
}

// A name edited in a field that showed its visible form: what the user left
// unchanged keeps the name's own bytes, what was typed is text.
TEST(EditedName, UnchangedPartsKeepTheNamesBytes)
{
    const QString latin = platform::NameText(QByteArray("M\xfcller.txt"));
    // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    const QString twoBad = platform::NameText(QByteArray("a\xfc\xfd"
                                                         "b"));
    const QChar shown(char16_t(0xFFFD));
    struct Case {
        QString name;
        QString typed;
        QByteArray expected;
    } cases[] = {
        {latin, QStringLiteral("M") + shown + QStringLiteral("ller.txt"), "M\xfcller.txt"}, // untouched
        {latin, QStringLiteral("M") + shown + QStringLiteral("ller-alt.txt"), "M\xfcller-alt.txt"},
        {latin, QStringLiteral("neu-M") + shown + QStringLiteral("ller.txt"), "neu-M\xfcller.txt"},
        {latin, QStringLiteral("M\u00fcller.txt"), "M\xc3\xbcller.txt"}, // the replacement retyped
        {latin, QStringLiteral("Mller.txt"), "Mller.txt"},
        {latin, QStringLiteral("ganz neu"), "ganz neu"},
        {latin, QString(), ""},
        {twoBad, QStringLiteral("a") + shown + QStringLiteral("b"),
            "a\xfc"
            "b"},
        {QStringLiteral("x|y"), QStringLiteral("x|y\nz"), "x|y\nz"},
        {QStringLiteral("x\ny"), QStringLiteral("x\u240Ay-neu"), "x\ny-neu"}, // shown as its picture
        {QStringLiteral("x\ny"), QStringLiteral("x y"), "x y"},
    };
    // The comparison is made on native bytes, since two different undecodable bytes look the same
    // as text. For twoBad one of two marks was deleted: "a", mark, "b" gives a, 0xfc, b, so the
    // mark that is left stands for the first bad byte.
    for (const Case &c : cases)
        EXPECT_EQ(platform::NativeName(EditedName(c.name, c.typed)), c.expected) << c.typed.toStdString();
}
