#pragma once

#include <QString>
#include <QUrl>

namespace platform {

// Small file questions and steps on paths in the program's text of a name
// (escape units for undecodable bytes), for the places where Qt's own file
// classes would re-encode the name and reach another file or none.

// True when the entry itself exists (a dangling symbolic link does).
bool EntryExists(const QString &path);

// True when the path, links followed, is a regular file that may be executed.
bool IsExecutableFile(const QString &path);

// The path with every symbolic link and "." / ".." resolved; empty when some
// level of it does not exist.
QString CanonicalPath(const QString &path);

// Removes a file or a symbolic link (never a folder), read-only or not.
bool RemoveFile(const QString &path);

// A name as a one-line place (a field, a report line, a caption) shows it:
// its visible name with each control character as its picture (a line break
// as U+240A, a tab as U+2409, U+007F as U+2421; C1 controls and the Unicode
// line and paragraph separators as U+FFFD), so that the name stays on its one
// line. Each unit of the text stands for one unit of the name.
QString LineName(const QString &text);

// The file: address of a local path, its bytes percent-encoded, so a name that
// is not UTF-8 reaches the desktop's handlers as the bytes it is.
QUrl LocalFileUrl(const QString &path);

} // namespace platform
