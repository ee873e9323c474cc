/*
 * Checks the byte-level text search: finding a pattern in a buffer, folding letters to upper case
 * in place, and reading a file block by block for a text. The file tests share a fixture with a
 * temporary tree and a stop flag whose address goes into the search, so a test can ask for a stop
 * before or during a read. The last test uses the simpler functions as the yardstick for the one
 * that searches bytes without folding them first.
 */
#include "search/ContentSearch.h"

#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace search;

namespace {

int find(const char *pattern, const QByteArray &buffer, int length = -1)
{
    return FindPattern(pattern, reinterpret_cast<const unsigned char *>(buffer.constData()),
        length < 0 ? int(buffer.size()) : length);
}

QByteArray upper(const char *utf8)
{
    QByteArray b(utf8);
    UpCaseBuffer(reinterpret_cast<unsigned char *>(b.data()), int(b.size()));
    return b;
}

} // namespace

// Offsets count from 0. For aab in aaaab the tries at 0 and 1 fail on their third byte and the
// match is at 2, so a skip that is one too long shows here. With length 4, abc in xxabcx would
// need the byte at index 4, which is already outside.
TEST(FindPattern, LeftmostOccurrenceOrNone)
{
    struct Case {
        const char *pattern;
        const char *buffer;
        int length; // -1: the whole buffer
        int result;
    } cases[] = {
        {"ABCAB", "XXABCABX", -1, 2}, // the skip table's example
        {"", "anything", -1, 0},
        {"", "", -1, 0},
        {"abc", "abcxxxabc", -1, 0},
        {"abc", "xxxxxxabc", -1, 6}, // at the very end
        {"abc", "xxxxxxab", -1, -1}, // cut by the end
        {"abc", "xxabcx", 4, -1}, // beyond the given length
        {"abc", "ab", -1, -1}, // longer than the buffer
        {"aab", "aaaab", -1, 2},
        {"x", "x", -1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(find(c.pattern, c.buffer, c.length), c.result) << c.pattern << " in " << c.buffer;
}

// Folding must not change the number of UTF-8 bytes, so that offsets and the buffer's size stay
// valid: ÿ (C3 BF) becomes Ÿ (C5 B8), while the two bytes of ı stay. In the last case 15 ASCII
// bytes put ä at offsets 15 and 16, on both sides of a 16-byte step.
TEST(CaseFolding, LettersOfTheSameLengthFold)
{
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"abc xyz 019", "ABC XYZ 019"}, {"müller", "MÜLLER"}, {"Müller", "MÜLLER"},
        {"ÿ", "Ÿ"}, // two bytes both ways, another lead byte
        {"жук αβγ", "ЖУК ΑΒΓ"}, // Cyrillic and Greek
        {"ⓐ", "Ⓐ"}, // three bytes
        {"straße", "STRAßE"}, // no upper case of the same length
        {"ı", "ı"}, // its upper case is one byte
        {"\xC3", "\xC3"}, // a broken sequence stays
        {"\xA4x", "\xA4X"},
        {"0123456789abcdeä0123456789abcdef", "0123456789ABCDEÄ0123456789ABCDEF"}, // across 16 bytes
    };
    for (const Case &c : cases)
        EXPECT_EQ(upper(c.in), QByteArray(c.out)) << c.in;
    EXPECT_EQ(UpCaseChar('q'), 'Q');
    EXPECT_EQ(UpCaseChar(0xE4), 0xE4);
    EXPECT_EQ(UpperText(QString::fromUtf8("müller")), QByteArray("MÜLLER"));
}

class FileContainsTextTest : public ::testing::Test {
protected:
    bool contains(const QString &text, const QString &file, bool caseSensitive = true)
    {
        return FileContainsText(text, file, caseSensitive, &m_abort);
    }
    TempTree m_tree;
    bool m_abort = false;
};

TEST_F(FileContainsTextTest, TextAcrossTheBlockBoundary)
{
    QByteArray bytes(kContentBlockSize * 2, '.');
    // Three bytes of the word end the first block and three begin the second, so the search has to
    // join the end of one read to the start of the next.
    bytes.replace(kContentBlockSize - 3, 6, "needle");
    EXPECT_TRUE(contains("needle", m_tree.file("span.txt", bytes)));
}

