#pragma once

#include <QByteArray>

#include <functional>

#include <sys/types.h>

namespace platform {

// Reading and replacing a small file whole: the settings profile, the
// language files and the desktop entry.

enum class ReadResult {
    Read, // *bytes holds the whole file
    Missing, // no such file
    CannotOpen, // not a regular file, no permission, or a read error
    TooLarge, // larger than the limit (or more than memory holds)
};

// Reads the whole regular file (see OpenRegularFile: a pipe or a device never
// blocks, it cannot be opened). A file larger than maxBytes is not read.
ReadResult ReadWholeFile(const QByteArray &nativePath, qint64 maxBytes, QByteArray *bytes);

// The folder part of a path: "." for a bare name, "/" for an entry of the
// root.
QByteArray FolderOfPath(const QByteArray &nativePath);

// The file that a path names after its symbolic links in the last component
// are followed, as far as they lead (a dangling link gives the path it points
// to, so a file written there appears behind the link).
QByteArray LinkTarget(const QByteArray &nativePath);

// Replaces the file that the path names (behind its links, which stay) by the
// bytes: they go to a temporary file beside it, every write and the sync are
// checked, and only when all of it reached the disk is it renamed over the
// file, which keeps its permissions and, where the writer may set them, its
// owner and group (the group alone when only that is allowed). Otherwise the
// old file stays whole, the temporary file is removed and false is returned
// with *error the errno. Temporary files of the same file that a killed write
// left behind, of processes that are gone, are removed first.
bool ReplaceWholeFile(const QByteArray &nativePath, const QByteArray &bytes, int *error = nullptr);

// Puts a new file of the bytes at the path itself, in the same careful steps:
// an entry there, a symbolic link included, is replaced and never followed,
// so nothing outside the path's folder is written. The new file has the mode
// any new file gets. A file there that holds the bytes already is left as it
// is; temporary files that a killed write of the path left are removed first.
bool ReplaceEntryWithFile(const QByteArray &nativePath, const QByteArray &bytes, int *error = nullptr);

// The system calls that put the bytes on the disk. Tests put stand-ins in
// their place (a write that fills the disk, a sync that fails); empty
// functions put the real ones back.
struct FileWriteSteps {
    std::function<ssize_t(int fd, const char *data, size_t size)> write;
    std::function<int(int fd)> sync;
};
void SetFileWriteSteps(FileWriteSteps steps);

} // namespace platform
