#include "platform/RegularFile.h"

#include "platform/Names.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

int Fail(int *error, int code)
{
    if (error)
        *error = code;
    return -1;
}

// The descriptor of a fresh open when it is a regular file, made blocking
// unless asked not to.
int KeepIfRegular(int fd, int *error, bool makeBlocking)
{
    if (fd < 0)
        return Fail(error, errno);
    struct stat st { };
    int code = 0;
    if (::fstat(fd, &st) != 0)
        code = errno;
    else if (!S_ISREG(st.st_mode))
        code = ENOTREGULAR;
    else if (makeBlocking) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            code = errno;
    }
    if (code != 0) {
        ::close(fd);
        return Fail(error, code);
    }
    if (error)
        *error = 0;
    return fd;
}

int OpenFlags(LinkMode links)
{
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == LinkMode::NoFollow)
        flags |= O_NOFOLLOW;
    return flags;
}

int OpenAt(int dirFd, const char *name, LinkMode links, int *error, bool makeBlocking)
{
    if (!name || !*name)
        return Fail(error, ENOENT);
    int fd;
    do
        fd = ::openat(dirFd, name, OpenFlags(links));
    while (fd < 0 && errno == EINTR);
    return KeepIfRegular(fd, error, makeBlocking);
}

} // namespace

int OpenRegularFile(const QByteArray &nativePath, LinkMode links, int *error)
{
    if (nativePath.contains('\0'))
        return Fail(error, ENOENT);
    return OpenAt(AT_FDCWD, nativePath.constData(), links, error, true);
}

int OpenRegularFileAt(int dirFd, const char *name, LinkMode links, int *error)
{
    return OpenAt(dirFd, name, links, error, true);
}

bool OpenRegularFile(QFile &file, const QString &path, LinkMode links, int *error)
{
    file.close();
    const int fd = OpenRegularFile(NativeName(path), links, error);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = EIO;
        return false;
    }
    return true;
}

int OpenRegularFileToReadAt(int dirFd, const char *name)
{
    return OpenAt(dirFd, name, LinkMode::Follow, nullptr, false);
}

} // namespace platform
