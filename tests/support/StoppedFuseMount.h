#pragma once

// A FUSE mount that stops answering, as a network or FUSE file system does
// when its server hangs: bindfs mirrors a folder onto a mount point and is
// then stopped with SIGSTOP, so every call that reaches the file system waits.
// Meant for a private mount namespace (support/PrivateMounts.h). Should the
// code under test wait for it all the same, the mount answers again after a
// generous while, so a failing test ends instead of stalling the suite.
// Needs the Debian packages bindfs and fuse3.

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

class StoppedFuseMount {
public:
    // Mirrors source onto mountPoint and stops the mirror once the mount is
    // there; beforeStop, if given, runs while the mirror still answers (to
    // bind a file of the mirror elsewhere, say) and returns false on failure.
    StoppedFuseMount(
        const QString &source, const QString &mountPoint, const std::function<bool()> &beforeStop = {})
        : m_point(QFile::encodeName(mountPoint))
    {
        const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
        if (bindfs.isEmpty() || ::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_why = "bindfs and FUSE are needed (Debian packages bindfs, fuse3)";
            return;
        }
        const QByteArray exe = QFile::encodeName(bindfs);
        const QByteArray from = QFile::encodeName(source);
        m_pid = ::fork();
        if (m_pid == 0) {
            // A process group of its own: a stopped member of a group that
            // is left without a parent outside it gets SIGHUP and SIGCONT
            // from the system, and bindfs would unmount on the hangup while
            // the test still needs the mount. Its group is left so only when
            // the test's process ends, which then also ends the mirror.
            ::setpgid(0, 0);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(exe.constData(), exe.constData(), "-f", from.constData(), m_point.constData(),
                static_cast<char *>(nullptr));
            ::_exit(127);
        }
        if (m_pid < 0) {
            m_why = "no process for bindfs";
            return;
        }
        for (int i = 0; i < 1000 && !mounted(); ++i) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                m_why = "bindfs could not mount here";
                return;
            }
            ::usleep(10000);
        }
        if (!mounted()) {
            m_why = "the bindfs mount did not come up";
            return;
        }
        if (beforeStop && !beforeStop()) {
            m_why = "the mount could not be prepared";
            return;
        }
        ::kill(m_pid, SIGSTOP);
        m_stopped = true;
        m_watchdog = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.wait_for(lock, std::chrono::seconds(30), [this] { return m_ending; })) {
                m_freedByWatchdog = true;
                ::kill(m_pid, SIGCONT);
            }
        });
    }

    ~StoppedFuseMount()
    {
        if (m_watchdog.joinable()) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_ending = true;
            }
            m_done.notify_all();
            m_watchdog.join();
        }
        if (m_pid > 0) {
            ::kill(m_pid, SIGCONT);
            ::umount2(m_point.constData(), MNT_DETACH);
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    StoppedFuseMount(const StoppedFuseMount &) = delete;
    StoppedFuseMount &operator=(const StoppedFuseMount &) = delete;

    // True when the mount is there and stopped; else why() says what is missing.
    bool ok() const { return m_stopped; }
    const std::string &why() const { return m_why; }
    // True when the mount had to answer again because something still waited for it.
    bool freedByWatchdog() const { return m_freedByWatchdog; }

private:
    bool mounted() const
    {
        QFile table(QStringLiteral("/proc/self/mounts"));
        if (!table.open(QIODevice::ReadOnly))
            return false;
        return table.readAll().contains(' ' + m_point + " fuse");
    }

    QByteArray m_point;
    pid_t m_pid = -1;
    bool m_stopped = false;
    std::string m_why;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_ending = false;
    std::atomic<bool> m_freedByWatchdog {false};
    std::thread m_watchdog;
};

// A test's body, run in a private mount namespace, answers "skip:" and why()
// when the stopped mount cannot be had. The reason to skip the test, if any:
// that, or that the machine gives no private mount namespace.
inline std::string SkipReason(const std::optional<std::string> &outcome)
{
    if (!outcome)
        return "no private mount namespace here";
    return outcome->rfind("skip:", 0) == 0 ? outcome->substr(5) : std::string();
}
