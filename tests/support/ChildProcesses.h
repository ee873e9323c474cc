#pragma once

// What the tests of outside programs check of the processes they leave, and
// the limit of the program's wait for them.

#include "platform/Process.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// True while the process runs (a zombie that nobody collected has ended).
inline bool ProcessRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) != "Z";
}

// Gives the program's waits for outside programs a limit for the time of a
// test, and puts the default back when the test ends.
struct WaitLimitGuard {
    explicit WaitLimitGuard(int ms) { platform::setWaitLimitMs(ms); }
    ~WaitLimitGuard() { platform::setWaitLimitMs(0); }
    WaitLimitGuard(const WaitLimitGuard &) = delete;
    WaitLimitGuard &operator=(const WaitLimitGuard &) = delete;
};
