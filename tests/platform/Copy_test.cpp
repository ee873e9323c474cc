/*
 * Runs file copies, moves and folder creation against real files in a temporary tree, then checks
 * both the returned code and what is left on disk. Most copy tests list the folder afterwards, so
 * a stray helper file or a half-written target fails them even when the code is right. Tests that
 * need another file system mount one and skip where that is not possible. The last group puts a
 * shell script named cp on a PATH of its own, so that copying through an outside program can be
 * driven into success, failure, a kill and a failed start.
 */
#include "platform/Copy.h"

#include "support/DeepTree.h"
#include "support/ExtendedAttributes.h"
#include "support/NonRegularEntries.h"
#include "support/PrivateMounts.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace platform;

namespace {

// Gives "<missing>" for a file that cannot be opened, so an absent file is not mistaken for an
// empty one in a comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Names in a folder, hidden ones included.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Looks at the entry itself and does not follow a link. The struct starts zeroed, so an entry that
// cannot be read shows mode 0 and time 0 and fails the comparisons made here.
struct stat lstatOf(const QString &path)
{
    struct stat st { };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// A tiny file system of its own, where the machine allows mounting one; a
// ramfs keeps no extended attributes. It goes when the test ends, also when
// the test fails; the test program's own mount namespace takes it along
// should the program crash.
class SmallDisk {
public:
    // Tries the mount only as root and keeps the outcome instead of failing; a test has to ask
    // mounted() and skip. The 64k limit is what makes the full-disk test work. ramfs knows no size
    // limit, so for that type the option has no effect.
    explicit SmallDisk(const QString &dir, const char *type = "tmpfs")
        : m_dir(QFile::encodeName(dir))
    {
        m_mounted = ::geteuid() == 0 && ::mount(type, m_dir.constData(), type, 0, "size=64k") == 0;
    }
    // MNT_DETACH takes the mount out of the tree even while something on it is still open. The
    // tests declare the disk after their TempTree, so it is destroyed first and the mount is gone
    // before the tree's own destructor runs.
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_dir.constData(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time, possibly taking off a mount that lies
    // beneath.
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_dir;
    bool m_mounted = false;
};

// A file with the system and archive marks and a note of its own, or an
// empty text where the file system keeps no extended attributes.
QString fileWithAttributes(TempTree &t, const QString &name)
{
    const QString path = t.file(name, "marked");
    // Either call may be the one refused; an empty path then tells the caller to skip its test.
    if (!setAttribute(path, "user.DOSATTRIB", "0x24") || !setAttribute(path, "user.note", "keep me"))
        return {};
    return path;
}

} // namespace

TEST(DosCopy, CopiesContentsPermissionsAndTimes)
{
    TempTree t;
    // 3 MiB and 17 bytes, 3145745 in all: a copy that works in blocks of some power of two above
    // 16 ends on a partial block, which must be neither dropped nor padded.
    const QString src = t.file("a/x.bin", QByteArray(3 * 1024 * 1024 + 17, 'q'));
    ::chmod(QFile::encodeName(src).constData(), 0640);
    // Access time first, then modification time. The 500 ns show whether the part below a second
    // is carried too; a copy through whole seconds would give 0.
    const struct timespec times[2] = {{1000000, 0}, {2000000, 500}};
    ::utimensat(AT_FDCWD, QFile::encodeName(src).constData(), times, 0);
    t.dir("b");
    const QString dst = t.path("b/x.bin");

    // The target does not exist yet: DCPY_EXISTING allows a replacement but does not demand one.
    ASSERT_EQ(DosCopy(src, dst, DCPY_EXISTING), NO_ERROR);
    EXPECT_EQ(readAll(dst), readAll(src));
    const struct stat st = lstatOf(dst);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 2000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 500);
    // The listing includes hidden names, so a temporary file left beside the target would show up
    // here.
    EXPECT_EQ(entries(t.path("b")), QStringList {QStringLiteral("x.bin")});
}

TEST(DosCopy, ReplacesOnlyWithTheOption)
{
    TempTree t;
    const QString src = t.file("x", "new");
    const QString dst = t.file("y", "old");
    // Without the option an existing target is refused before its contents are touched.
    EXPECT_EQ(DosCopy(src, dst, 0), ERROR_FILE_EXISTS);
    EXPECT_EQ(readAll(dst), "old");
    EXPECT_EQ(DosCopy(src, dst, DCPY_EXISTING), NO_ERROR);
    EXPECT_EQ(readAll(dst), "new");
    // Just x and y: neither the refused copy nor the replacing one leaves a third entry.
    EXPECT_EQ(entries(t.root()).size(), 2);
}

TEST(DosCopy, RefusesAReadOnlyTargetAndKeepsIt)
{
    TempTree t;
    const QString src = t.file("x", "new");
    const QString dst = t.file("y", "old");
    ::chmod(QFile::encodeName(dst).constData(), 0444);
    // The refusal has to come from the target's mode. Renaming a new file over it would need
    // rights on the folder only, and root can write to a 0444 file anyway, so waiting for the
    // system to refuse would not be enough.
    EXPECT_EQ(DosCopy(src, dst, DCPY_EXISTING), ERROR_ACCESS_DENIED);
    EXPECT_EQ(readAll(dst), "old");
}

TEST(DosCopy, CopiesALinkAsALink)
{
    TempTree t;
    t.file("real", "data");
    const QString link = t.path("link");
    ASSERT_EQ(::symlink("real", QFile::encodeName(link).constData()), 0);
    t.dir("b");
    const QString dst = t.path("b/link");
    ASSERT_EQ(DosCopy(link, dst, DCPY_EXISTING), NO_ERROR);
    EXPECT_TRUE(QFileInfo(dst).isSymLink());
    // The link's text "real" is carried over unchanged, so from inside b it now points to b/real,
    // which does not exist. A copy that resolved the link would have made a regular file holding
    // "data".
    EXPECT_EQ(QFile::symLinkTarget(dst), t.path("b/real"));
}

// One row of the failure table. Both paths are taken relative to the test's own tree, and the name
// becomes part of the test's name, so it has to be unique and made of letters and digits.
struct FailureCase {
    const char *name;
    const char *source; // relative to the fixture
    const char *target;
    unsigned rc;
};

class DosCopyFailure : public ::testing::TestWithParam<FailureCase> { };

TEST_P(DosCopyFailure, ReportsItsCodeAndLeavesNothingBehind)
{
    TempTree t;
    t.file("file", "data");
    t.dir("folder");
    // The pipe and socket rows use entries made here. They must exist before the listing below is
    // taken, or the comparison after the copy would count them as leftovers.
    ASSERT_EQ(MakeNonRegularEntries(t).size(), 4u);
    const QStringList before = entries(t.root());
    const FailureCase &c = GetParam();
    EXPECT_EQ(DosCopy(t.path(c.source), t.path(c.target), DCPY_EXISTING), c.rc);
    // Compares names at the top of the tree; the check after it covers the folder that several
    // rows aim at.
    EXPECT_EQ(entries(t.root()), before);
    EXPECT_TRUE(entries(t.path("folder")).isEmpty());
}

// A missing source and a missing target folder can both reach the program as ENOENT, yet the rows
// expect different codes, so the copy has to know which side failed. The adjacent literals of the
// last row join into one file name beyond the usual limit of 255 bytes, while the folder in front
// of it is valid.
INSTANTIATE_TEST_SUITE_P(Cases, DosCopyFailure,
    ::testing::Values(FailureCase {"MissingSource", "nothing", "folder/x", ERROR_FILE_NOT_FOUND},
        FailureCase {"MissingTargetFolder", "file", "none/x", ERROR_PATH_NOT_FOUND},
        FailureCase {"TargetBelowAFile", "file", "file/x", ERROR_PATH_NOT_FOUND},
        FailureCase {"FolderAsSource", "folder", "folder/x", ERROR_DIRECTORY},
        FailureCase {"FolderAsTarget", "file", "folder", ERROR_DIRECTORY},
        FailureCase {"PipeAsSource", "pipe", "folder/x", ERROR_INVALID_PARAMETER},
        FailureCase {"SocketAsSource", "socket", "folder/x", ERROR_INVALID_PARAMETER},
        FailureCase {"NameTooLong", "file",
            "folder/"
            "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
            "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
            "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
            "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
            ERROR_FILENAME_EXCED_RANGE}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DosCopy, NonRegularEntriesAreRefusedOrCopiedAsLinksAtOnce)
{
    TempTree t;
    t.dir("to");
    for (const auto &[what, path] : MakeNonRegularEntries(t)) {
        // Keeps the entry's own name, so every entry gets a target of its own in a folder that
        // starts empty.
        const QString target = t.path("to/") + QFileInfo(path).fileName();
        const unsigned rc = DosCopy(path, target, DCPY_EXISTING);
        // Neither a pipe without a writer nor a device is ever read.
        if (QFileInfo(path).isSymLink()) {
            EXPECT_EQ(rc, NO_ERROR) << what;
            EXPECT_TRUE(QFileInfo(target).isSymLink()) << what;
        } else {
            EXPECT_EQ(rc, ERROR_INVALID_PARAMETER) << what;
            EXPECT_FALSE(QFileInfo::exists(target)) << what;
        }
    }
}

// Checks that a copy notices when both paths lead to one file. Comparing path texts would not do:
// the cases reach the file through dots, doubled slashes, linked folders and a second hard link.
// The contents, the modification time and the link count must all stay as they were.
TEST(DosCopy, NeverOntoItselfUnderAnySpelling)
{
    TempTree t;
    const QString file = t.file("dir/x.txt", "precious");
    t.dir("dir/sub");
    ::chmod(QFile::encodeName(file).constData(), 0644);
    // A fixed old time makes any rewrite visible, even one that puts the same bytes back.
    const struct timespec times[2] = {{1000000, 0}, {2000000, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0);
    // dir/here points to the folder it lies in, so dir/here/x.txt is dir/x.txt again.
    ASSERT_EQ(::symlink(".", QFile::encodeName(t.path("dir/here")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(t.path("dir")).constData(),
                  QFile::encodeName(t.path("away")).constData()),
        0);
    // A hard link has another name but the same inode, so no cleaning or resolving of paths would
    // reveal it; the device and inode numbers do.
    ASSERT_EQ(
        ::link(QFile::encodeName(file).constData(), QFile::encodeName(t.path("dir/hard.txt")).constData()),
        0);
    // Taken once the links and the subfolder exist, so that only the copies can change it.
    const QStringList before = entries(t.path("dir"));
    const struct {
        const char *what;
        QString target;
    } cases[] = {
        {"the same path", file},
        {"with ./", t.path("dir/./x.txt")},
        {"with //", t.root() + QStringLiteral("dir//x.txt")},
        {"through sub/..", t.path("dir/sub/../x.txt")},
        {"through a link to its folder", t.path("away/x.txt")},
        {"through a link inside its folder", t.path("dir/here/x.txt")},
        {"a hard link to it", t.path("dir/hard.txt")},
    };
    for (const auto &c : cases) {
        // With option 0 an existing target would normally give ERROR_FILE_EXISTS. Expecting the
        // sharing violation for both options means the check for the same file has to come before
        // the check for an existing one.
        for (const unsigned option : {DCPY_EXISTING, 0u}) {
            EXPECT_EQ(DosCopy(file, c.target, option), ERROR_SHARING_VIOLATION) << c.what << " " << option;
            EXPECT_EQ(readAll(file), "precious") << c.what;
            const struct stat st = lstatOf(file);
            EXPECT_EQ(st.st_mtim.tv_sec, 2000000) << c.what;
            // x.txt and hard.txt make two names for one inode. Replacing either by a new file
            // would drop the count to 1.
            EXPECT_EQ(st.st_nlink, 2u) << c.what;
            EXPECT_EQ(entries(t.path("dir")), before) << c.what;
        }
    }
}

// Copying a link as a link onto the file it resolves to would replace that file with a link, and
// its contents would be lost. The cases reach the file directly, through a second link and through
// a linked folder; the last row shows that the same source may still be copied elsewhere.
TEST(DosCopy, NeverOntoTheFileASourceLinkResolvesTo)
{
    TempTree t;
    const QString file = t.file("dst/g.txt", "precious");
    t.dir("tree");
    t.dir("other");
    const struct timespec times[2] = {{1000000, 0}, {2000000, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0);
    // Makes the link and returns its path, so the table below can create its sources while it is
    // being filled. Rows in braces are evaluated in order, so tree/g.txt exists before the later
    // rows that use it.
    const auto link = [&](const char *text, const char *at) {
        EXPECT_EQ(::symlink(text, QFile::encodeName(t.path(at)).constData()), 0) << at;
        return t.path(at);
    };
    // Leads tree/via to dst. One row then resolves tree/g3 to tree/via/g.txt and on to dst/g.txt;
    // another uses the same way to spell the target.
    link("../dst", "tree/via");
    const struct {
        const char *what;
        QString source;
        QString target;
        unsigned rc;
    } cases[] = {
        {"a relative link onto its file", link("../dst/g.txt", "tree/g.txt"), file, ERROR_SHARING_VIOLATION},
        {"an absolute link", link(QFile::encodeName(file).constData(), "tree/abs"), file,
            ERROR_SHARING_VIOLATION},
        {"a link to a link to it", link("g.txt", "tree/g2"), file, ERROR_SHARING_VIOLATION},
        {"through a linked folder", link("via/g.txt", "tree/g3"), file, ERROR_SHARING_VIOLATION},
        {"onto the file under another spelling", t.path("tree/g.txt"), t.path("tree/via/g.txt"),
            ERROR_SHARING_VIOLATION},
        {"elsewhere: copied as a link", t.path("tree/g.txt"), t.path("other/g.txt"), NO_ERROR},
    };
    for (const auto &c : cases) {
        for (const unsigned option : {DCPY_EXISTING, 0u}) {
            // The last row really makes this entry. Left in place, it would turn that row's second
            // round, with option 0, into ERROR_FILE_EXISTS. For the other rows there is nothing to
            // remove.
            QFile::remove(t.path("other/g.txt"));
            // The question asked on its own must agree with the copy: yes for each refused row, no
            // for the one that succeeds.
            EXPECT_EQ(CopiesOntoItself(c.source, c.target), c.rc != NO_ERROR) << c.what;
            EXPECT_EQ(DosCopy(c.source, c.target, option), c.rc) << c.what << " " << option;
            EXPECT_FALSE(QFileInfo(file).isSymLink()) << c.what;
            EXPECT_EQ(readAll(file), "precious") << c.what;
            EXPECT_EQ(lstatOf(file).st_mtim.tv_sec, 2000000) << c.what;
            EXPECT_EQ(entries(t.path("dst")), QStringList {QStringLiteral("g.txt")}) << c.what;
        }
    }
    EXPECT_TRUE(QFileInfo(t.path("other/g.txt")).isSymLink());
    // The text ../dst/g.txt still leads to the file because other and tree are neighbours in the
    // same folder.
    EXPECT_EQ(QFile::symLinkTarget(t.path("other/g.txt")), file);
}

TEST(DosCopyAt, EntriesOfHeldFoldersNeverOntoTheFileALinkResolvesTo)
{
    TempTree t;
    const QString file = t.file("dst/g.txt", "precious");
    t.dir("tree");
    t.dir("other");
    ASSERT_EQ(::symlink("../dst/g.txt", QFile::encodeName(t.path("tree/g.txt")).constData()), 0);
    // O_PATH gives a handle that only stands for the folder, enough to name entries relative to it
    // without opening it for reading.
    const auto hold = [&](const char *dir) {
        return ::open(QFile::encodeName(t.path(dir)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    };
    const int tree = hold("tree");
    const int dst = hold("dst");
    const int other = hold("other");
    const EntryAt link {tree, "g.txt"};
    // The link's relative text has to be resolved from the held folder it lies in: from tree,
    // ../dst/g.txt is the very entry named by dst and g.txt.
    EXPECT_EQ(DosCopyAt(link, EntryAt {dst, "g.txt"}, DCPY_EXISTING), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_EQ(readAll(file), "precious");
    EXPECT_EQ(entries(t.path("dst")), QStringList {QStringLiteral("g.txt")});
    // Elsewhere the link is copied as a link, beside its new place.
    EXPECT_EQ(DosCopyAt(link, EntryAt {other, "g.txt"}, DCPY_EXISTING), NO_ERROR);
    EXPECT_EQ(QFile::symLinkTarget(t.path("other/g.txt")), file);
    EXPECT_EQ(entries(t.path("other")), QStringList {QStringLiteral("g.txt")});
    // The descriptors are plain numbers with no owner. The checks above are EXPECTs, which do not
    // end the test, so this loop is reached after a failed one too.
    for (const int fd : {tree, dst, other})
        ::close(fd);
}

TEST(DosCopy, PathsPastThePathLimitAreReachedThroughTheirFolders)
{
    TempTree t;
    t.dir("a");
    t.dir("b");
    // Both trees are 500 folders deep. The first has its file at level 500; the level given for
    // the second, 1000, lies past its last folder, so its file can only come from the copy.
    const DeepTree from(t.path("a"), 500, "level_dir", 500, "f.txt");
    const DeepTree to(t.path("b"), 500, "level_dir", 1000, "f.txt");
    ASSERT_TRUE(from.ok());
    QString deep;
    for (int i = 0; i < 500; ++i)
        deep += QStringLiteral("/level_dir");
    const QString source = t.path("a") + deep + QStringLiteral("/f.txt");
    const QString target = t.path("b") + deep + QStringLiteral("/f.txt");
    // Each level adds ten characters, so the levels and /f.txt alone make 5006. Linux takes at
    // most 4096 bytes in one path, so a call given the whole text would fail; the copy has to go
    // down in shorter steps.
    ASSERT_GT(target.size(), 4096);
    EXPECT_EQ(DosCopy(source, target, DCPY_EXISTING), NO_ERROR);
    EXPECT_EQ(to.levelsWithFile("f.txt"), std::vector<int> {500});
    // The check for the same file must cope with such paths as well, or the copy below would go
    // ahead onto its own source.
    EXPECT_TRUE(CopiesOntoItself(source, source));
    EXPECT_EQ(DosCopy(source, source, DCPY_EXISTING), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(from.levelsWithFile("f.txt"), std::vector<int> {500});
}

TEST(DosCopy, CarriesEveryUserAttribute)
{
    TempTree t;
    const QString src = fileWithAttributes(t, "x");
    if (src.isEmpty())
        GTEST_SKIP() << "the test folder's file system keeps no user extended attributes";
    const QString dst = t.path("y");
    ::chmod(QFile::encodeName(src).constData(), 0444); // read-only too
    // Setting a user attribute needs write permission on the file. Unless it runs as root, a copy
    // that made the target read-only first could no longer add the attributes, so the mode has to
    // come after them.
    ASSERT_EQ(DosCopy(src, dst, DCPY_EXISTING), NO_ERROR);
    EXPECT_EQ(attribute(dst, "user.DOSATTRIB"), "0x24");
    EXPECT_EQ(attribute(dst, "user.note"), "keep me");
    EXPECT_EQ(lstatOf(dst).st_mode & 0777, 0444u);

    // A replaced target takes the source's attributes and loses its own.
    const QString old = t.file("z", "old");
    ASSERT_TRUE(setAttribute(old, "user.stale", "old"));
    ASSERT_EQ(DosCopy(src, old, DCPY_EXISTING), NO_ERROR);
    EXPECT_EQ(attribute(old, "user.note"), "keep me");
    EXPECT_EQ(attribute(old, "user.stale"), "<none>");
}

TEST(DosCopy, ATargetWithoutExtendedAttributesTakesTheFileWithoutThem)
{
    TempTree t;
    const QString src = fileWithAttributes(t, "x");
    if (src.isEmpty())
        GTEST_SKIP() << "the test folder's file system keeps no user extended attributes";
    const QString disk = t.dir("disk");
    SmallDisk plain(disk, "ramfs");
    if (!plain.mounted())
        GTEST_SKIP() << "no file system without extended attributes can be mounted here";
    // Here the loss of the attributes is accepted, because the target can keep none at all. The
    // next test covers a target that keeps attributes but refuses this one, where the copy must
    // fail.
    ASSERT_EQ(DosCopy(src, disk + QStringLiteral("/x"), DCPY_EXISTING), NO_ERROR);
    EXPECT_EQ(readAll(disk + QStringLiteral("/x")), "marked");
    EXPECT_EQ(entries(disk), QStringList {QStringLiteral("x")});
}

TEST(DosCopy, AnAttributeTheTargetRefusesFailsTheCopyAndLeavesNothing)
{
    TempTree t;
    const QString disk = t.dir("disk");
    const QString out = t.path("out");
    // The body reports in words which step stopped it, and the checks outside turn those words
    // into a skip or a comparison. The mount is made in a mount namespace of its own, so the rest
    // of the machine does not see it.
    const auto outcome = privatemounts::Run([&] {
        // A value larger than the test folder's file system keeps for one file.
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=1m") != 0)
            return std::string("no mount");
        QFile f(disk + QStringLiteral("/big"));
        if (!f.open(QIODevice::WriteOnly) || f.write("data") != 4)
            return std::string("no mount");
        f.close();
        if (!setAttribute(f.fileName(), "user.big", QByteArray(60000, 'v')))
            return std::string("no mount");
        // Tries the same 60000 bytes directly in the test folder first. If they are accepted
        // there, no refusal can be provoked and the test has to be skipped.
        const std::string probe = QFile::encodeName(t.file("probe")).toStdString();
        if (::lsetxattr(probe.c_str(), "user.big", QByteArray(60000, 'v').constData(), 60000, 0) == 0)
            return std::string("takes it");
        ::unlink(probe.c_str());
        // Joins the copy's code and the tree's listing into one text. The probe is gone by now, so
        // a clean failure lists only disk; a target left without its attribute would add out.
        return std::to_string(DosCopy(f.fileName(), out, DCPY_EXISTING)) + " "
            + entries(t.root()).join(QLatin1Char(',')).toStdString();
    });
    if (!outcome || *outcome == "no mount")
        GTEST_SKIP() << "no file system with large extended attributes can be mounted here";
    if (*outcome == "takes it")
        GTEST_SKIP() << "the test folder's file system takes any extended attribute";
    EXPECT_EQ(*outcome, std::to_string(ERROR_NEED_EAS_FOUND) + " disk");
}

TEST(CopyFolderAttributes, GivesTheCopiedFolderTheSourcesAttributes)
{
    TempTree t;
    const QString src = t.dir("src");
    const QString dst = t.dir("dst");
    if (!setAttribute(src, "user.DOSATTRIB", "0x4") || !setAttribute(src, "user.note", "folder"))
        GTEST_SKIP() << "the test folder's file system keeps no user extended attributes";
    // Both folders exist already: this call carries over attributes and is not asked to make the
    // folder.
    EXPECT_EQ(CopyFolderAttributes(src, dst), NO_ERROR);
    EXPECT_EQ(attribute(dst, "user.DOSATTRIB"), "0x4");
    EXPECT_EQ(attribute(dst, "user.note"), "folder");
    // Only the failure is fixed here, not which code it gives.
    EXPECT_NE(CopyFolderAttributes(t.path("missing"), dst), NO_ERROR);
}

TEST(DosCopy, AStoppedCopyKeepsTheOldTarget)
{
    TempTree t;
    const QString src = t.file("x", QByteArray(4 * 1024 * 1024, 'n'));
    const QString dst = t.file("y", "old");
    // The stop is set before the copy starts, so the outcome does not depend on timing.
    // ERROR_INTERRUPT must come back with the old contents in place, which means the target cannot
    // be emptied before the new data is complete.
    const std::atomic<bool> cancel {true};
    EXPECT_EQ(DosCopy(src, dst, DCPY_EXISTING, &cancel), ERROR_INTERRUPT);
    EXPECT_EQ(readAll(dst), "old");
    EXPECT_EQ(entries(t.root()).size(), 2);
}

TEST(DosCopy, AFullDiskKeepsTheOldTarget)
{
    TempTree t;
    const QString disk = t.dir("disk");
    SmallDisk small(disk);
    if (!small.mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    // 256 KiB cannot fit on a disk of 64 KiB. The source lies outside that disk, so the space runs
    // out while the target side is being written.
    const QString src = t.file("big", QByteArray(256 * 1024, 'b'));
    QFile old(disk + QStringLiteral("/y"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    // Closing writes out what QFile still buffers; before that the old contents might not be on
    // the disk.
    old.close();
    EXPECT_EQ(DosCopy(src, disk + QStringLiteral("/y"), DCPY_EXISTING), ERROR_DISK_FULL);
    EXPECT_EQ(readAll(disk + QStringLiteral("/y")), "old");
    EXPECT_EQ(entries(disk), QStringList {QStringLiteral("y")});
}

// The same errno can mean different things for the source and the target. Of these rows only
// ENOENT differs: a file not found on the source side, a path not found on the target side.
TEST(DosRcFromErrno, MapsBySide)
{
    struct Row {
        int err;
        unsigned source;
        unsigned target;
    };
    const Row rows[] = {
        {ENOENT, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
        {ENOSPC, ERROR_DISK_FULL, ERROR_DISK_FULL},
        {EDQUOT, ERROR_DISK_FULL, ERROR_DISK_FULL},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE, ERROR_FILENAME_EXCED_RANGE},
        {EISDIR, ERROR_DIRECTORY, ERROR_DIRECTORY},
        {ETXTBSY, ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION},
        {EIO, ERROR_NOT_DOS_DISK, ERROR_NOT_DOS_DISK},
        {EPROTO, ERROR_GEN_FAILURE, ERROR_GEN_FAILURE},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(DosRcFromErrno(r.err, ErrSide::Source), r.source) << r.err;
        EXPECT_EQ(DosRcFromErrno(r.err, ErrSide::Target), r.target) << r.err;
    }
}

TEST(DirCreate, CodesForMadeMissingParentAndExisting)
{
    TempTree t;
    EXPECT_EQ(DirCreate(t.path("a")), NO_ERROR);
    // The parent x does not exist and must not be made along the way.
    EXPECT_EQ(DirCreate(t.path("x/y")), ERROR_PATH_NOT_FOUND);
    EXPECT_NE(DirCreate(t.path("a")), NO_ERROR);
}

TEST(DosMove, RenamesFilesAndFolders)
{
    TempTree t;
    t.file("a/x.txt", "x");
    EXPECT_EQ(DosMove(t.path("a/x.txt"), t.path("a/y.txt")), NO_ERROR);
    EXPECT_EQ(readAll(t.path("a/y.txt")), "x");
    EXPECT_FALSE(QFileInfo::exists(t.path("a/x.txt")));
    // The folder moves with what is in it: y.txt, renamed just before, must be found under b.
    EXPECT_EQ(DosMove(t.path("a"), t.path("b")), NO_ERROR);
    EXPECT_EQ(readAll(t.path("b/y.txt")), "x");
}

TEST(DosMove, NeverReplacesAnExistingEntry)
{
    TempTree t;
    t.file("x", "one");
    t.file("y", "two");
    t.file("d/f", "inside");
    // A plain rename on Linux would silently replace the file y, so the move has to rule that out
    // itself. The second attempt puts a file onto a folder.
    EXPECT_NE(DosMove(t.path("x"), t.path("y")), NO_ERROR);
    EXPECT_NE(DosMove(t.path("x"), t.path("d")), NO_ERROR);
    EXPECT_EQ(readAll(t.path("x")), "one");
    EXPECT_EQ(readAll(t.path("y")), "two");
    EXPECT_EQ(readAll(t.path("d/f")), "inside");
}

TEST(DosMove, SamePathIsKeptAndMissingFails)
{
    TempTree t;
    t.file("x", "one");
    // The one move here onto an existing name that succeeds: source and target are the same path,
    // and the file must survive it.
    EXPECT_EQ(DosMove(t.path("x"), t.path("x")), NO_ERROR);
    EXPECT_EQ(readAll(t.path("x")), "one");
    EXPECT_NE(DosMove(t.path("none"), t.path("other")), NO_ERROR);
    EXPECT_NE(DosMove(t.path("x"), t.path("nofolder/x")), NO_ERROR);
}

TEST(DosMove, ToAnotherFileSystemFails)
{
    TempTree t;
    const QString disk = t.dir("disk");
    SmallDisk small(disk);
    if (!small.mounted())
        GTEST_SKIP() << "no second file system can be mounted here";
    t.file("x", "one");
    // A rename cannot cross file systems. The move reports that and does not fall back to copying
    // and deleting, so the source stays where it is.
    EXPECT_EQ(DosMove(t.path("x"), disk + QStringLiteral("/x")), ERROR_NOT_SAME_DEVICE);
    EXPECT_EQ(readAll(t.path("x")), "one");
}

// A stand-in for the outside copy program on a PATH of its own.
class ProgramCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_bin.root()));
    }
    void TearDown() override { qputenv("PATH", m_oldPath); }

    // The script sets a normal PATH for itself, as it would otherwise inherit the test's and find
    // neither rm nor cat.
    void standIn(const QByteArray &body)
    {
        const QString cp = m_bin.file("cp", "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body);
        ::chmod(QFile::encodeName(cp).constData(), 0755);
    }

    TempTree m_bin;
    TempTree m_files;
    QByteArray m_oldPath;
};

TEST_F(ProgramCopyTest, CopiesThroughTheProgramWithPathsAsArguments)
{
    // Writes its arguments, then copies the last but one to the last.
    standIn("for a; do echo \"$a\"; done > \"${0%/*}/args\"\n"
            "eval src=\\${$(($# - 1))}; eval dst=\\${$#}\n"
            "rm -f -- \"$dst\"; cat -- \"$src\" > \"$dst\"\n");
    // The space, the semicolon and the $(x) would be split or run if the path passed through a
    // shell command line. They arrive unchanged only as one argument.
    const QString src = m_files.file("a b;$(x)", "locked");
    const QString dst = m_files.file("target", "old");
    const ProgramCopy r = CopyThroughProgram(src, dst);
    EXPECT_TRUE(r.copied);
    EXPECT_EQ(r.terminationCode, 0);
    EXPECT_EQ(readAll(dst), "locked");
    // Each argument ends with a line break, so the split leaves an empty piece at the end. With n
    // pieces the target is at n - 2 and the source at n - 3, hence at least three pieces.
    const QList<QByteArray> args = readAll(m_bin.path("args")).split('\n');
    ASSERT_GE(args.size(), 3);
    EXPECT_EQ(args.at(args.size() - 3), QFile::encodeName(src));
    EXPECT_EQ(entries(m_files.root()).size(), 2);
}

TEST_F(ProgramCopyTest, AFailedProgramKeepsTheOldTarget)
{
    // Writes to the last argument and then fails. For the old target to survive, the path handed
    // to the program must not be the target itself.
    standIn("eval dst=\\${$#}\necho half > \"$dst\"\nexit 1\n");
    const QString src = m_files.file("x", "locked");
    const QString dst = m_files.file("target", "old");
    const ProgramCopy r = CopyThroughProgram(src, dst);
    EXPECT_FALSE(r.copied);
    // The termination code tells how the program ended, not its exit status: it ran to its own
    // end, so this is 0 although it exited with 1. Success has to be read from copied.
    EXPECT_EQ(r.terminationCode, 0);
    EXPECT_EQ(readAll(dst), "old");
    EXPECT_EQ(entries(m_files.root()).size(), 2);
}

TEST_F(ProgramCopyTest, APipeIsNeverHandedToTheProgram)
{
    // The stand-in would wait on the pipe for a writer that never comes.
    standIn("eval src=\\${$(($# - 1))}; eval dst=\\${$#}\ncat -- \"$src\" > \"$dst\"\n");
    const QString pipe = m_files.path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const ProgramCopy r = CopyThroughProgram(pipe, m_files.path("target"));
    EXPECT_FALSE(r.copied);
    // The same code as for a program that cannot be started: the pipe is turned down before
    // anything runs.
    EXPECT_EQ(r.terminationCode, 1);
    EXPECT_EQ(entries(m_files.root()), QStringList {QStringLiteral("pipe")});
}

TEST_F(ProgramCopyTest, AMissingProgramCannotStart)
{
    const QString src = m_files.file("x", "locked");
    const ProgramCopy r = CopyThroughProgram(src, m_files.path("target"));
    EXPECT_FALSE(r.copied);
    EXPECT_EQ(r.terminationCode, 1);
    EXPECT_EQ(entries(m_files.root()).size(), 1);
}

TEST_F(ProgramCopyTest, AKilledProgramReportsItsEndAndKeepsTheOldTarget)
{
    // The script kills itself with signal 9 after writing half a file, so it has no exit status to
    // report.
    standIn("eval dst=\\${$#}\necho half > \"$dst\"\nkill -9 $$\n");
    const QString src = m_files.file("x", "locked");
    const QString dst = m_files.file("target", "old");
    const ProgramCopy r = CopyThroughProgram(src, dst);
    EXPECT_FALSE(r.copied);
    // 3 marks an end by a signal, against 0 for a program that ended by itself and 1 for one that
    // never ran.
    EXPECT_EQ(r.terminationCode, 3);
    EXPECT_EQ(readAll(dst), "old");
    EXPECT_EQ(entries(m_files.root()).size(), 2);
}
