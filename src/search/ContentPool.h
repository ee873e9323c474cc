#pragma once

#include "platform/PathInfo.h"
#include "search/ContentSearch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QThread;

namespace search {

// An entry waiting for its content answer, with what its row will need.
struct PendingEntry {
    std::string path; // the full path, in the file system's encoding
    std::size_t nameOffset = 0; // where the entry's own name begins in path
    platform::DateTime created = 0;
    platform::DateTime lastAccess = 0;
    platform::DateTime lastWrite = 0;
    std::uint64_t size = 0;
};

// Content tests on worker threads, ahead of the walk that hands them out. The
// walk submits the entries that need the test in its own order, into a window
// of bounded size, and takes the answers back in the same order; the workers
// test any entry of the window, each with a scanner of its own. Everything
// but the workers runs on the walk's thread.
class ContentPool {
public:
    static constexpr std::size_t kWindow = 4096;
    // Folders whose entries wait in the window at once; each holds a
    // descriptor.
    static constexpr std::size_t kFolders = 256;

    ContentPool(const ContentQuery &query, int workers, std::size_t window = kWindow);
    ~ContentPool();
    ContentPool(const ContentPool &) = delete;
    ContentPool &operator=(const ContentPool &) = delete;

    // No room for another entry until the oldest has been taken back.
    bool full() const;
    bool empty() const { return m_head == m_tail; }

    // The entry to fill before submit(); its buffers are kept from its
    // earlier use, so filling it does not allocate once they are large enough.
    PendingEntry &next();
    // Hands the entry filled through next() to the workers. folderFd is the
    // open folder its name is in (the pool keeps a duplicate as long as it
    // needs it; newFolder tells that it is another folder than the previous
    // entry's), or -1 to open the entry by its full path.
    void submit(int folderFd, bool newFolder);

    // The oldest entry once its answer is in (the answer in *answer), else
    // nullptr.
    const PendingEntry *ready(bool *answer);
    // Waits until the oldest entry's answer is in, at most for timeout.
    void waitReady(std::chrono::microseconds timeout);
    // Takes the oldest entry out of the window.
    void pop();

    // Ends the testing for good: no entry is taken up any more, and the
    // workers stop reading at their next block. What the window holds is
    // never answered.
    void stop();
    bool stopped() const { return m_stop.load(std::memory_order_relaxed); }

    int workerCount() const { return int(m_threads.size()); }

private:
    struct Slot;
    struct Folder {
        int fd = -1;
        int users = 0; // entries of the window that need it
    };

    void work();
    bool claim(std::uint64_t &ticket);
    void wakeWorkers(bool all);
    void releaseFolders();
    int folderFdOf(const Slot &slot) const;

    const ContentQuery m_query;
    const std::size_t m_window;
    std::unique_ptr<Slot[]> m_slots;
    std::vector<Folder> m_folders;
    std::vector<QThread *> m_threads;

    // Tickets: m_head <= m_claim <= m_published <= m_tail. The walk owns
    // m_head and m_tail; the workers take tickets from m_claim.
    std::uint64_t m_head = 0;
    std::uint64_t m_tail = 0;
    std::atomic<std::uint64_t> m_published {0};
    std::atomic<std::uint64_t> m_claim {0};
    // The folders in use, oldest first: [m_folderHead, m_folderTail).
    std::uint64_t m_folderHead = 0;
    std::uint64_t m_folderTail = 0;
    bool m_haveCurrentFolder = false;

    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_quit {false};
    std::atomic<int> m_sleepers {0};
    std::mutex m_workMutex;
    std::condition_variable m_workReady;
    std::atomic<bool> m_walkWaiting {false};
    std::mutex m_answerMutex;
    std::condition_variable m_answerReady;
};

} // namespace search
