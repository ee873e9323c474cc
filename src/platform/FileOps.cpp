/*
 * Answers questions about a path's own entry and removes files or empty folders, never following a
 * link in the last name. A path becomes native bytes, then a PathPlace of folder and name, so a
 * check and the removal after it use the same place. Nothing is kept between calls; failure gives
 * false or an empty optional, but IsMountBoundary answers true.
 */
#include "platform/FileOps.h"
#include "platform/FolderWalk.h"
#include "platform/Names.h"

#include <string>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {
namespace {

std::string nativeOf(const QString &path)
{
    const QByteArray native = NativeName(path);
    return std::string(native.constData(), std::size_t(native.size()));
}

bool lstatAt(const PathPlace &place, struct stat &st)
{
    // A place that could not be reached fails before the system call; st holds usable data only
    // after true.
    return place.ok() && ::fstatat(place.folder(), place.name(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Paths of any length: a long one is reached through its folder.
bool lstatOf(const QString &path, struct stat &st)
{
    return lstatAt(PathPlace(nativeOf(path)), st);
}

// Looks at the mode bits alone: 0444 counts as read-only, 0464 does not, because the group may
// write.
bool hasNoWriteBit(const struct stat &st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

bool FileErase(const QString &path)
{
    const PathPlace place(nativeOf(path));
    struct stat st;
    if (!lstatAt(place, st) || S_ISDIR(st.st_mode))
        return false;
    // unlink alone would not care; the old delete refused a read-only file.
    if (!S_ISLNK(st.st_mode) && hasNoWriteBit(st))
        return false;
    return ::unlinkat(place.folder(), place.name(), 0) == 0;
}

bool DirRemove(const QString &path)
{
    const PathPlace place(nativeOf(path));
    struct stat st;
    if (!lstatAt(place, st) || !S_ISDIR(st.st_mode))
        return false;
    // With AT_REMOVEDIR this acts as rmdir, so a folder that still has entries stays and the
    // result is false.
    return ::unlinkat(place.folder(), place.name(), AT_REMOVEDIR) == 0;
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
    // For a symbolic link this is the length of its target text: 7 for a link to "/home".replace
    // is not involved; the target's size is never read.
    return static_cast<long long>(st.st_size);
}

bool IsMountBoundary(const QString &dir, unsigned long long device)
{
    const PathPlace place(nativeOf(dir));
    struct statx stx;
    if (!place.ok()
        || ::statx(place.folder(), place.name(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &stx) != 0)
        return true; // what cannot be examined is not entered
    // statx gives the device in two halves; makedev joins them into the form of st_dev, which
    // EntryIdOf returns.
    if (makedev(stx.stx_dev_major, stx.stx_dev_minor) != device)
        return true;
    // The mask tells whether the kernel reports this attribute at all; where it does not, a bind
    // mount of the same device gives false.
    return (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

} // namespace platform
