/*
 * Lists a folder entry by entry and returns those that fit a wildcard and an attribute mask.
 * first() splits the pattern, opens the folder and takes the first hit through Impl::read; next()
 * calls the same read, which goes on from where the directory stream stands. Stream, folder,
 * pattern and mask stay in Impl between calls, and a new first(), end() or the destructor closes
 * the stream.
 */
#include "platform/FileSearch.h"

#include "platform/Attributes.h"
#include "platform/FolderWalk.h"
#include "platform/Names.h"
#include "platform/Wildcard.h"

#include <QFile>

#include <cerrno>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kNoMoreFiles = 18;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;

} // namespace

bool WildcardMatch(const QString &pattern, const QString &name)
{
    const QChar *p = pattern.constData();
    const QChar *n = name.constData();
    return WildcardMatchOf(p, p + pattern.size(), n, n + name.size(),
        [](QChar pc, QChar nc) { return pc.toCaseFolded() == nc.toCaseFolded(); });
}

struct FileSearch::Impl {
    DIR *dir = nullptr;
    QString folder;
    QString pattern;
    unsigned mask = 0;
    bool matchAll = false;

    ~Impl() { close(); }
    void close()
    {
        if (dir)
            ::closedir(dir);
        // Clearing the pointer lets close() run again, as when end() is followed by the
        // destructor, and makes a later read() report no more entries.
        dir = nullptr;
    }

    int read(SearchRec &rec)
    {
        if (!dir)
            return kNoMoreFiles;
        // The low byte holds the bits an entry may have, the next byte those it must have: mask
        // 0x1010 allows and requires 0x10, so only folders come back.
        const unsigned allowed = mask & 0xFF;
        const unsigned required = (mask >> 8) & 0xFF;
        while (const dirent *e = ::readdir(dir)) {
            const char *n = e->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            const QString name = NameText(n);
            if (!matchAll && !WildcardMatch(pattern, name))
                continue;

            unsigned char type = e->d_type;
            // Some file systems give no type here, so the entry is examined itself; one that has
            // vanished meanwhile is skipped.
            if (type == DT_UNKNOWN) {
                struct stat st;
                if (::fstatat(::dirfd(dir), n, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
            }
            unsigned attr = 0;
            if (type == DT_DIR)
                attr |= faDirectory;
            if (n[0] == '.')
                attr |= faHidden;
            // System and archive cost an extra call per entry: read them only
            // where the answer matters.
            const unsigned stored = faSysFile | faArchive;
            // With system not allowed, the stored bits must be known to turn such an entry away.
            if ((~allowed & faSysFile) || (required & stored))
                attr |= StoredDosAttr(folder + name);
            if ((required & faReadOnly) || (required & ~stored & ~(faDirectory | faHidden))) {
                const int full = FileGetAttr(folder + name);
                if (full >= 0)
                    attr |= unsigned(full);
            }

            // Only these three bits can exclude an entry: a name such as ".x" has 0x02, which mask
            // 0x10 does not allow. Read-only and archive never do.
            if (attr & (faHidden | faSysFile | faDirectory) & ~allowed)
                continue;
            if ((attr & required) != required)
                continue;
            rec.name = name;
            rec.attr = attr;
            rec.isLink = type == DT_LNK;
            return 0;
        }
        // readdir returns null at the end and on a read error alike, so both give this code.
        return kNoMoreFiles;
    }
};

FileSearch::FileSearch()
    : d(std::make_unique<Impl>())
{
}

FileSearch::~FileSearch() = default;

int FileSearch::first(const QString &pattern, unsigned mask, SearchRec &rec)
{
    d->close();
    const int slash = pattern.lastIndexOf(QLatin1Char('/'));
    d->folder = slash >= 0 ? pattern.left(slash + 1) : QString();
    d->pattern = pattern.mid(slash + 1);
    d->mask = mask;
    d->matchAll = d->pattern == QLatin1String("*") || d->pattern == QLatin1String("*.*");
    const QByteArray native = NativeName(d->folder.isEmpty() ? QStringLiteral(".") : d->folder);
    // Through a descriptor, so a folder of any depth is listed.
    const int held = OpenFolderPath(std::string(native.constData(), std::size_t(native.size())));
    if (held < 0)
        return errno == EACCES ? kAccessDenied : kPathNotFound;
    const int fd = ::openat(held, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Saved at once, since closing the held descriptor may change errno.
    const int openError = errno;
    ::close(held);
    d->dir = fd < 0 ? nullptr : ::fdopendir(fd);
    // After success the stream owns fd and closedir releases it; only a failed fdopendir leaves it
    // to be closed here.
    if (!d->dir) {
        if (fd >= 0)
            ::close(fd);
        return openError == EACCES ? kAccessDenied : kPathNotFound;
    }
    return d->read(rec);
}

int FileSearch::next(SearchRec &rec)
{
    return d->read(rec);
}

void FileSearch::end()
{
    d->close();
}

} // namespace platform
