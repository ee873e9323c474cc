#include "platform/Descriptors.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

long long ReadAt(int fd, void *buffer, std::size_t size, std::int64_t offset)
{
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, size, off_t(offset));
        if (n >= 0)
            return n;
        if (errno == EAGAIN) {
            // A file system that heeds O_NONBLOCK for a regular file: wait
            // for its data after all.
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags < 0 || !(flags & O_NONBLOCK) || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
                return -1;
            continue;
        }
        if (errno != EINTR)
            return -1;
    }
}

int DuplicateDescriptor(int fd)
{
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

void CloseDescriptor(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

int CurrentFolderDescriptor()
{
    return AT_FDCWD;
}

} // namespace platform
