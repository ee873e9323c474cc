#include "platform/NamedFiles.h"

#include "platform/Names.h"

#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool EntryExists(const QString &path)
{
    const QByteArray native = NativeName(path);
    struct stat st;
    return !native.isEmpty() && ::lstat(native.constData(), &st) == 0;
}

bool IsExecutableFile(const QString &path)
{
    const QByteArray native = NativeName(path);
    struct stat st;
    return !native.isEmpty() && ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode)
        && ::access(native.constData(), X_OK) == 0;
}

QString CanonicalPath(const QString &path)
{
    const QByteArray native = NativeName(path);
    if (native.isEmpty())
        return {};
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(native.constData(), nullptr), &std::free);
    return resolved ? NameText(resolved.get()) : QString();
}

bool RemoveFile(const QString &path)
{
    const QByteArray native = NativeName(path);
    struct stat st;
    if (native.isEmpty() || ::lstat(native.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(native.constData()) == 0;
}

QString LineName(const QString &text)
{
    QString shown = VisibleName(text);
    for (QChar &c : shown) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            c = QChar(char16_t(0x2400 + u));
        else if (u == 0x7F)
            c = QChar(0x2421);
        else if ((u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
            c = QChar(0xFFFD);
    }
    return shown;
}

QUrl LocalFileUrl(const QString &path)
{
    return QUrl::fromEncoded("file://" + NativeName(path).toPercentEncoding("/"), QUrl::StrictMode);
}

} // namespace platform
