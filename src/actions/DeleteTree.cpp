#include "actions/DeleteTree.h"

#include "platform/Attributes.h"
#include "platform/FileOps.h"
#include "platform/FileSearch.h"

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
    const auto id = platform::EntryIdOf(folder);
    m_device.reset();
    if (id)
        m_device = id->device;
    DeleteTree(folder);
}

bool TreeDelete::mayEnter(const QString &dir) const
{
    if (!m_device || !platform::IsRealDirectory(dir))
        return false;
    // The selected folder itself may be a mount; below it the walk stays on its file system.
    return m_depth == 1 || !platform::IsMountBoundary(dir, *m_device);
}

bool TreeDelete::eraseEntry(const QString &path)
{
    platform::FileSetAttr(path, platform::faArchive);
    if (!platform::FileErase(path))
        return false;
    ++m_files;
    return true;
}

void TreeDelete::removeFolder(const QString &dir)
{
    if (platform::DirRemove(dir))
        ++m_folders;
}

QString TreeDelete::countPrefix(bool withCount) const
{
    return withCount ? QString::number(m_files) + kNewLine : QString();
}

void TreeDelete::DeleteTree(const QString &dir)
{
    m_sink.processMessages();
    if (m_sink.aborted() || !mayEnter(dir))
        return;
    platform::FileSearch search;
    platform::SearchRec rec;
    for (int rc = search.first(dir + QStringLiteral("/*.*"), platform::faAnyFile, rec); rc == 0;
         rc = search.next(rec)) {
        const QString path = dir + QLatin1Char('/') + rec.name;
        if (rec.attr & platform::faDirectory) {
            ++m_depth;
            if (m_depth < kQuietDepth)
                DeleteTree(path);
            else
                DeleteTreeQuiet(path);
            --m_depth;
        } else {
            eraseEntry(path);
            if (m_depth < 2)
                m_sink.showProgress(countPrefix(!m_wholeList) + QStringLiteral(".../") + LastComponent(dir)
                    + QLatin1Char('/') + rec.name);
            m_sink.processMessages();
        }
        if (m_sink.aborted())
            break;
    }
    search.end();
    m_sink.showProgress(countPrefix(!m_wholeList) + QStringLiteral(".../") + LastComponent(dir));
    removeFolder(dir);
}

void TreeDelete::DeleteTreeQuiet(const QString &dir)
{
    m_sink.processMessages();
    if (m_sink.aborted() || !mayEnter(dir))
        return;
    platform::FileSearch search;
    platform::SearchRec rec;
    for (int rc = search.first(dir + QStringLiteral("/*.*"), platform::faAnyFile, rec); rc == 0;
         rc = search.next(rec)) {
        const QString path = dir + QLatin1Char('/') + rec.name;
        if (rec.attr & platform::faDirectory) {
            DeleteTreeQuiet(path);
        } else {
            eraseEntry(path);
            m_sink.processMessages();
        }
        if (m_sink.aborted())
            break;
    }
    search.end();
    m_sink.showProgress(countPrefix(true) + QStringLiteral(".../") + LastComponent(dir));
    removeFolder(dir);
}

} // namespace actions
