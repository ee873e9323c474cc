#include "platform/FolderWalk.h"

#include "platform/Drives.h"
#include "platform/FolderHandle.h"
#include "platform/Names.h"
#include "platform/System.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

namespace platform {

std::size_t FolderChain::heldLevels = 64;

namespace {

constexpr int kPathFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// How often a walk looks whether a mount came or went.
constexpr long long kTableLookMs = 5;

struct FolderId {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool mountRoot = false;
};

// Device, inode and the mount's root never change for a folder the system
// holds: they come from what it knows already, without asking the file
// system (a hung network or FUSE mount would not answer).
bool identityOf(int fd, FolderId &id)
{
    struct statx stx;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_INO, &stx) != 0)
        return false;
    id.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    id.inode = stx.stx_ino;
    id.mountRoot
        = (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    return true;
}

// The pseudo file systems the kernel can name by their magic number, for a
// mount the table read at the start of the walk does not know yet. devtmpfs
// reports itself as tmpfs, so only the table tells it apart.
bool pseudoByMagic(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case HUGETLBFS_MAGIC:
    case BINFMTFS_MAGIC:
    case AUTOFS_SUPER_MAGIC:
    case EFIVARFS_MAGIC:
    case NSFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case 0x19800202: // mqueue
    case 0x62656570: // configfs
    case 0x65735543: // fusectl
        return true;
    default:
        return false;
    }
}

bool nameTooLong(const std::string &path)
{
    return path.size() >= PATH_MAX;
}

// Opens a folder path of any length: a path the system refuses as too long
// is opened one part at a time, each relative to the one before.
int openFolderPath(const std::string &path)
{
    const std::string whole = path.empty() ? std::string(".") : path;
    if (!nameTooLong(whole))
        return ::open(whole.c_str(), kPathFlags);
    int fd = ::open(whole[0] == '/' ? "/" : ".", kPathFlags);
    std::size_t pos = 0;
    while (fd >= 0 && pos < whole.size()) {
        const std::size_t end = std::min(whole.find('/', pos), whole.size());
        if (end > pos) {
            const std::string part = whole.substr(pos, end - pos);
            const int next = ::openat(fd, part.c_str(), kPathFlags);
            ::close(fd);
            fd = next;
        }
        pos = end + 1;
    }
    return fd;
}

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The path of a held folder as the system names it (absolute, free of
// links), from what it knows already; empty when it is longer than it tells.
std::string heldFolderPath(int fd)
{
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string path(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link.c_str(), path.data(), path.size());
    if (n <= 0 || std::size_t(n) >= path.size() || path[0] != '/')
        return {};
    path.resize(std::size_t(n));
    return path;
}

} // namespace

int OpenFolderPath(const std::string &path)
{
    return openFolderPath(path);
}

PathPlace::PathPlace(const std::string &path)
    : m_folder(AT_FDCWD)
{
    if (path.empty()) {
        m_ok = false;
        return;
    }
    if (!nameTooLong(path)) {
        m_name = path;
        return;
    }
    const std::string trimmed = withoutTrailingSlash(path);
    const std::size_t slash = trimmed.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
    m_name = trimmed.substr(slash == std::string::npos ? 0 : slash + 1);
    m_folder = openFolderPath(parent);
    m_owned = true;
    m_ok = m_folder >= 0 && !m_name.empty() && !nameTooLong(m_name);
}

PathPlace::~PathPlace()
{
    if (m_owned && m_folder >= 0)
        ::close(m_folder);
}

MountPoints MountPoints::read()
{
    MountPoints points;
    for (const MountEntry &m : RunMountTable()) {
        if (!m.mountPoint.startsWith(QLatin1Char('/')))
            continue;
        const QByteArray key = NativeName(QDir::cleanPath(m.mountPoint));
        std::string point(key.constData(), std::size_t(key.size()));
        if (point != "/")
            points.m_parents.insert(point.substr(0, point.rfind('/')));
        points.m_mounts[point] = Mount {point, IsPseudoFileSystem(m.fsType)};
        points.m_longest = std::max(points.m_longest, std::size_t(key.size()));
    }
    return points;
}

const MountPoints::Mount *MountPoints::at(const std::string &path) const
{
    // Deep in a tree the path is longer than any mount point.
    if (m_mounts.empty() || path.size() > m_longest)
        return nullptr;
    const auto it = m_mounts.find(path.empty() ? std::string("/") : path);
    return it == m_mounts.end() ? nullptr : &it->second;
}

const MountPoints::Mount *MountPoints::at(std::string_view folder, std::string_view name) const
{
    if (m_mounts.empty() || folder.size() + 1 + name.size() > m_longest)
        return nullptr;
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    path += '/';
    path.append(name);
    return at(path);
}

