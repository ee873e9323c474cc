#pragma once

#include <QString>
#include <QStringList>

namespace actions {

// zip's exit code when it found nothing it could add.
constexpr int kZipNothingToDo = 12;
// zip's exit code when it skipped a file it could not open and added the rest.
constexpr int kZipSkippedUnreadable = 18;

// A zip run takes at most this many entries, and their arguments at most this
// many bytes, whatever more the system would allow.
constexpr int kZipBatchCount = 2000;
constexpr qsizetype kZipBatchBytes = 128 * 1024;

// The names of packing one found entry into the program's zip folder.
struct PackJob {
    QString path; // the entry, without a trailing "/"
    bool folder = false;
    QString name; // the entry's name: the text after the last "/"
    QString base; // the archive's name without ".zip"
    QString entryDir; // the folder that holds the entry, with a trailing "/"
    QString zipDir; // the program's zip folder, without a trailing "/"
    QString archive; // zipDir + "/" + base + ".zip"
    QString programDir;
};

// A folder's archive is named like the folder, a file's like the file without
// its extension (the text from its last "."; a leading "." of a hidden name
// starts no extension, so ".profile" packs into ".profile.zip").
PackJob MakePackJob(const QString &path, bool folder, const QString &programDir);

// Makes way for a new archive when the user does not want the entry added to
// the old one: the old archive is erased, unless it is the entry being packed
// (the same file, under any name), which is never erased; the entry is then
// added to it.
void DiscardOldArchive(const PackJob &job);

// True when the zip folder exists, creating it with its missing levels first.
bool EnsureZipFolder(const QString &zipDir);

// What zip adds for the job, relative to the entry's folder: the file's name,
// or "folder/entry" for each entry of a folder, hidden ones included, without
// descending into sub-folders.
QStringList PackEntries(const PackJob &job);

// zip's arguments: no wildcards of its own, the archive, then the entries after
// "--", so no name is taken for an option or a pattern.
QStringList ZipArguments(const QString &archive, const QStringList &entries);

// The room an argument takes in the system's argument space: its bytes, the
// terminating zero and its pointer.
qsizetype ArgumentCost(const QString &argument);

// Splits the names, in their order, into batches of at most countLimit names
// whose costs add up to at most byteLimit. A name that alone exceeds the limit
// gets a batch of its own rather than being dropped. No names give one empty
// batch, so zip still runs once and says itself that there is nothing to do.
QList<QStringList> SplitIntoBatches(const QStringList &names, qsizetype byteLimit, int countLimit);

// The byte limit of one batch of entries for zip on this system: half of what
// the system's argument limit leaves beside the environment and the archive's
// own arguments, and never more than kZipBatchBytes.
qsizetype ZipBatchByteLimit(const QString &archive);

// Runs zip with the arguments in the current directory and waits for its end;
// its exit code, or the process layer's code for a zip that did not run.
int RunZip(const QStringList &arguments);

// Packs the entry from its own folder, a folder's entries in batches small
// enough for the system's argument limit. A file that zip could not add (exit
// code 12 or 18) is packed once more from a private copy inside the zip folder
// (only a regular file is copied; an empty archive zip made is removed first); an
// entry whose folder cannot be entered is not packed. The current directory
// is the same afterwards.
void PackEntry(const PackJob &job);

// Packs the batches of entries (relative to the current directory) into the
// archive, one zip run each. A batch that zip could not finish stops the
// packing and leaves the archive as it was before (the definition says which
// codes count as that); zip's code, or the process layer's.
int RunZipBatches(const QString &archive, const QList<QStringList> &batches);

} // namespace actions
