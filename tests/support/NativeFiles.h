#pragma once

#include <QByteArray>
#include <QMap>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Files made and read by their bytes, for names that Qt's own file classes
// would re-encode (names that are not UTF-8).
namespace nativefiles {

inline bool Write(const QByteArray &path, const QByteArray &bytes, mode_t mode = 0644)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

inline bool MakeDir(const QByteArray &path)
{
    return ::mkdir(path.constData(), 0755) == 0;
}

// The file's bytes, or failed when it cannot be opened.
inline QByteArray ReadOr(const QByteArray &path, const QByteArray &failed)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failed;
    QByteArray out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, int(n));
    ::close(fd);
    return out;
}

// The file's bytes, or "<missing>" when it cannot be read as a file.
inline QByteArray Read(const QByteArray &path)
{
    return ReadOr(path, "<missing>");
}

inline bool Exists(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// Every entry below a folder by its relative bytes: "/" after a folder's
// name, a file's contents and its permission bits after it.
inline QMap<QByteArray, QByteArray> Tree(const QByteArray &root, const QByteArray &prefix = {})
{
    QMap<QByteArray, QByteArray> out;
    DIR *d = ::opendir(root.constData());
    if (!d)
        return out;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = root + '/' + name;
        struct stat st;
        if (::lstat(path.constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            out.insert(prefix + name + '/', QByteArray());
            out.insert(Tree(path, prefix + name + '/'));
        } else {
            out.insert(prefix + name, Read(path) + " mode " + QByteArray::number(st.st_mode & 0777, 8));
        }
    }
    ::closedir(d);
    return out;
}

} // namespace nativefiles
