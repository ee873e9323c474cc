/*
 * Checks how mounted file systems become drive letters, and how a drive is asked whether it
 * answers. Mount lines are parsed, filtered, sorted and given letters from C on, and later
 * readings must not move a letter that is already taken. Many tests feed in mount lines and a
 * made-up /sys tree, so they do not depend on the machine; others use its real mounts and skip
 * where a mount is not possible. The queries about attachment are run against a folder that hangs
 * on purpose, to show that one silent drive delays neither its caller past the deadline nor the
 * other drives. The drives of the running program and its mount table are shared state, so tests
 * that change them put them back.
 */
#include "platform/Drives.h"
#include "platform/Names.h"

#include "support/DeepTree.h"
#include "support/PrivateMounts.h"
#include "support/SlowAttachment.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Builds one mount line as an entry. It shares its name with the system call, which is why a real
// mount further down is written ::mount.
MountEntry mount(const char *device, const char *point, const char *type)
{
    return {QString::fromUtf8(device), QString::fromUtf8(point), QString::fromUtf8(type)};
}

// A stand-in for /sys with one USB stick (sdb, partition sdb1), one disk
// flagged removable (sdc) and one fixed disk (sda, partition sda1).
QString fakeSys(TempTree &tree)
{
    const QString sys = tree.dir(QStringLiteral("sys"));
    tree.dir(QStringLiteral("sys/devices/pci0/usb1/1-1/block/sdb/sdb1"));
    tree.file(QStringLiteral("sys/devices/pci0/usb1/1-1/block/sdb/sdb1/partition"), "1\n");
    // The stick says it is not removable, as many USB disks do, so only usb1 in its device path
    // can give it away. sdc is the opposite case: no USB in its path, but the flag is 1.
    tree.file(QStringLiteral("sys/devices/pci0/usb1/1-1/block/sdb/removable"), "0\n");
    tree.file(QStringLiteral("sys/devices/pci0/ata1/block/sdc/removable"), "1\n");
    tree.file(QStringLiteral("sys/devices/pci0/ata2/block/sda/removable"), "0\n");
    tree.file(QStringLiteral("sys/devices/pci0/ata2/block/sda/sda1/partition"), "1\n");
    tree.dir(QStringLiteral("sys/class/block"));
    tree.dir(QStringLiteral("sys/block"));
    // The targets are relative to the folder each link lies in, as in the real /sys: two steps up
    // from class/block, one from block. A partition is reached through class/block, its whole disk
    // through block.
    const struct {
        const char *link;
        const char *target;
    } links[] = {
        {"class/block/sdb1", "../../devices/pci0/usb1/1-1/block/sdb/sdb1"},
        {"class/block/sdc", "../../devices/pci0/ata1/block/sdc"},
        {"class/block/sda1", "../../devices/pci0/ata2/block/sda/sda1"},
        {"block/sdb", "../devices/pci0/usb1/1-1/block/sdb"},
        {"block/sdc", "../devices/pci0/ata1/block/sdc"},
        {"block/sda", "../devices/pci0/ata2/block/sda"},
    };
    for (const auto &l : links)
        QFile::link(QString::fromUtf8(l.target), sys + QLatin1Char('/') + QString::fromUtf8(l.link));
    return sys;
}

} // namespace

TEST(Drives, MountTableLinesAndEscapes)
{
    // The table writes special characters as a backslash and three octal digits: \040 is 32, a
    // space, and \134 is 92, a backslash. The last two lines, one without enough fields and one
    // empty, must be dropped without disturbing the others, which leaves three entries.
    const QByteArray text = "/dev/sda1 / ext4 rw,relatime 0 0\n"
                            "/dev/sdb1 /media/My\\040Stick vfat rw 0 0\n"
                            "server:/x /mnt/back\\134slash nfs4 rw 0 0\n"
                            "broken-line\n\n";
    const std::vector<MountEntry> m = ParseMountTable(text);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].device, QStringLiteral("/dev/sda1"));
    EXPECT_EQ(m[0].fsType, QStringLiteral("ext4"));
    EXPECT_EQ(m[1].mountPoint, QStringLiteral("/media/My Stick"));
    EXPECT_EQ(m[2].mountPoint, QStringLiteral("/mnt/back\\slash"));
}

