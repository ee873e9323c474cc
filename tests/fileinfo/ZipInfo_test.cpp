/*
 * Builds small ZIP-like files byte by byte and checks what ReadZipInfo takes from the central
 * header: the name of the host system and the version text. ZipBytes makes the bytes, a TempTree
 * puts them on disk, and Read runs the reader over fields that hold old text. Files without a
 * usable header must come back with empty fields, while a folder must raise EFileStreamError.
 */
#include "fileinfo/FileInfo.h"

#include "fileinfo/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// An archive-like file: a local header, padding, then one central header
// with the given fields and some bytes after it.
QByteArray ZipBytes(unsigned char host, unsigned char spec, unsigned versionNeeded, int padding = 30)
{
    QByteArray b("PK\x03\x04", 4);
    b += QByteArray(padding, 'x');
    b += QByteArray("PK\x01\x02", 4);
    b += char(spec);
    b += char(host);
    b += char(versionNeeded & 0xFF);
    b += char(versionNeeded >> 8);
    // The signature and the four bytes above take 8 bytes, so 38 zeros bring the central header to
    // 46, the length at which the short.zip case cuts.
    b += QByteArray(38, '\0');
    b += QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    return b;
}

// The fields start as "stale", so a reader that returns early without clearing them fails the
// checks for empty fields.
TZipInfo Read(const QString &path)
{
    TZipInfo info;
    info.HostSystem = "stale";
    info.Version = "stale";
    ReadZipInfo(path, info);
    return info;
}

} // namespace

// The spec byte stays 20 in all cases. 45 and 63 split into 4.5 and 6.3 and a lone 9 gets no
// point, while 0, 10, 11 and 100 have to give 2.0.
TEST(ReadZipInfo, HostAndVersion)
{
    struct Case {
        unsigned char host;
        unsigned version;
        const char *hostSystem;
        const char *versionText;
    } cases[] = {
        {6, 20, "OS/2", "2.0"},
        {30, 20, "", "2.0"},
        {0, 10, "DOS", "2.0"},
        {3, 11, "UNIX", "2.0"},
        {19, 45, "OS X (Darwin)", "4.5"},
        {11, 63, "MVS (OS/390 - Z/OS)", "6.3"},
        {20, 9, "", "9"},
        {14, 0, "VFAT (Win95,NT)", "2.0"},
        {10, 100, "Windows NTFS", "2.0"},
    };
    TempTree tree;
    for (const Case &c : cases) {
        const TZipInfo info = Read(tree.file("a.zip", ZipBytes(c.host, 20, c.version)));
        EXPECT_EQ(info.HostSystem, QString::fromLatin1(c.hostSystem)) << int(c.host);
        EXPECT_EQ(info.Version, QString::fromLatin1(c.versionText)) << c.version;
    }
}

TEST(ReadZipInfo, HostTableInOrder)
{
    const char *names[] = {"DOS", "Amiga", "OpenVMS", "UNIX", "VM/CMS", "Atari ST", "OS/2", "Macintosh",
        "Z-System", "CP/M", "Windows NTFS", "MVS (OS/390 - Z/OS)", "VSE", "Acorn Risc OS", "VFAT (Win95,NT)",
        "alternate MVS", "BeOS", "Tandem", "OS/400", "OS X (Darwin)"};
    // The code is the index into the table, so 19 is the last known host and 20 the first that
    // gives an empty name.
    for (unsigned code = 0; code < std::size(names); ++code)
        EXPECT_EQ(ZipHostSystemName(code), QString::fromLatin1(names[code]));
    EXPECT_TRUE(ZipHostSystemName(20).isEmpty());
    EXPECT_TRUE(ZipHostSystemName(255).isEmpty());
}

TEST(ReadZipInfo, CentralHeaderFarOrSplitAcrossBlocks)
{
    TempTree tree;
    // The local header takes 4 bytes, so padding 1530 puts the signature at
    // 1534, across the first block's end.
    for (int padding : {5000, 1530, 1531, 1532}) {
        const TZipInfo info = Read(tree.file("far.zip", ZipBytes(6, 20, 20, padding)));
        EXPECT_EQ(info.HostSystem, "OS/2") << padding;
        EXPECT_EQ(info.Version, "2.0") << padding;
    }
}

TEST(ReadZipInfo, NoArchiveLeavesFieldsEmpty)
{
    TempTree tree;
    const QByteArray full = ZipBytes(6, 20, 20);
    const int headerAt = int(full.indexOf("PK\x01\x02"));
    const QString cases[] = {
        tree.file("text.zip", "this is plain text, no archive at all\n"),
        tree.file("empty.zip"),
        // the header's fixed part does not fit before the end
        tree.file("short.zip", full.left(headerAt + 46)),
        // a central header at offset 0 counts as not found
        tree.file("zero.zip", full.mid(headerAt)),
        tree.path("missing.zip"),
    };
    for (const QString &path : cases) {
        const TZipInfo info = Read(path);
        EXPECT_TRUE(info.HostSystem.isEmpty()) << path.toStdString();
        EXPECT_TRUE(info.Version.isEmpty()) << path.toStdString();
    }
}

// Unlike missing.zip, which just leaves the fields empty, an entry that exists but cannot be
// opened as a file raises.
TEST(ReadZipInfo, UnreadableFileRaises)
{
    TempTree tree;
    TZipInfo info;
    EXPECT_THROW(ReadZipInfo(tree.dir("folder.zip"), info), EFileStreamError);
}
