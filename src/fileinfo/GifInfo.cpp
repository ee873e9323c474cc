#include "fileinfo/FileInfo.h"

#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

constexpr unsigned char kExtension = 0x21;
constexpr unsigned char kImage = 0x2C;
constexpr unsigned char kTrailer = 0x3B;

constexpr unsigned char kGraphicControl = 249;
constexpr unsigned char kPlainText = 1;
constexpr unsigned char kComment = 254;
constexpr unsigned char kApplication = 255;

// A read past the end of the file; ends the reading.
struct GifReadError { };

// Reads the file through a buffer of its own: the header, the colour table
// and the first blocks come with the first read, and a long run of blocks is
// read in large pieces, never byte by byte from the system.
class GifReader {
public:
    explicit GifReader(QFile &file)
        : m_file(file)
    {
    }

    void readExact(unsigned char *into, qint64 count)
    {
        while (count > 0) {
            if (m_at == m_buffer.size() && !fill())
                throw GifReadError();
            const qint64 n = std::min<qint64>(count, m_buffer.size() - m_at);
            std::memcpy(into, m_buffer.constData() + m_at, std::size_t(n));
            m_at += n;
            into += n;
            count -= n;
        }
    }

    unsigned char byte()
    {
        if (m_at == m_buffer.size() && !fill())
            throw GifReadError();
        return uchar(m_buffer[m_at++]);
    }

    // Skipping past the end of the file is noticed by the next read.
    void skip(qint64 count)
    {
        const qint64 inBuffer = m_buffer.size() - m_at;
        if (count <= inBuffer) {
            m_at += count;
            return;
        }
        m_next += count - inBuffer;
        m_buffer.clear();
        m_at = 0;
    }

    void skipSubBlocks()
    {
        for (unsigned char n = byte(); n != 0; n = byte())
            skip(n);
    }

    // Reads one block introducer and passes over the extension it opens.
    unsigned char SkipGifExtension()
    {
        const unsigned char introducer = byte();
        if (introducer != kExtension)
            return introducer;
        switch (byte()) {
        case kGraphicControl: {
            unsigned char rest[6];
            readExact(rest, sizeof rest);
            break;
        }
        case kPlainText:
            skip(byte());
            skipSubBlocks();
            break;
        case kComment:
        case kApplication:
            skipSubBlocks();
            break;
        default:
            break;
        }
        return introducer;
    }

private:
    bool fill()
    {
        if (!m_file.seek(m_next))
            return false;
        m_buffer.resize(kReadSize);
        const qint64 n = m_file.read(m_buffer.data(), kReadSize);
        m_buffer.resize(std::max<qint64>(n, 0));
        m_at = 0;
        m_next += m_buffer.size();
        return !m_buffer.isEmpty();
    }

    static constexpr qint64 kReadSize = 64 * 1024;
    QFile &m_file;
    QByteArray m_buffer;
    qint64 m_at = 0; // the next byte's index in the buffer
    qint64 m_next = 0; // the file offset after the buffer
};

void ReadGifBlocks(GifReader &in, TGifInfo &info)
{
    unsigned char header[6];
    in.readExact(header, sizeof header);
    info.Signature = QByteArray(reinterpret_cast<const char *>(header), 3);
    info.Version = QByteArray(reinterpret_cast<const char *>(header) + 3, 3);

    unsigned char screen[7];
    in.readExact(screen, sizeof screen);
    info.Width = std::uint16_t(screen[0] | screen[1] << 8);
    info.Height = std::uint16_t(screen[2] | screen[3] << 8);
    const unsigned char packed = screen[4];
    info.Colors = std::uint16_t(PowerOfTwo(((packed & 0x70) >> 4) + 1));

    if (packed & 0x80) {
        info.BackgroundIndex = screen[5];
        // Zero-filled at full size, so an index beyond a small table reads black.
        unsigned char table[768] = {};
        in.readExact(table, 3 * PowerOfTwo((packed & 7) + 1));
        const unsigned char *entry = table + 3 * info.BackgroundIndex;
        info.BackgroundColor = std::uint32_t(entry[0]) << 16 | std::uint32_t(entry[1]) << 8 | entry[2];
    }

    unsigned char introducer;
    do
        introducer = in.SkipGifExtension();
    while (introducer != kImage && introducer != kTrailer);
}

} // namespace

std::int32_t PowerOfTwo(std::uint16_t exponent)
{
    return std::int32_t(std::lround(std::exp(exponent * std::log(2.0))));
}

void ReadGifInfo(const QString &fileName, TGifInfo &info)
{
    info = TGifInfo();
    QFile file;
    int error = 0;
    if (!platform::OpenRegularFile(file, fileName, platform::LinkMode::NoFollow, &error)) {
        // The report describes a link itself, so its target is not read.
        if (error == ELOOP)
            return;
        throw EFileStreamError(fileName);
    }
    GifReader in(file);
    try {
        ReadGifBlocks(in, info);
    } catch (const GifReadError &) {
        // A truncated file keeps what was read so far.
    }
}
