#pragma once

// What a test watches of a file beyond its bytes: whether it is still the
// same file with the same time and links, and the immutable flag with which
// a test makes a file that even the super-user cannot write.

#include "platform/Names.h"

#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

struct FileState {
    ino_t ino = 0;
    long long mtimeNs = 0;
    nlink_t links = 0;
    bool operator==(const FileState &o) const
    {
        return ino == o.ino && mtimeNs == o.mtimeNs && links == o.links;
    }
};

// The file the path names (through links); all zero when there is none.
inline FileState stateOf(const QString &path)
{
    struct stat st { };
    if (::stat(platform::NativeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, st.st_nlink};
}

// Sets or clears the immutable flag; false where the file system or the
// privileges do not allow it.
inline bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(platform::NativeName(path).constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    const bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
        && ::ioctl(fd, FS_IOC_SETFLAGS, &(flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL))
            == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}
