#pragma once

#include <QString>

#include <QByteArray>

#include <atomic>

#include <fcntl.h>

namespace platform {

// The OS/2 return codes in which the copy, folder and move calls report.
// The program's messages are keyed to these codes, so they stay as they were.
enum DosRc : unsigned {
    NO_ERROR = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_PATH_NOT_FOUND = 3,
    ERROR_TOO_MANY_OPEN_FILES = 4,
    ERROR_ACCESS_DENIED = 5,
    ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_NOT_SAME_DEVICE = 17,
    ERROR_WRITE_PROTECT = 19,
    ERROR_NOT_DOS_DISK = 26,
    ERROR_GEN_FAILURE = 31,
    ERROR_SHARING_VIOLATION = 32,
    ERROR_FILE_EXISTS = 80,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_INTERRUPT = 95,
    ERROR_DISK_FULL = 112,
    ERROR_BUSY = 170,
    ERROR_FILENAME_EXCED_RANGE = 206,
    ERROR_DIRECTORY = 267,
    ERROR_NEED_EAS_FOUND = 283,
};

// Copy option: an existing target is replaced.
constexpr unsigned DCPY_EXISTING = 1;

// Which end of an operation an error belongs to: a missing source is "file
// not found", a missing target folder "path not found".
enum class ErrSide { Source, Target };

// The return code for a C library error number (a table, see Copy.cpp).
unsigned DosRcFromErrno(int err, ErrSide side);

// An entry named relative to a held folder: `folder` is a descriptor (a
// path handle will do) or AT_FDCWD, `name` the entry's name in the file
// system's encoding, or with AT_FDCWD a path. A walk names its entries this
// way, so it reaches a tree of any depth and works on the folders it holds.
struct EntryAt {
    int folder = AT_FDCWD;
    QByteArray name;
};

// Copies one file: contents, every user.* extended attribute, permissions and
// times go into a temporary file beside the target, which is renamed over the
// target only when it is complete, so a failed or stopped copy never leaves a
// half-written or destroyed target. A target file system without extended
// attributes takes the file without them; one that refuses an attribute fails
// the copy (ERROR_NEED_EAS_FOUND). A symbolic link is copied as a link, never
// followed; a pipe, socket or device is refused (ERROR_INVALID_PARAMETER)
// without being opened for reading. A file is never copied onto itself: a
// target that is the source entry under any spelling, or the file a source
// link resolves to, gives ERROR_SHARING_VIOLATION and nothing changes.
// A path longer than the system takes at once is reached through its folder.
// Without DCPY_EXISTING an existing target is kept (ERROR_FILE_EXISTS); a
// read-only target is never replaced (ERROR_ACCESS_DENIED). When *cancel
// turns true the copy stops between blocks with ERROR_INTERRUPT.
unsigned DosCopy(
    const QString &source, const QString &target, unsigned option, const std::atomic<bool> *cancel = nullptr);
// The same for two entries of held folders.
unsigned DosCopyAt(
    const EntryAt &source, const EntryAt &target, unsigned option, const std::atomic<bool> *cancel = nullptr);

// True when a copy from source to target would write onto the source itself:
// the target entry is the source entry, or the file a source link resolves to.
bool CopiesOntoItself(const QString &source, const QString &target);
bool CopiesOntoItselfAt(const EntryAt &source, const EntryAt &target);

// Gives a copied folder the user.* extended attributes of its source, as the
// copy call does for a file; 0 also where a file system keeps none.
unsigned CopyFolderAttributes(const QString &source, const QString &target);
// The same for two held folders (descriptors of the folders themselves).
unsigned CopyFolderAttributesAt(int sourceFolder, int targetFolder);

// Creates one folder level: 0, ERROR_PATH_NOT_FOUND when its parent is
// missing, another code when it exists or cannot be made.
unsigned DirCreate(const QString &path);
// The same for an entry of a held folder.
unsigned DirCreateAt(const EntryAt &dir);

// Renames or moves an entry within one file system. Never replaces an
// existing entry of the new name (atomically); a move to another file system
// fails. Renaming a path to itself succeeds and changes nothing.
unsigned DosMove(const QString &oldPath, const QString &newPath);

// The outside program's copy, for files the copy call was refused. It writes
// into a temporary file beside the target and renames that over the target
// only when the program ended with success, so here too no half-written
// target remains. terminationCode: 0 when the program ended by itself (its
// own exit code aside), 1 when it could not be started, 3 when it was killed.
struct ProgramCopy {
    bool copied = false;
    int terminationCode = 0;
};
ProgramCopy CopyThroughProgram(const QString &source, const QString &target);

} // namespace platform
