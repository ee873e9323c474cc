/*
 * Gives mounted file systems drive letters and tells whether they answer. The text of the mount
 * table is parsed into entries, filtered by IsPseudoMount and spread over the letters by
 * DriveSlots::update; RunDrives does this at first use, RefreshDrives repeats it, and
 * UseMountTable switches the source and starts over. Attachment queries run statvfs on detached
 * threads, so a caller waits for a hung file system no longer than its deadline. The slot table
 * and the current folders are process-wide and have no lock of their own, while the queries in
 * flight are guarded by a mutex.
 */
#include "platform/Drives.h"
#include "platform/FolderWalk.h"
#include "platform/Names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

// When set, it takes the place of statvfs. It is called on the thread of the query, not on that of
// the caller.
AttachmentProbe gAttachmentProbe = nullptr;
// A value above zero overrides the timeout that callers pass.
int gAttachmentWaitMs = 0;

namespace {

// File systems that hold no files of their own but the kernel's state: no
// walk enters them, and none of them is a drive.
const char *const kPseudoTypes[] = {
    "proc",
    "sysfs",
    "devtmpfs",
    "devpts",
    "cgroup",
    "cgroup2",
    "securityfs",
    "debugfs",
    "tracefs",
    "pstore",
    "bpf",
    "mqueue",
    "hugetlbfs",
    "configfs",
    "fusectl",
    "autofs",
    "binfmt_misc",
    "efivarfs",
    "nsfs",
    "rpc_pipefs",
    "selinuxfs",
    "smackfs",
    "apparmorfs",
    "sockfs",
    "pipefs",
};

// Read-only images (snap packages and the like) are walked, but no drive.
const char *const kNoDriveTypes[] = {"squashfs"};

// Mounts at or below these folders get no letter, except those under kKeptTrees, which lies inside
// "/run" and so has to be tested first.
const char *const kHiddenTrees[] = {"/proc", "/sys", "/dev", "/run"};
const char *const kKeptTrees[] = {"/run/media"};

struct TypeKind {
    const char *fsType;
    int kind;
};

const TypeKind kTypeKinds[] = {
    {"iso9660", DriveCdRom},
    {"udf", DriveCdRom},
    {"tmpfs", DriveRamDisk},
    {"ramfs", DriveRamDisk},
    {"nfs", DriveRemote},
    {"nfs4", DriveRemote},
    {"cifs", DriveRemote},
    {"smb3", DriveRemote},
    {"9p", DriveRemote},
    {"fuse.sshfs", DriveRemote},
    {"davfs", DriveRemote},
};

// 'c' and 'C' both give 2; a character outside A to Z gives -1, which callers must check before
// indexing a slot.
int letterIndex(QChar letter)
{
    const int i = letter.toUpper().unicode() - 'A';
    return i >= 0 && i < 26 ? i : -1;
}

// The slash is part of the comparison, so "/run" covers "/run/lock" but not "/running".
bool inTree(const QString &path, const char *tree)
{
    const QString t = QLatin1String(tree);
    return path == t || path.startsWith(t + QLatin1Char('/'));
}

// "\040" and the like, as the kernel writes blanks, tabs and backslashes.
QByteArray unescapeField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // The test ensures that three characters follow the backslash. "\040" is read as octal 32,
        // a blank, and the loop then passes over the digits. A sequence that is not octal stays as
        // it is written.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray oct = field.mid(i + 1, 3);
            bool ok = false;
            const int v = oct.toInt(&ok, 8);
            if (ok && oct.size() == 3) {
                out += char(v);
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QByteArray readWholeFile(const char *path)
{
    QByteArray text;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    // Files under /proc report a size of 0, so the text is read in blocks until nothing more
    // comes. A read error ends the loop too and leaves what was read so far.
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, int(n));
    }
    ::close(fd);
    return text;
}

QString readFirstLine(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readLine()).trimmed();
}

// The whole disk of a block device ("sdb" for "sdb1"), found through sysfs.
QString diskOf(const QString &deviceName, const QString &sysRoot)
{
    const QString node
        = QFileInfo(sysRoot + QStringLiteral("/class/block/") + deviceName).canonicalFilePath();
    if (node.isEmpty())
        return {};
    // The sysfs folder of a partition lies inside that of its disk: for ".../sdb/sdb1" the
    // parent's name "sdb" is the answer. A device without a "partition" entry is its own disk.
    if (QFileInfo::exists(node + QStringLiteral("/partition")))
        return QFileInfo(QFileInfo(node).path()).fileName();
    return QFileInfo(node).fileName();
}

