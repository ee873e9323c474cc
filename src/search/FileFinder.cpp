#include "search/FileFinder.h"

#include "platform/AsciiCase.h"
#include "platform/Attributes.h"
#include "platform/Names.h"
#include "search/ContentPool.h"

#include <QFile>
#include <QThread>

#include <chrono>
#include <cmath>
#include <cstring>

namespace search {
namespace {

struct UnitFactor {
    const char *unit; // upper case
    double factor;
};

// The unit box's texts and what they multiply the size bounds by; any other
// text leaves the bounds in bytes.
constexpr UnitFactor kUnitFactors[] = {
    {"KB", 1024.0},
    {"MB", 1048576.0},
    {"GB", 1073741824.0},
};

double unitFactor(const QString &unitText)
{
    const QString upper = platform::ShortStrUpperAscii(unitText);
    for (const UnitFactor &u : kUnitFactors) {
        if (upper == QLatin1String(u.unit))
            return u.factor;
    }
    return 1.0;
}

bool dayWithin(platform::DateTime stamp, int from, int to)
{
    const double day = stamp > 0 ? std::floor(stamp) : 0.0;
    return day >= from && day <= to;
}

QString decoded(const std::string &native)
{
    return platform::NameText(QByteArray::fromRawData(native.data(), qsizetype(native.size())));
}

// Helper threads that list folders ahead of the walk, and how deep they go:
// each level read ahead holds its folder open.
constexpr int kFolderReaders = 2;
constexpr std::size_t kReadAheadDepth = 32;

// Lets the helpers know the walk is done with a folder's sub-folders.
class ReadAheadGuard {
public:
    ReadAheadGuard(platform::FolderPrefetch *prefetch, std::shared_ptr<platform::FolderPrefetch::Batch> batch)
        : m_prefetch(prefetch)
        , m_batch(std::move(batch))
    {
    }
    ~ReadAheadGuard()
    {
        if (m_batch)
            m_prefetch->cancel(*m_batch);
    }
    ReadAheadGuard(const ReadAheadGuard &) = delete;
    ReadAheadGuard &operator=(const ReadAheadGuard &) = delete;
    platform::FolderPrefetch::Batch *batch() const { return m_batch.get(); }

private:
    platform::FolderPrefetch *m_prefetch;
    std::shared_ptr<platform::FolderPrefetch::Batch> m_batch;
};

} // namespace

struct FileFinder::Level {
    platform::FolderScan scan;
};

FileFinder::FileFinder(const SearchOptions &options, SearchSink &sink, bool *abortFlag)
    : m_options(options)
    , m_sink(sink)
    , m_abort(abortFlag)
{
    m_needInfo = options.details || options.createdFilter || options.modifiedFilter || options.sizeFilter;
    m_text1 = MakeContentPattern(options.text1, options.caseSensitive);
    m_text2 = MakeContentPattern(options.text2, options.caseSensitive);
    m_textSearch = options.textSearch && !(m_text1.bytes.isEmpty() && m_text2.bytes.isEmpty());
    // The content search processes messages through the sink too, so that
    // the entry under test reaches the window while a long file is read.
    m_afterBlock = [this] { m_sink.processMessages(); };
    if (m_textSearch && !options.contentOnWalkThread) {
        m_pool = std::make_unique<ContentPool>(
            MakeContentQuery(options.text1, options.text2, options.andMode, options.caseSensitive),
            QThread::idealThreadCount());
    }
}

FileFinder::~FileFinder() = default;

QString FileFinder::CurrentFile() const
{
    return decoded(m_current);
}

FileFinder::Level &FileFinder::level(std::size_t depth)
{
    while (m_levels.size() <= depth)
        m_levels.push_back(std::make_unique<Level>());
    return *m_levels[depth];
}

void FileFinder::prepareSizeRange()
{
    SizeFrom = NumberValue(m_options.sizeFromText);
    SizeTo = NumberValue(m_options.sizeToText);
    if (SizeFrom < 0)
        SizeFrom = 0;
    if (SizeTo < 0)
        SizeTo = 0;
    if (SizeFrom > SizeTo)
        SizeTo = SizeFrom;
    m_sink.showSizeBounds(NumberText(SizeFrom), NumberText(SizeTo));
    const double factor = unitFactor(m_options.unitText);
    SizeFrom *= factor;
    SizeTo *= factor;
}

void FileFinder::FindFile(const QString &path, unsigned attributes, platform::WalkScope scope)
{
    if (m_options.extendedSearch && m_options.sizeFilter)
        prepareSizeRange();
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    m_pattern = platform::NamePattern(path.mid(slash + 1));
    m_mask = attributes;
    if (m_options.debug)
        m_sink.debugLine(QStringLiteral("  RFindFile..."));
    const QByteArray folder = platform::NativeName(path.left(slash + 1));
    m_path.assign(folder.constData(), std::size_t(folder.size()));
    m_chain = std::make_unique<platform::FolderChain>(scope);
    // While a mount is asked whether it answers, the window answers too.
    m_chain->setWaitTurn([this] {
        m_sink.processMessages();
        return !aborted();
    });
    if (m_options.subDirs && !m_options.foldersOnWalkThread
        && !platform::FolderScan::maskNeedsStoredAttr(m_mask))
        m_prefetch = std::make_unique<platform::FolderPrefetch>(
            kFolderReaders, m_mask | platform::faDirectory, kReadAheadDepth);
    try {
        // A root that cannot be held (or lies on a pseudo file system) has no entries.
        if (m_chain->openRoot(m_path))
            RFindFile(m_path.size(), m_options.subDirs, 0);
        drainAnswers();
    } catch (...) {
        if (m_pool)
            m_pool->stop();
        m_prefetch.reset();
        m_chain.reset();
        // A failure after a stop request ends the walk quietly.
        if (!aborted())
            throw;
    }
    m_prefetch.reset();
    m_chain.reset();
    if (m_options.debug)
        m_sink.debugLine(QStringLiteral("  TotSize... =") + NumberText(TotSize));
    m_sink.showTotalLine(TotalLine(TotSize, m_options.totalCaption, m_options.formats));
}

void FileFinder::RFindFile(std::size_t folderLength, bool subFolders, std::size_t depth,
    platform::FolderPrefetch::Batch *listed, std::size_t slot)
{
    m_sink.processMessages();
    if (aborted())
        return;
    platform::FolderScan &scan = level(depth).scan;
    // One pass over the folder serves both its own entries and its
    // sub-folders, in the same order.
    std::shared_ptr<platform::FolderPrefetch::Batch> batch;
    const bool readAhead
        = listed && m_prefetch->take(*listed, slot, m_chain->device(), m_chain->inode(), scan, batch);
    if (!readAhead && scan.read(m_chain->fd(), platform::FolderScan::maskNeedsStoredAttr(m_mask)) != 0)
        return;
    // The helpers list the sub-folders while this folder's entries are
    // tested, unless they have started already.
    if (m_prefetch && subFolders && !batch)
        batch
            = m_prefetch->readAhead(m_chain->fd(), depth, scan, m_chain->tablePath(), m_chain->mountPoints());
    const ReadAheadGuard guard(m_prefetch.get(), std::move(batch));

    for (std::size_t i = 0; i < scan.count(); ++i) {
        if (!platform::FolderScan::passesMask(scan.entry(i), m_mask) || !m_pattern.matches(scan.name(i)))
            continue;
        // A mount point whose file system does not answer is left out whole.
        if (!m_chain->mayExamine(scan.name(i)))
            continue;
        m_path.append(scan.name(i));
        CheckEntry(m_chain->fd(), scan.name(i).data());
        m_path.resize(folderLength);
        m_sink.processMessages();
        if (aborted())
            return;
        m_sink.processMessages();
    }
    if (aborted() || !subFolders)
        return;

    const unsigned folderMask = m_mask | platform::faDirectory;
    std::size_t subFolder = 0;
    for (std::size_t i = 0; i < scan.count(); ++i) {
        const platform::FolderScan::Entry &e = scan.entry(i);
        if (!platform::FolderScan::passesMask(e, folderMask))
            continue;
        const std::size_t slotOfEntry = (e.attr & platform::faDirectory) ? subFolder++ : 0;
        if ((e.attr & platform::faDirectory) && m_chain->enter(scan.name(i))) {
            m_path.append(scan.name(i));
            m_path += '/';
            RFindFile(m_path.size(), subFolders, depth + 1, guard.batch(), slotOfEntry);
            m_path.resize(folderLength);
            // A folder moved away meanwhile cannot be walked on.
            if (!m_chain->leave())
                return;
        }
        m_sink.processMessages();
        if (aborted())
            return;
    }
}

bool FileFinder::contentMatches(int folderFd, const char *name) const
{
    const auto contains = [&](const ContentPattern &text) {
        return FileContainsPatternAt(text, folderFd, name, m_abort, m_afterBlock);
    };
    const bool has1 = !m_text1.bytes.isEmpty();
    const bool has2 = !m_text2.bytes.isEmpty();
    if (!has1)
        return contains(m_text2);
    const bool first = contains(m_text1);
    if (!has2)
        return first;
    if (m_options.andMode)
        return first && contains(m_text2);
    return first || contains(m_text2);
}

void FileFinder::CheckEntry(int folderFd, const char *name)
{
    // 1. The entry under test, shown at once or by the window's timer.
    if (m_options.infoSearch)
        m_sink.showEntry(decoded(m_path));
    else
        m_current.assign(m_path);

    // 2. File information, only when a column or a filter needs it.
    platform::DateTime created = 0, lastAccess = 0, lastWrite = 0;
    std::uint64_t size = 0;
    if (m_needInfo && !platform::GetFileTimesAt(folderFd, name, created, lastAccess, lastWrite, size))
        return;

    // 3. The filters, in this order.
    if (m_options.extendedSearch) {
        if (m_options.createdFilter && !dayWithin(created, m_options.createdFrom, m_options.createdTo))
            return;
        if (m_options.modifiedFilter && !dayWithin(lastWrite, m_options.modifiedFrom, m_options.modifiedTo))
            return;
        if (m_options.sizeFilter && !(SizeFrom <= double(size) && double(size) <= SizeTo))
            return;
    }

    // 4. The content test comes last: it is the dearest. The workers take it
    // ahead of the walk; the row follows in walk order.
    if (m_textSearch && m_pool) {
        // A folder the walk has lost cannot be read in.
        if (folderFd < 0)
            return;
        submitContent(folderFd, m_path.size() - std::strlen(name), created, lastAccess, lastWrite, size);
        return;
    }
    if (m_textSearch && !contentMatches(folderFd, name))
        return;
    addFound(m_path, created, lastAccess, lastWrite, size);
}

void FileFinder::addFound(const std::string &nativePath, platform::DateTime created,
    platform::DateTime lastAccess, platform::DateTime lastWrite, std::uint64_t size)
{
    // No row after a stop request.
    if (aborted())
        return;

    // 5. The row, with the path of its entry beside its text.
    const QString path = decoded(nativePath);
    if (m_options.details) {
        m_sink.addRow(ResultRow(path, created, lastWrite, lastAccess, size, m_options.formats), path);
        TotSize += double(size);
    } else {
        m_sink.addRow(ShortResultRow(path), path);
    }
    const int count = m_sink.rowCount();
    if (m_options.infoSearch)
        m_sink.showCount(count);
    m_sink.processMessages();

    // 6. The maximum number of rows ends the walk, and no test goes on
    // behind the last row.
    if (count == m_options.maxCount) {
        if (m_pool)
            m_pool->stop();
        m_sink.maxCountReached(count);
        *m_abort = true;
    }
}

namespace {
// How long the walk waits for an answer before it processes messages again.
constexpr std::chrono::microseconds kAnswerWait(2000);
} // namespace

void FileFinder::submitContent(int folderFd, std::size_t nameOffset, platform::DateTime created,
    platform::DateTime lastAccess, platform::DateTime lastWrite, std::uint64_t size)
{
    deliverAnswers();
    while (m_pool->full() && !aborted()) {
        m_pool->waitReady(kAnswerWait);
        deliverAnswers();
        m_sink.processMessages();
    }
    if (aborted()) {
        m_pool->stop();
        return;
    }
    const bool newFolder
        = m_poolFolder.size() != nameOffset || m_path.compare(0, nameOffset, m_poolFolder) != 0;
    if (newFolder)
        m_poolFolder.assign(m_path, 0, nameOffset);
    PendingEntry &e = m_pool->next();
    e.path.assign(m_path);
    e.nameOffset = folderFd >= 0 ? nameOffset : 0;
    e.created = created;
    e.lastAccess = lastAccess;
    e.lastWrite = lastWrite;
    e.size = size;
    m_pool->submit(folderFd, newFolder);
}

void FileFinder::deliverAnswers()
{
    bool found = false;
    while (!aborted()) {
        const PendingEntry *e = m_pool->ready(&found);
        if (!e)
            break;
        if (found)
            addFound(e->path, e->created, e->lastAccess, e->lastWrite, e->size);
        m_pool->pop();
    }
}

void FileFinder::drainAnswers()
{
    if (!m_pool)
        return;
    deliverAnswers();
    while (!m_pool->empty() && !aborted()) {
        m_pool->waitReady(kAnswerWait);
        deliverAnswers();
        m_sink.processMessages();
    }
    if (aborted())
        m_pool->stop();
}

} // namespace search
