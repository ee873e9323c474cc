/*
 * Builds small GIF images byte by byte, writes them to a temporary folder and checks what
 * ReadGifInfo takes from them. GifHead, ColourTable and kImage are joined in file order, and Read
 * stores the result as image.gif and returns the filled record. The cases cover the global colour
 * table, cut files, extension blocks and a missing file.
 */
#include "fileinfo/FileInfo.h"

#include "fileinfo/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// Header and logical screen descriptor.
QByteArray GifHead(
    const char *version, unsigned width, unsigned height, unsigned char packed, unsigned char background)
{
    QByteArray b = QByteArray("GIF") + version;
    // GIF stores 16-bit numbers low byte first, so 640 (0x0280) becomes 0x80, 0x02.
    b += char(width & 0xFF);
    b += char(width >> 8);
    b += char(height & 0xFF);
    b += char(height >> 8);
    b += char(packed);
    b += char(background);
    b += char(0);
    return b;
}

QByteArray ColourTable(int entries, int index, unsigned char r, unsigned char g, unsigned char b)
{
    // The other entries are filled with 0x55, so a reader that picks the wrong index gets a colour
    // no test expects.
    QByteArray t(entries * 3, char(0x55));
    t[index * 3] = char(r);
    t[index * 3 + 1] = char(g);
    t[index * 3 + 2] = char(b);
    return t;
}

// A 1 by 1 image: the descriptor from 0x2C, the code size 2, one data block of two bytes, its zero
// terminator and the trailer 0x3B.
const QByteArray kImage = Bytes({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});

TGifInfo Read(TempTree &tree, const QByteArray &bytes)
{
    TGifInfo info;
    // The preset width shows whether the reader resets the record: a file too short for a header
    // must give 0, not 99.
    info.Width = 99;
    ReadGifInfo(tree.file("image.gif", bytes), info);
    return info;
}

} // namespace

TEST(PowerOfTwo, Values)
{
    const std::pair<std::uint16_t, std::int32_t> cases[]
        = {{0, 1}, {1, 2}, {3, 8}, {8, 256}, {15, 32768}, {16, 65536}, {30, 1073741824}};
    for (const auto &[exponent, value] : cases)
        EXPECT_EQ(PowerOfTwo(exponent), value) << exponent;
}

TEST(ReadGifInfo, GlobalTableAndBackground)
{
    TempTree tree;
    // 8 entries (size field 2), colour resolution 7, background index 5
    const TGifInfo info
        = Read(tree, GifHead("89a", 640, 480, 0xF2, 5) + ColourTable(8, 5, 0x12, 0x34, 0x56) + kImage);
    EXPECT_EQ(info.Signature, "GIF");
    EXPECT_EQ(info.Version, "89a");
    EXPECT_EQ(info.Width, 640);
    EXPECT_EQ(info.Height, 480);
    // Colors comes from the colour resolution in bits 4 to 6, not from the table size: 0xF2 holds
    // 7 there, so 2 to the power 8 is 256, while the table has 8 entries.
    EXPECT_EQ(info.Colors, 256);
    EXPECT_EQ(info.BackgroundIndex, 5);
    EXPECT_EQ(info.BackgroundColor, 0x123456u);
}

TEST(ReadGifInfo, BlackBackgroundAndNoGlobalTable)
{
    TempTree tree;
    const TGifInfo black = Read(tree, GifHead("89a", 1, 1, 0x80, 1) + ColourTable(2, 1, 0, 0, 0) + kImage);
    // Black is a real colour with value 0; a missing background is -1, so the two stay apart.
    EXPECT_EQ(black.BackgroundColor, 0u);
    EXPECT_EQ(black.Colors, 2);

    // Bit 7 of 0x30 is clear, so there is no global table and the index 7 in the header is
    // reported as 0. The resolution 3 still gives 16 colours.
    const TGifInfo none = Read(tree, GifHead("87a", 16, 16, 0x30, 7) + kImage);
    EXPECT_EQ(none.Version, "87a");
    EXPECT_EQ(none.BackgroundIndex, 0);
    EXPECT_EQ(std::int32_t(none.BackgroundColor), -1);
    EXPECT_EQ(none.Colors, 16);
}

TEST(ReadGifInfo, BackgroundIndexBeyondASmallTableReadsBlack)
{
    TempTree tree;
    const TGifInfo info = Read(tree, GifHead("89a", 1, 1, 0x80, 200) + ColourTable(2, 0, 9, 9, 9) + kImage);
    EXPECT_EQ(info.BackgroundIndex, 200);
    EXPECT_EQ(info.BackgroundColor, 0u);
}

TEST(ReadGifInfo, TruncatedFilesKeepWhatWasRead)
{
    TempTree tree;
    const QByteArray full = GifHead("89a", 300, 200, 0x91, 3) + ColourTable(4, 3, 1, 2, 3) + kImage;

    // Five bytes end inside the six of signature and version, so neither is set.
    const TGifInfo five = Read(tree, full.left(5));
    EXPECT_TRUE(five.Signature.isEmpty());
    EXPECT_EQ(five.Width, 0);

    // The height is complete in byte 9, but the screen descriptor runs to byte 12, so both sizes
    // stay 0.
    const TGifInfo ten = Read(tree, full.left(10));
    EXPECT_EQ(ten.Signature, "GIF");
    EXPECT_EQ(ten.Version, "89a");
    EXPECT_EQ(ten.Width, 0);
    EXPECT_EQ(ten.Height, 0);
    EXPECT_EQ(std::int32_t(ten.BackgroundColor), -1);

    // the colour table is cut short: the background index is set, the colour not
    const TGifInfo cut = Read(tree, full.left(13 + 5));
    EXPECT_EQ(cut.Width, 300);
    EXPECT_EQ(cut.Colors, 4);
    EXPECT_EQ(cut.BackgroundIndex, 3);
    EXPECT_EQ(std::int32_t(cut.BackgroundColor), -1);
}

TEST(ReadGifInfo, ExtensionsBeforeTheImage)
{
    const QByteArray comment = Bytes({0x21, 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 3, 'a', 'b', 'c', 0});
    const QByteArray control = Bytes({0x21, 0xF9, 4, 0x01, 0, 0, 0, 0});
    const QByteArray plainText = Bytes({0x21, 0x01, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 'h', 'i', 0});
    const QByteArray application = Bytes({0x21, 0xFF, 3, 'N', 'E', 'T', 0});
    // The second block ends after its label, so the first byte of the image, 0x2C, stands where a
    // block length belongs. The header values must survive this too.
    const QByteArray unknownLabel = Bytes({0x21, 0x42, 0x00, 0x21, 0x01});
    const QByteArray sequences[] = {
        comment + control + kImage, plainText + application + kImage, unknownLabel + kImage,
        comment + control, // no image: the end of the file ends the reading
    };
    TempTree tree;
    for (const QByteArray &blocks : sequences) {
        const TGifInfo info = Read(tree, GifHead("89a", 2, 3, 0x80, 1) + ColourTable(2, 1, 0, 0, 7) + blocks);
        EXPECT_EQ(info.Width, 2);
        EXPECT_EQ(info.Height, 3);
        EXPECT_EQ(info.BackgroundColor, 7u);
    }
}

TEST(ReadGifInfo, MissingFileRaises)
{
    TempTree tree;
    TGifInfo info;
    EXPECT_THROW(ReadGifInfo(tree.path("none.gif"), info), EFileStreamError);
}
