#pragma once

#include <QString>

#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock as an unsigned 32-bit count (wraps after
// about 49.7 days, so differences are taken modulo 2^32).
std::uint32_t MsCount();

// Processes pending window messages. Returns at once when it last ran less
// than a few milliseconds ago, so a walk over many entries is not slowed by it.
void ProcessMessages();

// The program's folder with a trailing "/" and the program file's name.
QString ProgramDir();
QString ProgramFileName();

// True when the path names a directory that can be entered. A path with a
// trailing "/" that fails is tried once more without it. The process's working
// directory is the same afterwards.
bool DirExists(const QString &path);

// The process's working directory with a trailing "/" and the change into it.
QString CurrentDir();
bool ChangeDir(const QString &path);

} // namespace platform
