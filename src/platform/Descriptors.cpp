#include "platform/Descriptors.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

long long ReadAt(int fd, void *buffer, std::size_t size, std::int64_t offset)
{
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, size, off_t(offset));
        if (n >= 0 || errno != EINTR)
            return n;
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
