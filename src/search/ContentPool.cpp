#include "search/ContentPool.h"

#include "platform/Clock.h"
#include "platform/Descriptors.h"

#include <QThread>

#include <thread>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace search {
namespace {

// A worker out of work looks again this often before it sleeps, and the walk
// wakes a sleeping one only when that many entries wait, so that neither pays
// a wake-up for every entry.
constexpr int kSpins = 500;
constexpr std::uint64_t kWakeBatch = 64;
// How long (milliseconds) an entry may wait untaken before the walk wakes a
// worker for it, when fewer than a batch wait.
constexpr std::uint32_t kLongestHold = 2;
// The longest path an entry keeps without growing its buffer.
constexpr std::size_t kPathReserve = 256;

void relax()
{
#ifdef __SSE2__
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

struct ContentPool::Slot {
    PendingEntry entry;
    std::int64_t folder = -1; // the index of its Folder, -1: by full path
    bool answer = false;
    std::uint32_t submittedMs = 0;
    std::atomic<bool> done {false};
};

ContentPool::ContentPool(const ContentQuery &query, int workers, std::size_t window)
    : m_query(query)
    , m_window(window > 0 ? window : 1)
    , m_slots(new Slot[m_window])
    , m_folders(kFolders)
{
    for (std::size_t i = 0; i < m_window; ++i)
        m_slots[i].entry.path.reserve(kPathReserve);
    const int count = workers > 0 ? workers : 1;
    for (int i = 0; i < count; ++i) {
        QThread *thread = QThread::create([this] { work(); });
        thread->setObjectName(QStringLiteral("content"));
        thread->start();
        m_threads.push_back(thread);
    }
}

ContentPool::~ContentPool()
{
    stop();
    m_quit.store(true);
    wakeWorkers(true);
    for (QThread *thread : m_threads) {
        thread->wait();
        delete thread;
    }
    for (Folder &f : m_folders)
        platform::CloseDescriptor(f.fd);
}

bool ContentPool::full() const
{
    return m_tail - m_head >= m_window || m_folderTail - m_folderHead >= kFolders;
}

PendingEntry &ContentPool::next()
{
    return m_slots[m_tail % m_window].entry;
}

void ContentPool::submit(int folderFd, bool newFolder)
{
    Slot &slot = m_slots[m_tail % m_window];
    slot.folder = -1;
    if (folderFd >= 0) {
        if (newFolder || !m_haveCurrentFolder) {
            m_haveCurrentFolder = false;
            releaseFolders();
            const int fd = platform::DuplicateDescriptor(folderFd);
            if (fd >= 0) {
                Folder &f = m_folders[m_folderTail % kFolders];
                f.fd = fd;
                f.users = 0;
                ++m_folderTail;
                m_haveCurrentFolder = true;
            }
        }
        if (m_haveCurrentFolder) {
            slot.folder = std::int64_t((m_folderTail - 1) % kFolders);
            ++m_folders[std::size_t(slot.folder)].users;
        }
    }
    // Without a folder of its own (out of descriptors) the entry is opened
    // by its full path.
    if (slot.folder < 0)
        slot.entry.nameOffset = 0;
    slot.answer = false;
    slot.submittedMs = platform::CoarseMsCount();
    slot.done.store(false, std::memory_order_relaxed);
    ++m_tail;
    m_published.store(m_tail);
    if (m_sleepers.load() > 0 && m_tail - m_claim.load() >= kWakeBatch)
        wakeWorkers(false);
}

const PendingEntry *ContentPool::ready(bool *answer)
{
    if (empty())
        return nullptr;
    const Slot &slot = m_slots[m_head % m_window];
    if (!slot.done.load(std::memory_order_acquire)) {
        // Not even the oldest entry is taken up: the workers sleep while
        // fewer than a batch wait, so one of them is woken when it has
        // waited long enough.
        if (m_claim.load() <= m_head && m_sleepers.load() > 0 && !stopped()
            && platform::CoarseMsCount() - slot.submittedMs >= kLongestHold)
            wakeWorkers(false);
        return nullptr;
    }
    if (answer)
        *answer = slot.answer;
    return &slot.entry;
}

void ContentPool::waitReady(std::chrono::microseconds timeout)
{
    if (empty() || stopped())
        return;
    const Slot &slot = m_slots[m_head % m_window];
    // Entries held back for a batch are handed out now: the walk waits.
    if (m_sleepers.load() > 0)
        wakeWorkers(true);
    for (int i = 0; i < kSpins; ++i) {
        if (slot.done.load(std::memory_order_acquire))
            return;
        relax();
    }
    std::unique_lock<std::mutex> lock(m_answerMutex);
    m_walkWaiting.store(true);
    m_answerReady.wait_for(lock, timeout, [&slot] { return slot.done.load(); });
    m_walkWaiting.store(false);
}

void ContentPool::pop()
{
    if (empty())
        return;
    Slot &slot = m_slots[m_head % m_window];
    if (slot.folder >= 0)
        --m_folders[std::size_t(slot.folder)].users;
    ++m_head;
    releaseFolders();
}

void ContentPool::stop()
{
    m_stop.store(true);
    // No ticket is handed out any more: the claim catches up with the
    // published ones.
    std::uint64_t claimed = m_claim.load();
    while (!m_claim.compare_exchange_weak(claimed, m_published.load())) { }
}

// The folders no waiting entry needs any more are closed, oldest first; the
// newest stays open while entries of it may still come.
void ContentPool::releaseFolders()
{
    while (m_folderHead < m_folderTail) {
        Folder &f = m_folders[m_folderHead % kFolders];
        const bool current = m_haveCurrentFolder && m_folderHead + 1 == m_folderTail;
        if (f.users > 0 || current)
            break;
        platform::CloseDescriptor(f.fd);
        f.fd = -1;
        ++m_folderHead;
    }
}

int ContentPool::folderFdOf(const Slot &slot) const
{
    return slot.folder >= 0 ? m_folders[std::size_t(slot.folder)].fd : platform::CurrentFolderDescriptor();
}

void ContentPool::wakeWorkers(bool all)
{
    std::lock_guard<std::mutex> lock(m_workMutex);
    if (all)
        m_workReady.notify_all();
    else
        m_workReady.notify_one();
}

bool ContentPool::claim(std::uint64_t &ticket)
{
    std::uint64_t c = m_claim.load();
    while (!stopped() && c < m_published.load()) {
        if (m_claim.compare_exchange_weak(c, c + 1)) {
            ticket = c;
            return true;
        }
    }
    return false;
}

void ContentPool::work()
{
    ContentScanner scanner(m_query);
    for (;;) {
        std::uint64_t ticket = 0;
        bool got = false;
        for (int i = 0; i < kSpins && !(got = claim(ticket)); ++i) {
            if (m_quit.load(std::memory_order_relaxed))
                return;
            relax();
        }
        if (!got) {
            std::unique_lock<std::mutex> lock(m_workMutex);
            m_sleepers.fetch_add(1);
            m_workReady.wait(lock, [this] { return m_quit.load() || m_claim.load() < m_published.load(); });
            m_sleepers.fetch_sub(1);
            if (m_quit.load())
                return;
            continue;
        }
        Slot &slot = m_slots[ticket % m_window];
        const PendingEntry &e = slot.entry;
        slot.answer = !stopped() && scanner.matches(folderFdOf(slot), e.path.c_str() + e.nameOffset, m_stop);
        slot.done.store(true);
        if (m_walkWaiting.load()) {
            std::lock_guard<std::mutex> lock(m_answerMutex);
            m_answerReady.notify_one();
        }
    }
}

} // namespace search
