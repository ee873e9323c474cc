#include "actions/Pack.h"

#include "actions/DirectoryTools.h"
#include "platform/System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace actions {
namespace {

const QString kZipProgram = QStringLiteral("zip");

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

bool isProgramFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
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
    if (copyWithTimes(job.path, copy))
        RunZip(job.programDir, ZipArguments(job.archive, {job.name}), scratch.path());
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
    job.programDir = programDir;
    job.zipDir = programDir + kZipProgram;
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

QString FindZip(const QString &programDir)
{
    const QStringList dirs = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &dir : dirs) {
        const QString candidate = withoutTrailingSlash(dir) + QLatin1Char('/') + kZipProgram;
        if (isProgramFile(candidate))
            return candidate;
    }
    // The zip folder lives beside the program under the same name; only a
    // program file counts.
    const QString beside = programDir + kZipProgram;
    return isProgramFile(beside) ? beside : QString();
}

int RunZip(const QString &programDir, const QStringList &arguments, const QString &workDir)
{
    const QString zip = FindZip(programDir);
    if (zip.isEmpty())
        return kZipNotRun;
    QProcess process;
    process.setProgram(zip);
    process.setArguments(arguments);
    process.setWorkingDirectory(workDir);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return kZipNotRun;
    return process.exitCode();
}

void PackEntry(const PackJob &job)
{
    const int rc = RunZip(job.programDir, ZipArguments(job.archive, PackEntries(job)), job.entryDir);
    if (!job.folder && rc == kZipNothingToDo)
        packFromCopy(job);
}

} // namespace actions
