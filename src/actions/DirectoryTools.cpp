#include "actions/DirectoryTools.h"

#include "platform/Attributes.h"
#include "platform/Copy.h"
#include "platform/FileOps.h"
#include "platform/NamedFiles.h"
#include "platform/System.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QChar kDelim = QLatin1Char('/');

// Removes a final "/" but keeps the root "/".
void stripTrailingDelimiter(QString &path)
{
    if (path.size() > 1 && path.endsWith(kDelim))
        path.chop(1);
}

void dropTrailingDelimiter(QString &path)
{
    if (path.endsWith(kDelim))
        path.chop(1);
}

// The canonical form of a path whose last levels may not exist yet.
QString resolvedPath(const QString &path)
{
    // Only text operations of QDir and QFileInfo here: they keep a name's
    // escape units, while their questions to the disk would lose them.
    QString existing = QDir::cleanPath(QDir(platform::CurrentDir()).absoluteFilePath(path));
    QString missing;
    QString canonical = platform::CanonicalPath(existing);
    while (canonical.isEmpty() && existing != QStringLiteral("/")) {
        const QFileInfo info(existing);
        missing = missing.isEmpty() ? info.fileName() : info.fileName() + kDelim + missing;
        existing = info.path();
        canonical = platform::CanonicalPath(existing);
    }
    if (canonical.isEmpty())
        canonical = existing;
    return missing.isEmpty() ? canonical : actions::JoinPath(canonical, missing);
}

} // namespace

bool IsDirectoryPath(const QString &path)
{
    QString p = path;
    if (p.endsWith(kDelim))
        p.chop(1);
    if (p.isEmpty())
        return false;
    const int attr = platform::FileGetAttr(p);
    return attr >= 0 && (attr & platform::faDirectory);
}

bool CreateDirectoryPath(const QString &path)
{
    QString p = path;
    stripTrailingDelimiter(p);
    if (!p.startsWith(kDelim))
        p = platform::CurrentDir() + p;
    stripTrailingDelimiter(p);
    // Walk up until a level can be made, remembering the missing ones.
    QString rest;
    for (;;) {
        const unsigned rc = platform::DirCreate(p);
        if (rc == platform::NO_ERROR)
            break;
        if (rc != platform::ERROR_PATH_NOT_FOUND)
            return false;
        const QString last = actions::PathNamePart(p);
        p = actions::PathDirPart(p);
        dropTrailingDelimiter(p);
        if (p.isEmpty())
            return false;
        rest = last + kDelim + rest;
    }
    // Then down again, one level at a time.
    while (!rest.isEmpty()) {
        const int slash = rest.indexOf(kDelim);
        p += kDelim + rest.left(slash);
        rest.remove(0, slash + 1);
        if (platform::DirCreate(p) != platform::NO_ERROR)
            return false;
    }
    return true;
}

namespace actions {

QString PathDirPart(const QString &path)
{
    return path.left(path.lastIndexOf(kDelim) + 1);
}

QString PathNamePart(const QString &path)
{
    return path.mid(path.lastIndexOf(kDelim) + 1);
}

QString JoinPath(const QString &dir, const QString &name)
{
    return dir.endsWith(kDelim) ? dir + name : dir + kDelim + name;
}

QString EditedName(const QString &name, const QString &typed)
{
    // The shown form replaces each unit by one unit, so positions in the
    // shown text are positions in the name.
    const QString shown = platform::LineName(name);
    const qsizetype shorter = std::min(shown.size(), typed.size());
    qsizetype start = 0;
    while (start < shorter && shown.at(start) == typed.at(start))
        ++start;
    qsizetype end = 0;
    while (end < shorter - start && shown.at(shown.size() - 1 - end) == typed.at(typed.size() - 1 - end))
        ++end;
    return name.left(start) + typed.mid(start, typed.size() - start - end) + name.right(end);
}

QString TrimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 0x20)
        --to;
    return text.mid(from, to - from);
}

bool IsSameOrBelow(const QString &folder, const QString &path)
{
    const QString f = resolvedPath(folder);
    const QString p = resolvedPath(path);
    if (f == QStringLiteral("/"))
        return true;
    if (p == f || p.startsWith(f + kDelim))
        return true;
    // The same folder can be reached under another spelling that no link
    // explains (a bind mount): then one of the path's existing levels is the
    // folder's own entry.
    const std::optional<platform::EntryId> folderId = platform::EntryIdOf(f);
    if (!folderId)
        return false;
    for (QString level = p; !level.isEmpty(); level = QFileInfo(level).path()) {
        if (platform::EntryIdOf(level) == folderId)
            return true;
        if (level == QStringLiteral("/"))
            break;
    }
    return false;
}

} // namespace actions
