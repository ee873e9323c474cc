#include "actions/Pack.h"

#include "actions/DirectoryTools.h"
#include "platform/Copy.h"
#include "platform/FileOps.h"
#include "platform/FolderScan.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"
#include "platform/Process.h"
#include "platform/ScratchFolder.h"
#include "platform/System.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace actions {
namespace {

const QString kZipProgram = QStringLiteral("zip.exe");
const QString kZipFolder = QStringLiteral("zip");

// zip's exit code when it could not write a file.
constexpr int kZipWriteError = 14;

// Room kept for the program's path and the arguments the process layer puts
// before the caller's own.
constexpr qsizetype kProgramReserve = 4096;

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

// zip could not read the file where it is: pack a copy instead. The copy lives
// in a private folder inside the zip folder, so that no file already there (the
// archive itself, for a file named like it) is replaced or erased. Only a
// regular file is copied (a pipe would never end), with its times, so the
// archive dates the entry as the original (a link stays a link); the folder
// goes on every way out.
void packFromCopy(const PackJob &job)
{
    const platform::ScratchFolder scratch(job.zipDir + QStringLiteral("/.pack-XXXXXX"));
    if (!scratch.isValid())
        return;
    const QString copy = scratch.path() + QLatin1Char('/') + job.name;
    if (platform::DosCopy(job.path, copy, 0) != platform::NO_ERROR)
        return;
    if (platform::ChangeDir(scratch.path())) {
        RunZip(ZipArguments(job.archive, {job.name}));
        platform::ChangeDir(job.entryDir);
    }
}

qsizetype environmentCost()
{
    qsizetype cost = 0;
    for (char **entry = environ; entry && *entry; ++entry)
        cost += qsizetype(std::strlen(*entry)) + 1 + qsizetype(sizeof(char *));
    return cost;
}

// A batch that zip did not finish: anything but success and the two codes
// with which zip passes over names it cannot add and goes on with the rest.
bool batchFailed(int rc)
{
    return rc != 0 && rc != kZipNothingToDo && rc != kZipSkippedUnreadable;
}

// The working copy replaces the archive in one step, so that the archive is
// never seen half written.
bool replaceArchive(const QString &work, const QString &archive)
{
    return std::rename(platform::NativeName(work).constData(), platform::NativeName(archive).constData())
        == 0;
}

// The batches' codes as one run over all entries would give them: nothing to
// do only when no batch added anything, a skipped unreadable file when any
// batch skipped one.
int runBatches(const QString &archive, const QList<QStringList> &batches)
{
    int combined = kZipNothingToDo;
    for (const QStringList &batch : batches) {
        const int rc = RunZip(ZipArguments(archive, batch));
        if (batchFailed(rc))
            return rc;
        if (rc == kZipSkippedUnreadable || (rc == 0 && combined == kZipNothingToDo))
            combined = rc;
    }
    return combined;
}

} // namespace

void DiscardOldArchive(const PackJob &job)
{
    const std::optional<platform::EntryId> archive = platform::EntryIdOf(job.archive);
    if (archive && archive != platform::EntryIdOf(job.path))
        platform::RemoveFile(job.archive);
}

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
    platform::FolderScan scan;
    if (scan.read(platform::NativeName(job.path).toStdString()) != 0)
        return {};
    QStringList names;
    for (std::size_t i = 0; i < scan.count(); ++i)
        names.append(platform::NameText(scan.name(i)));
    names.sort();
    QStringList entries;
    for (const QString &entry : std::as_const(names))
        entries.append(job.name + QLatin1Char('/') + entry);
    return entries;
}

QStringList ZipArguments(const QString &archive, const QStringList &entries)
{
    // -y: a link is stored as a link, as every other action treats links.
    return QStringList {QStringLiteral("-nw"), QStringLiteral("-y"), archive, QStringLiteral("--")} + entries;
}

qsizetype ArgumentCost(const QString &argument)
{
    return platform::NativeName(argument).size() + 1 + qsizetype(sizeof(char *));
}

