#pragma once

#include <QString>

#include <memory>

namespace platform {

// True when the name matches the old wildcard pattern: "*" any run, "?" one
// character, letters compared without case, and a pattern ending in ".*" also
// matches a name without a dot (so "*.*" matches every name).
bool WildcardMatch(const QString &pattern, const QString &name);

// One entry found by a directory search.
struct SearchRec {
    QString name; // the entry's name, without its folder
    unsigned attr = 0; // directory and hidden always; system and archive only
                       // where the mask leaves them out or requires them
    bool isLink = false;
};

// A directory search with the old rules: the pattern is a folder path and a
// wildcard name ("/home/x/*.txt"); "." and ".." are never returned; an entry
// with hidden (0x02), system (0x04) or directory (0x10) set is returned only
// when the mask allows that bit; bits from 0x100 up (the mask shifted left by
// eight) are bits the entry must have. A symbolic link is reported as a file.
class FileSearch {
public:
    FileSearch();
    ~FileSearch();
    FileSearch(const FileSearch &) = delete;
    FileSearch &operator=(const FileSearch &) = delete;

    // 0 when an entry was found, else an error code (18: no more entries,
    // 3: path not found, 5: access denied).
    int first(const QString &pattern, unsigned mask, SearchRec &rec);
    int next(SearchRec &rec);
    void end();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
