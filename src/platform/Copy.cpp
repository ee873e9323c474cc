#include "platform/Copy.h"

#include "platform/FolderWalk.h"
#include "platform/Names.h"
#include "platform/Process.h"
#include "platform/RegularFile.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {
namespace {

// C library error number -> return code, by the end of the operation that
// failed. Errors not listed are a general failure.
struct ErrnoRc {
    int err;
    unsigned source;
    unsigned target;
};

constexpr ErrnoRc kErrnoRc[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND, ERROR_PATH_NOT_FOUND},
    {ELOOP, ERROR_PATH_NOT_FOUND, ERROR_PATH_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
    {EROFS, ERROR_WRITE_PROTECT, ERROR_WRITE_PROTECT},
    {EEXIST, ERROR_FILE_EXISTS, ERROR_FILE_EXISTS},
    {ENOTEMPTY, ERROR_FILE_EXISTS, ERROR_FILE_EXISTS},
    {EISDIR, ERROR_DIRECTORY, ERROR_DIRECTORY},
    {EBUSY, ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION},
    {ETXTBSY, ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION},
    {ENOSPC, ERROR_DISK_FULL, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL, ERROR_DISK_FULL},
    {EFBIG, ERROR_DISK_FULL, ERROR_DISK_FULL},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE, ERROR_FILENAME_EXCED_RANGE},
    {EIO, ERROR_NOT_DOS_DISK, ERROR_NOT_DOS_DISK},
    {ENXIO, ERROR_NOT_DOS_DISK, ERROR_NOT_DOS_DISK},
    {ENODEV, ERROR_NOT_DOS_DISK, ERROR_NOT_DOS_DISK},
    {EINVAL, ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES, ERROR_TOO_MANY_OPEN_FILES},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY, ERROR_NOT_ENOUGH_MEMORY},
    {EXDEV, ERROR_NOT_SAME_DEVICE, ERROR_NOT_SAME_DEVICE},
    {EINTR, ERROR_INTERRUPT, ERROR_INTERRUPT},
};

constexpr size_t kBlock = 1 << 20;
constexpr int kTempTries = 100;

QByteArray native(const QString &path)
{
    return NativeName(path);
}

// A fresh name beside the target, in its folder; hidden, so file lists
// ignore it.
QByteArray tempNameBeside(const QByteArray &target)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = target.left(target.lastIndexOf('/') + 1) + ".qzcopy-";
    for (int i = 0; i < 10; ++i)
        name += kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
    return name;
}

// An open descriptor that is closed on every way out.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// The temporary file (in the folder of the target), removed unless it
// became the target.
struct TempPath {
    int folder = AT_FDCWD;
    QByteArray path;
    bool kept = false;
    ~TempPath()
    {
        if (!path.isEmpty() && !kept)
            ::unlinkat(folder, path.constData(), 0);
    }
};

bool writeAll(int out, const char *data, ssize_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(out, data, size_t(n));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = EIO;
            return false;
        }
        data += w;
        n -= w;
    }
    return true;
}

// Copies the rest of in to out; 0 or the return code of the failure.
unsigned copyContents(int in, int out, const std::atomic<bool> *cancel)
{
    bool kernelCopy = true;
    std::vector<char> buf;
    for (;;) {
        if (cancel && cancel->load())
            return ERROR_INTERRUPT;
        if (kernelCopy) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kBlock, 0);
            if (n > 0)
                continue;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP
                && errno != EBADF)
                return DosRcFromErrno(errno, ErrSide::Target);
            // No kernel copy here, or an end that some file systems report
            // early: plain reads decide.
            kernelCopy = false;
            buf.resize(kBlock);
        }
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return DosRcFromErrno(errno, ErrSide::Source);
        if (n == 0)
            return NO_ERROR;
        if (!writeAll(out, buf.data(), n))
            return DosRcFromErrno(errno, ErrSide::Target);
    }
}

bool noAttributesHere(int err)
{
    return err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS;
}

