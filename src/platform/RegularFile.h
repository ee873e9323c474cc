#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace platform {

// Whether opening follows a symbolic link in the last component.
enum class LinkMode { Follow, NoFollow };

// Opens a file for reading only when it is a regular file, and never blocks on
// the way: a pipe, a socket or a device (or a link to one) is not opened for
// real work, and a pipe without a writer cannot hold the caller. Nothing needs
// to test the kind by name first (which a swap in between could defeat).
//
// Returns a descriptor (close-on-exec, blocking reads) or -1 with *error set:
// the errno of the failed open (ENOENT, EACCES, ELOOP for a link under
// NoFollow, ...) or ENOTREGULAR for an entry that is not a regular file.
constexpr int ENOTREGULAR = -1000;
int OpenRegularFile(const QByteArray &nativePath, LinkMode links = LinkMode::Follow, int *error = nullptr);
// The same for an entry of an open folder (dirFd as for openat).
int OpenRegularFileAt(int dirFd, const char *name, LinkMode links = LinkMode::Follow, int *error = nullptr);
// The same for a reader of many files that reads them with ReadAt
// (Descriptors.h): the descriptor keeps O_NONBLOCK, which reading a regular
// file does not heed (ReadAt waits where a file system does), and so costs
// two calls less per file.
int OpenRegularFileToReadAt(int dirFd, const char *name);

// The same for a path in the program's text (see NameText), opened into a
// QFile that owns the descriptor. False (and the file closed) otherwise.
bool OpenRegularFile(
    QFile &file, const QString &path, LinkMode links = LinkMode::Follow, int *error = nullptr);

} // namespace platform