bool blockDeviceRemovable(const QString &device, const QString &sysRoot)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // The device may be named through a link, while sysfs knows the kernel's own name, so the link
    // is resolved first. If that fails, the name is tried as given.
    QString resolved = QFileInfo(device).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = device;
    const QString disk = diskOf(QFileInfo(resolved).fileName(), sysRoot);
    if (disk.isEmpty())
        return false;
    const QString blockDir = sysRoot + QStringLiteral("/block/") + disk;
    if (readFirstLine(blockDir + QStringLiteral("/removable")) == QLatin1String("1"))
        return true;
    // A USB hard disk can report "0" as removable, so a disk whose sysfs path leads through a USB
    // bus counts as removable as well.
    return QFileInfo(blockDir).canonicalFilePath().contains(QLatin1String("/usb"));
}

// One statvfs that may hang; the thread that runs it and every caller
// waiting for it own a share of this.
struct PendingQuery {
    // Guards finished and rc. rc is the answer only once finished is true.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int rc = kDriveNotReady;
};

// The query of each path whose statvfs has not come back yet. Never
// destroyed, since a hung thread may still touch it while the program ends.
struct QueriesInFlight {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<PendingQuery>> byPath;
};

QueriesInFlight &inFlight()
{
    static auto *queries = new QueriesInFlight;
    return *queries;
}

int probeAttachment(const std::string &native)
{
    if (gAttachmentProbe)
        return gAttachmentProbe(native);
    struct statvfs info;
    return ::statvfs(native.c_str(), &info) == 0 ? kDriveAttached : kDriveNotReady;
}

// The query of the path: the one still in flight, which a further caller
// waits for too (so a hung file system holds one thread, not one per call),
// or a new one once the last has answered.
std::shared_ptr<PendingQuery> startQuery(const std::string &native)
{
    QueriesInFlight &flight = inFlight();
    // Held until the slot is filled below. The new thread needs the same lock to take its query
    // off the list, so even an instant answer cannot come before the entry is stored; otherwise
    // the answered query would stay listed and later callers would get its old result.
    std::lock_guard<std::mutex> lock(flight.mutex);
    std::shared_ptr<PendingQuery> &slot = flight.byPath[native];
    if (slot)
        return slot;
    auto query = std::make_shared<PendingQuery>();
    try {
        std::thread([query, native] {
            const int rc = probeAttachment(native);
            {
                // Off the list first: a caller from now on asks afresh.
                QueriesInFlight &f = inFlight();
                std::lock_guard<std::mutex> listLock(f.mutex);
                const auto it = f.byPath.find(native);
                if (it != f.byPath.end() && it->second == query)
                    f.byPath.erase(it);
            }
            {
                // Taken after the list lock has been released, so the two locks are not nested. A
                // caller that already holds the query still gets this answer, though the query is
                // off the list.
                std::lock_guard<std::mutex> answerLock(query->mutex);
                query->finished = true;
                query->rc = rc;
            }
            // The thread's own share keeps the query alive here, even when the waiting callers
            // have given up.
            query->done.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        // No thread could be started. The empty entry made by the lookup is removed, and the null
        // result counts as "not ready" for those who wait on it.
        flight.byPath.erase(native);
        return nullptr;
    }
    slot = query;
    return query;
}

std::chrono::steady_clock::time_point deadlineAfter(int timeoutMs)
{
    const int wait = gAttachmentWaitMs > 0 ? gAttachmentWaitMs : timeoutMs;
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
}

std::shared_ptr<PendingQuery> startQuery(const QString &path)
{
    return startQuery(NativeName(path).toStdString());
}

int awaitQuery(const std::shared_ptr<PendingQuery> &query, std::chrono::steady_clock::time_point deadline)
{
    if (!query)
        return kDriveNotReady;
    std::unique_lock<std::mutex> lock(query->mutex);
    // The condition is checked before waiting, so an answer that has already come is used even if
    // the deadline has passed.
    query->done.wait_until(lock, deadline, [&] { return query->finished; });
    return query->finished ? query->rc : kDriveNotReady;
}

// How often a waiting caller gets its turn to answer its window.
constexpr std::chrono::milliseconds kWaitTurn(10);

int awaitQueryInTurns(const std::shared_ptr<PendingQuery> &query,
    std::chrono::steady_clock::time_point deadline, const std::function<bool()> &keepWaiting)
{
    if (!query)
        return kDriveNotReady;
    for (;;) {
        // With 25 ms left the turns end after about 10, 20 and 25 ms, so the last one does not
        // overrun the deadline.
        const auto turnEnd = std::min(deadline, std::chrono::steady_clock::now() + kWaitTurn);
        {
            std::unique_lock<std::mutex> lock(query->mutex);
            if (query->done.wait_until(lock, turnEnd, [&] { return query->finished; }))
                return query->rc;
        }
        // The lock is released by now, so the query's thread can deliver its answer while
        // keepWaiting runs. Once the deadline has passed, keepWaiting is not asked again.
        if (std::chrono::steady_clock::now() >= deadline || !keepWaiting())
            return kDriveNotReady;
    }
}

std::array<QString, 26> &currentDirs()
{
    static std::array<QString, 26> dirs;
    return dirs;
}

bool g_runDrivesRead = false;
QString g_mountTable = QStringLiteral("/proc/self/mounts");
QString g_sysRoot = QStringLiteral("/sys");

void readRunDrives(DriveSlots &drives)
{
    drives.update(RunMountTable(), g_sysRoot);
}

} // namespace

std::vector<MountEntry> ParseMountTable(const QByteArray &text)
{
    std::vector<MountEntry> mounts;
    for (const QByteArray &line : text.split('\n')) {
        // The line is split before the fields are unescaped. A blank inside a mount point is still
        // "\040" here, so "/mnt/my\040disk" stays one field.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        mounts.push_back({NameText(unescapeField(fields[0])), NameText(unescapeField(fields[1])),
            QString::fromLatin1(fields[2])});
    }
    return mounts;
}

