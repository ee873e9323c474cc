#pragma once

// A file system that does not tell its entries' kinds when a folder is read
// (every entry comes as "unknown", as on ext2 without the file-type feature
// and on some network file systems), so whoever lists a folder has to ask
// for each entry's kind. An ext2 image made without that feature is mounted
// through a loop device. Meant for a private mount namespace
// (support/PrivateMounts.h); the mount ends with it. Needs mke2fs (Debian
// package e2fsprogs) and loop devices.

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

class KindlessFileSystem {
public:
    // Makes the image at imagePath and mounts it on mountPoint (a folder).
    KindlessFileSystem(const QString &imagePath, const QString &mountPoint)
        : m_point(QFile::encodeName(mountPoint))
    {
        const QString mke2fs = QStandardPaths::findExecutable(QStringLiteral("mke2fs"),
            {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
        const QString mount = QStandardPaths::findExecutable(QStringLiteral("mount"),
            {QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/sbin")});
        if (mke2fs.isEmpty() || mount.isEmpty() || ::access("/dev/loop-control", R_OK | W_OK) != 0) {
            m_why = "mke2fs and loop devices are needed (Debian package e2fsprogs)";
            return;
        }
        const QByteArray image = QFile::encodeName(imagePath);
        if (!run({QFile::encodeName(mke2fs), "-q", "-F", "-t", "ext2", "-O", "^filetype", image, "4M"})) {
            m_why = "mke2fs could not make the image";
            return;
        }
        if (!run({QFile::encodeName(mount), "-o", "loop", image, m_point})) {
            m_why = "no loop mount here";
            return;
        }
        m_mounted = true;
    }

    ~KindlessFileSystem()
    {
        if (m_mounted)
            ::umount2(m_point.constData(), MNT_DETACH);
    }

    KindlessFileSystem(const KindlessFileSystem &) = delete;
    KindlessFileSystem &operator=(const KindlessFileSystem &) = delete;

    // True when the file system is mounted; else why() says what is missing.
    bool ok() const { return m_mounted; }
    const std::string &why() const { return m_why; }

private:
    static bool run(std::vector<QByteArray> args)
    {
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    QByteArray m_point;
    bool m_mounted = false;
    std::string m_why;
};
