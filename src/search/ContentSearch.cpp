#include "search/ContentSearch.h"

#include "platform/Descriptors.h"
#include "platform/Names.h"
#include "platform/RegularFile.h"
#include "platform/System.h"

#include <QChar>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif
#include <unistd.h>

namespace search {
namespace {

// Upper case of every code point of a UTF-8 length class (two or three
// bytes), where the upper case stays in the same class; else the code point
// itself. Built once, on first use.
struct FoldTables {
    std::array<unsigned char, 256> ascii {};
    std::vector<char16_t> two; // U+0080 .. U+07FF, indexed by the code point
    std::vector<char16_t> three; // U+0800 .. U+FFFF, indexed by the code point

    FoldTables()
        : two(0x800)
        , three(0x10000)
    {
        for (int c = 0; c < 256; ++c)
            ascii[c] = (c >= 'a' && c <= 'z') ? (unsigned char)(c - 'a' + 'A') : (unsigned char)c;
        for (char32_t cp = 0; cp < 0x800; ++cp)
            two[cp] = char16_t(sameClass(cp, 0x80, 0x7FF));
        for (char32_t cp = 0; cp < 0x10000; ++cp)
            three[cp] = char16_t(sameClass(cp, 0x800, 0xFFFF));
    }

    static char32_t sameClass(char32_t cp, char32_t lo, char32_t hi)
    {
        if (cp < lo || (cp >= 0xD800 && cp <= 0xDFFF))
            return cp;
        const char32_t up = QChar::toUpper(cp);
        return (up >= lo && up <= hi && !(up >= 0xD800 && up <= 0xDFFF)) ? up : cp;
    }
};

const FoldTables &foldTables()
{
    static const FoldTables tables;
    return tables;
}

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Folds one sequence starting with a lead byte at p (at most left bytes
// valid); returns its length, or 1 when it is no complete sequence.
int foldSequence(const FoldTables &t, unsigned char *p, int left)
{
    const unsigned char b = p[0];
    if (b >= 0xC2 && b <= 0xDF && left >= 2 && isContinuation(p[1])) {
        const char32_t cp = (char32_t(b & 0x1F) << 6) | (p[1] & 0x3F);
        const char32_t up = t.two[cp];
        p[0] = (unsigned char)(0xC0 | (up >> 6));
        p[1] = (unsigned char)(0x80 | (up & 0x3F));
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF && left >= 3 && isContinuation(p[1]) && isContinuation(p[2])) {
        const char32_t cp = (char32_t(b & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        if (cp < 0x800)
            return 1;
        const char32_t up = t.three[cp];
        p[0] = (unsigned char)(0xE0 | (up >> 12));
        p[1] = (unsigned char)(0x80 | ((up >> 6) & 0x3F));
        p[2] = (unsigned char)(0x80 | (up & 0x3F));
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4 && left >= 4 && isContinuation(p[1]) && isContinuation(p[2])
        && isContinuation(p[3])) {
        const char32_t cp = (char32_t(b & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12)
            | (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        if (cp < 0x10000 || cp > 0x10FFFF)
            return 1;
        const char32_t up = QChar::toUpper(cp);
        if (up >= 0x10000 && up <= 0x10FFFF) {
            p[0] = (unsigned char)(0xF0 | (up >> 18));
            p[1] = (unsigned char)(0x80 | ((up >> 12) & 0x3F));
            p[2] = (unsigned char)(0x80 | ((up >> 6) & 0x3F));
            p[3] = (unsigned char)(0x80 | (up & 0x3F));
        }
        return 4;
    }
    return 1;
}

// Upper-cases the ASCII letters among 16 bytes; bytes from 0x80 up stay as
// they are. The mask of those bytes is the result.
unsigned upperAscii16(unsigned char *p)
{
#ifdef __SSE2__
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    // Compared as signed bytes, every byte from 0x80 up is below 'a'.
    const __m128i lower
        = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
    _mm_storeu_si128(
        reinterpret_cast<__m128i *>(p), _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20))));
    return unsigned(_mm_movemask_epi8(v));
#else
    unsigned high = 0;
    for (int i = 0; i < 16; ++i) {
        if (p[i] >= 'a' && p[i] <= 'z')
            p[i] = (unsigned char)(p[i] - 0x20);
        high |= unsigned(p[i] >> 7) << i;
    }
    return high;
#endif
}

class FileHandle {
public:
    // Only regular files are read, and the kind is checked on the open
    // descriptor itself, so a file swapped for a pipe in between cannot hold
    // the search. A link answers for its target.
    FileHandle(int folderFd, const char *name)
        : m_fd(platform::OpenRegularFileAt(folderFd, name))
    {
    }
    ~FileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Bytes read at the offset, -1 on a read error.
    int readAt(unsigned char *buffer, int size, off_t offset) const
    {
        for (;;) {
            const ssize_t n = ::pread(m_fd, buffer, std::size_t(size), offset);
            if (n >= 0 || errno != EINTR)
                return int(n);
        }
    }

private:
    int m_fd;
};

// Whether one of the candidates in mask (bit k stands for position i + k)
// holds the pattern whole, by equals(position).
template <typename Equals> bool anyCandidate(unsigned mask, int i, Equals equals)
{
    for (; mask; mask &= mask - 1) {
        if (equals(i + __builtin_ctz(mask)))
            return true;
    }
    return false;
}

// Whether the m bytes at p are the pattern; the candidate's first and last
// bytes are known to match already.
bool exactEquals(const unsigned char *pattern, int m, const unsigned char *p)
{
    return std::memcmp(p + 1, pattern + 1, std::size_t(m - 2)) == 0;
}

// The candidates of ContainsBytes: positions whose first and last bytes are
// the pattern's, sixteen (or 32) at a time; each is then compared whole.
bool containsSse2(const unsigned char *pattern, int m, const unsigned char *buffer, int length, int &next)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(char(pattern[0]));
    const __m128i last = _mm_set1_epi8(char(pattern[m - 1]));
    for (; i + m - 1 + 16 <= length; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(buffer + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(buffer + i + m - 1));
        unsigned mask
            = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        if (anyCandidate(mask, i, [&](int at) { return exactEquals(pattern, m, buffer + at); }))
            return true;
    }
#endif
    next = i;
    return false;
}

#ifdef __x86_64__
__attribute__((target("avx2"))) bool containsAvx2(
    const unsigned char *pattern, int m, const unsigned char *buffer, int length, int &next)
{
    const __m256i first = _mm256_set1_epi8(char(pattern[0]));
    const __m256i last = _mm256_set1_epi8(char(pattern[m - 1]));
    int i = 0;
    for (; i + m - 1 + 32 <= length; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(buffer + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(buffer + i + m - 1));
        unsigned mask = unsigned(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        if (anyCandidate(mask, i, [&](int at) { return exactEquals(pattern, m, buffer + at); }))
            return true;
    }
    next = i;
    return false;
}

bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

// Whether the m bytes at p, upper-cased as a block would be, are the
// (upper-case) pattern. The fold of a whole block gives the same bytes there
// when the window begins and ends with an ASCII byte: no UTF-8 sequence then
// crosses its edges.
bool foldedEquals(const unsigned char *pattern, int m, const unsigned char *p)
{
    unsigned char window[kContentBlockSize];
    std::memcpy(window, p, std::size_t(m));
    UpCaseBuffer(window, m);
    return std::memcmp(window, pattern, std::size_t(m)) == 0;
}

// The bit that makes an ASCII letter lower case; 0 for any other byte, which
// is compared exactly.
unsigned char caseBit(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? 0x20 : 0;
}

bool containsFoldedSse2(
    const unsigned char *pattern, int m, const unsigned char *buffer, int length, int &next)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i firstBit = _mm_set1_epi8(char(caseBit(pattern[0])));
    const __m128i lastBit = _mm_set1_epi8(char(caseBit(pattern[m - 1])));
    const __m128i first = _mm_set1_epi8(char(pattern[0] | caseBit(pattern[0])));
    const __m128i last = _mm_set1_epi8(char(pattern[m - 1] | caseBit(pattern[m - 1])));
    for (; i + m - 1 + 16 <= length; i += 16) {
        const __m128i a
            = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(buffer + i)), firstBit);
        const __m128i b
            = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(buffer + i + m - 1)), lastBit);
        unsigned mask
            = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        if (anyCandidate(mask, i, [&](int at) { return foldedEquals(pattern, m, buffer + at); }))
            return true;
    }
