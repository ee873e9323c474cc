#include "platform/Attributes.h"
#include "platform/Names.h"

#include <QFile>
#include <QFileInfo>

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
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return -1;
    unsigned attr = 0;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attr |= faReadOnly;
    if (QFileInfo(path).fileName().startsWith(QLatin1Char('.')))
        attr |= faHidden;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    attr |= StoredDosAttr(path);
    return int(attr);
}

bool FileSetAttr(const QString &path, unsigned attr)
{
    const QByteArray native = NativeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return false;
    if (!S_ISLNK(st.st_mode)) {
        mode_t mode = st.st_mode & 07777;
        if (attr & faReadOnly)
            mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
        else if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            mode |= S_IWUSR;
        if (mode != (st.st_mode & 07777) && ::chmod(native.constData(), mode) != 0)
            return false;
    }
    const unsigned stored = attr & kStoredBits;
    if (stored == StoredDosAttr(path))
        return true;
    if (stored == 0) {
        ::lremovexattr(native.constData(), kDosAttrName);
        return true;
    }
    const QByteArray value = "0x" + QByteArray::number(stored, 16);
    // A file system without user attributes simply keeps them clear.
    ::lsetxattr(native.constData(), kDosAttrName, value.constData(), size_t(value.size()), 0);
    return true;
}

} // namespace platform
