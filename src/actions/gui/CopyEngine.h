#pragma once

#include "actions/CopyFile.h"

#include <QString>
#include <QThread>

#include <atomic>

// When set, a ThreadDosCopy that waits for its worker gives up the wait; the
// copy in progress is stopped and reported as failed. Every copy action
// clears it at its start. GUI thread only.
extern bool CopyAbort;

// The worker of one file copy. Source, Target and Option are written before
// it starts and only read by it; ReturnCode is written before Finished.
class tThreadDosCopy : public QThread {
    Q_OBJECT

public:
    tThreadDosCopy();

    QString Source;
    QString Target;
    unsigned Option = 0;
    // A copy of two entries of held folders (a tree copy) names them here;
    // Source and Target are then their paths.
    bool ByEntry = false;
    platform::EntryAt SourceAt;
    platform::EntryAt TargetAt;
    std::atomic<unsigned> ReturnCode {0};
    std::atomic<bool> Finished {false};

    // Ends the wait for this worker (called on the worker when the copy has
    // returned, on the GUI thread when the wait is given up).
    void RunEnded();

    bool copyReturned() const { return m_returned; }
    void stopCopy() { m_cancel = true; }

protected:
    void run() override;

private:
    void RunBody();

    std::atomic<bool> m_returned {false};
    std::atomic<bool> m_cancel {false};
};

// The worker of the copy in progress, or null: one copy at a time.
extern tThreadDosCopy *CopyThread;

// Copies on a worker while this thread keeps processing window messages;
// returns the copy call's code. Empty paths copy nothing and give 0. A copy
// asked for while another one waits gives ERROR_BUSY, a wait given up
// through CopyAbort ERROR_INTERRUPT: neither is ever taken for success.
unsigned ThreadDosCopy(const QString &source, const QString &target, unsigned option);
// The same for two entries of held folders.
unsigned ThreadDosCopyAt(const CopyEnds &ends, unsigned option);

// Copies one file for the copy actions (see CopyOneFileWith), with the main
// window's messages, the copy log in the report dialog's memo and the error box.
bool CopyOneFile(const QString &source, const QString &target);
// The same for one file of a tree copy (see CopyEntryWith).
bool CopyOneFileAt(const CopyEnds &ends);
// The error box for a folder of a tree copy that cannot be made or entered.
void ShowFolderFailure(unsigned rc, const QString &source, const QString &target);

// The services CopyOneFile uses.
CopyServices WindowCopyServices();

// The copy call the worker makes (platform::DosCopy or DosCopyAt); tests
// replace it, given the paths, to hold a copy in progress. An empty function puts the real one back.
using CopyCall = std::function<unsigned(
    const QString &source, const QString &target, unsigned option, const std::atomic<bool> *cancel)>;
void setCopyCallForTests(CopyCall call);
