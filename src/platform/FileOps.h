#pragma once

#include <QString>

#include <optional>

namespace platform {

// Erases a file. A symbolic link is removed as a link, never its target. Like
// the old delete it refuses a read-only file and a directory. True on success.
bool FileErase(const QString &path);

// Removes an empty directory; a symbolic link to one is not removed this way.
bool DirRemove(const QString &path);

// The identity of an entry itself (a link is not followed): its file system
// and its inode. Two paths with one identity name the same entry.
struct EntryId {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const EntryId &o) const { return device == o.device && inode == o.inode; }
    bool operator!=(const EntryId &o) const { return !(*this == o); }
};
std::optional<EntryId> EntryIdOf(const QString &path);

// True when the path itself is a directory (a link to one is not).
bool IsRealDirectory(const QString &path);

// True when the path itself is a regular file (a link to one is not).
bool IsRegularFile(const QString &path);

// True when the path is a symbolic link (whether its target exists or not).
bool IsSymLink(const QString &path);

// The size of the entry itself, or nothing when it does not exist.
std::optional<long long> EntrySize(const QString &path);

// True when the directory is the root of a mount, or lies on another file
// system than `device`: a walk that must stay on its own file system stops
// there. A bind mount of the same file system counts as a mount too.
bool IsMountBoundary(const QString &dir, unsigned long long device);

} // namespace platform
