#pragma once

// Fixtures for the tests of deleting and moving: a file system mounted inside
// a tree, and a file that cannot be erased. Both undo themselves.

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class ScopedMount {
public:
    explicit ScopedMount(const QString &dir)
        : m_dir(QFile::encodeName(dir))
    {
        m_ok = ::mount("none", m_dir.constData(), "tmpfs", 0, nullptr) == 0;
    }
    ~ScopedMount()
    {
        if (m_ok)
            ::umount2(m_dir.constData(), MNT_DETACH);
    }
    bool ok() const { return m_ok; }

private:
    QByteArray m_dir;
    bool m_ok = false;
};

// Without privileges a read-only parent folder keeps the file; the super-user
// ignores that, so the file is made immutable instead.
class Undeletable {
public:
    explicit Undeletable(const QString &file)
        : m_file(QFile::encodeName(file))
    {
        if (::geteuid() != 0) {
            m_parent = m_file.left(m_file.lastIndexOf('/'));
            m_ok = ::chmod(m_parent.constData(), 0555) == 0;
        } else {
            m_ok = setImmutable(true);
        }
    }
    ~Undeletable()
    {
        if (!m_ok)
            return;
        if (!m_parent.isEmpty())
            ::chmod(m_parent.constData(), 0755);
        else
            setImmutable(false);
    }
    bool ok() const { return m_ok; }

private:
    bool setImmutable(bool on)
    {
        const int fd = ::open(m_file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QByteArray m_file;
    QByteArray m_parent;
    bool m_ok = false;
};