#endif
    next = i;
    return false;
}

#ifdef __x86_64__
__attribute__((target("avx2"))) bool containsFoldedAvx2(
    const unsigned char *pattern, int m, const unsigned char *buffer, int length, int &next)
{
    const __m256i firstBit = _mm256_set1_epi8(char(caseBit(pattern[0])));
    const __m256i lastBit = _mm256_set1_epi8(char(caseBit(pattern[m - 1])));
    const __m256i first = _mm256_set1_epi8(char(pattern[0] | caseBit(pattern[0])));
    const __m256i last = _mm256_set1_epi8(char(pattern[m - 1] | caseBit(pattern[m - 1])));
    int i = 0;
    for (; i + m - 1 + 32 <= length; i += 32) {
        const __m256i a
            = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(buffer + i)), firstBit);
        const __m256i b = _mm256_or_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(buffer + i + m - 1)), lastBit);
        unsigned mask = unsigned(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        if (anyCandidate(mask, i, [&](int at) { return foldedEquals(pattern, m, buffer + at); }))
            return true;
    }
    next = i;
    return false;
}
#endif

} // namespace

int FindPattern(const char *pattern, const unsigned char *buffer, int length)
{
    const int m = int(std::strlen(pattern));
    if (m == 0)
        return 0;
    const auto *pat = reinterpret_cast<const unsigned char *>(pattern);
    std::int16_t skip[256];
    for (std::int16_t &s : skip)
        s = std::int16_t(m);
    for (int i = 0; i <= m - 2; ++i)
        skip[pat[i]] = std::int16_t(m - 1 - i);
    int k = m - 1;
    while (k < length) {
        int j = m - 1;
        int b = k;
        while (j >= 0 && pat[j] == buffer[b]) {
            --j;
            --b;
        }
        if (j < 0)
            return k - (m - 1);
        k += skip[buffer[k]];
    }
    return -1;
}

