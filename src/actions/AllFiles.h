#pragma once

#include "actions/CopyFile.h"
#include "platform/FileOps.h"
#include "platform/FolderScan.h"
#include "platform/FolderWalk.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace actions {

// The rows of the result list as the whole-list actions see them: the full
// path each row holds for its entry (never read back from the row's text).
class RowList {
public:
    virtual ~RowList() = default;
    virtual int count() const = 0;
    virtual QString pathAt(int row) const = 0;
    virtual void removeAt(int row) = 0;
    virtual void select(int row) = 0;
    virtual void showCount(int /*rows*/) { }
};

// The first listed folder that holds a later listed entry, or an empty text.
QString FindNestedEntry(const RowList &rows);

// Removes every row whose path holds a later row, so the entries found inside
// a listed folder are copied once, as single entries.
void RemoveNestedEntries(RowList &rows);

// The target of a row: the folder + "/" + the row's name part.
QString TargetFor(const QString &targetDir, const QString &path);

// The first row whose target exists, or -1.
int FirstExistingTarget(const RowList &rows, const QString &targetDir);

// What the whole-list copy shows and calls while it transfers.
class TransferSink {
public:
    virtual ~TransferSink() = default;
    virtual void showProgress(const QString &text) = 0; // repainted at once
    virtual void showStatus(const QString &text) = 0; // repainted at once
    virtual void processMessages() = 0;
    virtual bool aborted() = 0;
    // The copy engine: true only when the file was copied.
    virtual bool copyFile(const QString &source, const QString &target) = 0;
    // The same for a file inside a transferred tree, whose folders the
    // transfer holds; by their paths unless the sink copies held entries.
    virtual bool copyFileAt(const CopyEnds &ends) { return copyFile(ends.sourcePath, ends.targetPath); }
    // A folder of a transferred tree that cannot be made or entered.
    virtual void folderFailed(unsigned /*rc*/, const QString & /*source*/, const QString & /*target*/) { }
    virtual void createDirectoryPath(const QString &path) = 0;
    // Ends the wait of a copy in progress; a copy given up this way is no success.
    virtual void setCopyAbort() = 0;
    virtual bool copyAbort() = 0;
};

// Copies (or moves) every listed entry into one folder; folders as whole
// trees, the three upper levels with progress texts. A move erases a source
// file only after its copy succeeded; folders stay. The transfer never follows
// a symbolic link into a folder, stays on each folder's own file system (so no
// pseudo file system and no bind mount is entered; a file that is a mount
// point is taken only when its file system answers in time), reaches every
// level of a tree of any depth (each target folder is made and filled
// relative to its held parent, and one that cannot be made is reported),
// never copies a file onto itself and never recurses into a copy it is making.
class ListTransfer {
public:
    ListTransfer(RowList &rows, TransferSink &sink, bool moveMode);

    // abortText: the status shown as soon as a stop request is seen.
    void run(const QString &targetDir, bool overwriteAll, const QString &abortText);
    int count() const { return m_count; }

private:
    void transferFolderRow(const QString &path, const QString &target);
    // Both work on the walk's current folder, whose path is source, and the
    // held target folder, whose path is target.
    void TransferTree(const QString &source, const QString &target);
    void CopyTreeDeep(const QString &source, const QString &target);
    // Enters a sub-folder of the current one and its target folder (made when
    // missing), unless it is a copy being made; one that cannot be made is
    // reported.
    bool enterFolder(const QString &name, const QString &from, const QString &to);
    bool leaveFolder();
    bool inCopyRoot() const;
    // The entries of the current folder, or nullptr when it cannot be read.
    platform::FolderScan *listCurrent(unsigned mask);
    // Whether the entry i of the current folder's scan is transferred: it
    // passes the mask and is no mount point the walk leaves out.
    bool mayTake(const platform::FolderScan &scan, std::size_t i, unsigned mask);
    void transferFile(const QString &source, const QString &target);
    void transferEntry(const QString &name, const QString &source, const QString &target);
    // The count and, on the next line, the entry's name or path.
    void progress(const QString &name);

    RowList &m_rows;
    TransferSink &m_sink;
    bool m_moveMode;
    int m_count = 0;
    int m_depth = 0;
    QList<platform::EntryId> m_copyRoots;
    // The open folders of the row being transferred, each opened relative
    // to its parent: never through a link, never into a pseudo file system
    // or another file system mounted below the row.
    platform::FolderChain *m_chain = nullptr;
    // The target's folders, made and held level by level beside m_chain.
    CopyTargetFolders *m_targets = nullptr;
    std::vector<std::unique_ptr<platform::FolderScan>> m_scans;
    // Whether the last scan read the system and archive marks already.
    bool m_marksRead = false;
};

} // namespace actions
