/*
 * Searches for a byte pattern in memory and in a stream, and expects the offset of the first
 * match. A miss is -1 from FindPatternLong but 0 from FindInStream, the same value as a match at
 * the very start. FindAt wraps bytes in a QBuffer so that the stream search needs no file.
 */
#include "fileinfo/FileInfo.h"

#include <QBuffer>

#include <gtest/gtest.h>

TEST(FindPatternLong, Cases)
{
    struct Case {
        const char *pattern;
        QByteArray buffer;
        std::int32_t expected;
    } cases[] = {
        {"ABCAB", "XXABCABX", 2},
        {"", "anything", 0},
        {"abc", "ab", -1},
        {"abc", "xxabxabcabc", 5},
        {"aa", "baaa", 1},
        {"PK\x01\x02", QByteArrayLiteral("PK\x03\x04....PK\x01\x02"), 8},
        {"x", "", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindPatternLong(c.pattern, c.buffer.constData(), c.buffer.size()), c.expected) << c.pattern;
}

TEST(FindPatternLong, IndexBeyond16Bits)
{
    // 70000 is above 65535, so an index cut to 16 bits would come out as 4464.
    QByteArray buffer(70000, 'x');
    buffer.append("needle");
    EXPECT_EQ(FindPatternLong("needle", buffer.constData(), buffer.size()), 70000);
}

TEST(FindPatternLong, CountLimitsTheSearch)
{
    const QByteArray buffer = "xxxxneedle";
    // The match fills bytes 4 to 9, so a count of 9 leaves its last byte out.
    EXPECT_EQ(FindPatternLong("needle", buffer.constData(), 9), -1);
}

namespace {

std::int64_t FindAt(const QByteArray &content, const QByteArray &pattern)
{
    QByteArray data = content;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return FindInStream(buffer, pattern);
}

} // namespace

TEST(FindInStream, FindsAcrossAndBeyondBlocks)
{
    constexpr int kMiB = 1024 * 1024;
    // Several offsets split the four bytes at 1536 or at 1 MiB: from 1534, two bytes lie before
    // 1536 and two after.
    for (int at : {1, 1000, 1533, 1534, 1535, 1536, 3070, 5000, kMiB - 4, kMiB - 3, kMiB - 2, kMiB - 1, kMiB,
             2 * kMiB + 7}) {
        QByteArray content(at, 'x');
        content += "PK\x01\x02";
        content += QByteArray(100, 'y');
        EXPECT_EQ(FindAt(content, "PK\x01\x02"), at) << at;
    }
}

TEST(FindInStream, NotFoundOrAtStartGivesZero)
{
    EXPECT_EQ(FindAt(QByteArray(4000, 'x'), "PK\x01\x02"), 0);
    EXPECT_EQ(FindAt(QByteArray(), "PK\x01\x02"), 0);
    EXPECT_EQ(FindAt(QByteArray(1536, 'x'), "PK\x01\x02"), 0);
}