unsigned char UpCaseChar(unsigned char c)
{
    return foldTables().ascii[c];
}

void UpCaseBuffer(unsigned char *bytes, int length)
{
    const FoldTables &t = foldTables();
    // ASCII letters sixteen at a time; the UTF-8 sequences (the only bytes
    // from 0x80 up) are then folded one by one where they start.
    int next = 0; // the first byte not yet folded
    int i = 0;
    for (; i + 16 <= length; i += 16) {
        unsigned high = upperAscii16(bytes + i);
        while (high) {
            const int at = i + __builtin_ctz(high);
            high &= high - 1;
            if (at >= next)
                next = at + foldSequence(t, bytes + at, length - at);
        }
    }
    for (; i < length; ++i) {
        const unsigned char b = bytes[i];
        if (b < 0x80)
            bytes[i] = t.ascii[b];
        else if (i >= next)
            next = i + foldSequence(t, bytes + i, length - i);
    }
}

QByteArray UpperText(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    UpCaseBuffer(reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size()));
    return bytes;
}

QString SearchText(const QString &text)
{
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

ContentPattern MakeContentPattern(const QString &text, bool caseSensitive)
{
    ContentPattern p;
    p.caseSensitive = caseSensitive;
    const QString searched = SearchText(text);
    p.bytes = caseSensitive ? searched.toUtf8() : UpperText(searched);
    return p;
}

bool FileContainsPattern(const ContentPattern &pattern, const char *nativeName, const bool *abortFlag,
    const std::function<void()> &afterBlock)
{
    return FileContainsPatternAt(
        pattern, platform::CurrentFolderDescriptor(), nativeName, abortFlag, afterBlock);
}

bool FileContainsPatternAt(const ContentPattern &pattern, int folderFd, const char *name,
    const bool *abortFlag, const std::function<void()> &afterBlock)
{
    const int overlap = int(pattern.bytes.size()) - 1;
    // A text longer than a block can never lie within one.
    if (overlap >= kContentBlockSize)
        return false;
    FileHandle file(folderFd, name);
    if (!file.isOpen())
        return false;
    unsigned char buffer[kContentBlockSize];
    off_t offset = 0;
    bool found = false;
    for (;;) {
        const int n = file.readAt(buffer, kContentBlockSize, offset);
        if (n < 0)
            return false;
        if (!pattern.caseSensitive)
            UpCaseBuffer(buffer, n);
        if (FindPattern(pattern.bytes.constData(), buffer, n) >= 0)
            found = true;
        else if (n == kContentBlockSize)
            offset += n - (overlap > 0 ? overlap : 0);
        afterBlock();
        if (found || n < kContentBlockSize || (abortFlag && *abortFlag))
            break;
    }
    return found;
}

bool FileContainsText(const QString &text, const QString &fileName, bool caseSensitive, const bool *abortFlag)
{
    const QByteArray native = platform::NativeName(fileName);
    if (native.isEmpty())
        return false;
    return FileContainsPattern(
        MakeContentPattern(text, caseSensitive), native.constData(), abortFlag, platform::ProcessMessages);
}

bool ContainsBytes(const unsigned char *pattern, int m, const unsigned char *buffer, int length)
{
    if (m <= 0)
        return true;
    if (m > length)
        return false;
    if (m == 1)
        return std::memchr(buffer, pattern[0], std::size_t(length)) != nullptr;
    int next = 0;
#ifdef __x86_64__
    if (haveAvx2() ? containsAvx2(pattern, m, buffer, length, next)
                   : containsSse2(pattern, m, buffer, length, next))
        return true;
#else
    if (containsSse2(pattern, m, buffer, length, next))
        return true;
#endif
    // The last positions, fewer than a vector's width.
    for (int at = next; at + m <= length; ++at) {
        if (buffer[at] == pattern[0] && std::memcmp(buffer + at + 1, pattern + 1, std::size_t(m - 1)) == 0)
            return true;
    }
    return false;
}

bool ContainsFoldedBytes(const unsigned char *pattern, int m, const unsigned char *buffer, int length)
{
    if (m <= 0)
        return true;
    if (m > length || m > kContentBlockSize)
        return false;
    int next = 0;
#ifdef __x86_64__
    if (haveAvx2() ? containsFoldedAvx2(pattern, m, buffer, length, next)
                   : containsFoldedSse2(pattern, m, buffer, length, next))
        return true;
#else
    if (containsFoldedSse2(pattern, m, buffer, length, next))
        return true;
#endif
    const unsigned char bit = caseBit(pattern[0]);
    for (int at = next; at + m <= length; ++at) {
        if ((buffer[at] | bit) == (pattern[0] | bit) && foldedEquals(pattern, m, buffer + at))
            return true;
    }
    return false;
}

ContentQuery MakeContentQuery(const QString &text1, const QString &text2, bool andMode, bool caseSensitive)
{
    ContentQuery q;
    q.text1 = MakeContentPattern(text1, caseSensitive);
    q.text2 = MakeContentPattern(text2, caseSensitive);
    q.andMode = andMode;
    return q;
}

ContentScanner::ContentScanner(const ContentQuery &query)
    : m_query(query)
    , m_buffer(kBlockSize)
{
    const auto textOf = [](const ContentPattern &p) {
        Text t;
        t.bytes = reinterpret_cast<const unsigned char *>(p.bytes.constData());
        t.length = int(p.bytes.size());
        t.wanted = t.length > 0 && t.length <= kContentBlockSize;
        return t;
    };
    m_text1 = textOf(m_query.text1);
    m_text2 = textOf(m_query.text2);
    m_caseSensitive
        = m_query.text1.bytes.isEmpty() ? m_query.text2.caseSensitive : m_query.text1.caseSensitive;
    // Texts that begin and end with an ASCII byte are found in the bytes as
    // read; any other text needs the whole block upper-cased first.
    const auto asciiEnds
        = [](const Text &t) { return !t.wanted || (t.bytes[0] < 0x80 && t.bytes[t.length - 1] < 0x80); };
    m_foldBlocks = !m_caseSensitive && !(asciiEnds(m_text1) && asciiEnds(m_text2));
}

bool ContentScanner::contains(const Text &text, const unsigned char *buffer, int n) const
{
    if (m_caseSensitive || m_foldBlocks)
        return ContainsBytes(text.bytes, text.length, buffer, n);
    return ContainsFoldedBytes(text.bytes, text.length, buffer, n);
}

// The entry test's rule: the first text, the second, or both as the mode says.
bool ContentScanner::answer(bool found1, bool found2) const
{
    const bool has1 = !m_query.text1.bytes.isEmpty();
    const bool has2 = !m_query.text2.bytes.isEmpty();
    if (!has1)
        return found2;
    if (!has2)
        return found1;
    return m_query.andMode ? found1 && found2 : found1 || found2;
}

// Reading on cannot change the answer: it holds already, or it would not
// hold even if every text still searched were found.
bool ContentScanner::decided(bool found1, bool found2) const
{
    return answer(found1, found2) || !answer(found1 || m_text1.wanted, found2 || m_text2.wanted);
}

bool ContentScanner::matches(int folderFd, const char *name, const std::atomic<bool> &stop)
{
    bool found1 = false;
    bool found2 = false;
    if (decided(found1, found2))
        return answer(found1, found2);
    const int fd = platform::OpenRegularFileToReadAt(folderFd, name);
    if (fd < 0)
        return false;
    unsigned char *buffer = m_buffer.data();
    std::int64_t offset = 0;
    for (;;) {
        const long long got = platform::ReadAt(fd, buffer, std::size_t(kBlockSize), offset);
        if (got < 0)
            break;
        const int n = int(got);
        if (m_foldBlocks)
            UpCaseBuffer(buffer, n);
        if (m_text1.wanted && !found1)
            found1 = contains(m_text1, buffer, n);
        if (m_text2.wanted && !found2)
            found2 = contains(m_text2, buffer, n);
        if (decided(found1, found2) || n < kBlockSize)
            break;
        if (stop.load(std::memory_order_relaxed)) {
            found1 = found2 = false;
            break;
        }
        // The next block begins with the last bytes of this one, so that a
        // text across the boundary is found.
        int overlap = 0;
        if (m_text1.wanted && !found1)
            overlap = m_text1.length - 1;
        if (m_text2.wanted && !found2)
            overlap = std::max(overlap, m_text2.length - 1);
        offset += n - overlap;
    }
    platform::CloseDescriptor(fd);
    return answer(found1, found2);
}

} // namespace search
