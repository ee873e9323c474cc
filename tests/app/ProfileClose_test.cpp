// The real program on a small file system that is full, in a mount namespace
// of its own: its profile cannot be rewritten, and a termination signal still
// ends it, also while the profile error box of a close at the window is up.
#include "support/PrivateMounts.h"
#include "support/ProgramInTree.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only system calls from here on: they run in a child of the test program,
// where no thread of Qt's runs.

std::string contentsOf(const std::string &path)
{
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        out.append(buf, size_t(n));
    ::close(fd);
    return out;
}

bool writeFile(const std::string &path, const std::string &bytes, mode_t mode = 0644)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    return ::close(fd) == 0 && ok;
}

bool copyFile(const std::string &from, const std::string &to)
{
    return writeFile(to, contentsOf(from), 0755);
}

// Writes into the file until the file system takes no byte more.
void fill(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string chunk(1 << 20, 'f');
    for (size_t size = chunk.size(); fd >= 0 && size > 0; size /= 2)
        while (::write(fd, chunk.data(), size) == ssize_t(size)) { }
    ::close(fd);
}

std::string entriesOf(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(folder.c_str());
    while (const dirent *e = dir ? ::readdir(dir) : nullptr)
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.push_back(e->d_name);
    if (dir)
        ::closedir(dir);
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string &n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

struct Start {
    std::string program; // a program of the build
    std::string ready; // "entry": the menu entry is placed; else a line of its output
};

// Starts the program from a full tmpfs at `disk`, sends SIGTERM once it is
// ready, and tells how it ended and what became of its profile.
std::string runOnFullDisk(const Start &run, const std::string &root)
{
    const std::string disk = root + "disk/";
    if (::mount("none", disk.c_str(), "tmpfs", 0, "size=64m") != 0)
        return "no mount";
    const std::string name = run.program.substr(run.program.rfind('/') + 1);
    const std::string exe = disk + name;
    const std::string profile = exe + ".INI";
    const std::string old = "[Def]\nFilter=*.c\n";
    if (!copyFile(run.program, exe) || !writeFile(profile, old))
        return "no program";
    fill(disk + "filler");
    const std::string out = root + "out.txt";
    const std::string entry = root + "data/applications/QZ_Kestruner.desktop";
    const pid_t pid = programintree::Start(exe, {}, root, out);
    if (pid < 0)
        return "not started";
    const bool ready = programintree::WaitUntil(
        [&] {
            return run.ready == "entry" ? ::access(entry.c_str(), F_OK) == 0
                                        : contentsOf(out).find(run.ready) != std::string::npos;
        },
        pid);
    if (!ready) {
        programintree::Kill(pid);
        return "never ready: " + contentsOf(out);
    }
    ::kill(pid, SIGTERM);
    // Generous: the whole suite may be running beside it.
    const int status = programintree::ExitWithin(pid, 30000);
    if (status < 0)
        programintree::Kill(pid);
    std::string report = status < 0 ? "still running after SIGTERM" : "ended with " + std::to_string(status);
    report += contentsOf(profile) == old ? "; profile as it was" : "; profile changed";
    report += "; beside it: " + entriesOf(disk);
    const bool told = contentsOf(out).find("Profile write error: ") != std::string::npos;
    return report + (told ? "; told" : "; not told");
}

} // namespace

TEST(ProfileClose, ATerminationSignalEndsTheProgramWhoseProfileCannotBeWritten)
{
    struct Case {
        const char *name;
        Start run;
        std::string expected;
    } cases[] = {
        // A session's end asks to close; the write fails and the program ends.
        {"SIGTERM", {QZ_BUILD_DIR "/qz_vx", "entry"}, "ended with 0; profile as it was; beside it: "},
        // The user closed the window; its profile error box lets them stay.
        // The session's end then comes while the box waits for an answer.
        {"SIGTERM during the box of a close at the window",
            {QZ_BUILD_DIR "/tests/window_close_helper", "box: Profile write error: "},
            "ended with 0; profile as it was; beside it: "},
    };
    for (const Case &c : cases) {
        TempTree t;
        t.dir("disk");
        const std::string root = QFile::encodeName(t.root()).toStdString();
        const auto outcome = privatemounts::Run([&] { return runOnFullDisk(c.run, root); });
        if (!outcome || *outcome == "no mount")
            GTEST_SKIP() << "no tmpfs can be mounted here";
        // Nothing but the program, its profile and the filler: no temporary file.
        const std::string name = c.run.program.substr(c.run.program.rfind('/') + 1);
        EXPECT_EQ(*outcome, c.expected + "filler " + name + " " + name + ".INI; told") << c.name;
    }
}