// The names of every extended attribute of fd, each ended by a zero byte;
// false with errno set when they cannot be listed.
bool attributeNames(int fd, std::vector<char> &names)
{
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size <= 0) {
            names.clear();
            return size == 0;
        }
        names.resize(size_t(size));
        const ssize_t n = ::flistxattr(fd, names.data(), names.size());
        if (n >= 0) {
            names.resize(size_t(n));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// One attribute's value; false with errno set (ENODATA when it went meanwhile).
bool attributeValue(int fd, const char *name, std::vector<char> &value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0)
            return false;
        value.resize(size_t(size));
        const ssize_t n = ::fgetxattr(fd, name, value.data(), value.size());
        if (n >= 0) {
            value.resize(size_t(n));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// Gives out every user.* extended attribute of in (the system and archive
// marks in user.DOSATTRIB among them). A file system that keeps no extended
// attributes, on either side, is no failure: there is nothing to carry, or
// nowhere to carry it. Any other refusal is, so nothing is lost unnoticed.
unsigned copyUserAttributes(int in, int out)
{
    std::vector<char> names;
    if (!attributeNames(in, names))
        return noAttributesHere(errno) ? NO_ERROR : ERROR_NEED_EAS_FOUND;
    std::vector<char> value;
    for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char *name = names.data() + at;
        if (std::strncmp(name, "user.", 5) != 0)
            continue;
        if (!attributeValue(in, name, value)) {
            if (errno == ENODATA)
                continue;
            return ERROR_NEED_EAS_FOUND;
        }
        if (::fsetxattr(out, name, value.data(), value.size(), 0) != 0)
            return noAttributesHere(errno) ? NO_ERROR : ERROR_NEED_EAS_FOUND;
    }
    return NO_ERROR;
}

// Creates the temporary file beside the target; 0 or the return code.
unsigned createTemp(const EntryAt &target, TempPath &temp, Fd &out)
{
    for (int i = 0; i < kTempTries; ++i) {
        const QByteArray name = tempNameBeside(target.name);
        out.fd = ::openat(target.folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out.fd >= 0) {
            temp.folder = target.folder;
            temp.path = name;
            return NO_ERROR;
        }
        if (errno != EEXIST)
            return DosRcFromErrno(errno, ErrSide::Target);
    }
    return ERROR_ACCESS_DENIED;
}

unsigned createTemp(const QByteArray &target, TempPath &temp, Fd &out)
{
    return createTemp(EntryAt {AT_FDCWD, target}, temp, out);
}

unsigned copyRegular(
    const EntryAt &source, const EntryAt &target, TempPath &temp, const std::atomic<bool> *cancel)
{
    Fd in;
    int err = 0;
    // A source swapped for a pipe or a device since it was looked at is
    // refused here and never waited for.
    in.fd = OpenRegularFileAt(source.folder, source.name.constData(), LinkMode::NoFollow, &err);
    if (in.fd < 0)
        return err == ENOTREGULAR ? ERROR_INVALID_PARAMETER : DosRcFromErrno(err, ErrSide::Source);
    struct stat st;
    if (::fstat(in.fd, &st) != 0)
        return DosRcFromErrno(errno, ErrSide::Source);
    Fd out;
    if (const unsigned rc = createTemp(target, temp, out))
        return rc;
    if (const unsigned rc = copyContents(in.fd, out.fd, cancel))
        return rc;
    // Before the permissions: a read-only mode would refuse the attributes.
    if (const unsigned rc = copyUserAttributes(in.fd, out.fd))
        return rc;
    // File systems that keep no permissions or times still get the contents.
    (void)::fchmod(out.fd, st.st_mode & 0777);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    (void)::futimens(out.fd, times);
    if (::fsync(out.fd) != 0 && errno != EINVAL)
        return DosRcFromErrno(errno, ErrSide::Target);
    if (::close(out.release()) != 0)
        return DosRcFromErrno(errno, ErrSide::Target);
    return NO_ERROR;
}

unsigned copyLink(const EntryAt &source, const EntryAt &target, TempPath &temp)
{
    struct stat st;
    if (::fstatat(source.folder, source.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return DosRcFromErrno(errno, ErrSide::Source);
    QByteArray text(qsizetype(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlinkat(source.folder, source.name.constData(), text.data(), size_t(text.size()));
    if (n < 0)
        return DosRcFromErrno(errno, ErrSide::Source);
    text.truncate(n);
    for (int i = 0; i < kTempTries; ++i) {
        const QByteArray name = tempNameBeside(target.name);
        if (::symlinkat(text.constData(), target.folder, name.constData()) == 0) {
            temp.folder = target.folder;
            temp.path = name;
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            (void)::utimensat(target.folder, name.constData(), times, AT_SYMLINK_NOFOLLOW);
            return NO_ERROR;
        }
        if (errno != EEXIST)
            return DosRcFromErrno(errno, ErrSide::Target);
    }
    return ERROR_ACCESS_DENIED;
}

// 0 or errno. Where the file system lacks the no-replace flag, a hard link
// is just as atomic for a file; a folder is tested first.
int renameNoReplace(const EntryAt &from, const EntryAt &to)
{
    const char *f = from.name.constData();
    const char *t = to.name.constData();
    if (::renameat2(from.folder, f, to.folder, t, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat st;
    if (::fstatat(from.folder, f, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode)) {
        if (::linkat(from.folder, f, to.folder, t, 0) != 0)
            return errno;
        ::unlinkat(from.folder, f, 0);
        return 0;
    }
    if (::fstatat(to.folder, t, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(from.folder, f, to.folder, t) == 0 ? 0 : errno;
}

bool sameEntry(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Replacing the target by a copy of the source would lose the source: the
// target is the source entry under another spelling, or the file that a
// source link resolves to (the copy would be a link to itself).
bool ontoItself(const EntryAt &source, const struct stat &src, const struct stat &dst)
{
    if (sameEntry(src, dst))
        return true;
    struct stat resolved;
    return S_ISLNK(src.st_mode) && ::fstatat(source.folder, source.name.constData(), &resolved, 0) == 0
        && sameEntry(resolved, dst);
}

// The tests made before any byte is copied.
unsigned checkEnds(const EntryAt &source, const EntryAt &target, unsigned option, struct stat &src)
{
    if (::fstatat(source.folder, source.name.constData(), &src, AT_SYMLINK_NOFOLLOW) != 0)
        return DosRcFromErrno(errno, ErrSide::Source);
    if (S_ISDIR(src.st_mode))
        return ERROR_DIRECTORY;
    // A pipe or a device would block or never end.
    if (!S_ISREG(src.st_mode) && !S_ISLNK(src.st_mode))
        return ERROR_INVALID_PARAMETER;
    struct stat dst;
    if (::fstatat(target.folder, target.name.constData(), &dst, AT_SYMLINK_NOFOLLOW) != 0)
        return NO_ERROR;
    // The file is in use by the copy itself.
    if (ontoItself(source, src, dst))
        return ERROR_SHARING_VIOLATION;
    if (!(option & DCPY_EXISTING))
        return ERROR_FILE_EXISTS;
    if (S_ISDIR(dst.st_mode))
        return ERROR_DIRECTORY;
    if (!S_ISLNK(dst.st_mode) && (dst.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return ERROR_ACCESS_DENIED;
    return NO_ERROR;
}

// A path as an entry of its folder, so that a path longer than the system
// takes at once is reached too.
struct PlacedPath {
    explicit PlacedPath(const QString &path)
        : native(NativeName(path))
        , place(std::string(native.constData(), std::size_t(native.size())))
    {
    }
    bool ok() const { return !native.isEmpty() && place.ok(); }
    EntryAt entry() const { return EntryAt {place.folder(), QByteArray(place.name())}; }

    QByteArray native;
    PathPlace place;
};

} // namespace

unsigned DosRcFromErrno(int err, ErrSide side)
{
    for (const ErrnoRc &row : kErrnoRc) {
        if (row.err == err)
            return side == ErrSide::Source ? row.source : row.target;
    }
    return ERROR_GEN_FAILURE;
}

unsigned DosCopy(
    const QString &source, const QString &target, unsigned option, const std::atomic<bool> *cancel)
{
    const PlacedPath src(source);
    const PlacedPath dst(target);
    if (src.native.isEmpty() || dst.native.isEmpty())
        return ERROR_INVALID_PARAMETER;
    if (!src.ok() || !dst.ok())
        return ERROR_PATH_NOT_FOUND;
    return DosCopyAt(src.entry(), dst.entry(), option, cancel);
}

unsigned DosCopyAt(
    const EntryAt &source, const EntryAt &target, unsigned option, const std::atomic<bool> *cancel)
{
    if (source.name.isEmpty() || target.name.isEmpty())
        return ERROR_INVALID_PARAMETER;
    struct stat st;
    if (const unsigned rc = checkEnds(source, target, option, st))
        return rc;
    TempPath temp;
    const unsigned rc
        = S_ISLNK(st.st_mode) ? copyLink(source, target, temp) : copyRegular(source, target, temp, cancel);
    if (rc)
        return rc;
    if (cancel && cancel->load())
        return ERROR_INTERRUPT;
    const EntryAt made {temp.folder, temp.path};
    const int err = (option & DCPY_EXISTING)
        ? (::renameat(made.folder, made.name.constData(), target.folder, target.name.constData()) == 0
                ? 0
                : errno)
        : renameNoReplace(made, target);
    if (err)
        return DosRcFromErrno(err, ErrSide::Target);
    temp.kept = true;
    return NO_ERROR;
}

bool CopiesOntoItself(const QString &source, const QString &target)
{
    const PlacedPath src(source);
    const PlacedPath dst(target);
    return src.ok() && dst.ok() && CopiesOntoItselfAt(src.entry(), dst.entry());
}

bool CopiesOntoItselfAt(const EntryAt &source, const EntryAt &target)
{
    struct stat src;
    struct stat dst;
    return ::fstatat(source.folder, source.name.constData(), &src, AT_SYMLINK_NOFOLLOW) == 0
        && ::fstatat(target.folder, target.name.constData(), &dst, AT_SYMLINK_NOFOLLOW) == 0
        && ontoItself(source, src, dst);
}

unsigned CopyFolderAttributes(const QString &source, const QString &target)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    Fd in;
    in.fd = ::open(native(source).constData(), flags);
    if (in.fd < 0)
        return DosRcFromErrno(errno, ErrSide::Source);
    Fd out;
    out.fd = ::open(native(target).constData(), flags);
    if (out.fd < 0)
        return DosRcFromErrno(errno, ErrSide::Target);
    return copyUserAttributes(in.fd, out.fd);
}

unsigned CopyFolderAttributesAt(int sourceFolder, int targetFolder)
{
    // The held folders may be path handles, which carry no attributes.
    const int flags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;
    Fd in;
    in.fd = ::openat(sourceFolder, ".", flags);
    if (in.fd < 0)
        return DosRcFromErrno(errno, ErrSide::Source);
    Fd out;
    out.fd = ::openat(targetFolder, ".", flags);
    if (out.fd < 0)
        return DosRcFromErrno(errno, ErrSide::Target);
    return copyUserAttributes(in.fd, out.fd);
}

unsigned DirCreate(const QString &path)
{
    // A folder past the system's path limit is made in the folder that holds it.
    const PlacedPath dir(path);
    return dir.ok() ? DirCreateAt(dir.entry()) : ERROR_PATH_NOT_FOUND;
}

unsigned DirCreateAt(const EntryAt &dir)
{
    if (dir.name.isEmpty())
        return ERROR_PATH_NOT_FOUND;
    if (::mkdirat(dir.folder, dir.name.constData(), 0777) == 0)
        return NO_ERROR;
    return DosRcFromErrno(errno, ErrSide::Target);
}

unsigned DosMove(const QString &oldPath, const QString &newPath)
{
    const QByteArray from = native(oldPath);
    const QByteArray to = native(newPath);
    if (from.isEmpty() || to.isEmpty())
        return ERROR_INVALID_PARAMETER;
    struct stat st;
    if (from == to)
        return ::lstat(from.constData(), &st) == 0 ? NO_ERROR : DosRcFromErrno(errno, ErrSide::Source);
    const int err = renameNoReplace(EntryAt {AT_FDCWD, from}, EntryAt {AT_FDCWD, to});
    return err ? DosRcFromErrno(err, ErrSide::Source) : NO_ERROR;
}

ProgramCopy CopyThroughProgram(const QString &source, const QString &target)
{
    ProgramCopy result;
    // The program would wait on a pipe as any reader does.
    struct stat src;
    if (::lstat(native(source).constData(), &src) != 0 || !(S_ISREG(src.st_mode) || S_ISLNK(src.st_mode))) {
        result.terminationCode = 1;
        return result;
    }
    const ProgramCall cp = FindProgram(QStringLiteral("COPY"));
    TempPath temp;
    Fd out;
    if (!cp.found() || createTemp(native(target), temp, out) != NO_ERROR) {
        result.terminationCode = 1;
        return result;
    }
    ::close(out.release());
    // Each path is one argument; "--" keeps a name from reading as an option.
    // A large file takes as long as it takes: only a copy that stops moving
    // data is ended, and one that the program's close or the user's stop
    // interrupts (the temporary file then goes, the target stays as it was).
    const int rc = RunProgram(cp.program,
        cp.arguments
            + QStringList {QStringLiteral("-P"), QStringLiteral("--preserve=mode,timestamps"),
                QStringLiteral("--remove-destination"), QStringLiteral("--"), source, NameText(temp.path)},
        RunMode::Wait, QString(), WaitLimit::WhileWorking);
    static const QMap<int, int> kTermination = {{RunStartFailed, 1}, {RunCrashed, 3}};
    result.terminationCode = kTermination.value(rc, 0);
    struct stat st;
    if (rc != 0 || ::lstat(temp.path.constData(), &st) != 0)
        return result;
    if (::rename(temp.path.constData(), native(target).constData()) != 0)
        return result;
    temp.kept = true;
    result.copied = true;
    return result;
}

} // namespace platform
