/*
 * Reads the host system and the version needed to extract from a central directory header of a ZIP
 * file and turns both into text. ReadZipInfo finds the header by its signature, then passes single
 * bytes of it to the two text helpers. The fields stay empty when no usable header is found; other
 * open errors and short reads throw.
 */
#include "fileinfo/FileInfo.h"

#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>

namespace {

// The host systems of the ZIP format, by the high byte of version made by.
const char *const kHostSystems[] = {
    "DOS",
    "Amiga",
    "OpenVMS",
    "UNIX",
    "VM/CMS",
    "Atari ST",
    "OS/2",
    "Macintosh",
    "Z-System",
    "CP/M",
    "Windows NTFS",
    "MVS (OS/390 - Z/OS)",
    "VSE",
    "Acorn Risc OS",
    "VFAT (Win95,NT)",
    "alternate MVS",
    "BeOS",
    "Tandem",
    "OS/400",
    "OS X (Darwin)",
};

constexpr qint64 kCentralHeaderSize = 46;

} // namespace

QString ZipHostSystemName(unsigned code)
{
    // A code of 20 or more lies past the table and gives an empty text.
    if (code >= std::size(kHostSystems))
        return {};
    return QString::fromLatin1(kHostSystems[code]);
}

QString ZipVersionText(unsigned versionNeeded)
{
    QString digits = QString::number(versionNeeded);
    // Any number starting with 0 or 1 is shown as 2.0, so 10 gives "2.0" while 45 gives "4.5".
    if (digits.startsWith(QLatin1Char('0')) || digits.startsWith(QLatin1Char('1')))
        digits = QStringLiteral("20");
    QStringList parts;
    for (QChar c : digits)
        parts << QString(c);
    return parts.join(QLatin1Char('.'));
}

std::int64_t FindZipCentralHeader(QIODevice &stream)
{
    return FindInStream(stream, QByteArray("PK\x01\x02"));
}

void ReadZipInfo(const QString &fileName, TZipInfo &info)
{
    info = TZipInfo();
    QFile file;
    int error = 0;
    if (!platform::OpenRegularFile(file, fileName, platform::LinkMode::NoFollow, &error)) {
        // A missing file leaves the fields empty, and so does a link: the
        // report describes the link itself, not its target.
        if (error == ENOENT || error == ENOTDIR || error == ELOOP)
            return;
        throw EFileStreamError(fileName);
    }
    const std::int64_t p = FindZipCentralHeader(file);
    // Offset 0 counts as not found, and a file that ends exactly with the fixed header is passed
    // over too.
    if (p == 0 || file.size() <= p + kCentralHeaderSize)
        return;
    unsigned char header[kCentralHeaderSize];
    if (!file.seek(p)
        || file.read(reinterpret_cast<char *>(header), kCentralHeaderSize) != kCentralHeaderSize)
        throw EFileStreamError(fileName);
    info.HostSystem = ZipHostSystemName(header[5]);
    info.Version = ZipVersionText(unsigned(header[6]) | unsigned(header[7]) << 8);
}
