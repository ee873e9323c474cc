#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform {

// How far a walk goes from its root across mounts.
enum class WalkScope {
    // A folder: real file systems mounted below it are walked too.
    CrossMounts,
    // A drive: the walk stays on the root's own file system, so each mount is
    // walked once, under its own drive.
    OneFileSystem,
};

// A path handle (O_PATH) of the folder a path names, also for a path longer
// than the system takes at once; -1 when it cannot be opened.
int OpenFolderPath(const std::string &path);

// A path as a folder descriptor and the last name in it, so that the *at
// calls reach an entry whose path is longer than the system takes at once.
// A short path stays as it is, relative to the working folder.
class PathPlace {
public:
    explicit PathPlace(const std::string &path);
    ~PathPlace();
    PathPlace(const PathPlace &) = delete;
    PathPlace &operator=(const PathPlace &) = delete;

    // False when the folder of a long path cannot be opened.
    bool ok() const { return m_ok; }
    int folder() const { return m_folder; }
    const char *name() const { return m_name.c_str(); }

private:
    int m_folder;
    bool m_owned = false;
    bool m_ok = true;
    std::string m_name;
};

// The mount points of the run's mount table, read once for one walk.
class MountPoints {
public:
    struct Mount {
        std::string point; // the mount point, "/" for the root
        bool pseudo = false;
    };

    // Reads the run's mount table (the stand-in of UseMountTable in tests).
    static MountPoints read();

    // The mount whose mount point is exactly this path (in the file system's
    // encoding, no trailing "/"; "/" for the root); the last line of a mount
    // point is what is seen there.
    const Mount *at(const std::string &path) const;
    // The same for the entry `name` of the folder `folder` (named as for
    // at, "" for the root), without building the path where no mount point
    // is that long.
    const Mount *at(std::string_view folder, std::string_view name) const;
    // The mount that holds the path: the one whose mount point is its longest
    // prefix; nullptr when the table names none.
    const Mount *holding(const std::string &path) const;
    // Whether a mount point lies directly in the folder (named as for at,
    // "" for the root).
    bool holdsMountPoints(const std::string &folder) const;
    bool empty() const { return m_mounts.empty(); }

private:
    std::unordered_map<std::string, Mount> m_mounts;
    std::unordered_set<std::string> m_parents; // "" for the root
    std::size_t m_longest = 0;
};

// The chain of open folders from a walk's root down to the folder being
// walked. Each folder is opened relative to its parent's descriptor and never
// through a symbolic link, so the walk reaches any depth and works on exactly
// the folders it examined. A folder is not entered when it is a pseudo file
// system (by the mount's file-system type), when it repeats the device and
// inode of one of its ancestors or of the root's own ancestors up to "/" (a
// bind mount of a folder above it), and, for OneFileSystem, when another file
// system is mounted on it. Before a mount point is touched at all, its file
// system is asked through the drive query with its deadline; one that does
// not answer in time is left out (a hung network or FUSE mount), so no walk
// blocks on it. Only the upper levels stay open while the walk is deeper; a
// lower level is opened again through ".." of its child, checked by its device
// and inode, when the walk comes back to it.
class FolderChain {
public:
    explicit FolderChain(WalkScope scope = WalkScope::CrossMounts);
    ~FolderChain();
    FolderChain(const FolderChain &) = delete;
    FolderChain &operator=(const FolderChain &) = delete;

    // Opens the walk's root, a folder path in the file system's encoding
    // (links on the way are followed as the path asks). False when it is no
    // folder that can be held, or lies on a pseudo file system.
    bool openRoot(const std::string &path);
    // The same for the entry `name` of the folder held by parentFd, never
    // through a link; path is that folder's path, for the mount table.
    bool openRootAt(int parentFd, const std::string &name, const std::string &path);

    // Lets every folder go.
    void close() { closeAll(); }

    // Called every few milliseconds while the walk waits for a mount's
    // answer, so that the window keeps answering; returning false (a stop
    // request) ends the wait and leaves the mount out. Unless set, the
    // program's pending messages are processed and the wait goes on to the
    // deadline.
    void setWaitTurn(std::function<bool()> keepWaiting) { m_keepWaiting = std::move(keepWaiting); }

    // Whether the entry `name` of the current folder may be examined: false
    // for a mount point (a folder or a file) whose file system does not
    // answer in time.
    bool mayExamine(std::string_view name);

    // Enters the sub-folder `name` of the current folder. False when it is
    // missing, no folder, a link, or one the walk must not enter; the current
    // folder stays as it was.
    bool enter(std::string_view name);

    // Goes back to the parent of the current folder. False when the parent
    // could not be held again (it was moved or removed meanwhile): the walk of
    // that folder ends there.
    bool leave();

    // The current folder's descriptor (a path handle: use it as the folder of
    // the *at calls and with FolderScan::read), or -1 when it is lost.
    int fd() const;
    std::size_t depth() const { return m_levels.empty() ? 0 : m_levels.size() - 1; }
    // The current folder's file system and inode (0 before openRoot).
    unsigned long long device() const { return m_levels.empty() ? 0 : m_levels.back().device; }
    unsigned long long inode() const { return m_levels.empty() ? 0 : m_levels.back().inode; }

    // The current folder's path as the mount table names it ("" for "/"),
    // and the mount table the walk goes by, for helpers that read ahead.
    const std::string &tablePath() const { return m_key; }
    std::shared_ptr<const MountPoints> mountPoints() const { return m_mounts; }

    // The number of levels held open at most; the deeper ones are opened
    // again on the way back. Tests lower it to reach that path in a small tree.
    static std::size_t heldLevels;

private:
    struct Level {
        int fd = -1;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        std::string name;
        std::size_t keyLength = 0;
        // Whether mount points lie directly in the folder, by the table of
        // the given reading.
        bool holdsMounts = false;
        int mountsReading = -1;
    };

    using Identity = std::pair<unsigned long long, unsigned long long>; // device, inode

    bool holdRoot(int fd, const std::string &path);
    void noteRootAncestors(int rootFd);
    bool repeatsAFolderAbove(const Identity &id) const;
    // Reads the mount table again when a mount came or went since.
    void followMountTable();
    // Whether the file system mounted at the path (as the table names it)
    // answers the drive query in time; asked once per walk and mount.
    bool answers(const std::string &mountPoint);
    bool reopen(std::size_t index, int childFd);
    void closeAll();

    WalkScope m_scope;
    std::shared_ptr<const MountPoints> m_mounts;
    int m_tableWatch = -1; // the system's mount table, polled for changes
    long long m_tableLookMs = 0; // when it was last looked at
    int m_mountsReading = 0; // counts the readings of the table
    std::function<bool()> m_keepWaiting;
    std::unordered_map<std::string, bool> m_answers;
    std::vector<Identity> m_rootAncestors;
    std::vector<Level> m_levels;
    // The current folder's path as the mount table names it (the root made
    // absolute and free of links).
    std::string m_key;
};

} // namespace platform
