/*
 * Matches raw file names against a prepared wildcard pattern, and reads a folder's entries into a
 * flat list for an attribute mask to filter. Reading by path opens the folder and passes its
 * descriptor to the other read, which fills one buffer of names and one of entries pointing into
 * it. maskNeedsStoredAttr comes before the read, since passesMask sees system and archive bits
 * only if the read fetched them.
 */
#include "platform/FolderScan.h"

#include "platform/Attributes.h"
#include "platform/FileSearch.h"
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

constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;

bool isAscii(std::string_view s)
{
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// An entry's kind never changes: it comes from what the system knows
// already, so a hung file system mounted on the entry is not asked.
unsigned char entryType(int dirFd, const char *name, unsigned char type)
{
    if (type != DT_UNKNOWN)
        return type;
    struct statx st;
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_TYPE, &st) != 0)
        return DT_UNKNOWN;
    // Sockets, pipes and devices count as files: read tells only folders and links apart.
    return S_ISDIR(st.stx_mode) ? DT_DIR : S_ISLNK(st.stx_mode) ? DT_LNK : DT_REG;
}

} // namespace

NamePattern::NamePattern(const QString &pattern)
    : m_text(pattern)
{
    // With "*.*" a name without a dot matches too, as neither pattern is compared.
    m_matchAll = pattern == QLatin1String("*") || pattern == QLatin1String("*.*");
    const QByteArray bytes = pattern.toUtf8();
    m_isAscii = isAscii(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (m_isAscii) {
        m_ascii.assign(bytes.constData(), std::size_t(bytes.size()));
        for (char &c : m_ascii)
            c = lowerAscii(c);
    }
}

bool NamePattern::matches(std::string_view name) const
{
    if (m_matchAll)
        return true;
    // One non-ASCII byte on either side sends the pair to the text match, as lowerAscii folds only
    // A to Z.
    if (!m_isAscii || !isAscii(name))
        return WildcardMatch(m_text, NameText(QByteArray(name.data(), int(name.size()))));
    // The pattern is already in lower case.
    const char *p = m_ascii.data();
    return WildcardMatchOf(p, p + m_ascii.size(), name.data(), name.data() + name.size(),
        [](char pc, char nc) { return pc == lowerAscii(nc); });
}

int FolderScan::read(const std::string &folder, bool readStoredAttr)
{
    const int fd = OpenFolderPath(folder);
    if (fd < 0) {
        m_entries.clear();
        m_names.clear();
        return errno == EACCES ? kAccessDenied : kPathNotFound;
    }
    const int rc = read(fd, readStoredAttr);
    ::close(fd);
    return rc;
}

int FolderScan::read(int folderFd, bool readStoredAttr)
{
    m_entries.clear();
    m_names.clear();
    // "." of the held folder: the folder itself, whatever its path now names.
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES ? kAccessDenied : kPathNotFound;
    // On success the stream owns fd and closedir closes it; folderFd stays the caller's.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return kPathNotFound;
    }
    if (readStoredAttr) {
        // The attribute calls take a path: the held folder's own one reaches
        // the entry at any depth.
        m_scratch = "/proc/self/fd/" + std::to_string(::dirfd(dir)) + '/';
    }
    const std::size_t base = m_scratch.size();
    while (const dirent *e = ::readdir(dir)) {
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        const std::size_t len = std::char_traits<char>::length(n);
        const unsigned char type = entryType(::dirfd(dir), n, e->d_type);
        Entry entry;
        // An offset, not a pointer, because m_names may move as it grows. Names "ab" and "c" get
        // offsets 0 and 3, since the ending 0 is stored too.
        entry.offset = std::uint32_t(m_names.size());
        entry.length = std::uint32_t(len);
        entry.attr = (type == DT_DIR ? faDirectory : 0u) | (n[0] == '.' ? faHidden : 0u);
        entry.isLink = type == DT_LNK;
        if (readStoredAttr) {
            // Cuts off the previous entry's name, leaving the prefix, such as the 16 characters of
            // "/proc/self/fd/7/".
            m_scratch.resize(base);
            m_scratch.append(n, len);
            entry.attr |= StoredDosAttr(NameText(QByteArray(m_scratch.data(), int(m_scratch.size()))));
        }
        m_names.insert(m_names.end(), n, n + len + 1);
        m_entries.push_back(entry);
    }
    ::closedir(dir);
    return 0;
}

bool FolderScan::maskNeedsStoredAttr(unsigned mask)
{
    const unsigned required = (mask >> 8) & 0xFF;
    // A system entry must be recognised to be turned away, so its bit is needed unless the mask
    // allows it; archive matters only when required.
    return (~mask & faSysFile) || (required & (faSysFile | faArchive));
}

bool FolderScan::passesMask(const Entry &e, unsigned mask)
{
    const unsigned allowed = mask & 0xFF;
    const unsigned required = (mask >> 8) & 0xFF;
    // A hidden, system or directory bit that is required but not allowed passes nothing: entries
    // with it fail here, those without it below.
    if (e.attr & (faHidden | faSysFile | faDirectory) & ~allowed)
        return false;
    return (e.attr & required) == required;
}

} // namespace platform
