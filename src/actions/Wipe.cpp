#include "actions/Wipe.h"

#include "platform/NamedFiles.h"
#include "platform/Names.h"
#include "platform/System.h"

#include <QFile>
#include <QRandomGenerator>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace actions {
namespace {

constexpr int kPasses = 3;
constexpr long long kBlockSize = 4096;
using Block = std::array<unsigned char, kBlockSize>;

// Closes the file on every way out.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool fail(QString *error, const QString &path, const char *what, int err)
{
    // The message names the file on its one line, as the list shows it.
    if (error)
        *error = platform::LineName(path) + QStringLiteral(": ") + QString::fromLatin1(what)
            + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(err)) + QLatin1Char(')');
    return false;
}

void FillRandomBlock(QRandomGenerator &random, Block &block)
{
    for (unsigned char &b : block)
        b = static_cast<unsigned char>(random.bounded(256));
}

bool writeAll(int fd, const unsigned char *data, long long n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, data, size_t(n));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= w;
    }
    return true;
}

bool writePass(int fd, long long size, const Block &block)
{
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    for (long long remaining = size; remaining > 0;) {
        const long long n = remaining > kBlockSize ? kBlockSize : remaining;
        if (!writeAll(fd, block.data(), n))
            return false;
        remaining -= n;
    }
    // Each pass reaches the disk before the next one replaces it.
    return ::fdatasync(fd) == 0 || errno == EINVAL;
}

} // namespace

bool WipeFile(const QString &path, QString *error)
{
    QRandomGenerator random(platform::MsCount());
    const QByteArray native = platform::NativeName(path);
    struct stat before;
    if (native.isEmpty() || ::lstat(native.constData(), &before) != 0)
        return fail(error, path, "cannot open", errno ? errno : ENOENT);
    if (!S_ISREG(before.st_mode))
        return fail(error, path, "not a regular file", EINVAL);
    if ((before.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return fail(error, path, "read-only", EACCES);

    Fd file;
    file.fd = ::open(native.constData(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0)
        return fail(error, path, "cannot open", errno);
    struct stat st;
    // The entry may have been replaced between the look and the open.
    if (::fstat(file.fd, &st) != 0 || st.st_dev != before.st_dev || st.st_ino != before.st_ino
        || !S_ISREG(st.st_mode))
        return fail(error, path, "not a regular file", EINVAL);
    // Nobody else reads or writes it meanwhile (as far as others take the lock).
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
        return fail(error, path, "locked", errno);

    Block block;
    for (int pass = 1; pass <= kPasses; ++pass) {
        FillRandomBlock(random, block);
        if (!writePass(file.fd, st.st_size, block))
            return fail(error, path, "write error", errno);
    }
    return true;
}

} // namespace actions
