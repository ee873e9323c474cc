#pragma once

// Fixtures for the tests of deleting and moving: a file system mounted inside
// a tree, and a file that cannot be erased. Both undo themselves when the
// test ends, also when it fails; what a crash leaves behind is undone at the
// next start: the test programs run in a mount namespace of their own (see
// support/PrivateMounts.h), so a mount ends with its process, and a file made
// immutable by a process that is gone is made deletable again.

#include "support/ScopedMount.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace treefixtures {

inline bool setImmutable(int fd, bool on)
{
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return false;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    return ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
}

inline bool isImmutable(int fd)
{
    int flags = 0;
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0;
}

// A test that holds a file immutable holds a lock on it as well; an immutable
// file in an earlier tree of this test program that nobody holds was left by
// a test that crashed. It is made deletable and its tree removed.
inline void ReleaseLeftoverImmutableFiles()
{
    const QString prefix = QCoreApplication::applicationName() + QLatin1Char('-');
    const QDir temp(QDir::tempPath());
    for (const QString &name :
        temp.entryList({prefix + QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString tree = temp.filePath(name);
        bool leftover = false;
        QDirIterator it(tree, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QByteArray path = QFile::encodeName(it.next());
            struct stat st;
            if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            if (isImmutable(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                setImmutable(fd, false);
                leftover = true;
            }
            ::close(fd);
        }
        if (leftover)
            QDir(tree).removeRecursively();
    }
}

} // namespace treefixtures

// Without privileges a read-only parent folder keeps the file; the super-user
// ignores that, so the file is made immutable instead, under a lock that
// tells a later start whether its owner is still running.
class Undeletable {
public:
    explicit Undeletable(const QString &file)
        : m_file(QFile::encodeName(file))
    {
        if (::geteuid() != 0) {
            m_parent = m_file.left(m_file.lastIndexOf('/'));
            m_ok = ::chmod(m_parent.constData(), 0555) == 0;
            return;
        }
        treefixtures::ReleaseLeftoverImmutableFiles();
        m_fd = ::open(m_file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        m_ok = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0 && treefixtures::setImmutable(m_fd, true);
    }
    ~Undeletable()
    {
        if (!m_parent.isEmpty()) {
            if (m_ok)
                ::chmod(m_parent.constData(), 0755);
            return;
        }
        if (m_fd >= 0) {
            if (m_ok)
                treefixtures::setImmutable(m_fd, false);
            ::close(m_fd);
        }
    }
    Undeletable(const Undeletable &) = delete;
    Undeletable &operator=(const Undeletable &) = delete;
    bool ok() const { return m_ok; }

private:
    QByteArray m_file;
    QByteArray m_parent;
    int m_fd = -1;
    bool m_ok = false;
};
