#include "actions/gui/CopyEngine.h"

#include "app/Boxes.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "fileinfo/gui/Dialog_Info.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPlainTextEdit>

bool CopyAbort = false;
tThreadDosCopy *CopyThread = nullptr;

namespace {

CopyCall &copyCall()
{
    static CopyCall call;
    return call;
}

// Stops and releases the worker on every way out of ThreadDosCopy. The
// release waits for the copy call to return, processing messages meanwhile.
struct WorkerRelease {
    tThreadDosCopy *worker;
    ~WorkerRelease()
    {
        worker->requestInterruption();
        while (!worker->wait(QDeadlineTimer(20)))
            QCoreApplication::processEvents();
        delete worker;
        CopyThread = nullptr;
    }
};

} // namespace

void setCopyCallForTests(CopyCall call)
{
    copyCall() = std::move(call);
}

tThreadDosCopy::tThreadDosCopy() = default;

void tThreadDosCopy::RunEnded()
{
    Finished = true;
}

void tThreadDosCopy::RunBody()
{
    try {
        const CopyCall &call = copyCall();
        if (call)
            ReturnCode = call(Source, Target, Option, &m_cancel);
        else if (ByEntry)
            ReturnCode = platform::DosCopyAt(SourceAt, TargetAt, Option, &m_cancel);
        else
            ReturnCode = platform::DosCopy(Source, Target, Option, &m_cancel);
        m_returned = true;
    } catch (...) {
        // The copy is reported as not returned.
    }
}

void tThreadDosCopy::run()
{
    RunBody();
    RunEnded();
    // Wakes the waiting GUI thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

namespace {

unsigned runCopy(const QString &source, const QString &target, const CopyEnds *ends, unsigned option)
{
    if (source.isEmpty() || target.isEmpty())
        return platform::NO_ERROR;
    if (CopyThread)
        return platform::ERROR_BUSY;
    CopyThread = new tThreadDosCopy;
    WorkerRelease release {CopyThread};
    CopyThread->Source = source;
    CopyThread->Target = target;
    CopyThread->Option = option;
    if (ends) {
        CopyThread->ByEntry = true;
        CopyThread->SourceAt = ends->source;
        CopyThread->TargetAt = ends->target;
    }
    CopyThread->start(QThread::HighPriority);
    bool gaveUp = false;
    while (!CopyThread->Finished) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (CopyAbort && !CopyThread->Finished) {
            gaveUp = true;
            CopyThread->stopCopy();
            CopyThread->RunEnded();
        }
    }
    if (gaveUp)
        return platform::ERROR_INTERRUPT;
    if (!CopyThread->copyReturned())
        return platform::ERROR_GEN_FAILURE;
    return CopyThread->ReturnCode;
}

} // namespace

unsigned ThreadDosCopy(const QString &source, const QString &target, unsigned option)
{
    return runCopy(source, target, nullptr, option);
}

unsigned ThreadDosCopyAt(const CopyEnds &ends, unsigned option)
{
    return runCopy(ends.sourcePath, ends.targetPath, &ends, option);
}

CopyServices WindowCopyServices()
{
    CopyServices s;
    s.err = [](int n) { return MainForm ? MainForm->Err[n] : QString(); };
    s.copy = ThreadDosCopy;
    s.copyAt = ThreadDosCopyAt;
    s.programCopy = platform::CopyThroughProgram;
    s.log = [](const QString &line) {
        if (Dialog_Info && Dialog_Info->Memo)
            Dialog_Info->Memo->appendPlainText(line);
    };
    s.errorBox = [](const QString &text) { MessageBoxError(text); };
    return s;
}

bool CopyOneFile(const QString &source, const QString &target)
{
    return CopyOneFileWith(source, target, WindowCopyServices());
}

bool CopyOneFileAt(const CopyEnds &ends)
{
    return CopyEntryWith(ends, WindowCopyServices());
}

void ShowFolderFailure(unsigned rc, const QString &source, const QString &target)
{
    ReportFolderFailure(rc, source, target, WindowCopyServices());
}
