#include "platform/FolderScan.h"

#include "platform/Attributes.h"
#include "platform/FileSearch.h"
#include "platform/Names.h"
#include "platform/Wildcard.h"

#include <QFile>

#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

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

unsigned char entryType(const std::string &full, unsigned char type)
{
    if (type != DT_UNKNOWN)
        return type;
    struct stat st;
    if (::lstat(full.c_str(), &st) != 0)
        return DT_UNKNOWN;
    return S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
}

} // namespace

NamePattern::NamePattern(const QString &pattern)
    : m_text(pattern)
{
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
    if (!m_isAscii || !isAscii(name))
        return WildcardMatch(m_text, NameText(QByteArray(name.data(), int(name.size()))));
    // The pattern is already in lower case.
    const char *p = m_ascii.data();
    return WildcardMatchOf(p, p + m_ascii.size(), name.data(), name.data() + name.size(),
        [](char pc, char nc) { return pc == lowerAscii(nc); });
}

int FolderScan::read(const std::string &folder, bool readStoredAttr)
{
    m_entries.clear();
    m_names.clear();
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return errno == EACCES ? kAccessDenied : kPathNotFound;
    m_scratch = folder;
    if (!m_scratch.empty() && m_scratch.back() != '/')
        m_scratch += '/';
    const std::size_t base = m_scratch.size();
    while (const dirent *e = ::readdir(dir)) {
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        const std::size_t len = std::char_traits<char>::length(n);
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN || readStoredAttr) {
            m_scratch.resize(base);
            m_scratch.append(n, len);
            type = entryType(m_scratch, type);
        }
        Entry entry;
        entry.offset = std::uint32_t(m_names.size());
        entry.length = std::uint32_t(len);
        entry.attr = (type == DT_DIR ? faDirectory : 0u) | (n[0] == '.' ? faHidden : 0u);
        entry.isLink = type == DT_LNK;
        if (readStoredAttr)
            entry.attr
                |= StoredDosAttr(NameText(QByteArray(m_scratch.data(), int(m_scratch.size()))));
        m_names.insert(m_names.end(), n, n + len);
        m_entries.push_back(entry);
    }
    ::closedir(dir);
    return 0;
}

bool FolderScan::maskNeedsStoredAttr(unsigned mask)
{
    const unsigned required = (mask >> 8) & 0xFF;
    return (~mask & faSysFile) || (required & (faSysFile | faArchive));
}

bool FolderScan::passesMask(const Entry &e, unsigned mask)
{
    const unsigned allowed = mask & 0xFF;
    const unsigned required = (mask >> 8) & 0xFF;
    if (e.attr & (faHidden | faSysFile | faDirectory) & ~allowed)
        return false;
    return (e.attr & required) == required;
}

} // namespace platform
