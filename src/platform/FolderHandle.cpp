#include "platform/FolderHandle.h"

#include "platform/Attributes.h"
#include "platform/FolderWalk.h"
#include "platform/Names.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

FolderWalkHook gFolderWalkHook = nullptr;

namespace {

constexpr const char *kDosAttrName = "user.DOSATTRIB";
constexpr unsigned kStoredBits = faSysFile | faArchive;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

void callHook(const QString &name)
{
    if (gFolderWalkHook)
        gFolderWalkHook(name);
}

bool statAt(int dirFd, const QByteArray &name, struct stat &st)
{
    return dirFd >= 0 && !name.isEmpty() && ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The entry seen through the held folder's descriptor: the calls that take
// only a path (the extended attributes) reach the very same entry this way.
QByteArray heldPath(int dirFd, const QByteArray &name)
{
    return "/proc/self/fd/" + QByteArray::number(dirFd) + '/' + name;
}

// The user.DOSATTRIB part of FileSetAttr; false when the file system refuses
// the marks (a link, a file system without user attributes).
bool setStoredBits(int dirFd, const QByteArray &name, unsigned attr)
{
    const QByteArray path = heldPath(dirFd, name);
    const unsigned stored = attr & kStoredBits;
    if (stored == StoredDosAttr(NameText(path)))
        return true;
    if (stored == 0)
        return ::lremovexattr(path.constData(), kDosAttrName) == 0 || errno == ENODATA;
    const QByteArray value = "0x" + QByteArray::number(stored, 16);
    return ::lsetxattr(path.constData(), kDosAttrName, value.constData(), size_t(value.size()), 0) == 0;
}

} // namespace

FolderHandle::~FolderHandle()
{
    close();
}

FolderHandle::FolderHandle(FolderHandle &&other) noexcept
    : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

FolderHandle &FolderHandle::operator=(FolderHandle &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void FolderHandle::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

FolderHandle FolderHandle::open(const QString &path)
{
    const QByteArray native = NativeName(path);
    if (native.isEmpty())
        return FolderHandle();
    return FolderHandle(OpenFolderPath(std::string(native.constData(), std::size_t(native.size()))));
}

std::optional<unsigned long long> FolderHandle::device() const
{
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return std::nullopt;
    return static_cast<unsigned long long>(st.st_dev);
}

bool FolderHandle::isMountBoundary(unsigned long long device) const
{
    struct statx stx;
    if (m_fd < 0 || ::statx(m_fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &stx) != 0)
        return true; // what cannot be examined is not entered
    if (makedev(stx.stx_dev_major, stx.stx_dev_minor) != device)
        return true;
    return (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

bool SetEntryAttrAt(int folderFd, const QString &name, unsigned attr)
{
    const QByteArray native = NativeName(name);
    struct stat st;
    if (!statAt(folderFd, native, st))
        return false;
    callHook(name);
    if (S_ISLNK(st.st_mode))
        return setStoredBits(folderFd, native, attr);
    const mode_t before = st.st_mode & 07777;
    mode_t mode = before;
    if (attr & faReadOnly)
        mode &= ~kWriteBits;
    else if ((mode & kWriteBits) == 0)
        mode |= S_IWUSR;
    // Should the entry have become a link meanwhile, this refuses it rather
    // than change what it points to.
    const auto setMode = [&] {
        return mode == before || ::fchmodat(folderFd, native.constData(), mode, AT_SYMLINK_NOFOLLOW) == 0;
    };
    // The owner may write the marks only while the file lets him write.
    if (mode & S_IWUSR)
        return setMode() && setStoredBits(folderFd, native, attr);
    const bool marksSet = setStoredBits(folderFd, native, attr);
    return setMode() && marksSet;
}

bool EraseEntryAt(int folderFd, const QString &name)
{
    const QByteArray native = NativeName(name);
    struct stat st;
    if (!statAt(folderFd, native, st) || S_ISDIR(st.st_mode))
        return false;
    // unlink alone would not care; the old delete refused a read-only file.
    if (!S_ISLNK(st.st_mode) && (st.st_mode & kWriteBits) == 0)
        return false;
    return ::unlinkat(folderFd, native.constData(), 0) == 0;
}

bool RemoveSubAt(int folderFd, const QString &name)
{
    const QByteArray native = NativeName(name);
    struct stat st;
    if (!statAt(folderFd, native, st) || !S_ISDIR(st.st_mode))
        return false;
    return ::unlinkat(folderFd, native.constData(), AT_REMOVEDIR) == 0;
}

bool FolderHandle::setEntryAttr(const QString &name, unsigned attr) const
{
    return SetEntryAttrAt(m_fd, name, attr);
}

bool FolderHandle::eraseEntry(const QString &name) const
{
    return EraseEntryAt(m_fd, name);
}

bool FolderHandle::removeSub(const QString &name) const
{
    return RemoveSubAt(m_fd, name);
}

FolderPlace PlaceOf(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    if (trimmed == QLatin1String("/"))
        return {FolderHandle::open(trimmed), QStringLiteral(".")};
    const int slash = trimmed.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash < 0 ? QStringLiteral(".")
        : slash == 0                 ? QStringLiteral("/")
                                     : trimmed.left(slash);
    return {FolderHandle::open(parent), trimmed.mid(slash + 1)};
}

struct FolderEntries::Impl {
    DIR *dir = nullptr;

    ~Impl()
    {
        if (dir)
            ::closedir(dir);
    }
};

FolderEntries::FolderEntries(const FolderHandle &folder)
    : d(std::make_unique<Impl>())
{
    if (folder.m_fd < 0)
        return;
    // "." of the held folder is that folder itself, not whatever its name now means.
    const int fd = ::openat(folder.m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    d->dir = ::fdopendir(fd);
    if (!d->dir)
        ::close(fd);
}

FolderEntries::~FolderEntries() = default;

bool FolderEntries::next(FolderEntry &entry)
{
    if (!d->dir)
        return false;
    while (const dirent *e = ::readdir(d->dir)) {
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            // The kind from what the system knows: a hung mount on the entry is not asked.
            struct statx st;
            if (::statx(::dirfd(d->dir), n, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_TYPE, &st) != 0)
                continue;
            type = S_ISDIR(st.stx_mode) ? DT_DIR : DT_REG;
        }
        entry.name = NameText(n);
        entry.isDirectory = type == DT_DIR;
        return true;
    }
    return false;
}

} // namespace platform
