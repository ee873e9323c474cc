#include "platform/System.h"
#include "platform/Names.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <chrono>
#include <vector>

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

namespace {

// The bytes a call of the form call(buffer, size) gives, the buffer grown
// until they fit; empty when the call fails.
template <typename Call> QByteArray GrowingRead(Call call)
{
    for (std::size_t size = 256; size <= (std::size_t(1) << 20); size *= 4) {
        std::vector<char> buffer(size);
        const long length = call(buffer.data(), size);
        if (length < 0)
            return {};
        if (std::size_t(length) < size)
            return QByteArray(buffer.data(), qsizetype(length));
    }
    return {};
}

// The program file's full path as the system names it. Qt's own answer is
// decoded text, which loses the bytes of a folder name that is not UTF-8, so
// it serves only where the system cannot tell.
QString ProgramFilePath()
{
    const QByteArray native = GrowingRead(
        [](char *buffer, std::size_t size) { return long(::readlink("/proc/self/exe", buffer, size)); });
    if (!native.startsWith('/'))
        return QCoreApplication::applicationFilePath();
    // A program file replaced while it runs (an update) is reported with
    // this mark; the folder and the name are still those it was started as.
    static const QByteArray replaced = " (deleted)";
    if (native.endsWith(replaced) && ::access(native.constData(), F_OK) != 0)
        return NameText(native.chopped(replaced.size()));
    return NameText(native);
}

QByteArray NativeCurrentDir()
{
    return GrowingRead([](char *buffer, std::size_t size) -> long {
        if (::getcwd(buffer, size))
            return long(std::char_traits<char>::length(buffer));
        return errno == ERANGE ? long(size) : -1;
    });
}

} // namespace

QString ProgramDir()
{
    const QString file = ProgramFilePath();
    return file.left(file.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ProgramFileName()
{
    const QString file = ProgramFilePath();
    return file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
}

QString CurrentDir()
{
    const QByteArray native = NativeCurrentDir();
    QString dir = native.isEmpty() ? QDir::currentPath() : NameText(native);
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
    const QByteArray before = NativeCurrentDir();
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
