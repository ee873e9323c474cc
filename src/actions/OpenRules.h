#pragma once

#include <QString>

namespace actions {

// The path's extension: from its last "." on, dot included (a dot in a folder
// name counts too); empty without a ".".
QString PathExtension(const QString &path);

// ".EXE", ".CMD" and ".COM" (any case) are program files; on this system so is
// any regular file that may be executed. A folder is one only by its name.
bool IsProgramFile(const QString &path, bool isFolder);

// A blank before the path's last character earns the notice that blanks in
// names may cause trouble. The path itself is always handed on as one
// argument, so the blanks change nothing of what runs.
bool NeedsBlankNotice(const QString &path);

// A path as one argument of an outside program: a relative path that begins
// with "-" gets "./" before it, so that no program reads it as an option.
QString ProgramArgument(const QString &path);

// The folder of an entry: the entry itself when it is a folder, otherwise the
// directory part of its path without its trailing "/" ("/" for an entry in
// the root).
QString EntryFolder(const QString &path, bool isFolder);

// The name part of a path: the text after its last "/".
QString EntryName(const QString &path);

// True when the path names a folder that can be entered; a symbolic link is
// never taken for a folder. The current directory is the same afterwards.
bool DirectoryAccessible(const QString &path);

} // namespace actions
