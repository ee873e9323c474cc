/*
 * Checks operations that work relative to an open folder instead of a full path: listing, erasing,
 * removing and changing attributes. PlaceOf splits a path into an open parent and a last name, and
 * FolderChain then opens that name below the parent's descriptor. The tests rename folders, plant
 * links and lock files to show that the open folder decides what is touched and that links are not
 * followed.
 */
#include "platform/FolderHandle.h"

#include "platform/Attributes.h"
#include "platform/FolderWalk.h"
#include "platform/Names.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Maps each listed name to whether it was reported as a real folder. A map would silently swallow
// a name delivered twice, so duplicates are checked before each insert.
QMap<QString, bool> ListOf(const FolderHandle &folder)
{
    QMap<QString, bool> found;
    FolderEntries entries(folder);
    FolderEntry entry;
    while (entries.next(entry)) {
        EXPECT_FALSE(found.contains(entry.name)) << entry.name.toStdString();
        found.insert(entry.name, entry.isDirectory);
    }
    return found;
}

// Holds the sub-folder `name` of a held folder the way the actions on a
// folder row do.
bool holdSub(FolderChain &chain, const FolderHandle &parent, const QString &name, const QString &path)
{
    return chain.openRootAt(parent.fd(), NativeName(name).toStdString(), NativeName(path).toStdString());
}

} // namespace

TEST(FolderHandle, OnlyRealSubFoldersAreHeld)
{
    TempTree t;
    t.dir("d");
    t.file("f");
    QFile::link(t.path("d"), t.path("ld"));
    const FolderHandle root = FolderHandle::open(t.root());
    ASSERT_TRUE(root.isOpen());

    struct Case {
        const char *name;
        bool opens;
    } cases[] = {{"d", true}, {"ld", false}, {"f", false}, {"missing", false}, {"", false}};
    for (const Case &c : cases) {
        // Each case gets a fresh chain, so a folder opened by an earlier case can't affect the
        // result.
        FolderChain chain;
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(holdSub(chain, root, name, t.path(name)), c.opens) << c.name;
    }
    FolderChain chain;
    // A handle that was never opened gives no parent to start from, even though the path passed
    // along is valid.
    EXPECT_FALSE(holdSub(chain, FolderHandle(), QStringLiteral("d"), t.path("d")));
}

TEST(FolderEntries, ListsEveryEntryOnceAndOnlyRealFoldersAsFolders)
{
    TempTree t;
    t.file("A/plain.txt");
    t.file("A/.hidden");
    t.dir("A/sub");
    QFile::link(t.path("A/sub"), t.path("A/linkToSub"));
    // The target doesn't exist, yet the link itself is an entry and must be listed, as a
    // non-folder.
    QFile::link(t.path("missing"), t.path("A/dangling"));

    const QMap<QString, bool> expected {{QStringLiteral("plain.txt"), false},
        {QStringLiteral(".hidden"), false}, {QStringLiteral("sub"), true},
        {QStringLiteral("linkToSub"), false}, {QStringLiteral("dangling"), false}};
    EXPECT_EQ(ListOf(FolderHandle::open(t.path("A"))), expected);
    EXPECT_TRUE(ListOf(FolderHandle()).isEmpty());
}

TEST(FolderHandle, EntryOperationsFollowTheHeldFolderNotItsName)
{
    TempTree t;
    t.file("A/B/f.txt");
    t.dir("A/B/empty");
    t.file("elsewhere/B/f.txt", "keep");
    // The parent "A" stays open in place for the whole test, and is used again at the end to try
    // removing whatever is called "B" by then.
    const FolderPlace place = PlaceOf(t.path("A/B"));
    FolderChain b;
    ASSERT_TRUE(holdSub(b, place.parent, place.name, t.path("A/B")));
    // The name now leads elsewhere; the held folder is still the one opened.
    ASSERT_TRUE(QDir().rename(t.path("A/B"), t.path("moved")));
    ASSERT_TRUE(QFile::link(t.path("elsewhere/B"), t.path("A/B")));

    // Both names are resolved below the descriptor of the folder now called "moved". Going by the
    // path A/B would follow the new link and erase elsewhere/B/f.txt instead.
    EXPECT_TRUE(EraseEntryAt(b.fd(), QStringLiteral("f.txt")));
    EXPECT_TRUE(RemoveSubAt(b.fd(), QStringLiteral("empty")));
    EXPECT_FALSE(QFile::exists(t.path("moved/f.txt")));
    EXPECT_FALSE(QDir(t.path("moved/empty")).exists());
    EXPECT_TRUE(QFile::exists(t.path("elsewhere/B/f.txt")));
    // The link in B's place is no folder to remove.
    EXPECT_FALSE(place.parent.removeSub(QStringLiteral("B")));
    EXPECT_TRUE(QFileInfo(t.path("A/B")).isSymLink());
}

