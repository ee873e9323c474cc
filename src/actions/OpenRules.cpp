#include "actions/OpenRules.h"

#include "platform/AsciiCase.h"
#include "platform/FileOps.h"
#include "platform/NamedFiles.h"
#include "platform/System.h"

#include <QStringList>

namespace actions {

QString PathExtension(const QString &path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot);
}

bool IsProgramFile(const QString &path, bool isFolder)
{
    static const QStringList programExtensions
        = {QStringLiteral(".EXE"), QStringLiteral(".CMD"), QStringLiteral(".COM")};
    if (programExtensions.contains(platform::ShortStrUpperAscii(PathExtension(path))))
        return true;
    return !isFolder && platform::IsExecutableFile(path);
}

bool NeedsBlankNotice(const QString &path)
{
    const int blank = path.indexOf(QLatin1Char(' '));
    return blank >= 0 && blank < path.size() - 1;
}

QString ProgramArgument(const QString &path)
{
    return path.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + path : path;
}

QString EntryFolder(const QString &path, bool isFolder)
{
    if (isFolder)
        return path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString EntryName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool DirectoryAccessible(const QString &path)
{
    return !path.isEmpty() && !platform::IsSymLink(path) && platform::DirExists(path);
}

} // namespace actions
