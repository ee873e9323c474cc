#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace search {

// Size of the block that the content search reads at a time.
constexpr int kContentBlockSize = 3072;

// Boyer-Moore-Horspool search of a zero-terminated pattern in the first
// length bytes of buffer. The index of the leftmost occurrence, -1 when there
// is none, 0 for an empty pattern. Bytes are compared exactly.
int FindPattern(const char *pattern, const unsigned char *buffer, int length);

// The upper-case form of one byte: ASCII letters; every other byte as it is.
unsigned char UpCaseChar(unsigned char c);
// Folds the bytes to upper case in place: ASCII letters, and each complete
// UTF-8 letter whose upper case has the same length in bytes (so "müller"
// becomes "MÜLLER"). Anything else, broken sequences included, stays.
void UpCaseBuffer(unsigned char *bytes, int length);
// The text in UTF-8 and upper case by the same rules.
QByteArray UpperText(const QString &text);

// The search text as every search takes it: up to its first U+0000, so that
// a text empty up to there is no text.
QString SearchText(const QString &text);

// A search text ready for many files: the bytes of its SearchText,
// upper-cased when the search ignores case.
struct ContentPattern {
    QByteArray bytes;
    bool caseSensitive = true;
};
ContentPattern MakeContentPattern(const QString &text, bool caseSensitive);

// True when the file contains the text. The file is read in blocks of
// kContentBlockSize bytes that overlap by the text's length less one byte,
// with pending messages processed after each block; the search ends after the
// block in which *abortFlag is found set. A file that cannot be opened, is no
// regular file or fails to read does not contain the text.
bool FileContainsText(
    const QString &text, const QString &fileName, bool caseSensitive, const bool *abortFlag);
// The same for a prepared text and a path in the file system's encoding;
// afterBlock processes the pending messages after each block.
bool FileContainsPattern(const ContentPattern &pattern, const char *nativeName, const bool *abortFlag,
    const std::function<void()> &afterBlock);
// The same for the entry `name` of the open folder folderFd.
bool FileContainsPatternAt(const ContentPattern &pattern, int folderFd, const char *name,
    const bool *abortFlag, const std::function<void()> &afterBlock);

// Whether the first length bytes of buffer hold the m bytes of pattern
// somewhere: the same answer as FindPattern >= 0, many bytes at a time.
bool ContainsBytes(const unsigned char *pattern, int m, const unsigned char *buffer, int length);
// The same where the buffer's bytes are taken upper-cased as UpCaseBuffer
// would fold the whole buffer, for an upper-case pattern of at most
// kContentBlockSize bytes whose first and last bytes are ASCII.
bool ContainsFoldedBytes(const unsigned char *pattern, int m, const unsigned char *buffer, int length);

// The content test of a search run: one or two texts (an empty one is not
// given) and how they combine.
struct ContentQuery {
    ContentPattern text1;
    ContentPattern text2;
    bool andMode = true; // both given texts must occur, else either
};
ContentQuery MakeContentQuery(const QString &text1, const QString &text2, bool andMode, bool caseSensitive);

// Answers a ContentQuery for one file after another, as FileContainsPattern
// would for each of its texts, but reading each file once, in large blocks,
// into a buffer it keeps. A text longer than kContentBlockSize is never found,
// as in FileContainsPattern. One scanner serves one thread.
class ContentScanner {
public:
    static constexpr int kBlockSize = 128 * 1024;

    explicit ContentScanner(const ContentQuery &query);

    // The answer for the file `name` in the folder folderFd (a full path with
    // platform::CurrentFolderDescriptor()). Only regular files are read. When
    // stop is found set after a block, reading ends and the answer is false.
    bool matches(int folderFd, const char *name, const std::atomic<bool> &stop);

private:
    struct Text {
        const unsigned char *bytes = nullptr;
        int length = 0;
        bool wanted = false; // given and not longer than a design block
    };
    bool decided(bool found1, bool found2) const;
    bool contains(const Text &text, const unsigned char *buffer, int n) const;
    bool answer(bool found1, bool found2) const;

    ContentQuery m_query;
    Text m_text1;
    Text m_text2;
    bool m_caseSensitive = true;
    bool m_foldBlocks = false; // the blocks are upper-cased before the search
    std::vector<unsigned char> m_buffer;
};

} // namespace search
