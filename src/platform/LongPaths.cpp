#include "platform/LongPaths.h"

#include "platform/Attributes.h"
#include "platform/Drives.h"
#include "platform/FolderWalk.h"
#include "platform/Names.h"
#include "platform/System.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string nativeOf(const QString &path)
{
    const QByteArray native = NativeName(path);
    return std::string(native.constData(), std::size_t(native.size()));
}

bool tooLong(const std::string &native)
{
    return native.size() >= PATH_MAX;
}

// The entry a long path names, followed through a link as stat does.
bool statDeep(const std::string &native, struct stat &st)
{
    const PathPlace place(native);
    return place.ok() && ::fstatat(place.folder(), place.name(), &st, 0) == 0;
}

} // namespace

bool DeepPathExists(const QString &path)
{
    const std::string native = nativeOf(path);
    if (!tooLong(native))
        return PathExists(path);
    struct stat st;
    return statDeep(native, st);
}

bool DeepDirExists(const QString &path)
{
    const std::string native = nativeOf(path);
    if (!tooLong(native))
        return DirExists(path);
    // What changing into it asks: a folder, and the right to pass through it.
    const PathPlace place(native);
    struct stat st;
    return place.ok() && ::fstatat(place.folder(), place.name(), &st, 0) == 0 && S_ISDIR(st.st_mode)
        && ::faccessat(place.folder(), place.name(), X_OK, AT_EACCESS) == 0;
}

bool OpenDeepRegularFile(QFile &file, const QString &path, LinkMode links, int *error)
{
    const std::string native = nativeOf(path);
    if (!tooLong(native))
        return OpenRegularFile(file, path, links, error);
    file.close();
    const PathPlace place(native);
    int code = ENOENT;
    const int fd = place.ok() ? OpenRegularFileAt(place.folder(), place.name(), links, &code) : -1;
    if (fd < 0) {
        if (error)
            *error = code;
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = EIO;
        return false;
    }
    if (error)
        *error = 0;
    return true;
}

int QueryDeepAttachment(const QString &path, int timeoutMs)
{
    if (!tooLong(nativeOf(path)))
        return QueryAttachment(path, timeoutMs);
    const std::string clean = nativeOf(QDir::cleanPath(QDir(CurrentDir()).absoluteFilePath(path)));
    const MountPoints mounts = MountPoints::read();
    const MountPoints::Mount *holding = mounts.holding(clean);
    return QueryAttachment(
        holding ? NameText(QByteArray::fromStdString(holding->point)) : QStringLiteral("/"), timeoutMs);
}

} // namespace platform
