#include "platform/FolderPrefetch.h"

#include "platform/Attributes.h"

#include <algorithm>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

class FolderPrefetch::Batch {
public:
    enum class State { Queued, Reading, Read, Gone };
    struct Place {
        std::string name;
        State state = State::Queued;
        unsigned long long inode = 0;
        std::size_t bytes = 0;
        std::unique_ptr<FolderScan> scan;
        std::shared_ptr<Batch> subFolders;
    };

    Batch(int fd, unsigned long long device, std::size_t depth, std::string tablePath,
        std::shared_ptr<const MountPoints> mounts, std::atomic<int> &open)
        : fd(fd)
        , device(device)
        , depth(depth)
        , tablePath(std::move(tablePath))
        , mounts(std::move(mounts))
        , m_open(open)
    {
        ++m_open;
    }
    ~Batch()
    {
        ::close(fd);
        --m_open;
    }
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

    const int fd;
    const unsigned long long device;
    const std::size_t depth;
    // The folder's path as the mount table names it, and that table.
    const std::string tablePath;
    const std::shared_ptr<const MountPoints> mounts;
    bool cancelled = false;
    std::vector<Place> places;

private:
    std::atomic<int> &m_open;
};

namespace {

// Folders held open for the helpers at most, beside the walk's own.
constexpr int kMaxOpenBatches = 256;

// What a listing holds of memory, near enough for the budget.
std::size_t listingBytes(const FolderScan &scan)
{
    std::size_t bytes = 256 + scan.count() * sizeof(FolderScan::Entry);
    for (std::size_t i = 0; i < scan.count(); ++i)
        bytes += scan.name(i).size() + 1;
    return bytes;
}

// From what the system knows already: a hung file system is not asked.
bool folderIdentity(int fd, unsigned long long &device, unsigned long long &inode, bool &mountRoot)
{
    struct statx stx;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_INO, &stx) != 0)
        return false;
    device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    inode = stx.stx_ino;
    mountRoot
        = (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    return true;
}

} // namespace

FolderPrefetch::FolderPrefetch(
    int threads, unsigned subFolderMask, std::size_t maxDepth, std::size_t byteBudget)
    : m_subFolderMask(subFolderMask)
    , m_maxDepth(maxDepth)
    , m_budget(byteBudget)
{
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

FolderPrefetch::~FolderPrefetch()
{
    std::vector<Job> left;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        left.swap(m_stack);
    }
    m_jobs.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

bool FolderPrefetch::isSubFolder(const FolderScan::Entry &e) const
{
    return (e.attr & faDirectory) && FolderScan::passesMask(e, m_subFolderMask);
}

std::shared_ptr<FolderPrefetch::Batch> FolderPrefetch::makeBatch(int fd, unsigned long long device,
    std::size_t depth, const FolderScan &scan, std::string tablePath,
    std::shared_ptr<const MountPoints> mounts)
{
    auto batch
        = std::make_shared<Batch>(fd, device, depth, std::move(tablePath), std::move(mounts), m_openBatches);
    for (std::size_t i = 0; i < scan.count(); ++i) {
        if (isSubFolder(scan.entry(i))) {
            batch->places.emplace_back();
            batch->places.back().name.assign(scan.name(i));
        }
    }
    return batch;
}

std::size_t FolderPrefetch::pushLocked(const std::shared_ptr<Batch> &batch)
{
    // The first sub-folder ends up on top: it is walked next.
    for (std::size_t i = batch->places.size(); i-- > 0;)
        m_stack.push_back(Job {batch, i});
    return std::min(batch->places.size(), m_idle);
}

std::shared_ptr<FolderPrefetch::Batch> FolderPrefetch::readAhead(int folderFd, std::size_t depth,
    const FolderScan &scan, const std::string &tablePath, std::shared_ptr<const MountPoints> mounts)
{
    if (folderFd < 0 || m_threads.empty() || depth >= m_maxDepth || m_openBatches >= kMaxOpenBatches)
        return nullptr;
    bool any = false;
    for (std::size_t i = 0; !any && i < scan.count(); ++i)
        any = isSubFolder(scan.entry(i));
    if (!any)
        return nullptr;
    unsigned long long device = 0, inode = 0;
    bool mountRoot = false;
    if (!folderIdentity(folderFd, device, inode, mountRoot))
        return nullptr;
    // The helpers need the folder also after the walk's chain let it go.
    const int fd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    auto batch = makeBatch(fd, device, depth, scan, tablePath, std::move(mounts));
    std::size_t wake = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wake = pushLocked(batch);
    }
    // Waking a helper costs the walk about as much as a small folder's
    // listing: only idle ones are woken, no more than there are folders.
    for (std::size_t i = 0; i < wake; ++i)
        m_jobs.notify_one();
    return batch;
}

