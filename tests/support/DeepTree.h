#pragma once

// A chain of nested folders far deeper than a path the system takes at once,
// made and removed relative to each folder's descriptor. The guard removes
// whatever is left of it, also when a test fails half-way.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class DeepTree {
public:
    // levels folders named `name` below `base` (an existing folder); a file
    // `fileName` (holding its level's number) in every `fileEvery`-th folder
    // and in the deepest.
    DeepTree(const QString &base, int levels, const char *name, int fileEvery, const char *fileName)
        : m_base(QFile::encodeName(base))
        , m_name(name)
    {
        int fd = ::open(m_base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 1; fd >= 0 && level <= levels; ++level) {
            if (::mkdirat(fd, name, 0755) != 0 && errno != EEXIST)
                break;
            const int sub = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = sub;
            if (fd >= 0 && (level % fileEvery == 0 || level == levels)) {
                const int file = ::openat(fd, fileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                const std::string text = std::to_string(level);
                if (file < 0 || ::write(file, text.data(), text.size()) != ssize_t(text.size()))
                    m_ok = false;
                if (file >= 0)
                    ::close(file);
            }
            if (fd >= 0 && level == levels)
                m_made = true;
        }
        if (fd >= 0)
            ::close(fd);
        m_ok = m_ok && m_made;
    }
    // Takes over a chain of folders named `name` below `base` that something
    // else made (a copy of one): makes nothing, and removes it at the end.
    DeepTree(const QString &base, const char *name)
        : m_base(QFile::encodeName(base))
        , m_name(name)
    {
    }
    ~DeepTree() { remove(); }
    DeepTree(const DeepTree &) = delete;
    DeepTree &operator=(const DeepTree &) = delete;

    bool ok() const { return m_ok; }

    // The number of levels still there (0 when the chain is gone).
    int levelsLeft() const
    {
        int count = 0;
        int fd = ::open(m_base.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        while (fd >= 0) {
            const int sub = ::openat(fd, m_name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(fd);
            fd = sub;
            if (fd >= 0)
                ++count;
        }
        return count;
    }

    // The levels whose file `fileName` holds its level's number, from the top.
    std::vector<int> levelsWithFile(const char *fileName) const
    {
        std::vector<int> levels;
        int fd = ::open(m_base.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        for (int level = 1; fd >= 0; ++level) {
            const int sub = ::openat(fd, m_name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(fd);
            fd = sub;
            if (fd < 0)
                break;
            const int file = ::openat(fd, fileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (file < 0)
                continue;
            char text[32] = {};
            const ssize_t n = ::read(file, text, sizeof text - 1);
            ::close(file);
            if (n > 0 && std::string(text, std::size_t(n)) == std::to_string(level))
                levels.push_back(level);
        }
        return levels;
    }

    // Removes what is left, deepest first, one level's descriptor at a time.
    void remove()
    {
        std::vector<int> fds;
        int fd = ::open(m_base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        // Held as path handles would run out of descriptors; the way back
        // goes through "..".
        for (;;) {
            const int sub = ::openat(fd, m_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0)
                break;
            ::close(fd);
            fd = sub;
        }
        // fd is the deepest level (or the base when nothing is left).
        for (;;) {
            struct stat here, base;
            if (::fstat(fd, &here) != 0 || ::stat(m_base.constData(), &base) != 0)
                break;
            if (here.st_dev == base.st_dev && here.st_ino == base.st_ino)
                break;
            clear(fd);
            const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = up;
            if (fd < 0)
                return;
            ::unlinkat(fd, m_name.c_str(), AT_REMOVEDIR);
        }
        ::close(fd);
    }

private:
    // Erases every file of one folder (the chain's sub-folder is left).
    static void clear(int fd)
    {
        const int dup = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR *dir = dup >= 0 ? ::fdopendir(dup) : nullptr;
        if (!dir) {
            if (dup >= 0)
                ::close(dup);
            return;
        }
        std::vector<std::string> names;
        while (const dirent *e = ::readdir(dir))
            names.emplace_back(e->d_name);
        for (const std::string &n : names)
            if (n != "." && n != "..")
                ::unlinkat(fd, n.c_str(), 0);
        ::closedir(dir);
    }

    QByteArray m_base;
    std::string m_name;
    bool m_ok = true;
    bool m_made = false;
};

// The folder `levels` steps down a chain of `name` folders below root, and
// how many steps down a path is (-1 when it is no such folder), so that a
// failure reads as a number rather than as thousands of letters.
inline QString levelPath(const QString &root, int levels, const char *name = "level_dir")
{
    const QString step = QLatin1Char('/') + QString::fromUtf8(name);
    return root + step.repeated(levels);
}

inline int levelOf(const QString &root, const QString &path, const char *name = "level_dir")
{
    const QString step = QLatin1Char('/') + QString::fromUtf8(name);
    const QString below = path.mid(root.size());
    const int n = int(below.size() / step.size());
    return path.startsWith(root) && below == step.repeated(n) ? n : -1;
}