TEST_F(FileContainsTextTest, BlockEdgesAndShortFiles)
{
    QByteArray exact(kContentBlockSize, '.');
    // The single Q is the last byte of a file that fills exactly one block. QQQ could match only
    // if bytes past the end were searched.
    exact[kContentBlockSize - 1] = 'Q';
    const QString exactFile = m_tree.file("exact.txt", exact);
    EXPECT_TRUE(contains("Q", exactFile));
    EXPECT_FALSE(contains("QQQ", exactFile));
    EXPECT_TRUE(contains("..Q", exactFile));

    const QString empty = m_tree.file("empty.txt");
    EXPECT_FALSE(contains("a", empty));
    EXPECT_FALSE(contains("longer than the file", m_tree.file("short.txt", "longer")));
    EXPECT_FALSE(contains("x", m_tree.dir("folder.txt")));
    EXPECT_FALSE(contains("x", m_tree.path("missing.txt")));

    QByteArray late(kContentBlockSize * 5 + 17, '-');
    late.append("end");
    EXPECT_TRUE(contains("end", m_tree.file("late.txt", late)));
}

TEST_F(FileContainsTextTest, CaseOption)
{
    const QString abc = m_tree.file("abc.txt", "xxABCxx");
    const QString upperName = m_tree.file("u.txt", "Herr MÜLLER kam");
    const QString mixed = m_tree.file("m.txt", "Frau Müller ging");
    // Texts whose first or last letter is no ASCII letter.
    const QString anger = m_tree.file("anger.txt", "kein ÄRGER hier");
    const QString cafe = m_tree.file("cafe.txt", "im café");
    // With the case option off, text and file are both folded: müller finds MÜLLER and Müller
    // alike. With it on, müller misses Müller.
    struct Case {
        const char *text;
        QString file;
        bool caseSensitive;
        bool found;
    } cases[] = {
        {"abc", abc, false, true},
        {"ABC", abc, false, true},
        {"abc", abc, true, false},
        {"ABC", abc, true, true},
        {"müller", upperName, false, true},
        {"müller", mixed, false, true},
        {"müller", mixed, true, false},
        {"ärger", anger, false, true},
        {"Ärger", anger, false, true},
        {"ärger", anger, true, false},
        {"ÄRGER", anger, true, true},
        {"CAFÉ", cafe, false, true},
        {"Café", cafe, false, true},
        {"CAFÉ", cafe, true, false},
        {"café", cafe, true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(contains(QString::fromUtf8(c.text), c.file, c.caseSensitive), c.found)
            << c.text << (c.caseSensitive ? " exactly" : "") << " in " << c.file.toStdString();
}

// A text ends at its first U+0000; a text empty up to there is empty.
TEST_F(FileContainsTextTest, ATextEndsAtItsFirstNul)
{
    // The explicit size of 9 keeps the zero byte and the zz behind it in the file; a plain C
    // string would end at Falter.
    const QString file = m_tree.file("n.txt", QByteArray("Falter\0zz", 9));
    const QChar nul(0);
    EXPECT_TRUE(contains(QString("Falter") + nul + "nirgends", file));
    EXPECT_TRUE(contains(QString("falter") + nul + "nirgends", file, false));
    EXPECT_EQ(SearchText(QString("ab") + nul + "cd" + nul), "ab");
    EXPECT_EQ(SearchText(QString(nul) + "cd"), "");
    EXPECT_EQ(SearchText("abc"), "abc");
    // Empty bytes matter here, because FindPattern reports an empty pattern at offset 0 even in an
    // empty buffer.
    EXPECT_TRUE(MakeContentPattern(QString(nul) + "Falter", false).bytes.isEmpty());
}

TEST_F(FileContainsTextTest, StopRequestEndsAfterTheCurrentBlock)
{
    QByteArray bytes(kContentBlockSize * 40, 'a');
    bytes.append("needle");
    const QString file = m_tree.file("long.txt", bytes);
    // Set before the call, so the needle behind 40 blocks is not reached. The same call with the
    // flag cleared finds it, which shows that the stop caused the false.
    m_abort = true;
    EXPECT_FALSE(contains("needle", file));
    m_abort = false;
    EXPECT_TRUE(contains("needle", file));
    // Found in the block in which the request is seen: still found.
    m_abort = true;
    EXPECT_TRUE(contains("aaa", file));
}

TEST_F(FileContainsTextTest, StopRequestDuringALongFile)
{
    QByteArray bytes(kContentBlockSize * 40, 'a');
    bytes.append("needle");
    const QByteArray file = QFile::encodeName(m_tree.file("long.txt", bytes));
    const ContentPattern needle = MakeContentPattern("needle", true);
    int blocks = 0;
    // Assigns the comparison, so a fourth call would clear the flag again. A search that missed
    // the request after the third block would read on, find the needle and fail the test.
    const auto pressStopInThirdBlock = [&] { m_abort = ++blocks == 3; };
    EXPECT_FALSE(FileContainsPattern(needle, file.constData(), &m_abort, pressStopInThirdBlock));
    EXPECT_EQ(blocks, 3);
    m_abort = false;
    blocks = 0;
    EXPECT_TRUE(FileContainsPattern(needle, file.constData(), &m_abort, [&] { ++blocks; }));
    // Forty full blocks and one more read for the six bytes of needle.
    EXPECT_EQ(blocks, 41);
}

// Only regular files are read: a pipe without a writer would hold the search
// and a link to /dev/zero would never end. Each answers at once.
TEST_F(FileContainsTextTest, OnlyRegularFilesAreRead)
{
    const QString fifo = m_tree.path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString text = m_tree.file("text.txt", "x");
    ASSERT_TRUE(QFile::link(fifo, m_tree.path("link-to-pipe")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), m_tree.path("link-to-zero")));
    ASSERT_TRUE(QFile::link(text, m_tree.path("link-to-text")));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(m_tree.path("socket"));
    // sun_path is a short fixed array. The strict comparison leaves at least one byte of the
    // zeroed structure behind the copied path as its terminator.
    ASSERT_LT(std::size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);

    // What counts is the type of a link's target: the link to text.txt is read and its x found,
    // the links to the pipe and the device are refused.
    struct Case {
        const char *name;
        const char *needle;
        bool found;
    } cases[] = {
        {"pipe", "x", false},
        {"link-to-pipe", "x", false},
        {"link-to-zero", "x", false},
        {"socket", "x", false},
        {"link-to-text", "x", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(contains(QString::fromLatin1(c.needle), m_tree.path(c.name)), c.found) << c.name;
    ::close(sock);
}

// Searching the bytes as read for an upper-case text gives the answer of
// searching the upper-cased block, for texts cut anywhere from mixed text.
TEST(ContainsFoldedBytes, AnswersAsTheFoldedBlock)
{
    // The pieces include the ASCII characters just before A and a, and the lone bytes C3 and 80,
    // which are broken apart but form a valid letter when they happen to meet.
    const char *const pieces[]
        = {"a", "Z", "z", "r", "R", "ü", "Ü", "ß", "ж", "Ж", "ⓐ", " ", "@", "`", "\xC3", "\x80"};
    // The fixed seed gives the same texts on each run. The first value is 1022226848, and its
    // remainder by 120 makes the first block 8 pieces long.
    std::uint32_t seed = 5;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int found = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray block;
        const int pieceCount = int(next() % 120);
        for (int i = 0; i < pieceCount; ++i)
            block += pieces[next() % 16];
        // A piece of the block itself between two ASCII bytes, now and then
        // changed so that it is missing
        QByteArray text = block.mid(int(next() % 80), 2 + int(next() % 10));
        // Both ends are cut back to ASCII bytes, since the comparison covers such texts only; this
        // also drops half a sequence left by the cut.
        while (!text.isEmpty() && (unsigned char)text.front() >= 0x80)
            text.remove(0, 1);
        while (!text.isEmpty() && (unsigned char)text.back() >= 0x80)
            text.chop(1);
        // A start past the block's end, or a text with no ASCII byte, leaves nothing, and the
        // remainder by text.size() below needs a size above 0.
        if (text.isEmpty())
            continue;
        if (next() % 3 == 0)
            text[int(next() % text.size())] = 'q';
        const QByteArray upperText = UpperText(QString::fromUtf8(text));
        if (upperText.isEmpty() || (unsigned char)upperText.front() >= 0x80
            || (unsigned char)upperText.back() >= 0x80)
            continue;
        QByteArray folded = block;
        UpCaseBuffer(reinterpret_cast<unsigned char *>(folded.data()), int(folded.size()));
        const auto *p = reinterpret_cast<const unsigned char *>(upperText.constData());
        const bool expected = ContainsBytes(p, int(upperText.size()),
            reinterpret_cast<const unsigned char *>(folded.constData()), int(folded.size()));
        found += expected;
        EXPECT_EQ(ContainsFoldedBytes(p, int(upperText.size()),
                      reinterpret_cast<const unsigned char *>(block.constData()), int(block.size())),
            expected)
            << text.constData() << " in " << block.constData();
        EXPECT_EQ(expected,
            FindPattern(upperText.constData(), reinterpret_cast<const unsigned char *>(folded.constData()),
                int(folded.size()))
                >= 0);
    }
    // Rounds can be skipped or miss on purpose; without enough hits, functions that return false
    // throughout would pass.
    EXPECT_GT(found, 20);
}
