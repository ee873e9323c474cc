#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A file-name pattern of the old wildcard rules, prepared once for matching
// many raw (file-system encoded) names: ASCII names are matched byte by byte,
// other names through WildcardMatch.
class NamePattern {
public:
    explicit NamePattern(const QString &pattern = QStringLiteral("*"));
    bool matches(std::string_view name) const;
    const QString &text() const { return m_text; }

private:
    QString m_text;
    std::string m_ascii; // the pattern in ASCII lower case; empty when it is not ASCII
    bool m_isAscii = false;
    bool m_matchAll = false;
};

// All entries of one folder, read with one pass over the folder, in the order
// the system returns them; "." and ".." are left out. The buffers are kept
// from one read to the next, so reading many folders allocates only while a
// folder is larger than every one before it.
class FolderScan {
public:
    struct Entry {
        std::uint32_t offset = 0; // of the name in the name buffer
        std::uint32_t length = 0;
        unsigned attr = 0; // hidden and directory; system and archive only on request
        bool isLink = false;
    };

    // Reads the folder held by the descriptor (a path handle will do); the
    // entries are examined relative to it, so the folder's depth does not
    // matter. With readStoredAttr the system and archive bits are read for
    // each entry too (an extra call per entry). 0 on success, else 3 (path
    // not found) or 5 (access denied); the list is then empty.
    int read(int folderFd, bool readStoredAttr = false);
    // The same for a folder path in the file system's encoding, with or
    // without a trailing "/".
    int read(const std::string &folder, bool readStoredAttr = false);

    // Trades listings with another scan (one read ahead elsewhere).
    void swap(FolderScan &other)
    {
        m_entries.swap(other.m_entries);
        m_names.swap(other.m_names);
    }

    std::size_t count() const { return m_entries.size(); }
    const Entry &entry(std::size_t i) const { return m_entries[i]; }
    // The name; the byte after it is a 0, so name(i).data() is a C string.
    std::string_view name(std::size_t i) const
    {
        return std::string_view(m_names.data() + m_entries[i].offset, m_entries[i].length);
    }

    // The attribute mask of the old directory search: an entry with hidden,
    // system or directory set passes only when the mask's low byte allows the
    // bit; the bits of the high byte are bits the entry must have (read-only
    // is not read here, so a mask that requires it passes nothing).
    static bool passesMask(const Entry &e, unsigned mask);
    // Whether passesMask needs the system and archive bits for this mask.
    static bool maskNeedsStoredAttr(unsigned mask);

private:
    std::vector<Entry> m_entries;
    std::vector<char> m_names;
    std::string m_scratch;
};

} // namespace platform
