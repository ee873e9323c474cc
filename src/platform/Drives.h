#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Drives are mounted file systems. Each one gets a letter slot from C to Z for
// the whole run: C is "/", the others follow in ascending order of their
// mount point. A and B stay empty. A slot keeps its file system: a mount that
// goes away leaves its slot empty ("no such drive"), and comes back to it.

// Drive kinds, numbered as the program's drive boxes expect them.
enum DriveKindNumber : int {
    DriveKindUnknown = 0,
    DriveNotPresent = 1,
    DriveRemovable = 2,
    DriveFixed = 3,
    DriveRemote = 4,
    DriveCdRom = 5,
    DriveRamDisk = 6,
};

// Return codes of the attachment query.
constexpr int kDriveAttached = 0;
constexpr int kInvalidDrive = 15;
constexpr int kDriveNotReady = 21;

// One line of the mount table.
struct MountEntry {
    QString device;
    QString mountPoint;
    QString fsType;
};

// The lines of a mount table in /proc/self/mounts form; octal escapes such as
// "\040" for a blank are resolved.
std::vector<MountEntry> ParseMountTable(const QByteArray &text);

// The lines of the run's mount table: /proc/self/mounts, or the stand-in
// that UseMountTable names.
std::vector<MountEntry> RunMountTable();

// True for the kernel's pseudo file systems (proc, sysfs, devtmpfs, cgroup
// ...), by the mount's file-system type: no walk enters one.
bool IsPseudoFileSystem(const QString &fsType);

// True for the file systems that are no drive: kernel pseudo file systems and
// mounts below /proc, /sys, /dev and /run (but /run/media is kept).
bool IsPseudoMount(const MountEntry &mount);

// The kind of a mount by its file-system type and, for block devices, by the
// "removable" flag or the USB bus found under sysRoot (normally "/sys").
int MountKind(const MountEntry &mount, const QString &sysRoot = QStringLiteral("/sys"));

// The letter slots of one run, fed from mount tables.
class DriveSlots {
public:
    struct Slot {
        QString mountPoint;
        QString fsType;
        QString device;
        int kind = DriveNotPresent;
        bool present = false;
    };

    // Takes a new reading of the mount table: slots given out before keep
    // their mount point; new mount points take the free letters in ascending
    // order of their mount point.
    void update(const std::vector<MountEntry> &mounts, const QString &sysRoot = QStringLiteral("/sys"));

    // DriveNotPresent for a letter without a mounted file system.
    int kind(QChar letter) const;
    bool present(QChar letter) const;
    // The mount point of the slot (also of one whose mount went away), or empty.
    QString mountPoint(QChar letter) const;
    // The mount point with a trailing "/"; empty for a slot never given out.
    QString root(QChar letter) const;
    // The letter of the present drive whose mount point is the longest prefix
    // of the path (an absolute path); a null QChar when none is.
    QChar driveOf(const QString &path) const;
    // The letters of the present drives, in letter order.
    QList<QChar> letters() const;

private:
    const Slot *slot(QChar letter) const;

    Slot m_slots[26];
};

// The run's slots, read from /proc/self/mounts at first use and again on
// RefreshDrives() (and by every tcDisc).
DriveSlots &RunDrives();
void RefreshDrives();
// Reads the run's slots from another mount table and sysfs folder from now on
// (tests use stand-ins); empty paths go back to the system's. The slots
// start afresh.
void UseMountTable(const QString &mountTable, const QString &sysRoot = QString());

// Short forms on the run's slots.
QString DriveRoot(QChar letter);
QChar DriveOfPath(const QString &path);

// The current directory of a drive for this run: its root at first, then the
// directory last chosen on it. The process's working directory is not touched.
QString DirCurrentOf(QChar letter);
void SetDirCurrentOf(QChar letter, const QString &dir);

// statvfs of a path on a helper thread. A file system that does not answer
// within timeoutMs (a hung network mount) counts as not ready. A query of a
// path whose last query is still in flight waits for that one's answer
// (within its own timeout) instead of starting another thread; once that
// answer is in, the next query asks afresh.
int QueryAttachment(const QString &path, int timeoutMs);

// How long a walk or a drive box waits for a drive's answer.
constexpr int kDriveQueryTimeoutMs = 400;

// QueryAttachment of a path in the file system's encoding, for a caller that
// keeps its window answering meanwhile: keepWaiting (when given) is called
// every few milliseconds while the answer is out, and the wait ends at once,
// as not ready, when it returns false.
int AwaitAttachment(
    const std::string &nativePath, int timeoutMs, const std::function<bool()> &keepWaiting = {});

// For tests only: stands in for statvfs of a path (in the file system's
// encoding) and answers kDriveAttached or kDriveNotReady; it may take its
// time. The program never sets it.
using AttachmentProbe = int (*)(const std::string &nativePath);
extern AttachmentProbe gAttachmentProbe;

// For tests only: when above zero, every attachment query waits this many
// milliseconds for its answer in place of its caller's time limit, so that a
// machine too busy to answer in time cannot make a present drive look not
// ready. The program never sets it.
extern int gAttachmentWaitMs;

// The names of the sub-folders of a directory (symbolic links left out), by
// name without regard to case. Reads the folder's own entries only, so a hung
// file system mounted on one of them does not stop the listing.
QStringList SubDirectories(const QString &dir);

// Drive information for one update of the drive boxes: reads the mount table
// again and queries the attachment of every present drive in parallel, all
// within one short deadline.
class tcDisc {
public:
    explicit tcDisc(int timeoutMs = kDriveQueryTimeoutMs);

    int DriveKind(QChar letter) const;
    // 0 when the drive's file system answers, else an error code.
    int DriveAttachment(QChar letter) const;

private:
    std::array<int, 26> m_attachment;
};

// Brings the run's slots up to date when the folder lies on a file system
// that they do not know (one mounted while the program runs), so that it has
// a drive of its own; slots given out before keep their file systems. True
// when the mount table was read again.
bool RefreshDrivesFor(const QString &folder);

} // namespace platform
