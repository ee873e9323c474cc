#include "actions/AllFiles.h"

#include "actions/DeleteTree.h"
#include "platform/Attributes.h"
#include "platform/Copy.h"
#include "platform/FolderHandle.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"

#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace actions {
namespace {

constexpr int kDeepLevel = 4;
// The upper levels leave system files behind; the deep levels take every entry.
constexpr unsigned kUpperMask = platform::faDirectory | platform::faHidden;
constexpr unsigned kDeepMask = platform::faAnyFile;

bool exists(const QString &path)
{
    return platform::EntryIdOf(path).has_value();
}

bool sameEntry(const QString &a, const QString &b)
{
    const auto ia = platform::EntryIdOf(a);
    const auto ib = platform::EntryIdOf(b);
    return ia && ib && *ia == *ib;
}

bool holdsLaterRow(const RowList &rows, int i)
{
    const QString prefix = rows.pathAt(i) + QLatin1Char('/');
    const int n = rows.count();
    for (int j = i + 1; j < n; ++j)
        if (rows.pathAt(j).startsWith(prefix))
            return true;
    return false;
}

// A move erases its source only when the target is there and, for a plain
// file, as long as the source.
bool copyLooksComplete(const QString &source, const QString &target)
{
    if (!exists(target))
        return false;
    if (!platform::IsRegularFile(source))
        return true;
    return platform::IsRegularFile(target) && platform::EntrySize(source) == platform::EntrySize(target);
}

// The same for an entry of a held folder and its copy.
bool copyLooksCompleteAt(const platform::EntryAt &source, const platform::EntryAt &target)
{
    struct stat from;
    struct stat to;
    if (::fstatat(target.folder, target.name.constData(), &to, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (::fstatat(source.folder, source.name.constData(), &from, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(from.st_mode))
        return true;
    return S_ISREG(to.st_mode) && from.st_size == to.st_size;
}

// The name of a listed entry as text (undecodable bytes ride along losslessly).
QString entryName(const platform::FolderScan &scan, std::size_t i)
{
    const std::string_view name = scan.name(i);
    return platform::NameText(QByteArray(name.data(), qsizetype(name.size())));
}

// Whether a row may be touched: false for a mount point whose file system does
// not answer in time (a stop request ends that wait, as not answered).
bool rowAnswers(const QString &path, TransferSink &sink)
{
    platform::FolderChain chain;
    chain.setWaitTurn([&sink] {
        sink.processMessages();
        return !sink.aborted();
    });
    const std::optional<std::string> name = OpenRowFolder(chain, path);
    if (!name)
        return !sink.aborted();
    return chain.mayExamine(*name);
}

} // namespace

QString FindNestedEntry(const RowList &rows)
{
    for (int i = 0; i < rows.count() - 1; ++i)
        if (holdsLaterRow(rows, i))
            return rows.pathAt(i);
    return QString();
}

void RemoveNestedEntries(RowList &rows)
{
    int i = 0;
    while (i < rows.count() - 1) {
        if (i % 10 == 0)
            rows.select(i);
        if (holdsLaterRow(rows, i)) {
            rows.removeAt(i);
            rows.showCount(rows.count());
        } else {
            ++i;
        }
    }
    rows.select(0);
    rows.showCount(rows.count());
}

QString TargetFor(const QString &targetDir, const QString &path)
{
    return targetDir + QLatin1Char('/') + LastComponent(path);
}

int FirstExistingTarget(const RowList &rows, const QString &targetDir)
{
    for (int i = 0; i < rows.count(); ++i)
        if (exists(TargetFor(targetDir, rows.pathAt(i))))
            return i;
    return -1;
}

ListTransfer::ListTransfer(RowList &rows, TransferSink &sink, bool moveMode)
    : m_rows(rows)
    , m_sink(sink)
    , m_moveMode(moveMode)
{
}

void ListTransfer::progress(const QString &name)
{
    // The count keeps its own line; the name stays on one line below it.
    m_sink.showProgress(QString::number(m_count) + kNewLine + platform::LineName(name));
}

void ListTransfer::run(const QString &targetDir, bool overwriteAll, const QString &abortText)
{
    m_count = 0;
    m_copyRoots.clear();
    const int rows = m_rows.count();
    for (int row = 0; row < rows && row < m_rows.count(); ++row) {
        const QString path = m_rows.pathAt(row);
        m_rows.select(row);
        const QString target = TargetFor(targetDir, path);
        if ((overwriteAll || !exists(target)) && rowAnswers(path, m_sink)) {
            if (platform::IsRealDirectory(path)) {
                m_depth = 1;
                // The target folder itself is passed over, also under another spelling.
                if (path != targetDir && !sameEntry(path, targetDir)) {
                    ++m_count;
                    progress(path);
                    transferFolderRow(path, target);
                }
            } else {
                ++m_count;
                progress(LastComponent(path));
                transferFile(path, target);
            }
            m_sink.processMessages();
        }
        if (m_sink.aborted()) {
            m_sink.showStatus(abortText);
            break;
        }
    }
}

void ListTransfer::transferFolderRow(const QString &path, const QString &target)
{
    // The row's folder itself, never through a link; below it the walk
    // stays on its file system.
    const platform::FolderPlace place = platform::PlaceOf(path);
    platform::FolderChain chain(platform::WalkScope::OneFileSystem);
    if (!chain.openRootAt(place.parent.fd(), platform::NativeName(place.name).toStdString(),
            platform::NativeName(path).toStdString()))
        return;
    m_sink.processMessages();
    if (m_sink.aborted())
        return;
    if (!platform::IsRealDirectory(target))
        m_sink.createDirectoryPath(target);
    // The target folder is held too, and never through a link at its place.
    CopyTargetFolders targets;
    if (const unsigned rc = targets.openRoot(target)) {
        m_sink.folderFailed(rc, path, target);
        return;
    }
    // Remember where this copy is made, so that a walk meeting it again passes it over.
    m_copyRoots.append(targets.id());
    // While a mount is asked whether it answers, the stop button is answered too.
    const auto turn = [this] {
        m_sink.processMessages();
        return !m_sink.aborted();
    };
    chain.setWaitTurn(turn);
    targets.setWaitTurn(turn);
    m_chain = &chain;
    m_targets = &targets;
    if (!inCopyRoot())
        TransferTree(path, target);
    m_chain = nullptr;
    m_targets = nullptr;
}

bool ListTransfer::inCopyRoot() const
{
    return m_copyRoots.contains(platform::EntryId {m_chain->device(), m_chain->inode()});
}

platform::FolderScan *ListTransfer::listCurrent(unsigned mask)
{
    const std::size_t depth = m_chain->depth();
    while (m_scans.size() <= depth)
        m_scans.push_back(std::make_unique<platform::FolderScan>());
    platform::FolderScan &scan = *m_scans[depth];
    // Reading the marks touches every entry, a mount point too: in a folder
    // that holds mount points they are read entry by entry, once the entry
    // was asked (see mayTake).
    const std::shared_ptr<const platform::MountPoints> mounts = m_chain->mountPoints();
    m_marksRead = platform::FolderScan::maskNeedsStoredAttr(mask)
        && !(mounts && mounts->holdsMountPoints(m_chain->tablePath()));
    if (scan.read(m_chain->fd(), m_marksRead) != 0)
        return nullptr;
    return &scan;
}

bool ListTransfer::mayTake(const platform::FolderScan &scan, std::size_t i, unsigned mask)
{
    const std::string_view name = scan.name(i);
    platform::FolderScan::Entry entry = scan.entry(i);
    if (entry.attr & platform::faDirectory) {
        // The walk never enters another file system mounted here: it is not asked either.
        if (NamesMountPoint(*m_chain, name))
            return false;
    } else if (!m_chain->mayExamine(name)) {
        // A file that is a mount point of a file system that does not
        // answer is left out, as such a folder is.
        return false;
    }
    if (!m_marksRead && platform::FolderScan::maskNeedsStoredAttr(mask))
        entry.attr |= platform::StoredDosAttr(platform::NameText("/proc/self/fd/"
            + QByteArray::number(m_chain->fd()) + '/' + QByteArray(name.data(), qsizetype(name.size()))));
    return platform::FolderScan::passesMask(entry, mask);
}

bool ListTransfer::enterFolder(const QString &name, const QString &from, const QString &to)
{
    const QByteArray native = platform::NativeName(name);
    if (!m_chain->enter(std::string_view(native.constData(), std::size_t(native.size()))))
        return false;
    if (inCopyRoot()) {
        m_chain->leave();
        return false;
    }
    if (const unsigned rc = m_targets->enter(native)) {
        m_sink.folderFailed(rc, from, to);
        m_chain->leave();
        return false;
    }
    return true;
}

bool ListTransfer::leaveFolder()
{
    const bool targetHeld = m_targets->leave();
    return m_chain->leave() && targetHeld;
}

void ListTransfer::TransferTree(const QString &source, const QString &target)
{
    m_sink.processMessages();
    if (m_sink.aborted())
        return;
    platform::CopyFolderAttributesAt(m_chain->fd(), m_targets->fd());
    platform::FolderScan *scan = listCurrent(kUpperMask);
    for (std::size_t i = 0; scan && i < scan->count(); ++i) {
        if (!mayTake(*scan, i, kUpperMask))
            continue;
        const QString name = entryName(*scan, i);
        const QString from = source + QLatin1Char('/') + name;
        const QString to = target + QLatin1Char('/') + name;
        if (!(scan->entry(i).attr & platform::faDirectory)) {
            ++m_count;
            progress(from);
            transferEntry(name, from, to);
        } else if (enterFolder(name, from, to)) {
            ++m_depth;
            progress(from + QStringLiteral("/..."));
            if (m_depth < kDeepLevel)
                TransferTree(from, to);
            else
                CopyTreeDeep(from, to);
            --m_depth;
            // A folder moved away meanwhile cannot be walked on.
            if (!leaveFolder())
                break;
        }
        m_sink.processMessages();
        if (m_sink.aborted()) {
            m_sink.setCopyAbort();
            break;
        }
    }
}

void ListTransfer::CopyTreeDeep(const QString &source, const QString &target)
{
    m_sink.processMessages();
    if (m_sink.aborted()) {
        m_sink.setCopyAbort();
        return;
    }
    platform::CopyFolderAttributesAt(m_chain->fd(), m_targets->fd());
    platform::FolderScan *scan = listCurrent(kDeepMask);
    for (std::size_t i = 0; scan && i < scan->count(); ++i) {
        if (!mayTake(*scan, i, kDeepMask))
            continue;
        const QString name = entryName(*scan, i);
        const QString from = source + QLatin1Char('/') + name;
        const QString to = target + QLatin1Char('/') + name;
        if (!(scan->entry(i).attr & platform::faDirectory)) {
            ++m_count;
            transferEntry(name, from, to);
        } else if (enterFolder(name, from, to)) {
            CopyTreeDeep(from, to);
            if (!leaveFolder())
                break;
        }
        m_sink.processMessages();
        if (m_sink.aborted()) {
            m_sink.setCopyAbort();
            break;
        }
    }
}

void ListTransfer::transferFile(const QString &source, const QString &target)
{
    // A file named as its own target is refused by the copy call, with its
    // message, so a move never erases it.
    if (!m_sink.copyFile(source, target))
        return;
    if (m_moveMode && !m_sink.copyAbort() && copyLooksComplete(source, target))
        platform::FileErase(source);
}

void ListTransfer::transferEntry(const QString &name, const QString &source, const QString &target)
{
    const QByteArray native = platform::NativeName(name);
    const CopyEnds ends {{m_chain->fd(), native}, {m_targets->fd(), native}, source, target};
    if (!m_sink.copyFileAt(ends))
        return;
    if (m_moveMode && !m_sink.copyAbort() && copyLooksCompleteAt(ends.source, ends.target))
        platform::EraseEntryAt(m_chain->fd(), name);
}

} // namespace actions
