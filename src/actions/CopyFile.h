#pragma once

#include "platform/Copy.h"
#include "platform/FileOps.h"
#include "platform/FolderWalk.h"

#include <QString>

#include <functional>
#include <utility>

// One file of a tree copy: both ends are entries of folders the copy holds,
// so that a tree of any depth is reached; the paths are for the messages,
// the copy log and the outside program.
struct CopyEnds {
    platform::EntryAt source;
    platform::EntryAt target;
    QString sourcePath;
    QString targetPath;
};

// What copying one file needs of its surroundings. The window gives it the
// copy worker, its message table, the copy log and the error box; tests give
// it recorders.
struct CopyServices {
    std::function<QString(int)> err; // the text of Err_<n>
    std::function<unsigned(const QString &, const QString &, unsigned)> copy;
    // The copy of two held entries; without it the paths are copied.
    std::function<unsigned(const CopyEnds &, unsigned)> copyAt;
    std::function<platform::ProgramCopy(const QString &, const QString &)> programCopy;
    std::function<void(const QString &)> log; // one line into the copy log
    std::function<void(const QString &)> errorBox; // beep and error box
};

// Copies source to target, replacing a target that exists (its read-only and
// system marks are cleared first) and creating a missing target folder.
// Every failure is reported through the services; true only when the copy
// call itself succeeded.
bool CopyOneFileWith(const QString &source, const QString &target, const CopyServices &services);

// The same for one file of a tree copy, whose target folder the copy holds.
bool CopyEntryWith(const CopyEnds &ends, const CopyServices &services);

// Reports a folder of a tree copy that cannot be made or entered.
void ReportFolderFailure(
    unsigned rc, const QString &source, const QString &target, const CopyServices &services);

namespace actions {

// A target with "//" in it loses the first "/" of the first such pair.
QString UndoubleDelimiter(const QString &target);

// The text of the error box for a failed copy; empty for 0 and for access
// denied, which is retried instead. The paths in it are shown each on its
// one line.
QString CopyErrorText(
    unsigned rc, const QString &source, const QString &target, const std::function<QString(int)> &err);

// The text of the error box for a folder of a tree copy that cannot be made
// or entered: the copy call's message, and "path not found" for access
// denied, which only a file can retry.
QString FolderErrorText(
    unsigned rc, const QString &source, const QString &target, const std::function<QString(int)> &err);

// The progress text of a folder copy for one file: the number of files
// handled before it, then its source and its target, each on its own line.
QString TreeCopyProgress(int count, const QString &source, const QString &target);

// The folders of a tree copy's target, held one level at a time: each made
// when missing and opened relative to its parent, never through a link. So
// the copy reaches a tree of any depth and writes only into folders it holds.
class CopyTargetFolders {
public:
    // Makes the copy's top folder with its missing levels and holds it; its
    // last level is never a link. 0 or the return code.
    unsigned openRoot(const QString &path);
    // Makes the sub-folder `name` of the current folder when it is missing
    // and enters it; 0 or the return code, and the current folder stays.
    unsigned enter(const QByteArray &name);
    // Back to the parent; false when it could not be held again.
    bool leave() { return m_chain.leave(); }
    // Called while a mount in the target is asked whether it answers; false ends the wait.
    void setWaitTurn(std::function<bool()> keepWaiting) { m_chain.setWaitTurn(std::move(keepWaiting)); }
    int fd() const { return m_chain.fd(); }
    platform::EntryId id() const { return platform::EntryId {m_chain.device(), m_chain.inode()}; }

private:
    platform::FolderChain m_chain {platform::WalkScope::CrossMounts};
};

// The text formatted with value when it holds exactly one "%s"; otherwise
// unchanged, or followed by " " + value when appendOtherwise is set.
QString FormatOne(const QString &text, const QString &value, bool appendOtherwise = false);

} // namespace actions
