/*
 * Byte search for the header readers, and the exception they raise. FindPatternLong searches one
 * buffer, and FindInStream feeds it a stream block by block, turning the hit's index into a stream
 * offset.
 */
#include "fileinfo/FileInfo.h"

#include "platform/NamedFiles.h"

#include <cstring>

EFileStreamError::EFileStreamError(const QString &fileName)
    : std::runtime_error(("Datei kann nicht geöffnet werden: " + platform::LineName(fileName)).toStdString())
{
}

std::int32_t FindPatternLong(const char *pattern, const char *buffer, std::int64_t count)
{
    const std::int64_t m = std::int64_t(std::strlen(pattern));
    if (m == 0)
        return 0;
    // The last character is left out, so no shift is 0. For "abca" the table holds a 3, b 2, c 1,
    // and 4 for other bytes.
    std::int64_t skip[256];
    for (std::int64_t &s : skip)
        s = m;
    for (std::int64_t i = 0; i < m - 1; ++i)
        skip[static_cast<unsigned char>(pattern[i])] = m - 1 - i;
    for (std::int64_t k = m - 1; k < count;) {
        std::int64_t j = 0;
        while (j < m && pattern[m - 1 - j] == buffer[k - j])
            ++j;
        if (j == m)
            return std::int32_t(k - (m - 1));
        k += skip[static_cast<unsigned char>(buffer[k])];
    }
    return -1;
}

std::int64_t FindInStream(QIODevice &stream, const QByteArray &pattern)
{
    // Large blocks: an archive is searched almost to its end, and each block's
    // overlap with the next costs a seek back.
    constexpr qint64 kBlock = 1024 * 1024;
    QByteArray buffer(kBlock, '\0');
    if (!stream.seek(0))
        return 0;
    for (;;) {
        const qint64 at = stream.pos();
        const qint64 n = stream.read(buffer.data(), kBlock);
        if (n <= 0)
            return 0;
        const std::int32_t p = FindPatternLong(pattern.constData(), buffer.constData(), n);
        if (p >= 0)
            return at + p;
        if (n < kBlock)
            return 0;
        // With a 4-byte pattern this steps back 3 bytes, so a match split between two blocks lies
        // whole in the next.
        stream.seek(stream.pos() - (pattern.size() - 1));
    }
}
