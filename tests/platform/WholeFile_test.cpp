/*
 * Rewrites and reads real files in a temporary folder, then looks at what is left on disk: bytes,
 * mode, owner, group, links and stray temporaries. Failed writes and syncs come from a disk object
 * that is alive only around the calls it concerns. Forked children serve two tests: one takes on
 * another user's identity for a rewrite, the other ends at once and lends its process id to the
 * names of leftovers. Paths are kept as QString and turned into native bytes for the platform and
 * system calls.
 */
#include "platform/WholeFile.h"

#include "platform/Names.h"

#include "support/FailingDisk.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::ReadResult;

namespace {

QByteArray native(const QString &path)
{
    return platform::NativeName(path);
}

QByteArray readAll(const QString &path)
{
    // A failed open gives a marker text, so a missing file cannot pass for an empty one in a
    // comparison.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList folderEntries(const QString &folder)
{
    // Hidden is needed to see temporaries whose names begin with a dot, and System to see pipes
    // and dangling links.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(ReplaceWholeFile, AFailedWriteOrSyncLeavesTheOldFileWhole)
{
    const QByteArray replacement = QByteArray(1 << 20, 'n');
    struct Case {
        const char *name;
        // The replacement has 1048576 bytes, so 70000 breaks off part way and 1048575 fails on the
        // last byte. The row with -1 expects EIO: there the data must get through and the sync
        // alone fail.
        qint64 room;
        bool syncFails;
        int error;
    } cases[] = {
        {"disk full at once", 0, false, ENOSPC},
        {"disk full part way", 70000, false, ENOSPC},
        {"disk full one byte short", (1 << 20) - 1, false, ENOSPC},
        {"sync fails", -1, true, EIO},
    };
    for (const Case &c : cases) {
        TempTree t;
        const QString path = t.file("qz_vx.INI", "[Def]\nFilter=*.c\n");
        int error = 0;
        {
            // The disk object ends with this block, before the old file and the folder are
            // checked.
            FailingDisk disk(c.room, c.syncFails);
            EXPECT_FALSE(platform::ReplaceWholeFile(native(path), replacement, &error)) << c.name;
        }
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(readAll(path), "[Def]\nFilter=*.c\n") << c.name;
        EXPECT_EQ(folderEntries(t.root()), QStringList {"qz_vx.INI"}) << c.name; // no temporary left
    }
    // With room enough the same write lands.
    TempTree t;
    const QString path = t.file("qz_vx.INI", "old");
    FailingDisk disk(2 << 20);
    EXPECT_TRUE(platform::ReplaceWholeFile(native(path), replacement));
    EXPECT_EQ(readAll(path), replacement);
}

TEST(ReplaceWholeFile, KeepsTheModeOfTheFileItReplaces)
{
    TempTree t;
    const QString path = t.file("f", "old");
    // With the common umask of 022 a new file would get 0644, so 0640 shows that the mode was
    // carried over.
    ASSERT_EQ(::chmod(native(path).constData(), 0640), 0);
    ASSERT_TRUE(platform::ReplaceWholeFile(native(path), "new"));
    struct stat st { };
    ASSERT_EQ(::stat(native(path).constData(), &st), 0);
    // The mask drops the file type bits that stat also puts into st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readAll(path), "new");
}

TEST(ReplaceWholeFile, WritesBehindSymbolicLinksWhichStay)
{
    struct Case {
        const char *name;
        // Entries go in pairs: the chain makes link -> second, then second -> store/real.
        QStringList links; // link -> target, relative to the link's folder
        bool targetExists;
    } cases[] = {
        {"one link", {"link", "store/real"}, true},
        {"a chain of two", {"link", "second", "second", "store/real"}, true},
        {"a dangling link", {"link", "store/real"}, false},
    };
    for (const Case &c : cases) {
        TempTree t;
        t.dir("store");
        // In the dangling case store/real is not made, so the rewrite has to create it through the
        // link.
        if (c.targetExists)
            t.file("store/real", "old");
        for (int i = 0; i + 1 < c.links.size(); i += 2)
            ASSERT_EQ(
                ::symlink(native(c.links[i + 1]).constData(), native(t.path(c.links[i])).constData()), 0);
        ASSERT_TRUE(platform::ReplaceWholeFile(native(t.path("link")), "new")) << c.name;
        EXPECT_TRUE(QFileInfo(t.path("link")).isSymLink()) << c.name;
        EXPECT_EQ(readAll(t.path("store/real")), "new") << c.name;
        // A temporary left beside the link's target would show up here.
        EXPECT_EQ(folderEntries(t.path("store")), QStringList {"real"}) << c.name;
    }
}

TEST(ReadWholeFile, OnlyARegularFileIsRead)
{
    TempTree t;
    const QString file = t.file("file", "text\n");
    const QString fifo = t.path("fifo");
    ASSERT_EQ(::mkfifo(native(fifo).constData(), 0600), 0);
    const QString folder = t.dir("folder");
    const QString linkToFifo = t.path("link");
    ASSERT_EQ(::symlink("fifo", native(linkToFifo).constData()), 0);
    struct Case {
        QString path;
        // The limit is inclusive: the file holds 5 bytes, so 5 reads it and 4 gives TooLarge.
        qint64 limit;
        ReadResult result;
        QByteArray bytes;
    } cases[] = {
        {file, 100, ReadResult::Read, "text\n"},
        {file, 5, ReadResult::Read, "text\n"},
        {file, 4, ReadResult::TooLarge, {}},
        {t.path("missing"), 100, ReadResult::Missing, {}},
        // A pipe without a writer would block an ordinary open for good.
        {fifo, 100, ReadResult::CannotOpen, {}},
        {linkToFifo, 100, ReadResult::CannotOpen, {}},
        {folder, 100, ReadResult::CannotOpen, {}},
        {"/dev/zero", 100, ReadResult::CannotOpen, {}},
    };
    for (const Case &c : cases) {
        // Filled beforehand, so the rows that expect no bytes prove that a failed read empties the
        // buffer.
        QByteArray bytes = "before";
        EXPECT_EQ(platform::ReadWholeFile(native(c.path), c.limit, &bytes), c.result) << c.path.toStdString();
        EXPECT_EQ(bytes, c.bytes) << c.path.toStdString();
    }
}

// A lone leading slash has to stay, or "/name" would give an empty folder instead of the root.
TEST(FolderOfPath, IsTheDotTheRootOrAllBeforeTheLastSlash)
{
    EXPECT_EQ(platform::FolderOfPath("name"), ".");
    EXPECT_EQ(platform::FolderOfPath("/name"), "/");
    EXPECT_EQ(platform::FolderOfPath("/a/b/name"), "/a/b");
    EXPECT_EQ(platform::FolderOfPath("a/name"), "a");
}

// A member of the profile's group who rewrites it cannot give the new file to
// the old owner, but keeps it in the group, so the others can still write it.
TEST(ReplaceWholeFile, KeepsTheGroupWhereTheOwnerCannotBeKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can act as another user";
    const uid_t owner = 61001, writer = 61002;
    const gid_t shared = 61010, writersOwn = 61011;
    TempTree t;
    // The writer is neither owner nor in the group of this folder, so others need the right to
    // pass through it.
    ASSERT_EQ(::chmod(native(t.root()).constData(), 0755), 0);
    const QString folder = t.dir("shared");
    const QString path = t.file("shared/qz_vx.INI", "[Def]\nFilter=*.c\n");
    ASSERT_EQ(::chown(native(folder).constData(), owner, shared), 0);
    // Group write on the folder lets the writer put a new file there; write access to the old file
    // alone would not.
    ASSERT_EQ(::chmod(native(folder).constData(), 0775), 0);
    ASSERT_EQ(::chown(native(path).constData(), owner, shared), 0);
    ASSERT_EQ(::chmod(native(path).constData(), 0664), 0);
    // Giving up root cannot be undone, so it is done in a child and the test itself stays
    // superuser.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t groups[] = {shared};
        // The user id goes last: once root is given up, the groups can no longer be set. Exit code
        // 2 marks a failure here, 1 a failed rewrite.
        if (::setgroups(1, groups) != 0 || ::setgid(writersOwn) != 0 || ::setuid(writer) != 0)
            ::_exit(2);
        ::_exit(platform::ReplaceWholeFile(native(path), "[Def]\nFilter=*.txt\n") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    struct stat st { };
    ASSERT_EQ(::stat(native(path).constData(), &st), 0);
    EXPECT_EQ(readAll(path), "[Def]\nFilter=*.txt\n");
    // The new owner shows that the file was made anew by the writer, whose own group would be
    // 61011 had the shared one not been restored.
    EXPECT_EQ(st.st_uid, writer);
    EXPECT_EQ(st.st_gid, shared);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
}

namespace {

// The id of a process that has ended.
pid_t endedProcess()
{
    // The child is waited for, because an ended process that nobody has collected still holds its
    // id and would look alive.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

// Temporary files that a killed write of the same file left behind, of a
// process that is gone, go with the next rewrite; those of a running process,
// of other files and names of another form stay.
TEST(ReplaceWholeFile, RemovesTheTemporaryFilesOfKilledWrites)
{
    TempTree t;
    const QString path = t.file("qz_vx.INI", "[Def]\n");
    const QByteArray gone = QByteArray::number(endedProcess());
    // The parent process is surely another one than the test and is normally still running.
    const QByteArray running = QByteArray::number(::getppid());
    struct Case {
        // The form that goes is a dot, the file's name, a process id, a number and ".tmp". The
        // rows that stay each break it in one place or name a running process.
        QByteArray name;
        bool stays;
    } cases[] = {
        {".qz_vx.INI." + gone + ".1.tmp", false},
        {".qz_vx.INI." + gone + ".17.tmp", false},
        {".qz_vx.INI." + running + ".1.tmp", true},
        {".other.INI." + gone + ".1.tmp", true},
        {".qz_vx.INI." + gone + ".tmp", true},
        {".qz_vx.INI." + gone + ".1.tmp.keep", true},
        {".qz_vx.INI.x" + gone + ".1.tmp", true},
        {"qz_vx.INI." + gone + ".1.tmp", true},
    };
    for (const Case &c : cases)
        t.file(QString::fromLatin1(c.name), QByteArray(4096, 'x'));
    // A folder of that form is no temporary file.
    t.dir(QString::fromLatin1(".qz_vx.INI." + gone + ".2.tmp"));
    ASSERT_TRUE(platform::ReplaceWholeFile(native(path), "[Def]\nFilter=*.c\n"));
    QStringList expected {"qz_vx.INI", QString::fromLatin1(".qz_vx.INI." + gone + ".2.tmp")};
    for (const Case &c : cases)
        if (c.stays)
            expected << QString::fromLatin1(c.name);
    // Both lists are sorted alike, since the folder listing may follow another order than
    // QStringList.
    expected.sort();
    QStringList entries = folderEntries(t.root());
    entries.sort();
    EXPECT_EQ(entries.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}
