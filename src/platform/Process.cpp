#include "platform/Process.h"

#include "platform/Names.h"
#include "platform/System.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace platform {
namespace {

// The outside programs of the old system and the Linux programs that take
// their place, in the order they are tried.
struct Counterpart {
    const char *name;
    QStringList programs;
};

const QList<Counterpart> &counterpartTable()
{
    static const QStringList editors
        = {"mousepad", "gedit", "gnome-text-editor", "kwrite", "pluma", "xed", "featherpad"};
    static const QList<Counterpart> table = {
        {"E.EXE", editors},
        {"EPM.EXE", {"kate", "geany", "gvim"}},
        {"GBMV.EXE", {"eog", "ristretto", "gpicview", "gwenview", "feh"}},
        {"LUCIDE.EXE", {"evince", "okular", "atril", "qpdfview", "zathura"}},
        {"ARCVIEW.EXE", {"file-roller", "ark", "engrampa", "xarchiver"}},
        {"WORDPRO.EXE", {"libreoffice"}},
        {"123W.EXE", {"libreoffice"}},
        {"INI.EXE", editors},
        {"NEWVIEW.EXE", {}},
        {"WARPIN.EXE", {}},
        {"ZIP.EXE", {"zip"}},
        {"COPY", {"cp"}},
        // The command window, started in the current directory.
        {"CMD.EXE", {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "xterm"}},
        {"BLDLEVEL.EXE", {"bldlevel"}},
        {"EADUMP.CMD", {"getfattr -d -m -"}},
        // The desktop's tree-size view: a disk-usage viewer fed the folder.
        {"<XWP_TREESIZE>", {"baobab", "filelight", "qdirstat"}},
    };
    return table;
}

const Counterpart *counterpartRow(const QString &name)
{
    for (const Counterpart &row : counterpartTable()) {
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

bool isProgramFile(const QString &path)
{
    const QByteArray native = NativeName(path);
    struct stat st { };
    return !native.isEmpty() && ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode)
        && ::access(native.constData(), X_OK) == 0;
}

// PATH first, then the folder of this program.
QString findBareName(const QString &fileName)
{
    const QString onPath = PathListSearch(fileName, EnvValue(QStringLiteral("PATH")));
    if (!onPath.isEmpty())
        return onPath;
    const QString beside = ProgramDir() + fileName;
    return isProgramFile(beside) ? beside : QString();
}

SessionStarter &sessionStarter()
{
    static SessionStarter instance;
    return instance;
}

// The program and its arguments as the native argument vector of a start.
class NativeArguments {
public:
    NativeArguments(const QString &program, const QStringList &arguments)
    {
        m_bytes.push_back(NativeName(program));
        for (const QString &argument : arguments)
            m_bytes.push_back(NativeName(argument));
        for (QByteArray &b : m_bytes)
            m_argv.push_back(b.data());
        m_argv.push_back(nullptr);
    }
    const char *path() const { return m_bytes.front().constData(); }
    char *const *argv() const { return m_argv.data(); }
    // A name with a zero byte cannot be passed whole.
    bool valid() const
    {
        return std::none_of(
            m_bytes.begin(), m_bytes.end(), [](const QByteArray &b) { return b.contains('\0'); });
    }

private:
    std::vector<QByteArray> m_bytes;
    std::vector<char *> m_argv;
};

// The start's attributes: the child gets the default signal handling and an
// empty signal mask whatever this program set up for itself, and a process
// group (or, for a session, a session) of its own, so that ending it ends
// what it started too.
class SpawnSetup {
public:
    SpawnSetup(bool session, int inputFd, int outputFd)
    {
        posix_spawnattr_init(&m_attr);
        posix_spawn_file_actions_init(&m_actions);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&m_attr, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGCHLD})
            sigaddset(&defaults, sig);
        posix_spawnattr_setsigdefault(&m_attr, &defaults);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        flags |= session ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&m_attr, 0);
        posix_spawnattr_setflags(&m_attr, flags);
        if (inputFd >= 0)
            posix_spawn_file_actions_adddup2(&m_actions, inputFd, STDIN_FILENO);
        if (outputFd >= 0)
            posix_spawn_file_actions_adddup2(&m_actions, outputFd, STDOUT_FILENO);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attr);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;

    // The child's process id, or 0 when it could not be started.
    pid_t spawn(const NativeArguments &args) const
    {
        pid_t pid = 0;
        if (posix_spawn(&pid, args.path(), &m_actions, &m_attr, args.argv(), environ) != 0)
            return 0;
        return pid;
    }