bool MountPoints::holdsMountPoints(const std::string &folder) const
{
    return folder.size() < m_longest && m_parents.count(folder) > 0;
}

const MountPoints::Mount *MountPoints::holding(const std::string &path) const
{
    std::string prefix = withoutTrailingSlash(path);
    for (;;) {
        if (const Mount *m = at(prefix))
            return m;
        const std::size_t slash = prefix.rfind('/');
        if (slash == std::string::npos || prefix.size() <= 1)
            return nullptr;
        prefix.resize(slash == 0 ? 1 : slash);
    }
}

FolderChain::FolderChain(WalkScope scope)
    : m_scope(scope)
    , m_keepWaiting([] {
        ProcessMessages();
        return true;
    })
{
}

FolderChain::~FolderChain()
{
    closeAll();
    if (m_tableWatch >= 0)
        ::close(m_tableWatch);
}

void FolderChain::closeAll()
{
    for (Level &l : m_levels)
        if (l.fd >= 0)
            ::close(l.fd);
    m_levels.clear();
    m_rootAncestors.clear();
    m_key.clear();
}

void FolderChain::followMountTable()
{
    if (m_tableWatch < 0)
        return;
    // A look every few milliseconds is enough: a mount that came later is
    // still found by its device, and asked before it is entered.
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    if (ms - m_tableLookMs < kTableLookMs && m_tableLookMs != 0)
        return;
    m_tableLookMs = ms;
    // The system marks its mount table when a mount comes or goes.
    struct pollfd watch = {m_tableWatch, POLLPRI, 0};
    if (::poll(&watch, 1, 0) <= 0 || !(watch.revents & (POLLPRI | POLLERR)))
        return;
    m_mounts = std::make_shared<const MountPoints>(MountPoints::read());
    ++m_mountsReading;
    m_answers.clear();
}

bool FolderChain::answers(const std::string &mountPoint)
{
    const std::string point = mountPoint.empty() ? std::string("/") : mountPoint;
    const auto known = m_answers.find(point);
    if (known != m_answers.end())
        return known->second;
    const bool answered = AwaitAttachment(point, kDriveQueryTimeoutMs, m_keepWaiting) == kDriveAttached;
    m_answers.emplace(point, answered);
    return answered;
}

bool FolderChain::mayExamine(std::string_view name)
{
    if (m_levels.empty() || !m_mounts)
        return true;
    Level &here = m_levels.back();
    if (here.mountsReading != m_mountsReading) {
        here.holdsMounts = m_mounts->holdsMountPoints(m_key);
        here.mountsReading = m_mountsReading;
    }
    if (!here.holdsMounts)
        return true;
    // The kernel's own file systems answer; asking an automount point would
    // mount it.
    const MountPoints::Mount *mount = m_mounts->at(m_key, name);
    return !mount || mount->pseudo || answers(mount->point);
}

int FolderChain::fd() const
{
    return m_levels.empty() ? -1 : m_levels.back().fd;
}

bool FolderChain::openRoot(const std::string &path)
{
    closeAll();
    return holdRoot(openFolderPath(path), path);
}

bool FolderChain::openRootAt(int parentFd, const std::string &name, const std::string &path)
{
    closeAll();
    if (parentFd < 0 || name.empty())
        return false;
    return holdRoot(::openat(parentFd, name.c_str(), kPathFlags | O_NOFOLLOW), path);
}

bool FolderChain::holdRoot(int fd, const std::string &path)
{
    if (fd < 0)
        return false;
    // Watched from before the table is read, so no change slips between.
    if (m_tableWatch < 0)
        m_tableWatch = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    m_mounts = std::make_shared<const MountPoints>(MountPoints::read());
    ++m_mountsReading;
    m_answers.clear();
    FolderId id;
    if (!identityOf(fd, id)) {
        ::close(fd);
        return false;
    }
    // The mount table names folders by their real path.
    m_key = heldFolderPath(fd);
    if (m_key.empty())
        m_key = withoutTrailingSlash(path);
    if (m_key == "/")
        m_key.clear();
    const std::string rootPath = m_key.empty() ? std::string("/") : m_key;
    const MountPoints::Mount *holder = m_mounts->holding(rootPath);
    // Nothing on the root's file system is asked before it has answered.
    bool held = !(holder && holder->pseudo) && answers(holder ? holder->point : std::string("/"));
    if (held && id.mountRoot && (!holder || holder->point != rootPath))
        held = answers(rootPath);
    if (!held || pseudoByMagic(fd)) {
        ::close(fd);
        m_key.clear();
        return false;
    }
    m_levels.push_back(Level {fd, id.device, id.inode, std::string(), 0});
    noteRootAncestors(fd);
    return true;
}

