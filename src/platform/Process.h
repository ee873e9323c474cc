#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// The value of an environment variable, empty when it is not set.
QString EnvValue(const QString &name);

// Looks for a program file in each folder of a ":"-separated list (empty
// entries, which would mean the current directory, are passed over) and gives
// its full path, or an empty text.
QString PathListSearch(const QString &fileName, const QString &folderList);

// A program ready to start: its full path and the arguments that go before
// the caller's own.
struct ProgramCall {
    QString program;
    QStringList arguments;

    bool found() const { return !program.isEmpty(); }
};

// True when the outside program (an old name such as "E.EXE" or "cmd.exe",
// without regard to case) has a row in the table of counterparts.
bool HasCounterparts(const QString &name);

// The counterparts of an outside program in the table's order (a program name
// with its leading arguments, e.g. "getfattr -d -m -"); empty when the table
// has none for it.
QStringList Counterparts(const QString &name);

// Finds an outside program: a name of the table stands for its counterparts,
// each looked up on PATH and then beside this program, the first found wins
// (a table name without counterparts finds nothing); a full path is taken when
// it is a program file; any other name is looked up on PATH.
ProgramCall FindProgram(const QString &name);

// A separate session runs on its own; a child is waited for.
enum class RunMode { Session, Wait };

constexpr int RunStartFailed = -2;
constexpr int RunCrashed = -1;

// How long a waited child may take before it is ended: Total counts from its
// start; WhileWorking only while it neither reads nor writes (an archiver on
// a large folder may take as long as it keeps working).
enum class WaitLimit { Total, WhileWorking };

// The limit of a waited child, generous for every outside program we call.
constexpr int kWaitLimitMs = 30000;

// Starts a program with an argument list, never through a shell, in the
// process's current directory; the program and each argument reach it as
// their native bytes (see NativeName). Session: non-zero when it started, 0
// when not. Wait: the child's exit code, RunStartFailed or RunCrashed. With
// an output file the child's standard output replaces that file's contents.
//
// A waited child runs in a process group of its own. While it is waited for,
// the window keeps answering: pending events are processed, but the user's
// clicks and keys are dropped (see WaitStop). A child past its limit, stopped
// by the user, or running when the program is closing (the application leaves
// its event loop, or EndProgramWaits is called), is ended with its whole group
// and gives RunCrashed. WhileWorking counts the reads and writes of the whole
// group, so a program that works through children of its own is not cut off.
// When the child has ended, whatever it left running in its group is ended too.
int RunProgram(const QString &program, const QStringList &arguments, RunMode mode,
    const QString &outputFile = QString(), WaitLimit limit = WaitLimit::Total);

// Ends every child that is being waited for now; called when the main window
// accepts its close. Later starts run as usual.
void EndProgramWaits();

// True while a child is being waited for on this thread's event processing.
bool WaitingForProgram();

// The user's stop for the waits of a long action: while one is in scope, the
// clicks and keys meant for control (the stop button, and what it holds) reach
// it during every wait, and a child is ended, taken as failed, as soon as
// requested() answers true. Scopes nest; the innermost holds.
class WaitStop {
public:
    WaitStop(QObject *control, std::function<bool()> requested);
    ~WaitStop();
    WaitStop(const WaitStop &) = delete;
    WaitStop &operator=(const WaitStop &) = delete;

    QObject *control() const { return m_control; }
    bool requested() const { return m_requested && m_requested(); }

private:
    QPointer<QObject> m_control;
    std::function<bool()> m_requested;
    WaitStop *m_outer;
};

// Replaces kWaitLimitMs (tests use a short limit); 0 puts it back.
void setWaitLimitMs(int ms);

// Replaces the start of separate sessions (tests record them instead of
// starting anything); an empty function puts the real start back. The
// starter receives the resolved program and its whole argument list and
// returns the process id, or 0 when the start failed.
using SessionStarter = std::function<qint64(const QString &program, const QStringList &arguments)>;
void setSessionStarter(SessionStarter starter);

} // namespace platform