private:
    posix_spawnattr_t m_attr;
    posix_spawn_file_actions_t m_actions;
};

// A descriptor closed when it goes out of scope.
struct OwnedFd {
    int fd = -1;
    ~OwnedFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

int openNullInput()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

qint64 startSession(const QString &program, const QStringList &arguments)
{
    if (sessionStarter())
        return sessionStarter()(program, arguments);
    const NativeArguments args(program, arguments);
    OwnedFd input {openNullInput()};
    if (!args.valid() || input.fd < 0)
        return 0;
    const pid_t pid = SpawnSetup(true, input.fd, -1).spawn(args);
    if (pid <= 0)
        return 0;
    // The session outlives nothing of ours, but its end must be collected.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    }).detach();
    return pid;
}

int &waitLimitMs()
{
    static int limit = kWaitLimitMs;
    return limit;
}

// Counts EndProgramWaits calls; a wait ends its child when the count changes.
std::atomic<unsigned> g_endWaitsCount {0};

// The waits in progress, and the innermost stop scope of the GUI thread.
std::atomic<int> g_waitsRunning {0};
WaitStop *g_stop = nullptr;

// How often a working child's group is looked at; the look reads every
// process's status, so not at every poll.
constexpr int kIoLookMs = 200;
// How long the members of an ended group may take to clean up before they
// are killed (zip removes its temporary file).
constexpr int kGraceMs = 2000;
constexpr int kStepMs = 10;

// The whole text of a small system file; empty when it cannot be read.
QByteArray readSmallFile(const QByteArray &path)
{
    QByteArray text;
    return ReadWholeFile(path, 1 << 20, &text) == ReadResult::Read ? text : QByteArray();
}

// A member of a process group, and whether it still runs (a zombie has ended).
struct Member {
    pid_t pid;
    bool living;
};

// The processes whose group is group, from the system's process list.
std::vector<Member> groupMembers(pid_t group)
{
    std::vector<Member> members;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return members;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const QByteArray stat = readSmallFile("/proc/" + QByteArray::number(qlonglong(pid)) + "/stat");
        // "pid (name) state parent group ...": the name may hold blanks and ")".
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 3 || fields[2].toLong() != long(group))
            continue;
        members.push_back({pid_t(pid), fields[0] != "Z" && fields[0] != "X"});
    }
    ::closedir(proc);
    return members;
}

bool anyLiving(pid_t group)
{
    const std::vector<Member> members = groupMembers(group);
    return std::any_of(members.begin(), members.end(), [](const Member &m) { return m.living; });
}

// The bytes each member of the group has read and written so far, from the
// system's record of their input and output; empty when it tells nothing.
using GroupIo = std::map<pid_t, unsigned long long>;

GroupIo groupIo(pid_t group)
{
    GroupIo io;
    for (const Member &m : groupMembers(group)) {
        const QByteArray text = readSmallFile("/proc/" + QByteArray::number(m.pid) + "/io");
        unsigned long long total = 0;
        bool any = false;
        for (const QByteArray &line : text.split('\n')) {
            if (line.startsWith("rchar:") || line.startsWith("wchar:")) {
                total += line.mid(6).trimmed().toULongLong();
                any = true;
            }
        }
        if (any)
            io[m.pid] = total;
    }
    return io;
}

// True when a member has read or written since the last look, or a new
// member has come; a member that ended did no work.
bool groupWorked(const GroupIo &before, const GroupIo &now)
{
    return std::any_of(now.begin(), now.end(), [&](const GroupIo::value_type &m) {
        const auto was = before.find(m.first);
        return was == before.end() || was->second != m.second;
    });
}

// True once the child has ended. It is left unreaped, so that its process id,
// which names its group, is not given to another process meanwhile.
bool childEnded(pid_t pid)
{
    siginfo_t info {};
    int r;
    do
        r = ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    while (r < 0 && errno == EINTR);
    return (r == 0 && info.si_pid == pid) || (r < 0 && errno == ECHILD);
}

// Collects the ended child and gives its status; one that someone else
// collected has no status and reads as crashed.
int reap(pid_t pid)
{
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(pid, &status, 0);
    while (r < 0 && errno == EINTR);
    return r == pid ? status : -1;
}

