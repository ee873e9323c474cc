#pragma once

#include <QString>

// True when the path names an existing directory (a symbolic link is none).
// One trailing "/" is ignored, so the root "/" itself is not a directory here.
bool IsDirectoryPath(const QString &path);

// Creates the folder and every missing level above it; a relative path is
// taken from the current directory. True only when the last level was
// created by this call: an existing folder gives false and changes nothing.
bool CreateDirectoryPath(const QString &path);

namespace actions {

// The text up to and including the last "/", and the text after it.
QString PathDirPart(const QString &path);
QString PathNamePart(const QString &path);

// dir + name, with a "/" between them unless dir ends with one already.
QString JoinPath(const QString &dir, const QString &name);

// The name a user made of a shown name: `name` is the name's text, the field
// showed it as platform::LineName does and now reads `typed`. The parts the user left as
// they were (the longest unchanged start and end) are taken from the name, so
// its undecodable bytes survive; what was typed in between is text.
QString EditedName(const QString &name, const QString &typed);

// Removes leading and trailing blanks and control characters.
QString TrimBlanks(const QString &text);

// True when path is the folder itself or lies below it, symbolic links of
// both resolved as far as they exist; also where a level of path is the
// folder's own entry under another name (a bind mount).
bool IsSameOrBelow(const QString &folder, const QString &path);

} // namespace actions
