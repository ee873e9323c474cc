#pragma once

#include <QString>

namespace actions {

// Overwrites an existing regular file three times with pseudo-random bytes,
// each pass with a 4096-byte block of its own repeated over the whole length
// (the last piece shortened). The file keeps its name and length. Only a
// regular file is opened, never through a symbolic link, and not a read-only
// or locked one. True when all three passes were written; otherwise `error`
// (when given) tells why, and the passes before the failure stay written.
bool WipeFile(const QString &path, QString *error = nullptr);

} // namespace actions
