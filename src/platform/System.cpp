#include "platform/System.h"
#include "platform/Names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <chrono>

#include <unistd.h>

namespace platform {

std::uint32_t MsCount()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms);
}

void ProcessMessages()
{
    static std::uint32_t last = 0;
    const std::uint32_t now = MsCount();
    if (now - last < 5)
        return;
    last = now;
    QCoreApplication::processEvents();
}

QString ProgramDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString ProgramFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString CurrentDir()
{
    QString dir = QDir::currentPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

bool ChangeDir(const QString &path)
{
    const QByteArray native = NativeName(path);
    return !native.isEmpty() && ::chdir(native.constData()) == 0;
}

bool DirExists(const QString &path)
{
    const QByteArray before = NativeName(QDir::currentPath());
    bool ok = ChangeDir(path);
    if (!ok) {
        QString retry = path;
        if (retry.endsWith(QLatin1Char('/')))
            retry.chop(1);
        ok = ChangeDir(retry);
    }
    if (::chdir(before.constData()) != 0) {
        // The old folder vanished meanwhile; nothing sensible to restore.
    }
    return ok;
}

} // namespace platform
