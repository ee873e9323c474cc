#include "actions/DeleteTree.h"

#include "platform/Attributes.h"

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

void TreeDelete::run(const QString &folder)
{
    m_files = 0;
    m_folders = 0;
    m_depth = 1;
    m_device.reset();
    const platform::FolderPlace place = platform::PlaceOf(folder);
    DeleteTree(place.parent, place.name, folder);
}

// The folder opened, or nothing when it may not be entered.
platform::FolderHandle TreeDelete::enter(const platform::FolderHandle &parent, const QString &name)
{
    platform::FolderHandle folder = parent.openSub(name);
    if (!folder.isOpen())
        return folder;
    // The selected folder itself may be a mount; below it the walk stays on its file system.
    if (m_depth == 1)
        m_device = folder.device();
    if (!m_device || (m_depth > 1 && folder.isMountBoundary(*m_device)))
        return platform::FolderHandle();
    return folder;
}

bool TreeDelete::eraseEntry(const platform::FolderHandle &folder, const QString &name)
{
    folder.setEntryAttr(name, platform::faArchive);
    if (!folder.eraseEntry(name))
        return false;
    ++m_files;
    return true;
}

void TreeDelete::removeFolder(const platform::FolderHandle &parent, const QString &name)
{
    if (parent.removeSub(name))
        ++m_folders;
}

QString TreeDelete::countPrefix(bool withCount) const
{
    return withCount ? QString::number(m_files) + kNewLine : QString();
}

void TreeDelete::DeleteTree(const platform::FolderHandle &parent, const QString &name, const QString &dir)
{
    m_sink.processMessages();
    if (m_sink.aborted())
        return;
    const platform::FolderHandle here = enter(parent, name);
    if (!here.isOpen())
        return;
    {
        platform::FolderEntries entries(here);
        platform::FolderEntry entry;
        while (entries.next(entry)) {
            const QString path = dir + QLatin1Char('/') + entry.name;
            if (entry.isDirectory) {
                ++m_depth;
                if (m_depth < kQuietDepth)
                    DeleteTree(here, entry.name, path);
                else
                    DeleteTreeQuiet(here, entry.name, path);
                --m_depth;
            } else {
                eraseEntry(here, entry.name);
                if (m_depth < 2)
                    m_sink.showProgress(countPrefix(!m_wholeList) + QStringLiteral(".../")
                        + LastComponent(dir) + QLatin1Char('/') + entry.name);
                m_sink.processMessages();
            }
            if (m_sink.aborted())
                break;
        }
    }
    m_sink.showProgress(countPrefix(!m_wholeList) + QStringLiteral(".../") + LastComponent(dir));
    removeFolder(parent, name);
}

void TreeDelete::DeleteTreeQuiet(
    const platform::FolderHandle &parent, const QString &name, const QString &dir)
{
    m_sink.processMessages();
    if (m_sink.aborted())
        return;
    const platform::FolderHandle here = enter(parent, name);
    if (!here.isOpen())
        return;
    {
        platform::FolderEntries entries(here);
        platform::FolderEntry entry;
        while (entries.next(entry)) {
            if (entry.isDirectory) {
                DeleteTreeQuiet(here, entry.name, dir + QLatin1Char('/') + entry.name);
            } else {
                eraseEntry(here, entry.name);
                m_sink.processMessages();
            }
            if (m_sink.aborted())
                break;
        }
    }
    m_sink.showProgress(countPrefix(true) + QStringLiteral(".../") + LastComponent(dir));
    removeFolder(parent, name);
}

} // namespace actions
