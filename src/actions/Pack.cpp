#include "actions/Pack.h"

#include "actions/DirectoryTools.h"
#include "platform/Process.h"
#include "platform/System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace actions {
namespace {

const QString kZipProgram = QStringLiteral("zip.exe");
const QString kZipFolder = QStringLiteral("zip");

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString baseOf(const QString &name, bool folder)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return (folder || dot <= 0) ? name : name.left(dot);
}

// The retry's copy keeps the original's times, so the archive dates the entry
// as the original.
bool copyWithTimes(const QString &from, const QString &to)
{
    if (!QFile::copy(from, to))
        return false;
    QFile copy(to);
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

// zip could not read the file where it is: pack a copy instead. The copy lives
// in a private folder inside the zip folder, so that no file already there (the
// archive itself, for a file named like it) is replaced or erased.
void packFromCopy(const PackJob &job)
{
    QTemporaryDir scratch(job.zipDir + QStringLiteral("/.pack-XXXXXX"));
    if (!scratch.isValid())
        return;
    const QString copy = scratch.path() + QLatin1Char('/') + job.name;
    if (copyWithTimes(job.path, copy) && platform::ChangeDir(scratch.path())) {
        RunZip(ZipArguments(job.archive, {job.name}));
        platform::ChangeDir(job.entryDir);
    }
}

} // namespace

PackJob MakePackJob(const QString &path, bool folder, const QString &programDir)
{
    PackJob job;
    job.path = withoutTrailingSlash(path);
    job.folder = folder;
    const int slash = job.path.lastIndexOf(QLatin1Char('/'));
    job.name = job.path.mid(slash + 1);
    job.entryDir = job.path.left(slash + 1);
    job.base = baseOf(job.name, folder);
    job.zipDir = programDir + kZipFolder;
    job.archive = job.zipDir + QLatin1Char('/') + job.base + QStringLiteral(".zip");
    return job;
}

bool EnsureZipFolder(const QString &zipDir)
{
    if (platform::DirExists(zipDir))
        return true;
    CreateDirectoryPath(zipDir);
    return platform::DirExists(zipDir);
}

QStringList PackEntries(const PackJob &job)
{
    if (!job.folder)
        return {job.name};
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QStringList entries;
    for (const QString &entry : QDir(job.path).entryList(all, QDir::Name))
        entries.append(job.name + QLatin1Char('/') + entry);
    return entries;
}

QStringList ZipArguments(const QString &archive, const QStringList &entries)
{
    return QStringList {QStringLiteral("-nw"), archive, QStringLiteral("--")} + entries;
}

int RunZip(const QStringList &arguments)
{
    return platform::RunProgram(kZipProgram, arguments, platform::RunMode::Wait, QProcess::nullDevice());
}

void PackEntry(const PackJob &job)
{
    const QString before = platform::CurrentDir();
    // zip names the entries relative to their folder; where that folder cannot
    // be entered, a name relative to any other folder could pack another file,
    // so nothing is packed.
    if (!platform::ChangeDir(job.entryDir))
        return;
    const int rc = RunZip(ZipArguments(job.archive, PackEntries(job)));
    if (!job.folder && rc == kZipNothingToDo)
        packFromCopy(job);
    platform::ChangeDir(before);
}

} // namespace actions