bool FolderPrefetch::take(Batch &batch, std::size_t place, unsigned long long device,
    unsigned long long inode, FolderScan &scan, std::shared_ptr<Batch> &subFolders)
{
    subFolders.reset();
    std::unique_ptr<FolderScan> read;
    std::shared_ptr<Batch> children;
    bool wasFull = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (place >= batch.places.size())
            return false;
        Batch::Place &p = batch.places[place];
        // A listing not read yet or still being read is left to the walk,
        // which would wait as long for it.
        const bool ready = p.state == Batch::State::Read;
        p.state = Batch::State::Gone;
        if (!ready)
            return false;
        wasFull = m_held >= m_budget;
        m_held -= p.bytes;
        read = std::move(p.scan);
        children = std::move(p.subFolders);
        if (batch.device != device || p.inode != inode) {
            if (children)
                cancelLocked(*children);
            read.reset();
            children.reset();
        }
    }
    if (wasFull)
        m_jobs.notify_all();
    if (!read)
        return false;
    scan.swap(*read);
    subFolders = std::move(children);
    return true;
}

void FolderPrefetch::cancelLocked(Batch &batch)
{
    batch.cancelled = true;
    for (Batch::Place &p : batch.places) {
        if (p.state == Batch::State::Read) {
            m_held -= p.bytes;
            p.scan.reset();
            if (p.subFolders)
                cancelLocked(*p.subFolders);
            p.subFolders.reset();
        }
        p.state = Batch::State::Gone;
    }
    // Jobs of the batch still on the stack are passed over by the helpers;
    // those on top go at once.
    while (!m_stack.empty() && m_stack.back().batch.get() == &batch)
        m_stack.pop_back();
}

void FolderPrefetch::cancel(Batch &batch)
{
    bool wasFull = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wasFull = m_held >= m_budget;
        cancelLocked(batch);
    }
    if (wasFull)
        m_jobs.notify_all();
}

void FolderPrefetch::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_jobs.wait(lock, [&] { return m_stop || (!m_stack.empty() && m_held < m_budget); });
        --m_idle;
        if (m_stop)
            return;
        Job job = std::move(m_stack.back());
        m_stack.pop_back();
        if (job.batch->cancelled || job.batch->places[job.place].state != Batch::State::Queued) {
            lock.unlock();
            job.batch.reset();
            lock.lock();
            continue;
        }
        Batch &batch = *job.batch;
        Batch::Place &p = batch.places[job.place];
        p.state = Batch::State::Reading;
        const std::string name = p.name;
        lock.unlock();

        auto scan = std::make_unique<FolderScan>();
        bool ok = false;
        unsigned long long device = 0, inode = 0;
        bool mountRoot = false;
        // A mount point is not even opened: what lies beyond a mount is for
        // the walk alone, which asks the drive query first.
        const bool mountPoint = batch.mounts && batch.mounts->at(batch.tablePath, name);
        int fd = mountPoint ? -1
                            : ::openat(batch.fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Only a folder of the same file system and no mount's root.
        if (fd >= 0 && folderIdentity(fd, device, inode, mountRoot) && device == batch.device && !mountRoot)
            ok = scan->read(fd) == 0;
        std::shared_ptr<Batch> children;
        if (ok && batch.depth + 1 < m_maxDepth && m_openBatches < kMaxOpenBatches) {
            children
                = makeBatch(fd, device, batch.depth + 1, *scan, batch.tablePath + '/' + name, batch.mounts);
            fd = -1;
            if (children->places.empty())
                children.reset();
        }
        if (fd >= 0)
            ::close(fd);
        const std::size_t bytes = ok ? listingBytes(*scan) : 0;

        lock.lock();
        std::size_t wake = 0;
        if (batch.cancelled || !ok || p.state != Batch::State::Reading) {
            // Taken over by the walk meanwhile, or no longer wanted.
            if (p.state == Batch::State::Reading)
                p.state = Batch::State::Gone;
            lock.unlock();
            scan.reset();
            children.reset();
            job.batch.reset();
            lock.lock();
            continue;
        }
        p.state = Batch::State::Read;
        p.inode = inode;
        p.bytes = bytes;
        p.scan = std::move(scan);
        m_held += bytes;
        if (children) {
            wake = pushLocked(children);
            p.subFolders = std::move(children);
        }
        lock.unlock();
        for (std::size_t i = 0; i < wake; ++i)
            m_jobs.notify_one();
        job.batch.reset();
        lock.lock();
    }
}

} // namespace platform