// Ends the group: a request to end first, so that its members can clean up,
// then, after the grace time or once nothing runs any more, a kill.
void endGroup(pid_t group)
{
    if (!anyLiving(group))
        return;
    ::kill(-group, SIGTERM);
    for (int waited = 0; waited < kGraceMs && anyLiving(group); waited += kStepMs)
        ::usleep(kStepMs * 1000);
    ::kill(-group, SIGKILL);
}

// Ends the child and what it started. A child that does not end even when
// killed (it waits on a device that does not answer) is collected later by a
// thread of its own, so the window is not held.
void endChild(pid_t pid)
{
    endGroup(pid);
    for (int waited = 0; waited < kGraceMs; waited += kStepMs) {
        if (childEnded(pid)) {
            reap(pid);
            return;
        }
        ::usleep(kStepMs * 1000);
    }
    std::thread([pid] { reap(pid); }).detach();
}

// Why a wait for a child stopped.
enum class WaitEnd { Exited, TimedOut, Stopped, Closing };

// Watches the child: its end, its limit, the user's stop and the program's close.
class ChildWatch {
public:
    ChildWatch(pid_t pid, WaitLimit limit)
        : m_pid(pid)
        , m_limit(limit)
        , m_endCount(g_endWaitsCount.load())
    {
        if (m_limit == WaitLimit::WhileWorking)
            m_lastIo = groupIo(pid);
        m_sinceWork.start();
        m_sinceLook.start();
    }

    // Nothing yet while the child runs within its limit.
    std::optional<WaitEnd> check()
    {
        if (childEnded(m_pid))
            return WaitEnd::Exited;
        if (g_endWaitsCount.load() != m_endCount)
            return WaitEnd::Closing;
        if (g_stop && g_stop->requested())
            return WaitEnd::Stopped;
        if (m_limit == WaitLimit::WhileWorking && m_sinceLook.elapsed() >= lookEveryMs()) {
            m_sinceLook.restart();
            GroupIo io = groupIo(m_pid);
            // Without the system's count there is no telling idle from busy.
            if (io.empty() || groupWorked(m_lastIo, io))
                m_sinceWork.restart();
            m_lastIo = std::move(io);
        }
        if (m_sinceWork.elapsed() > waitLimitMs())
            return WaitEnd::TimedOut;
        return std::nullopt;
    }

private:
    // Well within the limit, so that work is always seen before it runs out.
    static qint64 lookEveryMs() { return std::min(kIoLookMs, waitLimitMs() / 4); }

    pid_t m_pid;
    WaitLimit m_limit;
    unsigned m_endCount;
    GroupIo m_lastIo;
    QElapsedTimer m_sinceWork;
    QElapsedTimer m_sinceLook;
};

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// True when receiver is the control or lies inside it.
bool within(const QObject *receiver, const QObject *control)
{
    for (const QObject *o = receiver; o; o = o->parent())
        if (o == control)
            return true;
    return false;
}

// Keeps the user's clicks and keys from the windows while a child is waited
// for, so that no second action starts meanwhile; only a stop control in
// scope gets its own. Everything else goes on: painting, timers, the signals'
// close request and the desktop's, which Qt counts among the input a plain
// "exclude user input" would hold back.
class InputBlocker : public QObject {
public:
    InputBlocker()
    {
        // An event filter only sees the events of its own thread.
        m_active = QCoreApplication::instance()->thread() == QThread::currentThread();
        if (m_active)
            QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputBlocker() override
    {
        if (m_active)
            QCoreApplication::instance()->removeEventFilter(this);
    }
    InputBlocker(const InputBlocker &) = delete;
    InputBlocker &operator=(const InputBlocker &) = delete;

protected:
    bool eventFilter(QObject *receiver, QEvent *e) override
    {
        if (!isUserInput(e->type()))
            return false;
        const QObject *control = g_stop ? g_stop->control() : nullptr;
        if (!control)
            return true;
        // A window hands its input on to the control under the mouse or with
        // the focus, where it is looked at again.
        return !receiver->isWindowType() && !within(receiver, control);
    }

private:
    bool m_active = false;
};

// Counts a wait as running for as long as it is in scope.
struct RunningWait {
    RunningWait() { ++g_waitsRunning; }
    ~RunningWait() { --g_waitsRunning; }
    RunningWait(const RunningWait &) = delete;
    RunningWait &operator=(const RunningWait &) = delete;
};

// Waits in an event loop of its own, the user's input kept off; without an
// application object there are no events to answer and it just waits.
WaitEnd waitForChild(ChildWatch &watch)
{
    const RunningWait running;
    if (!QCoreApplication::instance()) {
        for (;;) {
            if (const std::optional<WaitEnd> end = watch.check())
                return *end;
            ::usleep(kStepMs * 1000);
        }
    }
    QEventLoop loop;
    std::optional<WaitEnd> end;
    QTimer poll;
    poll.setInterval(kStepMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        end = watch.check();
        if (end)
            loop.exit(0);
    });
    poll.start();
    if (const std::optional<WaitEnd> first = watch.check())
        return *first;
    const InputBlocker blocker;
    loop.exec();
    // The loop also ends when the application leaves its event loop: the
    // program is closing.
    return end.value_or(WaitEnd::Closing);
}

