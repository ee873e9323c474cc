#pragma once

#include "platform/RegularFile.h"

#include <QString>

class QFile;

namespace platform {

// The checks that take a path by name, for a path of any length. A path the
// system takes at once is asked as it stands; a longer one is asked of the
// folder that holds its last name, reached one part at a time, as the walks
// reach their folders.

// PathExists for a path of any length.
bool DeepPathExists(const QString &path);

// DirExists for a path of any length: a folder that can be entered. The
// process's working directory is not touched for a long path.
bool DeepDirExists(const QString &path);

// OpenRegularFile into a QFile, for a path of any length.
bool OpenDeepRegularFile(
    QFile &file, const QString &path, LinkMode links = LinkMode::Follow, int *error = nullptr);

// QueryAttachment for a folder path of any length. A long path is answered
// by the file system that holds it (the longest mount point of the mount
// table on its way): every mount on the way is crossed by that query too.
int QueryDeepAttachment(const QString &path, int timeoutMs);

} // namespace platform
