#pragma once

// The program itself (or a helper program of the build) started for a test
// with its home in a temporary folder, and its end awaited. Only system
// calls once the process is forked, so it serves as well in a child of the
// test program (support/PrivateMounts.h), where other threads may hold locks.

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace programintree {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Starts exe with the words offscreen, in the folder home (a path ending in
// "/"): its working directory and HOME, with the data folder "data" and the
// runtime folder "runtime" there, made as needed. Its output goes to the file
// `output`, or where the test's own goes when that is empty; `extra` adds to
// or replaces variables of the environment. The process id, or -1.
inline pid_t Start(const std::string &exe, const std::vector<std::string> &words, const std::string &home,
    const std::string &output = {}, const Environment &extra = {})
{
    const std::string data = home + "data";
    const std::string runtime = home + "runtime";
    ::mkdir(data.c_str(), 0755);
    if ((::mkdir(runtime.c_str(), 0700) != 0 && errno != EEXIST) || ::chmod(runtime.c_str(), 0700) != 0)
        return -1;
    Environment set {{"QT_QPA_PLATFORM", "offscreen"}, {"HOME", home}, {"XDG_DATA_HOME", data},
        {"XDG_RUNTIME_DIR", runtime}};
    set.insert(set.end(), extra.begin(), extra.end());
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto &s : set)
            replaced = replaced || entry.compare(0, s.first.size() + 1, s.first + "=") == 0;
        if (!replaced)
            env.push_back(entry);
    }
    for (const auto &s : set)
        env.push_back(s.first + "=" + s.second);
    std::vector<std::string> args {exe};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char *> argv, envp;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!output.empty()) {
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0)
                ::_exit(125);
        }
        if (::chdir(home.c_str()) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

// Waits until ready() holds: true then; false when the program ended first
// (it is left for ExitWithin to collect) or did not get ready within a
// generous while, the whole suite may be running beside it.
inline bool WaitUntil(const std::function<bool()> &ready, pid_t pid)
{
    for (int i = 0; i < 3000; ++i) {
        if (ready())
            return true;
        siginfo_t info {};
        if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return false;
        ::usleep(10000);
    }
    return false;
}

// The exit status (128 + the signal's number when a signal ended it) once the
// program has ended within ms milliseconds, or -1 while it still runs.
inline int ExitWithin(pid_t pid, int ms)
{
    for (int waited = 0; waited <= ms; waited += 10) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        ::usleep(10000);
    }
    return -1;
}

// Ends the program at once and collects it.
inline void Kill(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace programintree
