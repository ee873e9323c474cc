#pragma once

#include "platform/FolderScan.h"
#include "platform/FolderWalk.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

// Reads the listings of folders ahead of a depth-first walk, on helper
// threads, so that reading folders does not hold the walk up. The walk hands
// over the sub-folders of a folder it has listed; helpers open each one
// relative to that folder (never through a link, never onto another file
// system or a mount's root, and never a mount point the mount table names,
// which they do not touch at all), read its entries and go on with its own
// sub-folders. When the walk has entered a sub-folder itself, it takes the
// listing read ahead if it is that very folder (by device and inode), else it
// reads the folder itself: the walk's own checks decide which folders are
// walked. The listings nearest in the walk's order are read first; those
// waiting to be taken stay within a fixed number of bytes, and the folders
// held open for the helpers within a fixed number.
class FolderPrefetch {
public:
    class Batch;

    // subFolderMask: the attribute mask an entry passes to be walked as a
    // sub-folder; maxDepth: the deepest level read ahead (0 is the root).
    FolderPrefetch(int threads, unsigned subFolderMask, std::size_t maxDepth,
        std::size_t byteBudget = std::size_t(32) << 20);
    ~FolderPrefetch();
    FolderPrefetch(const FolderPrefetch &) = delete;
    FolderPrefetch &operator=(const FolderPrefetch &) = delete;

    // Whether the entry is one the walk enters as a sub-folder, as a batch
    // lists them.
    bool isSubFolder(const FolderScan::Entry &e) const;

    // Reads ahead the sub-folders of the listing `scan` of the folder held by
    // folderFd, at the given depth; tablePath is that folder's path as the
    // mount table `mounts` names it. The batch's places follow the
    // sub-folders' order in the listing. Null when there is nothing to read
    // or the folder cannot be held for the helpers.
    std::shared_ptr<Batch> readAhead(int folderFd, std::size_t depth, const FolderScan &scan,
        const std::string &tablePath, std::shared_ptr<const MountPoints> mounts);
    // Moves place's listing into scan when it was read from the folder
    // (device, inode), with the batch of its sub-folders when the helpers
    // started one. False when there is none ready (not read yet, or another
    // folder): the walk reads the folder itself.
    bool take(Batch &batch, std::size_t place, unsigned long long device, unsigned long long inode,
        FolderScan &scan, std::shared_ptr<Batch> &subFolders);
    // The walk is done with the batch: what is left of it is not read.
    void cancel(Batch &batch);

private:
    struct Job {
        std::shared_ptr<Batch> batch;
        std::size_t place;
    };

    std::shared_ptr<Batch> makeBatch(int fd, unsigned long long device, std::size_t depth,
        const FolderScan &scan, std::string tablePath, std::shared_ptr<const MountPoints> mounts);
    // Pushes the batch's places; the number of idle helpers to wake.
    std::size_t pushLocked(const std::shared_ptr<Batch> &batch);
    void cancelLocked(Batch &batch);
    void work();

    const unsigned m_subFolderMask;
    const std::size_t m_maxDepth;
    const std::size_t m_budget;
    std::mutex m_mutex;
    std::condition_variable m_jobs; // a job, free budget or the stop
    std::vector<Job> m_stack; // the top is the next folder in the walk's order
    std::size_t m_held = 0; // bytes of the listings waiting to be taken
    std::size_t m_idle = 0; // helpers waiting for a job
    std::atomic<int> m_openBatches {0};
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace platform
