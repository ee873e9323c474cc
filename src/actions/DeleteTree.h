#pragma once

#include "platform/FolderHandle.h"
#include "platform/FolderScan.h"
#include "platform/FolderWalk.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include <optional>

namespace actions {

// The line break inside progress texts and questions.
inline const QString kNewLine = QStringLiteral("\n");

// What a folder deletion shows while it runs and how it learns of a stop request.
class DeleteSink {
public:
    virtual ~DeleteSink() = default;
    virtual void showProgress(const QString &text) = 0; // the progress label
    virtual void processMessages() = 0;
    virtual bool aborted() = 0;
};

// Deletes a folder with everything below it, sub-folders depth first, the
// folder itself last. Files lose their attributes first, so read-only, hidden
// and system files go too. It never leaves the folder: a symbolic link is
// erased as a link and never followed, and a folder on which another file
// system is mounted (a pseudo one or a bind mount of a folder above
// included) is neither entered nor removed; a file on which one is mounted
// is not touched either, nor its file system asked. It works on open folders, each
// opened relative to its parent, so a folder swapped for a link while it runs
// is not followed either and a tree of any depth goes. A file that cannot be
// erased keeps its folder and every folder above it. The progress texts show
// each name on its one line, beside their own line breaks.
class TreeDelete {
public:
    // wholeList: run by the whole-list delete, whose progress texts of the
    // three upper levels leave out the count.
    TreeDelete(DeleteSink &sink, bool wholeList);

    void run(const QString &folder);
    int files() const { return m_files; }
    int folders() const { return m_folders; }

private:
    // Empties the walk's current folder; dirName is its name for the
    // progress texts. quiet: the deep levels, without a text per file.
    void clearFolder(const QString &dirName, bool quiet);
    // Enters the sub-folder, empties it and removes it.
    void DeleteTree(const QString &name, bool quiet);
    // Whether the mount table names the entry of the current folder as a mount point.
    bool isMountPoint(std::string_view name) const;
    bool eraseEntry(const QString &name);
    QString countPrefix(bool withCount) const;
    platform::FolderScan &scanAt(std::size_t depth);

    DeleteSink &m_sink;
    bool m_wholeList;
    int m_files = 0;
    int m_folders = 0;
    int m_depth = 0;
    platform::FolderChain m_chain {platform::WalkScope::OneFileSystem};
    std::vector<std::unique_ptr<platform::FolderScan>> m_scans;
};

// Text_77 "Datei und", Text_76 "Dateien und", Text_75 "Verzeichnis gelöscht.",
// Text_74 "Verzeichnisse gelöscht."
struct DeleteCountTexts {
    QString fileOne;
    QString fileMany;
    QString folderOne;
    QString folderMany;
};

// "2 Dateien und 2 Verzeichnisse gelöscht."; without a deleted file the folder part alone.
QString DeleteResultText(int files, int folders, const DeleteCountTexts &texts);

// The text after the last "/".
QString LastComponent(const QString &path);

// Whether the mount table the chain goes by names the entry `name` of its
// current folder as a mount point; nothing on that entry is asked.
bool NamesMountPoint(const platform::FolderChain &chain, std::string_view name);

// Holds the folder of a result row's path as the chain's root (its file
// system is asked first) and returns the row's name in it; nothing when that
// folder cannot be held. The row itself is not touched.
std::optional<std::string> OpenRowFolder(platform::FolderChain &chain, const QString &path);

// Whether the mount table names a result row's path as a mount point; false
// when the folder that holds it cannot be held.
bool RowIsMountPoint(const QString &path);

} // namespace actions
