#pragma once

#include <QString>

namespace platform {

// The old file attribute bits and the mask that selects every entry.
enum FileAttr : unsigned {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x37,
};

// Read-only: no write permission for anyone. Hidden: the name begins with ".".
// Directory: a directory (a symbolic link never counts as one). System and
// archive live in the extended attribute user.DOSATTRIB where the file system
// has one, and read as clear elsewhere. Returns -1 when the entry is missing.
int FileGetAttr(const QString &path);

// Sets read-only, system and archive as given; hidden and directory cannot be
// changed. Setting read-only removes every write bit, clearing it gives the
// owner write permission back. False when the entry is missing or the file
// system refuses a part of the change: the permissions, or the system and
// archive marks (a file system without user attributes, a link, a read-only
// mount). Each part the file system takes is made, so clearing the read-only
// mark works also where the marks cannot be kept.
bool FileSetAttr(const QString &path, unsigned attr);

// True when the path names an entry; a link answers for what it points to,
// so a dangling link does not exist.
bool PathExists(const QString &path);

// Only the bits kept in user.DOSATTRIB (system, archive) of an entry; 0 where
// the file system has no such attribute.
unsigned StoredDosAttr(const QString &path);

} // namespace platform
