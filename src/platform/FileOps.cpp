#include "platform/FileOps.h"
#include "platform/Names.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {
namespace {

bool lstatOf(const QString &path, struct stat &st)
{
    const QByteArray native = NativeName(path);
    return !native.isEmpty() && ::lstat(native.constData(), &st) == 0;
}

bool hasNoWriteBit(const struct stat &st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

bool FileErase(const QString &path)
{
    struct stat st;
    if (!lstatOf(path, st) || S_ISDIR(st.st_mode))
        return false;
    // unlink alone would not care; the old delete refused a read-only file.
    if (!S_ISLNK(st.st_mode) && hasNoWriteBit(st))
        return false;
    return ::unlink(NativeName(path).constData()) == 0;
}

bool DirRemove(const QString &path)
{
    struct stat st;
    if (!lstatOf(path, st) || !S_ISDIR(st.st_mode))
        return false;
    return ::rmdir(NativeName(path).constData()) == 0;
}

std::optional<EntryId> EntryIdOf(const QString &path)
{
    struct stat st;
    if (!lstatOf(path, st))
        return std::nullopt;
    return EntryId {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

bool IsRealDirectory(const QString &path)
{
    struct stat st;
    return lstatOf(path, st) && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const QString &path)
{
    struct stat st;
    return lstatOf(path, st) && S_ISREG(st.st_mode);
}

bool IsSymLink(const QString &path)
{
    struct stat st;
    return lstatOf(path, st) && S_ISLNK(st.st_mode);
}

std::optional<long long> EntrySize(const QString &path)
{
    struct stat st;
    if (!lstatOf(path, st))
        return std::nullopt;
    return static_cast<long long>(st.st_size);
}

bool IsMountBoundary(const QString &dir, unsigned long long device)
{
    const QByteArray native = NativeName(dir);
    struct statx stx;
    if (native.isEmpty()
        || ::statx(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &stx) != 0)
        return true; // what cannot be examined is not entered
    if (makedev(stx.stx_dev_major, stx.stx_dev_minor) != device)
        return true;
    return (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

} // namespace platform
