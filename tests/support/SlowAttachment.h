#pragma once

// A file system that answers the drive query only when the test lets it:
// for the time of a test, every statvfs of a path ending in "/slow" waits for
// release() and counts its calls; every other path answers at once.

#include "platform/Drives.h"

#include <condition_variable>
#include <mutex>
#include <string>

class SlowProbe {
public:
    SlowProbe()
    {
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            state().released = false;
            state().calls = 0;
        }
        platform::gAttachmentProbe = &probe;
    }
    ~SlowProbe()
    {
        release();
        platform::gAttachmentProbe = nullptr;
    }
    SlowProbe(const SlowProbe &) = delete;
    SlowProbe &operator=(const SlowProbe &) = delete;

    static void release()
    {
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            state().released = true;
        }
        state().cv.notify_all();
    }
    static int slowCalls()
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        return state().calls;
    }
    // True while a query of a slow path waits for its answer.
    static bool waiting()
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        return state().calls > 0 && !state().released;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        bool released = false;
        int calls = 0;
    };
    static State &state()
    {
        static State s;
        return s;
    }
    static int probe(const std::string &path)
    {
        if (path.size() >= 5 && path.compare(path.size() - 5, 5, "/slow") == 0) {
            std::unique_lock<std::mutex> lock(state().mutex);
            ++state().calls;
            state().cv.wait(lock, [] { return state().released; });
        }
        return platform::kDriveAttached;
    }
};

// For the time of a test every drive query waits this long for its answer
// in place of its caller's deadline (0: the caller's own deadline).
class AttachmentWait {
public:
    explicit AttachmentWait(int ms)
        : m_old(platform::gAttachmentWaitMs)
    {
        platform::gAttachmentWaitMs = ms;
    }
    ~AttachmentWait() { platform::gAttachmentWaitMs = m_old; }
    AttachmentWait(const AttachmentWait &) = delete;
    AttachmentWait &operator=(const AttachmentWait &) = delete;

private:
    int m_old;
};