std::vector<MountEntry> RunMountTable()
{
    return ParseMountTable(readWholeFile(NativeName(g_mountTable).constData()));
}

bool IsPseudoFileSystem(const QString &fsType)
{
    for (const char *type : kPseudoTypes)
        if (fsType == QLatin1String(type))
            return true;
    return false;
}

bool IsPseudoMount(const MountEntry &mount)
{
    if (IsPseudoFileSystem(mount.fsType))
        return true;
    for (const char *type : kNoDriveTypes)
        if (mount.fsType == QLatin1String(type))
            return true;
    // Has to come before the hidden trees: "/run/media/x" also lies under "/run" and would be
    // dropped there. The type tests above still apply to it.
    for (const char *tree : kKeptTrees)
        if (inTree(mount.mountPoint, tree))
            return false;
    for (const char *tree : kHiddenTrees)
        if (inTree(mount.mountPoint, tree))
            return true;
    return false;
}

int MountKind(const MountEntry &mount, const QString &sysRoot)
{
    // The type decides before the device does, so an iso9660 file system on a USB stick is
    // DriveCdRom, not DriveRemovable. Types outside the table depend on the device.
    for (const TypeKind &tk : kTypeKinds)
        if (mount.fsType == QLatin1String(tk.fsType))
            return tk.kind;
    return blockDeviceRemovable(mount.device, sysRoot) ? DriveRemovable : DriveFixed;
}

// A slot keeps its mount point when the file system goes away and is merely marked as not present.
// The letter thus stays reserved, and the file system gets it back when it is mounted there again.
void DriveSlots::update(const std::vector<MountEntry> &mounts, const QString &sysRoot)
{
    // The last line of a mount point is the file system that is seen there.
    QMap<QString, MountEntry> byPoint;
    for (const MountEntry &m : mounts)
        if (!IsPseudoMount(m) && m.mountPoint.startsWith(QLatin1Char('/')))
            byPoint.insert(QDir::cleanPath(m.mountPoint), m);
    // There is a root drive even when the table is empty or unreadable. With neither type nor
    // device, MountKind makes it DriveFixed.
    if (!byPoint.contains(QStringLiteral("/")))
        byPoint.insert(QStringLiteral("/"), MountEntry {QString(), QStringLiteral("/"), QString()});

    for (Slot &s : m_slots) {
        s.present = false;
        s.kind = DriveNotPresent;
    }
    for (auto it = byPoint.cbegin(); it != byPoint.cend(); ++it) {
        int free = -1;
        int index = -1;
        // The search starts at C, and C is free for "/" alone. The first free letter is remembered
        // while the search goes on, since the mount point may own a later one. If D still belongs
        // to an unmounted "/mnt/a", a new "/mnt/b" gets E.
        for (int i = 2; i < 26 && index < 0; ++i) {
            if (m_slots[i].mountPoint == it.key())
                index = i;
            else if (free < 0 && m_slots[i].mountPoint.isEmpty()
                && (i != 2 || it.key() == QLatin1String("/")))
                free = i;
        }
        if (index < 0)
            index = free;
        if (index < 0)
            continue; // more file systems than letters
        Slot &s = m_slots[index];
        s.mountPoint = it.key();
        s.fsType = it.value().fsType;
        s.device = it.value().device;
        s.present = true;
        s.kind = MountKind(it.value(), sysRoot);
    }
}