int runChild(const QString &program, const QStringList &arguments, const QString &outputFile, WaitLimit limit)
{
    const NativeArguments args(program, arguments);
    OwnedFd input {openNullInput()};
    OwnedFd output;
    if (!outputFile.isEmpty())
        output.fd = ::open(NativeName(outputFile).constData(),
            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
    if (!args.valid() || input.fd < 0 || (!outputFile.isEmpty() && output.fd < 0))
        return RunStartFailed;
    const pid_t pid = SpawnSetup(false, input.fd, output.fd).spawn(args);
    if (pid <= 0)
        return RunStartFailed;
    ChildWatch watch(pid, limit);
    if (waitForChild(watch) != WaitEnd::Exited) {
        endChild(pid);
        return RunCrashed;
    }
    // What the child left behind in its group goes with it.
    endGroup(pid);
    const int status = reap(pid);
    if (!WIFEXITED(status))
        return RunCrashed;
    return WEXITSTATUS(status);
}

} // namespace

QString EnvValue(const QString &name)
{
    // Values such as PATH and TMP hold names: their bytes are kept whole.
    return NameText(qgetenv(name.toLatin1().constData()));
}

QString PathListSearch(const QString &fileName, const QString &folderList)
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return {};
    const QStringList folders = folderList.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (QString folder : folders) {
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        if (isProgramFile(folder + fileName))
            return folder + fileName;
    }
    return {};
}

bool HasCounterparts(const QString &name)
{
    return counterpartRow(name) != nullptr;
}

QStringList Counterparts(const QString &name)
{
    const Counterpart *row = counterpartRow(name);
    return row ? row->programs : QStringList();
}

ProgramCall FindProgram(const QString &name)
{
    if (const Counterpart *row = counterpartRow(name)) {
        for (const QString &entry : row->programs) {
            QStringList words = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString found = findBareName(words.takeFirst());
            if (!found.isEmpty())
                return {found, words};
        }
        return {};
    }
    if (name.contains(QLatin1Char('/')))
        return isProgramFile(name) ? ProgramCall {name, {}} : ProgramCall {};
    const QString found = PathListSearch(name, EnvValue(QStringLiteral("PATH")));
    return found.isEmpty() ? ProgramCall {} : ProgramCall {found, {}};
}

int RunProgram(const QString &program, const QStringList &arguments, RunMode mode, const QString &outputFile,
    WaitLimit limit)
{
    const ProgramCall call = FindProgram(program);
    if (!call.found())
        return mode == RunMode::Session ? 0 : RunStartFailed;
    const QStringList all = call.arguments + arguments;
    if (mode == RunMode::Session)
        return int(startSession(call.program, all) != 0);
    return runChild(call.program, all, outputFile, limit);
}

void EndProgramWaits()
{
    ++g_endWaitsCount;
}

bool WaitingForProgram()
{
    return g_waitsRunning.load() > 0;
}

WaitStop::WaitStop(QObject *control, std::function<bool()> requested)
    : m_control(control)
    , m_requested(std::move(requested))
    , m_outer(g_stop)
{
    g_stop = this;
}

WaitStop::~WaitStop()
{
    g_stop = m_outer;
}

void setWaitLimitMs(int ms)
{
    waitLimitMs() = ms > 0 ? ms : kWaitLimitMs;
}

void setSessionStarter(SessionStarter starter)
{
    sessionStarter() = std::move(starter);
}

} // namespace platform
