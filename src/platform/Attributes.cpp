#include "platform/Attributes.h"
#include "platform/FolderWalk.h"
#include "platform/Names.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <string>

#include <fcntl.h>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace platform {
namespace {

constexpr const char *kDosAttrName = "user.DOSATTRIB";
constexpr unsigned kStoredBits = faSysFile | faArchive;

} // namespace

bool PathExists(const QString &path)
{
    const QByteArray native = NativeName(path);
    struct stat st;
    return !native.isEmpty() && ::stat(native.constData(), &st) == 0;
}

unsigned StoredDosAttr(const QString &path)
{
    const QByteArray native = NativeName(path);
    char buf[64];
    const ssize_t n = ::lgetxattr(native.constData(), kDosAttrName, buf, sizeof buf - 1);
    if (n <= 0)
        return 0;
    buf[n] = 0;
    bool ok = false;
    const unsigned v = QByteArray(buf, int(n)).trimmed().toUInt(&ok, 0);
    return ok ? (v & kStoredBits) : 0;
}

int FileGetAttr(const QString &path)
{
    const QByteArray native = NativeName(path);
    // A path longer than the system takes at once is read from its folder.
    const PathPlace place(std::string(native.constData(), std::size_t(native.size())));
    struct stat st;
    if (!place.ok() || ::fstatat(place.folder(), place.name(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    unsigned attr = 0;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attr |= faReadOnly;
    if (QFileInfo(path).fileName().startsWith(QLatin1Char('.')))
        attr |= faHidden;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    // The marks are read through the held folder, whose path is short.
    attr |= place.folder() == AT_FDCWD
        ? StoredDosAttr(path)
        : StoredDosAttr(NameText("/proc/self/fd/" + QByteArray::number(place.folder()) + '/' + place.name()));
    return int(attr);
}

namespace {

// Writes the system and archive marks into user.DOSATTRIB; false when the
// file system refuses (a link, a file system without user attributes, a
// read-only mount). Clearing both removes the attribute.
bool writeStoredBits(const QByteArray &native, unsigned stored)
{
    if (stored == 0)
        return ::lremovexattr(native.constData(), kDosAttrName) == 0 || errno == ENODATA;
    const QByteArray value = "0x" + QByteArray::number(stored, 16);
    return ::lsetxattr(native.constData(), kDosAttrName, value.constData(), size_t(value.size()), 0) == 0;
}

} // namespace

bool FileSetAttr(const QString &path, unsigned attr)
{
    const QByteArray native = NativeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return false;
    const bool link = S_ISLNK(st.st_mode);
    const mode_t before = st.st_mode & 07777;
    const unsigned stored = attr & kStoredBits;
    bool marksSet = true;
    if (stored != StoredDosAttr(path)) {
        // A file its owner may not write refuses its user attributes to the
        // owner too, so the marks are written while the owner may.
        const bool lend = !link && (before & S_IWUSR) == 0;
        marksSet = (!lend || ::chmod(native.constData(), before | S_IWUSR) == 0)
            && writeStoredBits(native, stored);
        if (lend)
            ::chmod(native.constData(), before);
    }
    // A link has no permissions of its own; the target's are never touched.
    if (link)
        return marksSet && !(attr & faReadOnly);
    mode_t mode = before;
    if (attr & faReadOnly)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        mode |= S_IWUSR;
    const bool modeSet = mode == before || ::chmod(native.constData(), mode) == 0;
    return marksSet && modeSet;
}

} // namespace platform
