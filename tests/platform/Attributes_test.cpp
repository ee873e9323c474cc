/*
 * Exercises FileSetAttr and FileGetAttr against real files, links, mounts and a very deep folder.
 * Refusals are checked through tryChanges, which compares attributes and permission bits around
 * each call and returns text that a test matches as a whole. Tests that depend on a mount or on
 * extended attributes skip themselves where the system does not offer them.
 */
#include "platform/Attributes.h"

#include "support/DeepTree.h"
#include "support/PrivateMounts.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace platform;

namespace {

// Uses lstat, so a link yields its own bits and not its target's. The mask drops the file type,
// and a failed lstat leaves the zeroed struct, giving 0.
mode_t modeOf(const QString &path)
{
    struct stat st { };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Tries each change on the file and says, one line per change, whether it
// was refused and whether the file stayed as it was.
std::string tryChanges(const QString &file, std::initializer_list<std::pair<const char *, unsigned>> changes)
{
    std::string out;
    for (const auto &[what, attr] : changes) {
        const int before = FileGetAttr(file);
        const mode_t mode = modeOf(file);
        // Both earlier readings must be taken before this call, since a refused change may still
        // have altered something.
        const bool set = FileSetAttr(file, attr);
        out += std::string(what) + (set ? ": taken" : ": refused")
            + (FileGetAttr(file) == before && modeOf(file) == mode ? ", unchanged\n" : ", changed\n");
    }
    return out;
}

} // namespace

TEST(FileSetAttr, ChangesThatAreTakenReadBack)
{
    TempTree t;
    const QString file = t.file("x", "x");
    ASSERT_TRUE(FileSetAttr(file, faReadOnly));
    EXPECT_EQ(modeOf(file) & 0222, 0u);
    EXPECT_EQ(FileGetAttr(file), int(faReadOnly));
    ASSERT_TRUE(FileSetAttr(file, 0));
    EXPECT_EQ(modeOf(file) & S_IWUSR, mode_t(S_IWUSR));
    // Read-only lives in the permission bits, but the other two marks need extended attributes, so
    // the checks above run even where this one skips.
    if (!FileSetAttr(file, faReadOnly | faSysFile | faArchive))
        GTEST_SKIP() << "the test folder's file system keeps no user extended attributes";
    EXPECT_EQ(FileGetAttr(file), int(faReadOnly | faSysFile | faArchive));
    // A call replaces the whole set: passing read-only alone drops the system and archive marks.
    EXPECT_TRUE(FileSetAttr(file, faReadOnly));
    EXPECT_EQ(FileGetAttr(file), int(faReadOnly));
    EXPECT_FALSE(FileSetAttr(t.path("missing"), 0));
}

TEST(FileSetAttr, ALinkRefusesEveryMarkAndItsTargetStaysAsItWas)
{
    TempTree t;
    const QString target = t.file("target", "x");
    const QString link = t.path("link");
    ASSERT_EQ(::symlink("target", QFile::encodeName(link).constData()), 0);
    const mode_t targetMode = modeOf(target);
    EXPECT_EQ(tryChanges(link, {{"system", faSysFile}, {"archive", faArchive}, {"read-only", faReadOnly}}),
        "system: refused, unchanged\narchive: refused, unchanged\nread-only: refused, unchanged\n");
    // tryChanges looks at the link's own mode, so a permission change that went through to the
    // target needs this separate check.
    EXPECT_EQ(modeOf(target), targetMode);
    EXPECT_EQ(FileGetAttr(target), 0);
}

TEST(FileSetAttr, AFileSystemWithoutUserAttributesRefusesTheMarks)
{
    TempTree t;
    const QString disk = t.dir("disk");
    const auto outcome = privatemounts::Run([&] {
        if (::mount("ramfs", QFile::encodeName(disk).constData(), "ramfs", 0, nullptr) != 0)
            return std::string("no mount");
        QFile f(disk + QStringLiteral("/x"));
        if (!f.open(QIODevice::WriteOnly))
            return std::string("no file");
        f.close();
        std::string out = tryChanges(f.fileName(), {{"system", faSysFile}, {"archive", faArchive}});
        // Clearing read-only still works where the marks cannot be kept.
        ::chmod(QFile::encodeName(f.fileName()).constData(), 0444);
        // The request lacks faReadOnly, so write permission returns, yet the call reports failure
        // because the archive mark cannot be stored.
        const bool both = FileSetAttr(f.fileName(), faArchive);
        out += std::string("writable again: ") + ((modeOf(f.fileName()) & S_IWUSR) ? "yes" : "no")
            + (both ? ", taken" : ", refused") + "\n";
        return out;
    });
    // "no file" is not skipped, so it fails the comparison below.
    if (!outcome || *outcome == "no mount")
        GTEST_SKIP() << "no file system without extended attributes can be mounted here";
    EXPECT_EQ(
        *outcome, "system: refused, unchanged\narchive: refused, unchanged\nwritable again: yes, refused\n");
}

TEST(FileSetAttr, AReadOnlyMountRefusesPermissionsAndMarks)
{
    TempTree t;
    const QString file = t.file("ro/x", "x");
    const QByteArray dir = QFile::encodeName(t.path("ro"));
    const auto outcome = privatemounts::Run([&] {
        // Two calls are needed because Linux ignores MS_RDONLY while making a bind mount; the
        // remount then applies it.
        if (::mount(dir.constData(), dir.constData(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, dir.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("no mount");
        return tryChanges(file, {{"read-only", faReadOnly}, {"system", faSysFile}});
    });
    if (!outcome || *outcome == "no mount")
        GTEST_SKIP() << "no read-only bind mount can be made here";
    EXPECT_EQ(*outcome, "read-only: refused, unchanged\nsystem: refused, unchanged\n");
}

TEST(FileGetAttr, ReadsAnEntryFarBelowWhatAPathReachesAtOnce)
{
    TempTree t;
    const int levels = 800;
    // 800 levels of "level_dir/" at 10 characters each make 8000, well beyond Linux's 4096-byte
    // limit for one path.
    const DeepTree deep(t.root(), levels, "level_dir", levels, "f.txt");
    ASSERT_TRUE(deep.ok());
    QString folder = t.root();
    int fd = ::open(QFile::encodeName(t.root()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < levels && fd >= 0; ++i) {
        // Descends one name at a time, holding only the current folder open. A failed openat
        // leaves -1, which ends the loop and trips the assertion after it.
        const int sub = ::openat(fd, "level_dir", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = sub;
        folder += QStringLiteral("level_dir/");
    }
    ASSERT_GE(fd, 0);
    ASSERT_GT(folder.size(), 8000);
    ASSERT_EQ(::fchmodat(fd, "f.txt", 0444, 0), 0);
    const int hidden = ::openat(fd, ".h", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(hidden, 0);
    ::close(hidden);
    // setxattr accepts only a path, so the descriptor's /proc entry serves as a short route to the
    // deep folder.
    const QByteArray held = "/proc/self/fd/" + QByteArray::number(fd) + "/.h";
    const bool marks = ::setxattr(held.constData(), "user.DOSATTRIB", "0x20", 4, 0) == 0;
    struct Case {
        QString name;
        int attr;
    };
    // The leading dot alone makes ".h" hidden; archive is expected only if the attribute could be
    // written. A missing name gives -1.
    const Case cases[] = {
        {QStringLiteral("f.txt"), int(faReadOnly)},
        {QStringLiteral(".h"), int(faHidden | (marks ? unsigned(faArchive) : 0u))},
        {QStringLiteral("missing"), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileGetAttr(folder + c.name), c.attr) << c.name.toStdString();
    // Dropping the trailing slash asks for the deep folder itself.
    EXPECT_EQ(FileGetAttr(folder.chopped(1)), int(faDirectory));
    ::close(fd);
}