TEST(Drives, PseudoFileSystemsAndSystemTreesAreNoDrives)
{
    // Neither type nor path decides alone. A tmpfs on /tmp is a drive but one on /run is not;
    // /run/media holds real sticks although it lies below /run. /devices shows that /dev must
    // match as a whole folder name, not as the start of a text.
    const struct {
        MountEntry m;
        bool pseudo;
    } cases[] = {
        {mount("proc", "/proc", "proc"), true},
        {mount("cgroup2", "/sys/fs/cgroup", "cgroup2"), true},
        {mount("tmpfs", "/dev/shm", "tmpfs"), true},
        {mount("tmpfs", "/run", "tmpfs"), true},
        {mount("tmpfs", "/run/user/1000", "tmpfs"), true},
        {mount("/dev/sdb1", "/run/media/anna/STICK", "vfat"), false},
        {mount("/dev/loop3", "/snap/core/1", "squashfs"), true},
        {mount("systemd-1", "/mnt/auto", "autofs"), true},
        {mount("/dev/sda2", "/home", "ext4"), false},
        {mount("tmpfs", "/tmp", "tmpfs"), false},
        {mount("/dev/sda3", "/devices", "ext4"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsPseudoMount(c.m), c.pseudo) << c.m.mountPoint.toStdString();
}

TEST(Drives, KindsByTypeRemovableFlagAndUsbBus)
{
    TempTree tree;
    const QString sys = fakeSys(tree);
    // The type settles optical, memory and network file systems. For the others the device is
    // looked up in the /sys tree: sdb1 is removable through the USB bus, sdc through its flag, and
    // sda1 through neither. The overlay names no device there and counts as fixed.
    const struct {
        MountEntry m;
        int kind;
    } cases[] = {
        {mount("/dev/sr0", "/media/cd", "iso9660"), DriveCdRom},
        {mount("/dev/sr0", "/media/dvd", "udf"), DriveCdRom},
        {mount("tmpfs", "/tmp", "tmpfs"), DriveRamDisk},
        {mount("none", "/ram", "ramfs"), DriveRamDisk},
        {mount("srv:/e", "/net", "nfs4"), DriveRemote},
        {mount("//srv/share", "/smb", "cifs"), DriveRemote},
        {mount("u@h:", "/ssh", "fuse.sshfs"), DriveRemote},
        {mount("/dev/sdb1", "/media/usb", "vfat"), DriveRemovable},
        {mount("/dev/sdc", "/media/flag", "ext4"), DriveRemovable},
        {mount("/dev/sda1", "/", "ext4"), DriveFixed},
        {mount("overlay", "/", "overlay"), DriveFixed},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MountKind(c.m, sys), c.kind) << c.m.mountPoint.toStdString();
}

TEST(Drives, SlotsFromRootInMountPointOrder)
{
    DriveSlots drives;
    // Given out of order on purpose. Without proc the mount points sort to /, /home, /srv and
    // /tmp, which become C to F; A and B stay empty.
    drives.update(
        {mount("/dev/sda3", "/srv", "ext4"), mount("proc", "/proc", "proc"), mount("/dev/sda1", "/", "ext4"),
            mount("/dev/sda2", "/home", "ext4"), mount("tmpfs", "/tmp", "tmpfs")});
    EXPECT_EQ(drives.kind(QLatin1Char('A')), DriveNotPresent);
    EXPECT_EQ(drives.kind(QLatin1Char('B')), DriveNotPresent);
    EXPECT_EQ(drives.mountPoint(QLatin1Char('C')), QStringLiteral("/"));
    EXPECT_EQ(drives.mountPoint(QLatin1Char('D')), QStringLiteral("/home"));
    EXPECT_EQ(drives.mountPoint(QLatin1Char('E')), QStringLiteral("/srv"));
    EXPECT_EQ(drives.mountPoint(QLatin1Char('F')), QStringLiteral("/tmp"));
    EXPECT_EQ(drives.kind(QLatin1Char('F')), DriveRamDisk);
    EXPECT_EQ(drives.kind(QLatin1Char('G')), DriveNotPresent);
    EXPECT_EQ(drives.root(QLatin1Char('C')), QStringLiteral("/"));
    // A root ends in a slash, which has to be added to /home but not doubled for /. A letter
    // without a drive gives an empty text.
    EXPECT_EQ(drives.root(QLatin1Char('D')), QStringLiteral("/home/"));
    EXPECT_EQ(drives.root(QLatin1Char('G')), QString());
    EXPECT_EQ(drives.letters(),
        (QList<QChar> {QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E'), QLatin1Char('F')}));
}

TEST(Drives, RootIsDriveCEvenWithoutItsLine)
{
    DriveSlots drives;
    // The table has no line for /, yet C must not go to /data: paths outside the other mounts need
    // a drive to belong to.
    drives.update({mount("/dev/sda2", "/data", "ext4")});
    EXPECT_EQ(drives.mountPoint(QLatin1Char('C')), QStringLiteral("/"));
    EXPECT_EQ(drives.kind(QLatin1Char('C')), DriveFixed);
    EXPECT_EQ(drives.mountPoint(QLatin1Char('D')), QStringLiteral("/data"));
}

TEST(Drives, SlotKeepsItsFileSystemAcrossReadings)
{
    DriveSlots drives;
    // First reading: / gets C, /media/b gets D and /media/c gets E. The updates below go to the
    // same object, which has to remember these places.
    drives.update({mount("/dev/sda1", "/", "ext4"), mount("/dev/sdb1", "/media/b", "vfat"),
        mount("/dev/sdc1", "/media/c", "vfat")});
    ASSERT_EQ(drives.mountPoint(QLatin1Char('D')), QStringLiteral("/media/b"));

    // /media/b goes away and /media/a comes: the gone one's slot stays empty,
    // the new one takes the next free letter.
    drives.update({mount("/dev/sda1", "/", "ext4"), mount("/dev/sdc1", "/media/c", "vfat"),
        mount("/dev/sdd1", "/media/a", "vfat")});
    EXPECT_EQ(drives.kind(QLatin1Char('D')), DriveNotPresent);
    EXPECT_FALSE(drives.present(QLatin1Char('D')));
    EXPECT_EQ(drives.mountPoint(QLatin1Char('E')), QStringLiteral("/media/c"));
    EXPECT_EQ(drives.mountPoint(QLatin1Char('F')), QStringLiteral("/media/a"));

    // It comes back to its own slot.
    drives.update({mount("/dev/sda1", "/", "ext4"), mount("/dev/sdb1", "/media/b", "vfat")});
    EXPECT_TRUE(drives.present(QLatin1Char('D')));
    EXPECT_EQ(drives.mountPoint(QLatin1Char('D')), QStringLiteral("/media/b"));
    // /media/c is not in this reading, so E is empty now, though nothing else moves into it.
    EXPECT_FALSE(drives.present(QLatin1Char('E')));
}

TEST(Drives, LastLineOfAMountPointWinsAndLettersRunOut)
{
    std::vector<MountEntry> mounts {mount("/dev/sda1", "/", "ext4"), mount("/dev/sr0", "/mnt/x", "iso9660"),
        mount("tmpfs", "/mnt/x", "tmpfs")};
    // The number is padded to two digits so that sorting by text is also sorting by number;
    // otherwise /v/10 would come before /v/2.
    for (int i = 0; i < 30; ++i)
        mounts.push_back({QStringLiteral("/dev/vd%1").arg(i),
            QStringLiteral("/v/%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("ext4")});
    DriveSlots drives;
    drives.update(mounts);
    // C and D are taken by / and /mnt/x, which leaves the 22 letters E to Z. /v/00 gets E and
    // /v/21 gets Z; the last eight mounts go without a letter.
    EXPECT_EQ(drives.mountPoint(QLatin1Char('Z')), QStringLiteral("/v/21"));
    EXPECT_EQ(drives.letters().size(), 24);
    // "/mnt/x" sorts before "/v/..": slot D, seen as the RAM disk mounted on top.
    EXPECT_EQ(drives.mountPoint(QLatin1Char('D')), QStringLiteral("/mnt/x"));
    EXPECT_EQ(drives.kind(QLatin1Char('D')), DriveRamDisk);
}

TEST(Drives, DriveOfPathIsTheLongestMountPrefix)
{
    DriveSlots drives;
    drives.update({mount("/dev/sda1", "/", "ext4"), mount("/dev/sda2", "/home", "ext4"),
        mount("/dev/sda3", "/home/anna/big", "ext4")});
    // A mount point matches only where a path component ends: /home2/x is not below /home, and
    // /home/anna/bigger is not below /home/anna/big. Among the mount points that do match, the
    // longest decides.
    const struct {
        const char *path;
        char letter;
    } cases[] = {
        {"/", 'C'},
        {"/etc/passwd", 'C'},
        {"/home", 'D'},
        {"/home/", 'D'},
        {"/home2/x", 'C'},
        {"/home/anna", 'D'},
        {"/home/anna/big", 'E'},
        {"/home/anna/big/f.txt", 'E'},
        {"/home/anna/bigger", 'D'},
    };
    for (const auto &c : cases)
        EXPECT_EQ(drives.driveOf(QString::fromUtf8(c.path)), QLatin1Char(c.letter)) << c.path;
}

TEST(Drives, AttachmentOfAReachableAndAMissingPath)
{
    TempTree tree;
    EXPECT_EQ(QueryAttachment(tree.root(), 2000), kDriveAttached);
    EXPECT_NE(QueryAttachment(tree.path(QStringLiteral("gone")), 2000), kDriveAttached);
}

TEST(Drives, RunDrivesAnswerForThisMachineWithoutFailing)
{
    // Asks about the real machine, so only what does not depend on its mounts is checked: A is
    // never given out and / is always C.
    tcDisc disc;
    EXPECT_EQ(disc.DriveKind(QLatin1Char('A')), DriveNotPresent);
    EXPECT_EQ(disc.DriveAttachment(QLatin1Char('A')), kInvalidDrive);
    EXPECT_EQ(DriveRoot(QLatin1Char('C')), QStringLiteral("/"));
    EXPECT_EQ(DriveOfPath(QStringLiteral("/")), QLatin1Char('C'));
}

TEST(Drives, CurrentDirectoryPerDrive)
{
    EXPECT_EQ(DirCurrentOf(QLatin1Char('C')), QStringLiteral("/"));
    SetDirCurrentOf(QLatin1Char('C'), QStringLiteral("/usr/share"));
    // Upper and lower case name the same drive.
    EXPECT_EQ(DirCurrentOf(QLatin1Char('c')), QStringLiteral("/usr/share"));
    // An empty path forgets the folder, and the drive is back at its root. It also leaves the
    // shared state as this test found it, which its first check relies on if it runs again.
    SetDirCurrentOf(QLatin1Char('C'), QString());
    EXPECT_EQ(DirCurrentOf(QLatin1Char('C')), QStringLiteral("/"));
}

TEST(Drives, SubDirectoriesWithoutFilesOrLinks)
{
    TempTree tree;
    tree.dir(QStringLiteral("b"));
    tree.dir(QStringLiteral("A"));
    tree.dir(QStringLiteral(".hidden"));
    tree.file(QStringLiteral("file.txt"));
    QFile::link(tree.path(QStringLiteral("b")), tree.path(QStringLiteral("link")));
    // The link leads to a folder and is still left out, so a walk down the tree cannot run in
    // circles through links. Hidden folders are listed.
    EXPECT_EQ(SubDirectories(tree.root()), (QStringList {".hidden", "A", "b"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(SubDirectories(tree.path(QStringLiteral("none"))).isEmpty());
}

TEST(Drives, EveryBackToBackAndConcurrentQueryIsAnswered)
{
    TempTree tree;
    const QString path = tree.root();
    int attached = 0;
    // Each query starts right after the previous answer. An answer lost in that gap would run into
    // the deadline and leave the count below 2000.
    for (int i = 0; i < 2000; ++i)
        attached += QueryAttachment(path, 2000) == kDriveAttached;
    EXPECT_EQ(attached, 2000);

    // Eight threads ask about the same path at once, 200 times each, so queries overlap and may
    // share an answer; all 1600 must still be told that it is attached.
    std::atomic<int> concurrent {0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 8; ++t)
        callers.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                concurrent += QueryAttachment(path, 2000) == kDriveAttached;
        });
    for (std::thread &c : callers)
        c.join();
    EXPECT_EQ(concurrent.load(), 8 * 200);
}

TEST(Drives, QueryInFlightIsSharedAndTheNextOneAsksAfresh)
{
    TempTree tree;
    const QString slow = tree.dir(QStringLiteral("slow"));
    // While it lives, a query about the folder named slow hangs until release() is called, and the
    // hanging calls are counted.
    const SlowProbe probe;
    // Hung: not ready within the deadline, and further queries wait for the
    // same answer rather than starting another.
    EXPECT_EQ(QueryAttachment(slow, 20), kDriveNotReady);
    EXPECT_EQ(QueryAttachment(slow, 20), kDriveNotReady);
    // Two queries have timed out, but only one call went to the file system: a hung drive must not
    // collect one stuck call per query.
    EXPECT_EQ(SlowProbe::slowCalls(), 1);
    int waiterAnswer = -1;
    // Waits with a long deadline while the main thread releases the call. Whether it joins the old
    // query or comes late and starts a new one, the answer is the same.
    std::thread waiter([&] { waiterAnswer = QueryAttachment(slow, 60000); });
    SlowProbe::release();
    waiter.join();
    EXPECT_EQ(waiterAnswer, kDriveAttached);
    // Answered: the next query asks the file system again.
    const int callsBefore = SlowProbe::slowCalls();
    EXPECT_EQ(QueryAttachment(slow, 60000), kDriveAttached);
    EXPECT_EQ(SlowProbe::slowCalls(), callsBefore + 1);
}

TEST(Drives, HungDriveNeverHidesOneThatAnswers)
{
    TempTree mounts;
    TempTree fast;
    TempTree other;
    const QString slow = other.dir(QStringLiteral("slow"));
    const QString table = mounts.path(QStringLiteral("mounts"));
    QFile f(table);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("/dev/sda1 / ext4 rw 0 0\n");
    // The hanging folder is entered as a network mount. Mount points carry no slash at the end, so
    // the paths are cleaned before they are written.
    f.write("srv:/a " + QDir::cleanPath(slow).toUtf8() + " nfs rw 0 0\n");
    f.write("/dev/sdb1 " + QDir::cleanPath(fast.root()).toUtf8() + " ext4 rw 0 0\n");
    f.close();
    // From here on the whole program sees these three mounts, and a /sys folder that does not
    // exist.
    UseMountTable(table, mounts.path(QStringLiteral("nosys")));
    {
        const SlowProbe probe;
        const tcDisc disc(200);
        // The drive that answers is asked first, then the hung one, then C while the hung call is
        // still out. The last query shows that a stuck call does not block the ones after it.
        EXPECT_EQ(disc.DriveAttachment(DriveOfPath(fast.root())), kDriveAttached);
        EXPECT_EQ(disc.DriveAttachment(DriveOfPath(slow)), kDriveNotReady);
        EXPECT_EQ(disc.DriveAttachment(QLatin1Char('C')), kDriveAttached);
    }
    // An empty path goes back to the machine's own mount table, so later tests do not see the
    // made-up one.
    UseMountTable(QString());
}

TEST(Drives, SubDirectoriesOfAFolderDeeperThanThePathLimit)
{
    TempTree tree;
    const DeepTree deep(tree.root(), 500, "level_dir", 500, "f.txt");
    ASSERT_TRUE(deep.ok());
    QString folder = tree.root();
    // Goes down 499 of the 500 levels, so exactly one subfolder is left to find. At ten characters
    // a level the path is at least 4990 long, past the 4096 that a single call accepts.
    for (int i = 0; i < 499; ++i)
        folder += QStringLiteral("level_dir/");
    ASSERT_GT(folder.size(), 4096);
    EXPECT_EQ(SubDirectories(folder), QStringList {QStringLiteral("level_dir")});
}

// A file system mounted while the program runs: a folder on it brings the
// slots up to date, it takes a free letter, and every drive keeps its own.
TEST(Drives, AFolderOnAFileSystemMountedDuringTheRunBringsTheSlotsUpToDate)
{
    TempTree tree;
    const QString here = QDir::cleanPath(tree.dir(QStringLiteral("here")));
    const QString stick = QDir::cleanPath(tree.dir(QStringLiteral("here/stick")));
    UseMountTable(QString());
    // C to Z: a machine with that many mounts has no letter left for one more.
    if (RunDrives().letters().size() >= 24)
        GTEST_SKIP() << "no drive letter left for a new mount";
    const auto outcome = privatemounts::Run([&] {
        // The letters as they stand before the mount, to be compared one by one afterwards.
        QMap<QChar, QString> before;
        for (QChar letter : RunDrives().letters())
            before.insert(letter, RunDrives().mountPoint(letter));
        if (::mount("tmpfs", QFile::encodeName(stick).constData(), "tmpfs", 0, "size=1m") != 0)
            return std::string("mount failed");
        if (!QDir().mkpath(stick + QStringLiteral("/inner")))
            return std::string("mkdir failed");
        std::string out;
        // Notes for each folder whether the mount table had to be read again or the known slots
        // were enough.
        const auto step = [&](const QString &folder) { out += RefreshDrivesFor(folder) ? "read " : "kept "; };
        step(here);
        // The slots do not know the new mount yet, so this is the letter of the file system around
        // it. The letter asked for after the refresh must differ.
        const QChar unknown = DriveOfPath(stick);
        step(stick + QStringLiteral("/inner"));
        const QChar own = DriveOfPath(stick);
        out += own != unknown && RunDrives().mountPoint(own) == stick && RunDrives().kind(own) == DriveRamDisk
            ? "own "
            : "none ";
        out += before.contains(own) ? "reused " : "new ";
        bool kept = true;
        // Every earlier letter must still be present with the same mount point; one that moved is
        // enough to fail.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            kept = kept && RunDrives().mountPoint(it.key()) == it.value() && RunDrives().present(it.key());
        out += kept ? "stable " : "moved ";
        step(stick);
        step(here);
        return out;
    });
    if (!outcome)
        GTEST_SKIP() << "no private mount namespace here";
    // In order: here lies on a known drive, the folder on the new mount forces a reading, the
    // mount has a letter of its own that was free before, the old letters stay, and after that
    // both folders are known without another reading.
    EXPECT_EQ(*outcome, "kept read own new stable kept kept ");
}

// A caller that keeps its window answering gets its turns while the answer
// is out: an answer that comes meanwhile is taken, and a caller that stops
// waiting (a stop request) ends the wait at once, long before the deadline.
TEST(Drives, AWaitForAnAnswerGivesTurnsUntilTheAnswerOrTheCallersStop)
{
    const auto native = [](const QString &path) { return NativeName(path).toStdString(); };
    {
        TempTree tree;
        const SlowProbe probe;
        int turns = 0;
        // The function passed in is called once per turn while the answer is out. The third turn
        // lets the hung call finish, and returning true keeps the wait going.
        const int rc = AwaitAttachment(native(tree.dir(QStringLiteral("slow"))), 600000, [&] {
            if (++turns == 3)
                SlowProbe::release();
            return true;
        });
        EXPECT_EQ(rc, kDriveAttached);
        // At least three, not exactly: further turns may pass between the release and the arrival
        // of the answer.
        EXPECT_GE(turns, 3);
    }
    {
        TempTree tree;
        const SlowProbe probe;
        int turns = 0;
        // True at turns 1 and 2, false at turn 3, which ends the wait. Nothing releases the call,
        // so only the caller's stop can bring this back before the long deadline.
        const int rc
            = AwaitAttachment(native(tree.dir(QStringLiteral("slow"))), 600000, [&] { return ++turns < 3; });
        // A wait that was stopped gives the same code as one that ran out of time; the caller has
        // to know itself that it asked to stop.
        EXPECT_EQ(rc, kDriveNotReady);
        EXPECT_EQ(turns, 3);
    }
    TempTree tree;
    EXPECT_EQ(AwaitAttachment(native(tree.root()), 2000, [] { return true; }), kDriveAttached);
}