QList<QStringList> SplitIntoBatches(const QStringList &names, qsizetype byteLimit, int countLimit)
{
    QList<QStringList> batches {QStringList()};
    qsizetype used = 0;
    for (const QString &name : names) {
        const qsizetype cost = ArgumentCost(name);
        const QStringList &last = batches.last();
        if (!last.isEmpty() && (last.size() >= countLimit || used + cost > byteLimit)) {
            batches.append(QStringList());
            used = 0;
        }
        batches.last().append(name);
        used += cost;
    }
    return batches;
}

qsizetype ZipBatchByteLimit(const QString &archive)
{
    const long argMax = sysconf(_SC_ARG_MAX);
    if (argMax <= 0)
        return kZipBatchBytes;
    qsizetype fixed = environmentCost() + kProgramReserve;
    for (const QString &argument : ZipArguments(archive, {}))
        fixed += ArgumentCost(argument);
    const qsizetype room = (qsizetype(argMax) - fixed) / 2;
    return std::clamp(room, qsizetype(1), kZipBatchBytes);
}

int RunZip(const QStringList &arguments)
{
    // zip on a large folder may take long; it is ended only when it stops working.
    return platform::RunProgram(kZipProgram, arguments, platform::RunMode::Wait, QStringLiteral("/dev/null"),
        platform::WaitLimit::WhileWorking);
}

void PackEntry(const PackJob &job)
{
    const QString before = platform::CurrentDir();
    // zip names the entries relative to their folder; where that folder cannot
    // be entered, a name relative to any other folder could pack another file,
    // so nothing is packed.
    if (!platform::ChangeDir(job.entryDir))
        return;
    const QList<QStringList> batches
        = SplitIntoBatches(PackEntries(job), ZipBatchByteLimit(job.archive), kZipBatchCount);
    const bool existed = platform::EntryIdOf(job.archive).has_value();
    const int rc = RunZipBatches(job.archive, batches);
    // zip could not add the file: 12, or 18 for one it could not open (a
    // socket, a file without read access). An archive it made meanwhile
    // holds nothing and does not count as packed.
    if (!job.folder && (rc == kZipNothingToDo || rc == kZipSkippedUnreadable)) {
        if (!existed)
            platform::RemoveFile(job.archive);
        packFromCopy(job);
    }
    platform::ChangeDir(before);
}

// A single batch, which is every file and every folder of ordinary size, is
// one zip run on the archive itself. More batches run one after the other on
// a working copy of the archive (a fresh one when there is none yet), each
// adding to what the ones before it wrote. A batch ending with 12 or 18 had
// names zip passed over while adding the others, as one run over all entries
// would pass over them, so the next batch runs. Any other failure (zip did
// not start or crashed, the archive could not be read or written, ...) stops
// at that batch: the later batches are not run and the working copy is thrown
// away, so the archive is left exactly as before, as after one zip run that
// failed - absent when it was new, which the caller reports. Only when every
// batch has run does the copy replace the archive. The code is the failing
// batch's, or else the batches' codes taken together.
int RunZipBatches(const QString &archive, const QList<QStringList> &batches)
{
    if (batches.size() <= 1)
        return RunZip(ZipArguments(archive, batches.value(0)));
    const qsizetype slash = archive.lastIndexOf(QLatin1Char('/'));
    const platform::ScratchFolder scratch(archive.left(slash) + QStringLiteral("/.pack-XXXXXX"));
    if (!scratch.isValid())
        return kZipWriteError;
    const QString work = scratch.path() + QLatin1Char('/') + archive.mid(slash + 1);
    if (platform::EntryIdOf(archive) && platform::DosCopy(archive, work, 0) != platform::NO_ERROR)
        return kZipWriteError;
    const int rc = runBatches(work, batches);
    if (batchFailed(rc) || !platform::EntryIdOf(work))
        return rc;
    return replaceArchive(work, archive) ? rc : kZipWriteError;
}

} // namespace actions