void FolderChain::noteRootAncestors(int rootFd)
{
    m_rootAncestors.clear();
    FolderId below;
    if (!identityOf(rootFd, below))
        return;
    // ".." of a mount's root leads to the folder it is mounted on; "/" is its
    // own parent.
    int fd = ::openat(rootFd, "..", kPathFlags);
    FolderId id;
    while (fd >= 0 && identityOf(fd, id) && !(id.device == below.device && id.inode == below.inode)) {
        m_rootAncestors.emplace_back(id.device, id.inode);
        below = id;
        const int up = ::openat(fd, "..", kPathFlags);
        ::close(fd);
        fd = up;
    }
    if (fd >= 0)
        ::close(fd);
}

bool FolderChain::repeatsAFolderAbove(const Identity &id) const
{
    for (const Level &l : m_levels)
        if (l.device == id.first && l.inode == id.second)
            return true;
    return std::find(m_rootAncestors.begin(), m_rootAncestors.end(), id) != m_rootAncestors.end();
}

bool FolderChain::enter(std::string_view name)
{
    if (m_levels.empty() || m_levels.back().fd < 0 || name.empty())
        return false;
    followMountTable();
    const std::string sub(name);
    const std::size_t keyLength = m_key.size();
    m_key += '/';
    m_key += sub;
    const auto refuse = [&](int fd) {
        if (fd >= 0)
            ::close(fd);
        m_key.resize(keyLength);
        return false;
    };
    // A mount point the table knows is decided before anything on it is
    // touched: even opening it may wait for a file system that hangs.
    const MountPoints::Mount *mount = m_mounts->at(m_key);
    if (mount && (mount->pseudo || m_scope == WalkScope::OneFileSystem || !answers(m_key)))
        return refuse(-1);
    if (gFolderWalkHook)
        gFolderWalkHook(NameText(QByteArray(sub.data(), qsizetype(sub.size()))));
    const int fd = ::openat(m_levels.back().fd, sub.c_str(), kPathFlags | O_NOFOLLOW);
    FolderId id;
    if (fd < 0 || !identityOf(fd, id) || repeatsAFolderAbove({id.device, id.inode}))
        return refuse(fd);
    // A mount the table did not know when it was read.
    const bool mountRoot = id.mountRoot || id.device != m_levels.back().device;
    if (mountRoot
        && (m_scope == WalkScope::OneFileSystem || (!mount && !answers(m_key)) || pseudoByMagic(fd)))
        return refuse(fd);
    m_levels.push_back(Level {fd, id.device, id.inode, sub, keyLength});
    // The root always stays open, so a lost level can be found again from it.
    const std::size_t held = std::max<std::size_t>(heldLevels, 2);
    if (m_levels.size() > held) {
        Level &parent = m_levels[m_levels.size() - 2];
        ::close(parent.fd);
        parent.fd = -1;
    }
    return true;
}

bool FolderChain::leave()
{
    if (m_levels.size() <= 1)
        return false;
    Level child = std::move(m_levels.back());
    m_levels.pop_back();
    m_key.resize(child.keyLength);
    const bool held = m_levels.back().fd >= 0 || reopen(m_levels.size() - 1, child.fd);
    if (child.fd >= 0)
        ::close(child.fd);
    return held;
}

bool FolderChain::reopen(std::size_t index, int childFd)
{
    Level &level = m_levels[index];
    const auto isLevel = [](int fd, const Level &l) {
        FolderId id;
        return fd >= 0 && identityOf(fd, id) && id.device == l.device && id.inode == l.inode;
    };
    if (childFd >= 0) {
        const int fd = ::openat(childFd, "..", kPathFlags);
        if (isLevel(fd, level)) {
            level.fd = fd;
            return true;
        }
        if (fd >= 0)
            ::close(fd);
    }
    // The child was moved away: come down again from the nearest open level,
    // each folder by its name and checked to be the one left before.
    std::size_t from = index;
    while (from > 0 && m_levels[from - 1].fd < 0)
        --from;
    if (from == 0)
        return false;
    int fd = m_levels[from - 1].fd;
    for (std::size_t j = from; j <= index; ++j) {
        const int next = ::openat(fd, m_levels[j].name.c_str(), kPathFlags | O_NOFOLLOW);
        if (j > from)
            ::close(fd);
        if (!isLevel(next, m_levels[j])) {
            if (next >= 0)
                ::close(next);
            return false;
        }
        fd = next;
    }
    level.fd = fd;
    return true;
}

} // namespace platform