TEST(FolderHandle, EraseRefusesReadOnlyFilesAndFoldersAndTakesLinksAsLinks)
{
    TempTree t;
    t.file("plain.txt");
    const QString locked = t.file("locked.txt");
    QFile::setPermissions(locked, QFile::ReadOwner);
    const QString outside = t.file("outside/keep.txt");
    // The target is made read-only so that judging the link by its target would show: the link
    // could then not be erased.
    QFile::setPermissions(outside, QFile::ReadOwner);
    QFile::link(outside, t.path("link"));
    t.dir("folder");
    t.file("full/x");
    const FolderHandle root = FolderHandle::open(t.root());

    EXPECT_TRUE(root.eraseEntry(QStringLiteral("plain.txt")));
    EXPECT_FALSE(root.eraseEntry(QStringLiteral("locked.txt")));
    EXPECT_TRUE(root.eraseEntry(QStringLiteral("link")));
    // Even an empty folder is refused here; removeSub takes the same folder a few lines further
    // down.
    EXPECT_FALSE(root.eraseEntry(QStringLiteral("folder")));
    EXPECT_FALSE(root.eraseEntry(QStringLiteral("missing")));
    EXPECT_FALSE(root.removeSub(QStringLiteral("full")));
    EXPECT_TRUE(root.removeSub(QStringLiteral("folder")));

    EXPECT_FALSE(QFile::exists(t.path("plain.txt")));
    EXPECT_TRUE(QFile::exists(locked));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_FALSE(QDir(t.path("folder")).exists());
    EXPECT_TRUE(QDir(t.path("full")).exists());
}

TEST(FolderHandle, ClearingReadOnlyLetsTheFileGoButNeverTouchesALinksTarget)
{
    TempTree t;
    const QString locked = t.file("locked.txt");
    QFile::setPermissions(locked, QFile::ReadOwner);
    const QString outside = t.file("outside/keep.txt");
    QFile::setPermissions(outside, QFile::ReadOwner);
    QFile::link(outside, t.path("link"));
    const FolderHandle root = FolderHandle::open(t.root());

    // The new attributes replace the old ones: faArchive without faReadOnly makes the file
    // writable again.
    EXPECT_TRUE(root.setEntryAttr(QStringLiteral("locked.txt"), faArchive));
    EXPECT_FALSE(FileGetAttr(locked) & faReadOnly);
    // A link keeps no marks of its own: the refusal is reported, the target untouched.
    EXPECT_FALSE(root.setEntryAttr(QStringLiteral("link"), faArchive));
    EXPECT_TRUE(FileGetAttr(outside) & faReadOnly);
    EXPECT_FALSE(FileGetAttr(outside) & faArchive);
    EXPECT_FALSE(root.setEntryAttr(QStringLiteral("missing"), faArchive));
    // Erasing works only because the read-only state was cleared above.
    EXPECT_TRUE(root.eraseEntry(QStringLiteral("locked.txt")));
}

TEST(FolderHandle, SetEntryAttrStoresTheMarksWithTheMode)
{
    TempTree t;
    // The probe finds out whether attributes can be stored here at all; without that the
    // comparisons below would fail for reasons unrelated to setEntryAttr.
    if (!FileSetAttr(t.file("probe.txt"), faArchive))
        GTEST_SKIP() << "the temporary file system keeps no user attributes";
    const FolderHandle root = FolderHandle::open(t.root());
    struct Case {
        unsigned attr;
    };
    const Case cases[] = {{faArchive}, {faArchive | faReadOnly}, {faSysFile | faArchive}, {0}};
    for (const Case &c : cases) {
        const QString file = t.file(QStringLiteral("f%1.txt").arg(c.attr));
        // Starting with faSysFile set exposes marks that are merely added: for the faArchive case
        // a leftover faSysFile would make the result differ from c.attr.
        FileSetAttr(file, faSysFile);
        EXPECT_TRUE(root.setEntryAttr(QFileInfo(file).fileName(), c.attr)) << c.attr;
        // Only the three attributes under test are compared, so other bits FileGetAttr may report
        // don't matter. For the last case all three must be gone.
        EXPECT_EQ(unsigned(FileGetAttr(file)) & (faArchive | faSysFile | faReadOnly), c.attr) << c.attr;
    }
}

// A trailing slash doesn't change the name: "A/B" and "A/B/" both give "B". The root folder has no
// last name, so it gives ".", which opened below a folder is that folder itself.
TEST(PlaceOf, SplitsAPathIntoItsHeldParentAndLastName)
{
    TempTree t;
    t.dir("A/B");
    const QString root = t.root(); // ends with "/"
    struct Case {
        QString path;
        QString name;
    } cases[] = {
        {root + "A/B", QStringLiteral("B")},
        {root + "A/B/", QStringLiteral("B")},
        {QStringLiteral("/"), QStringLiteral(".")},
    };
    for (const Case &c : cases) {
        const FolderPlace place = PlaceOf(c.path);
        EXPECT_TRUE(place.parent.isOpen()) << c.path.toStdString();
        EXPECT_EQ(place.name, c.name) << c.path.toStdString();
        FolderChain chain;
        // The two halves must also work together: opening the name below the parent has to succeed
        // for each path, including "/".
        EXPECT_TRUE(holdSub(chain, place.parent, place.name, c.path)) << c.path.toStdString();
    }
    // When the parent folder can't be opened the failure shows as a closed handle, so callers need
    // to check isOpen() before using the place.
    EXPECT_FALSE(PlaceOf(root + "missing/B").parent.isOpen());
}
