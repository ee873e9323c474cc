#include "actions/DeleteTree.h"

#include "platform/Attributes.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"

#include <string>

namespace actions {
namespace {

constexpr int kQuietDepth = 4;

QString folderPart(int count, const DeleteCountTexts &t)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? t.folderOne : t.folderMany);
}

} // namespace

QString LastComponent(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString DeleteResultText(int files, int folders, const DeleteCountTexts &texts)
{
    QString text;
    if (files > 0)
        text = QString::number(files) + QLatin1Char(' ') + (files == 1 ? texts.fileOne : texts.fileMany)
            + QLatin1Char(' ');
    return text + folderPart(folders, texts);
}

TreeDelete::TreeDelete(DeleteSink &sink, bool wholeList)
    : m_sink(sink)
    , m_wholeList(wholeList)
{
}

platform::FolderScan &TreeDelete::scanAt(std::size_t depth)
{
    while (m_scans.size() <= depth)
        m_scans.push_back(std::make_unique<platform::FolderScan>());
    return *m_scans[depth];
}

void TreeDelete::run(const QString &folder)
{
    m_files = 0;
    m_folders = 0;
    m_depth = 1;
    m_sink.processMessages();
    if (m_sink.aborted())
        return;
    // The selected folder itself may be a mount; below it the walk stays on its file system.
    const platform::FolderPlace place = platform::PlaceOf(folder);
    const QByteArray name = platform::NativeName(place.name);
    const QByteArray path = platform::NativeName(folder);
    if (!m_chain.openRootAt(place.parent.fd(), name.toStdString(), path.toStdString()))
        return;
    clearFolder(LastComponent(folder), false);
    m_chain.close();
    if (place.parent.removeSub(place.name))
        ++m_folders;
}

bool NamesMountPoint(const platform::FolderChain &chain, std::string_view name)
{
    const std::shared_ptr<const platform::MountPoints> mounts = chain.mountPoints();
    return mounts && mounts->at(chain.tablePath(), name) != nullptr;
}

std::optional<std::string> OpenRowFolder(platform::FolderChain &chain, const QString &path)
{
    const platform::FolderPlace place = platform::PlaceOf(path);
    if (place.parent.fd() < 0 || !chain.openRoot("/proc/self/fd/" + std::to_string(place.parent.fd())))
        return std::nullopt;
    return platform::NativeName(place.name).toStdString();
}

bool RowIsMountPoint(const QString &path)
{
    platform::FolderChain chain;
    const std::optional<std::string> name = OpenRowFolder(chain, path);
    return name && NamesMountPoint(chain, *name);
}

bool TreeDelete::isMountPoint(std::string_view name) const
{
    return NamesMountPoint(m_chain, name);
}

bool TreeDelete::eraseEntry(const QString &name)
{
    const int folder = m_chain.fd();
    platform::SetEntryAttrAt(folder, name, platform::faArchive);
    if (!platform::EraseEntryAt(folder, name))
        return false;
    ++m_files;
    return true;
}

QString TreeDelete::countPrefix(bool withCount) const
{
    return withCount ? QString::number(m_files) + kNewLine : QString();
}

void TreeDelete::clearFolder(const QString &dirName, bool quiet)
{
    // All names first: the folder changes while its entries go.
    platform::FolderScan &scan = scanAt(m_chain.depth());
    if (scan.read(m_chain.fd()) == 0) {
        for (std::size_t i = 0; i < scan.count(); ++i) {
            const QString name
                = platform::NameText(QByteArray(scan.name(i).data(), qsizetype(scan.name(i).size())));
            if (scan.entry(i).attr & platform::faDirectory) {
                ++m_depth;
                DeleteTree(name, quiet || m_depth >= kQuietDepth);
                --m_depth;
            } else if (isMountPoint(scan.name(i))) {
                // A file on which another file system is mounted cannot be
                // erased, and its attributes are that file system's: it is
                // left as it is, unasked, so a mount that does not answer
                // holds nothing up.
            } else {
                eraseEntry(name);
                if (!quiet && m_depth < 2)
                    m_sink.showProgress(countPrefix(!m_wholeList) + QStringLiteral(".../")
                        + platform::LineName(dirName) + QLatin1Char('/') + platform::LineName(name));
                m_sink.processMessages();
            }
            if (m_sink.aborted())
                break;
        }
    }
    m_sink.showProgress(
        countPrefix(quiet || !m_wholeList) + QStringLiteral(".../") + platform::LineName(dirName));
}

void TreeDelete::DeleteTree(const QString &name, bool quiet)
{
    m_sink.processMessages();
    if (m_sink.aborted())
        return;
    const QByteArray native = platform::NativeName(name);
    if (!m_chain.enter(std::string_view(native.constData(), std::size_t(native.size()))))
        return;
    clearFolder(name, quiet);
    // A parent moved away meanwhile cannot be told to remove it.
    if (m_chain.leave() && platform::RemoveSubAt(m_chain.fd(), name))
        ++m_folders;
}

} // namespace actions
