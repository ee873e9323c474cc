#pragma once

#include "platform/FolderPrefetch.h"
#include "platform/FolderScan.h"
#include "platform/FolderWalk.h"
#include "platform/PathInfo.h"
#include "search/ContentSearch.h"
#include "search/SearchTexts.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace search {

// What a search run takes from the window: the state of its option controls
// at the start of the run.
struct SearchOptions {
    bool subDirs = false; // walk sub-folders
    bool extendedSearch = false; // the date and size filters are in force
    bool createdFilter = false;
    bool modifiedFilter = false;
    bool sizeFilter = false;
    bool details = false; // rows with dates, times and size
    bool infoSearch = false; // show every entry and the count at once
    bool debug = false;
    int createdFrom = 0; // day numbers, both ends included
    int createdTo = 0;
    int modifiedFrom = 0;
    int modifiedTo = 0;
    QString sizeFromText; // the size bounds as typed
    QString sizeToText;
    QString unitText; // the selected text of the unit box ("kB", "MB" ...)
    QString text1; // the content texts; empty when not wanted
    QString text2;
    bool andMode = true; // both texts must occur, else either
    bool caseSensitive = false;
    bool textSearch = false; // at least one content text is given
    int maxCount = 32765;
    // Contents are tested one file after another on the walk's own thread,
    // instead of by worker threads ahead of the walk (the rows are the same).
    bool contentOnWalkThread = false;
    // Folders are listed by the walk's own thread only, instead of read ahead
    // by helper threads (the rows are the same).
    bool foldersOnWalkThread = false;
    QString totalCaption = QStringLiteral("Total gefunden");
    NationalFormats formats;
};

// Where a search run puts what it finds. The window implements it with its
// list and labels; a benchmark or a test with plain containers.
class SearchSink {
public:
    virtual ~SearchSink() = default;
    // One found entry: the row's text and the full path of its entry, the
    // program's lossless text of the bytes the walk read.
    virtual void addRow(const QString &row, const QString &path) = 0;
    virtual int rowCount() const = 0;
    // The entry under test, for the window's label when entries are shown
    // one by one (infoSearch).
    virtual void showEntry(const QString &fullName) { Q_UNUSED(fullName); }
    virtual void showCount(int count) { Q_UNUSED(count); }
    // The normalised size bounds, written back into their fields.
    virtual void showSizeBounds(const QString &from, const QString &to)
    {
        Q_UNUSED(from);
        Q_UNUSED(to);
    }
    virtual void showTotalLine(const QString &line) { Q_UNUSED(line); }
    virtual void debugLine(const QString &line) { Q_UNUSED(line); }
    // The maximum number of rows was reached (the walk stops after this).
    virtual void maxCountReached(int count) { Q_UNUSED(count); }
    // Pending messages are processed here between the steps of the walk and
    // after each block of a file whose content is searched.
    virtual void processMessages() { }
};

// The search engine: walks folder trees depth first and tests each entry
// whose name matches the pattern. Rows and sizes add up over every FindFile
// of one engine, as over the roots of one search run.
class FileFinder {
public:
    // abortFlag is the stop request the walk tests at each step; it may be
    // set from inside SearchSink::processMessages.
    FileFinder(const SearchOptions &options, SearchSink &sink, bool *abortFlag);
    ~FileFinder();
    FileFinder(const FileFinder &) = delete;
    FileFinder &operator=(const FileFinder &) = delete;

    // Searches one root: a folder with a trailing "/" followed by a name
    // pattern ("/home/x/*.txt"). attributes is the old attribute mask. A
    // drive's root is walked with OneFileSystem, a folder with CrossMounts;
    // no walk enters a pseudo file system or loops through a bind mount.
    void FindFile(const QString &path, unsigned attributes,
        platform::WalkScope scope = platform::WalkScope::CrossMounts);

    double TotSize = 0;
    double SizeFrom = 0;
    double SizeTo = 0;

    // The entry under test (empty before the first).
    QString CurrentFile() const;

private:
    struct Level;

    void prepareSizeRange();
    // Walks the folder the chain holds; its listing may have been read ahead
    // into slot `slot` of `listed`.
    void RFindFile(std::size_t folderLength, bool subFolders, std::size_t depth,
        platform::FolderPrefetch::Batch *listed = nullptr, std::size_t slot = 0);
    // Tests one entry: `name` in the folder held open by folderFd, whose full
    // path is m_path. Work on the entry goes through the folder (the *at
    // calls), since the full path may be longer than the system takes.
    void CheckEntry(int folderFd, const char *name);
    bool contentMatches(int folderFd, const char *name) const;
    // The row of a found entry, the count and the maximum.
    void addFound(const std::string &path, platform::DateTime created, platform::DateTime lastAccess,
        platform::DateTime lastWrite, std::uint64_t size);
    // Hands the entry m_path (name at nameOffset, in folderFd or -1) to the
    // workers; its row follows once its answer is in and every earlier
    // entry's has been taken.
    void submitContent(int folderFd, std::size_t nameOffset, platform::DateTime created,
        platform::DateTime lastAccess, platform::DateTime lastWrite, std::uint64_t size);
    // The rows of the answers that are in, in walk order.
    void deliverAnswers();
    // Waits for every answer of the window and delivers it.
    void drainAnswers();
    bool aborted() const { return *m_abort; }
    Level &level(std::size_t depth);

    const SearchOptions &m_options;
    SearchSink &m_sink;
    bool *m_abort;
    platform::NamePattern m_pattern;
    unsigned m_mask = 0;
    bool m_needInfo = false;
    ContentPattern m_text1;
    ContentPattern m_text2;
    bool m_textSearch = false; // a text is given up to its first U+0000
    std::function<void()> m_afterBlock;
    std::unique_ptr<class ContentPool> m_pool;
    std::string m_poolFolder; // the folder of the entry handed out last
    // The path under test in the file system's encoding; each level of the
    // walk appends its names and cuts them off again.
    std::string m_path;
    // The open folders from the root down to the one being walked.
    std::unique_ptr<platform::FolderChain> m_chain;
    // The helpers that list folders ahead of the walk; null when the walk
    // lists them itself.
    std::unique_ptr<platform::FolderPrefetch> m_prefetch;
    std::string m_current;
    std::vector<std::unique_ptr<Level>> m_levels;
};

} // namespace search