const DriveSlots::Slot *DriveSlots::slot(QChar letter) const
{
    const int i = letterIndex(letter);
    return i < 0 ? nullptr : &m_slots[i];
}

int DriveSlots::kind(QChar letter) const
{
    const Slot *s = slot(letter);
    return s && s->present ? s->kind : DriveNotPresent;
}

bool DriveSlots::present(QChar letter) const
{
    const Slot *s = slot(letter);
    return s && s->present;
}

// Unlike kind and present, this also answers for a drive that is gone, with the mount point it had
// last. It is empty for a letter that was not given out.
QString DriveSlots::mountPoint(QChar letter) const
{
    const Slot *s = slot(letter);
    return s ? s->mountPoint : QString();
}

// Ends in exactly one slash: "/" stays as it is, "/home" becomes "/home/".
QString DriveSlots::root(QChar letter) const
{
    const QString mp = mountPoint(letter);
    if (mp.isEmpty() || mp.endsWith(QLatin1Char('/')))
        return mp;
    return mp + QLatin1Char('/');
}

// The longest mount point that holds the path wins: with "/" and "/home" present, "/home/x"
// belongs to the drive of "/home", but "/home2" to that of "/". A relative path gives a null
// character.
QChar DriveSlots::driveOf(const QString &path) const
{
    const QString clean = QDir::cleanPath(path);
    QChar best;
    int bestLength = -1;
    for (int i = 0; i < 26; ++i) {
        const Slot &s = m_slots[i];
        if (!s.present || s.mountPoint.size() <= bestLength)
            continue;
        const bool under = s.mountPoint == QLatin1String("/") || clean == s.mountPoint
            || clean.startsWith(s.mountPoint + QLatin1Char('/'));
        if (under && clean.startsWith(QLatin1Char('/'))) {
            best = QChar('A' + i);
            bestLength = s.mountPoint.size();
        }
    }
    return best;
}

QList<QChar> DriveSlots::letters() const
{
    QList<QChar> out;
    for (int i = 0; i < 26; ++i)
        if (m_slots[i].present)
            out << QChar('A' + i);
    return out;
}

static DriveSlots &runSlots()
{
    static DriveSlots table;
    return table;
}

DriveSlots &RunDrives()
{
    if (!g_runDrivesRead) {
        g_runDrivesRead = true;
        readRunDrives(runSlots());
    }
    return runSlots();
}

void RefreshDrives()
{
    if (!g_runDrivesRead)
        RunDrives();
    else
        readRunDrives(runSlots());
}

void UseMountTable(const QString &mountTable, const QString &sysRoot)
{
    g_mountTable = mountTable.isEmpty() ? QStringLiteral("/proc/self/mounts") : mountTable;
    g_sysRoot = sysRoot.isEmpty() ? QStringLiteral("/sys") : sysRoot;
    // The letters given out so far are forgotten, and with them the current folders that belonged
    // to them. The new table is not read here but at the next RunDrives.
    runSlots() = DriveSlots();
    currentDirs().fill(QString());
    g_runDrivesRead = false;
}

QString DriveRoot(QChar letter)
{
    return RunDrives().root(letter);
}

QChar DriveOfPath(const QString &path)
{
    // A relative path is completed from the process's current folder. Symbolic links are not
    // resolved, so a link counts for the drive it stands on.
    return RunDrives().driveOf(QFileInfo(path).absoluteFilePath());
}

// A letter without a folder of its own set gives the root of its drive; a character that is no
// letter gives an empty string.
QString DirCurrentOf(QChar letter)
{
    const int i = letterIndex(letter);
    if (i < 0)
        return {};
    const QString &dir = currentDirs()[i];
    return dir.isEmpty() ? DriveRoot(letter) : dir;
}

