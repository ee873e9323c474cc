#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace platform {

// An open folder, held by its descriptor. Everything done inside it names
// entries relative to the held folder, so renaming or replacing a folder on the
// way (by a symbolic link, say) cannot send the work anywhere else: what was
// examined is what is worked on.
class FolderHandle {
public:
    FolderHandle() = default;
    ~FolderHandle();
    FolderHandle(FolderHandle &&other) noexcept;
    FolderHandle &operator=(FolderHandle &&other) noexcept;
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;

    // The folder a path names, of any length; links on the way are followed
    // as the path asks.
    static FolderHandle open(const QString &path);

    bool isOpen() const { return m_fd >= 0; }
    // The descriptor, for the *At calls below and FolderChain::openRootAt.
    int fd() const { return m_fd; }

    // The file system the folder lies on.
    std::optional<unsigned long long> device() const;

    // True when the folder is the root of a mount or lies on another file
    // system than `device` (see IsMountBoundary).
    bool isMountBoundary(unsigned long long device) const;

    // FileSetAttr for the entry `name` of this folder; a link is never followed.
    // Like FileSetAttr, false when the mode or the marks cannot be set (a link
    // or a file system without user attributes keeps no marks).
    bool setEntryAttr(const QString &name, unsigned attr) const;

    // FileErase for the entry `name`: a file or a link (as a link), and like
    // the old delete never a read-only file or a folder.
    bool eraseEntry(const QString &name) const;

    // DirRemove for the sub-folder `name`: only an empty real folder goes.
    bool removeSub(const QString &name) const;

private:
    friend class FolderEntries;
    explicit FolderHandle(int fd)
        : m_fd(fd)
    {
    }
    void close();

    int m_fd = -1;
};

// The entry operations of FolderHandle on a folder held by a bare descriptor
// (a FolderChain's current folder, say).
bool SetEntryAttrAt(int folderFd, const QString &name, unsigned attr);
bool EraseEntryAt(int folderFd, const QString &name);
bool RemoveSubAt(int folderFd, const QString &name);

// A folder named by a path as seen from the folder that holds it.
struct FolderPlace {
    FolderHandle parent;
    QString name; // the last component of the path
};
FolderPlace PlaceOf(const QString &path);

// One entry of a folder listing.
struct FolderEntry {
    QString name;
    bool isDirectory = false; // a real folder; a link to one is not
};

// The entries of a held folder, "." and ".." left out, in the order the file
// system gives them. An unreadable folder lists nothing.
class FolderEntries {
public:
    explicit FolderEntries(const FolderHandle &folder);
    ~FolderEntries();
    FolderEntries(const FolderEntries &) = delete;
    FolderEntries &operator=(const FolderEntries &) = delete;

    // False when no entry is left.
    bool next(FolderEntry &entry);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// For tests only: called between learning that an entry is a folder and
// entering it, and before an entry's attributes are changed, with the
// entry's name. The program never sets it.
using FolderWalkHook = void (*)(const QString &name);
extern FolderWalkHook gFolderWalkHook;

} // namespace platform
