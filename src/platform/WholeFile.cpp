#include "platform/WholeFile.h"

#include "platform/RegularFile.h"

#include <QList>

#include <cerrno>
#include <climits>
#include <new>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

FileWriteSteps &steps()
{
    static FileWriteSteps instance;
    return instance;
}

ssize_t writeStep(int fd, const char *data, size_t size)
{
    if (steps().write)
        return steps().write(fd, data, size);
    return ::write(fd, data, size);
}

int syncStep(int fd)
{
    if (steps().sync)
        return steps().sync(fd);
    return ::fsync(fd);
}

bool fail(int *error, int code)
{
    if (error)
        *error = code;
    return false;
}

// The last component of a path.
QByteArray baseOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

bool writeAll(int fd, const QByteArray &bytes, int *error)
{
    const char *p = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = writeStep(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(error, errno);
        if (n == 0)
            return fail(error, ENOSPC);
        p += n;
        left -= size_t(n);
    }
    return true;
}

bool allDigits(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The process a temporary file is named for no longer runs (one of another
// user still answers, with EPERM).
bool processGone(const QByteArray &pid)
{
    bool ok = false;
    const long number = pid.toLong(&ok);
    if (!ok || number <= 0 || pid_t(number) != number || pid_t(number) == ::getpid())
        return false;
    return ::kill(pid_t(number), 0) != 0 && errno == ESRCH;
}

// A write that was killed before its rename leaves its temporary file beside
// the target (".name.<pid>.<n>.tmp", see createTemporary); the next write of
// the same file removes those of processes that are gone, so they neither
// pile up nor keep the room a full disk needs.
void removeLeftTemporaries(const QByteArray &target)
{
    const QByteArray prefix = '.' + baseOf(target) + '.';
    DIR *dir = ::opendir(FolderOfPath(target).constData());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix) || !name.endsWith(".tmp"))
            continue;
        const QList<QByteArray> parts = name.mid(prefix.size(), name.size() - prefix.size() - 4).split('.');
        if (parts.size() != 2 || !allDigits(parts[0]) || !allDigits(parts[1]) || !processGone(parts[0]))
            continue;
        struct stat st { };
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// A new file beside the target that nobody else can have opened; created with
// 0666 so the umask decides, as for any new file.
int createTemporary(const QByteArray &target, QByteArray *name, int *error)
{
    const QByteArray stem
        = FolderOfPath(target) + "/." + baseOf(target) + '.' + QByteArray::number(::getpid());
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = stem + '.' + QByteArray::number(++counter) + ".tmp";
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST && errno != EINTR) {
            fail(error, errno);
            return -1;
        }
    }
    fail(error, EEXIST);
    return -1;
}

// Makes the rename itself durable; a folder that cannot be synced (some file
// systems refuse) has the file already in place.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Fills the temporary open at fd with the bytes, syncs and closes it and
// renames it onto the path; on failure the temporary is removed.
bool renameFilledTemporary(
    int fd, const QByteArray &temporary, const QByteArray &path, const QByteArray &bytes, int *error)
{
    bool ok = writeAll(fd, bytes, error);
    if (ok && syncStep(fd) != 0)
        ok = fail(error, errno);
    if (::close(fd) != 0 && ok)
        ok = fail(error, errno);
    if (ok && ::rename(temporary.constData(), path.constData()) != 0)
        ok = fail(error, errno);
    if (!ok) {
        ::unlink(temporary.constData());
        return false;
    }
    syncFolder(FolderOfPath(path));
    if (error)
        *error = 0;
    return true;
}

// The path itself, not a link there, is a regular file of exactly these bytes.
bool holdsExactly(const QByteArray &nativePath, const QByteArray &bytes)
{
    const int fd = OpenRegularFile(nativePath, LinkMode::NoFollow);
    if (fd < 0)
        return false;
    struct stat st { };
    bool same = ::fstat(fd, &st) == 0 && st.st_size == bytes.size();
    QByteArray held;
    if (same) {
        held.resize(bytes.size() + 1);
        qsizetype got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, held.data() + got, size_t(held.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
            if (got == held.size())
                break;
        }
        held.truncate(got);
        same = held == bytes;
    }
    ::close(fd);
    return same;
}

} // namespace

ReadResult ReadWholeFile(const QByteArray &nativePath, qint64 maxBytes, QByteArray *bytes)
{
    bytes->clear();
    int error = 0;
    const int fd = OpenRegularFile(nativePath, LinkMode::Follow, &error);
    if (fd < 0)
        return error == ENOENT ? ReadResult::Missing : ReadResult::CannotOpen;
    struct stat st { };
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return ReadResult::CannotOpen;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return ReadResult::TooLarge;
    }
    ReadResult result = ReadResult::Read;
    try {
        // The size is a hint only: the file may grow or shrink while it is read.
        bytes->reserve(qsizetype(st.st_size) + 1);
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = ReadResult::CannotOpen;
                break;
            }
            if (n == 0)
                break;
            if (bytes->size() + n > maxBytes) {
                result = ReadResult::TooLarge;
                break;
            }
            bytes->append(buffer, n);
        }
    } catch (const std::bad_alloc &) {
        result = ReadResult::TooLarge;
    }
    ::close(fd);
    if (result != ReadResult::Read)
        bytes->clear();
    return result;
}

QByteArray FolderOfPath(const QByteArray &nativePath)
{
    const qsizetype slash = nativePath.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : nativePath.left(slash);
}

QByteArray LinkTarget(const QByteArray &nativePath)
{
    QByteArray path = nativePath;
    // As the system does: a chain longer than this is a loop.
    for (int hop = 0; hop < 40; ++hop) {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
        if (n < 0 || size_t(n) >= sizeof buffer)
            return path;
        const QByteArray next(buffer, n);
        path = next.startsWith('/') ? next : FolderOfPath(path) + '/' + next;
    }
    return path;
}

bool ReplaceWholeFile(const QByteArray &nativePath, const QByteArray &bytes, int *error)
{
    if (nativePath.isEmpty() || nativePath.contains('\0'))
        return fail(error, ENOENT);
    const QByteArray target = LinkTarget(nativePath);
    removeLeftTemporaries(target);
    QByteArray temporary;
    const int fd = createTemporary(target, &temporary, error);
    if (fd < 0)
        return false;
    struct stat old { };
    if (::stat(target.constData(), &old) == 0) {
        // The replacement keeps the old file's owner and group where the
        // writer may set them, and else its group alone (a member of the
        // group may give a file to it, not to another owner); then its mode.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            [[maybe_unused]] const int grouped = ::fchown(fd, uid_t(-1), old.st_gid);
        }
        ::fchmod(fd, old.st_mode & 07777);
    }
    return renameFilledTemporary(fd, temporary, target, bytes, error);
}

bool ReplaceEntryWithFile(const QByteArray &nativePath, const QByteArray &bytes, int *error)
{
    if (nativePath.isEmpty() || nativePath.contains('\0') || nativePath.endsWith('/'))
        return fail(error, ENOENT);
    removeLeftTemporaries(nativePath);
    // A file of its own that holds the bytes already is left as it is.
    if (holdsExactly(nativePath, bytes)) {
        if (error)
            *error = 0;
        return true;
    }
    QByteArray temporary;
    const int fd = createTemporary(nativePath, &temporary, error);
    if (fd < 0)
        return false;
    // rename replaces a link itself, not the file it names.
    return renameFilledTemporary(fd, temporary, nativePath, bytes, error);
}

void SetFileWriteSteps(FileWriteSteps s)
{
    steps() = std::move(s);
}

} // namespace platform
