#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Small calls on open descriptors, for code that reads files it opened
// through OpenRegularFile / OpenRegularFileAt.

// Bytes read at the offset (fewer only at the end of the file), -1 on a read
// error. An interrupted read is repeated, and a descriptor left non-blocking
// is made blocking when its file system would not wait.
long long ReadAt(int fd, void *buffer, std::size_t size, std::int64_t offset);

// A second descriptor of the same open folder or file (close-on-exec), so
// that another thread may keep using it after the first is closed; -1 on
// failure.
int DuplicateDescriptor(int fd);

void CloseDescriptor(int fd);

// The folder argument of the *at calls that means "relative to the current
// folder", so that a full path can go where a folder and a name are asked.
int CurrentFolderDescriptor();

} // namespace platform