void SetDirCurrentOf(QChar letter, const QString &dir)
{
    const int i = letterIndex(letter);
    if (i >= 0)
        currentDirs()[i] = dir;
}

int QueryAttachment(const QString &path, int timeoutMs)
{
    return awaitQuery(startQuery(path), deadlineAfter(timeoutMs));
}

int AwaitAttachment(const std::string &nativePath, int timeoutMs, const std::function<bool()> &keepWaiting)
{
    // Fixed before the query starts, so the time spent starting its thread counts towards the
    // wait.
    const auto deadline = deadlineAfter(timeoutMs);
    if (!keepWaiting)
        return awaitQuery(startQuery(nativePath), deadline);
    return awaitQueryInTurns(startQuery(nativePath), deadline, keepWaiting);
}

// The names are sorted and exclude "." and "..". A symbolic link to a folder is not listed, and a
// folder that cannot be opened gives an empty list.
QStringList SubDirectories(const QString &dir)
{
    QStringList names;
    const QByteArray native = NativeName(dir);
    // Through a descriptor, so a folder of any depth is listed.
    const int held = OpenFolderPath(std::string(native.constData(), std::size_t(native.size())));
    // Opens the folder a second time, for reading, since listing entries needs a descriptor open
    // for that; the first one merely serves to reach it.
    const int fd = held < 0 ? -1 : ::openat(held, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (held >= 0)
        ::close(held);
    DIR *d = fd < 0 ? nullptr : ::fdopendir(fd);
    // If fdopendir succeeds, the stream owns the descriptor and closedir closes it. If it fails,
    // the descriptor must be closed here.
    if (!d) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            // A file system that does not name its entries' kinds: the kind
            // comes from what the system knows already, so a hung file system
            // mounted on the entry is not asked.
            struct statx st;
            isDir = ::statx(::dirfd(d), e->d_name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_TYPE, &st) == 0
                && S_ISDIR(st.stx_mode);
        }
        if (isDir)
            names << NameText(name);
    }
    ::closedir(d);
    // Names that differ only in case compare as equal at first, so a second, exact comparison puts
    // "Docs" before "docs" and the order does not depend on how the folder was read.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// Queries for the present drives are started before the first wait, and they share one deadline:
// three hung drives with a timeout of 500 ms cost about 500 ms together, not 1500. Letters without
// a drive keep kInvalidDrive.
tcDisc::tcDisc(int timeoutMs)
{
    m_attachment.fill(kInvalidDrive);
    RefreshDrives();
    const DriveSlots &drives = RunDrives();
    std::shared_ptr<PendingQuery> queries[26];
    for (QChar letter : drives.letters())
        queries[letterIndex(letter)] = startQuery(drives.mountPoint(letter));
    const auto deadline = deadlineAfter(timeoutMs);
    for (QChar letter : drives.letters())
        m_attachment[letterIndex(letter)] = awaitQuery(queries[letterIndex(letter)], deadline);
}

// Read from the current slots, so it follows a later refresh, whereas DriveAttachment returns what
// was found at construction.
int tcDisc::DriveKind(QChar letter) const
{
    return RunDrives().kind(letter);
}

int tcDisc::DriveAttachment(QChar letter) const
{
    const int i = letterIndex(letter);
    return i < 0 ? kInvalidDrive : m_attachment[i];
}

namespace {

// The file system a folder of any depth lies on.
bool folderDevice(const QString &path, dev_t &device)
{
    const QByteArray native = NativeName(path);
    const int fd
        = native.isEmpty() ? -1 : OpenFolderPath(std::string(native.constData(), std::size_t(native.size())));
    if (fd < 0)
        return false;
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (ok)
        device = st.st_dev;
    return ok;
}

} // namespace

// Returns true when the table was read again. If a stick was mounted on "/mnt/usb" after the last
// reading, the slots still give that folder to "/", but the device numbers differ and so the
// drives are refreshed. A folder that cannot be opened leaves the slots as they are.
bool RefreshDrivesFor(const QString &folder)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    dev_t own = 0;
    if (!folderDevice(clean, own))
        return false;
    // The drive the slots give the folder is the one it lies on, unless a
    // file system has been mounted on the way since they were read.
    const QChar letter = RunDrives().driveOf(clean);
    dev_t drive = 0;
    if (!letter.isNull() && folderDevice(RunDrives().mountPoint(letter), drive) && drive == own)
        return false;
    RefreshDrives();
    return true;
}

} // namespace platform
