#pragma once

#include "platform/WholeFile.h"

#include <cerrno>
#include <memory>

#include <unistd.h>

// Stand-ins for the system's write and sync while it lives: the disk takes
// `room` bytes (a write that reaches the end is cut short, the next one fails
// with ENOSPC), and the sync fails with EIO when asked. room < 0: no limit.
class FailingDisk {
public:
    explicit FailingDisk(qint64 room, bool syncFails = false)
        : m_room(std::make_shared<qint64>(room))
    {
        auto left = m_room;
        platform::SetFileWriteSteps({[left](int fd, const char *data, size_t size) -> ssize_t {
                                         if (*left == 0) {
                                             errno = ENOSPC;
                                             return -1;
                                         }
                                         if (*left > 0 && qint64(size) > *left)
                                             size = size_t(*left);
                                         const ssize_t n = ::write(fd, data, size);
                                         if (n > 0 && *left > 0)
                                             *left -= n;
                                         return n;
                                     },
            [syncFails](int fd) {
                if (!syncFails)
                    return ::fsync(fd);
                errno = EIO;
                return -1;
            }});
    }
    ~FailingDisk() { platform::SetFileWriteSteps({}); }
    FailingDisk(const FailingDisk &) = delete;
    FailingDisk &operator=(const FailingDisk &) = delete;

private:
    std::shared_ptr<qint64> m_room;
};
