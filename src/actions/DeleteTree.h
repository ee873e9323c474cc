#pragma once

#include "platform/FolderHandle.h"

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
// system is mounted is neither entered nor removed. It works on open folders,
// so a folder swapped for a link while it runs is not followed either. A file
// that cannot be erased keeps its folder and every folder above it.
class TreeDelete {
public:
    // wholeList: run by the whole-list delete, whose progress texts of the
    // three upper levels leave out the count.
    TreeDelete(DeleteSink &sink, bool wholeList);

    void run(const QString &folder);
    int files() const { return m_files; }
    int folders() const { return m_folders; }

private:
    // dir is the folder's path for the progress texts; the work goes through
    // `parent` and the folder's `name` there.
    void DeleteTree(const platform::FolderHandle &parent, const QString &name, const QString &dir);
    void DeleteTreeQuiet(const platform::FolderHandle &parent, const QString &name, const QString &dir);
    platform::FolderHandle enter(const platform::FolderHandle &parent, const QString &name);
    bool eraseEntry(const platform::FolderHandle &folder, const QString &name);
    void removeFolder(const platform::FolderHandle &parent, const QString &name);
    QString countPrefix(bool withCount) const;

    DeleteSink &m_sink;
    bool m_wholeList;
    int m_files = 0;
    int m_folders = 0;
    int m_depth = 0;
    std::optional<unsigned long long> m_device;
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

} // namespace actions
