#include "platform/Names.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

QByteArray Bytes(const char *s)
{
    return QByteArray(s);
}

} // namespace

// Every byte string survives the trip through the program's text.
TEST(Names, RoundTripKeepsEveryByte)
{
    const QByteArray cases[] = {
        Bytes("plain.txt"),
        Bytes("M\xc3\xbcller.txt"), // valid UTF-8
        Bytes("M\xfcller.txt"), // Latin-1, not UTF-8
        Bytes("M\xef\xbf\xbdller.txt"), // a real U+FFFD
        Bytes("a|b\nc\td-"),
        Bytes("\xed\xa0\x80"), // an encoded surrogate is not UTF-8
        Bytes("\xc0\xaf"), // overlong "/"
        Bytes("\xf4\x90\x80\x80"), // above U+10FFFF
        Bytes("\xe2\x82"), // cut sequence
        Bytes("\xf0\x9f\x98\x80 smile"), // four bytes, valid
        Bytes("\x80\xff\xfe"),
    };
    for (const QByteArray &name : cases) {
        const QString text = NameText(name);
        EXPECT_EQ(NativeName(text), name) << name.toHex().constData();
    }
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(NativeName(NameText(all)), all);
}

TEST(Names, ValidUtf8ReadsAsItsCharacters)
{
    EXPECT_EQ(NameText(Bytes("M\xc3\xbcller")), QString::fromUtf8("M\xc3\xbcller"));
    EXPECT_FALSE(HasEscapedBytes(NameText(Bytes("M\xc3\xbcller"))));
    EXPECT_EQ(NameText(Bytes("\xf0\x9f\x98\x80")).size(), 2); // one surrogate pair
}

// Two different names never meet in one text, and the one that is not UTF-8
// is shown with the visible replacement character.
TEST(Names, UndecodableBytesStayDistinctAndShowReplaced)
{
    const QString latin1 = NameText(Bytes("M\xfcller.txt"));
    const QString replacement = NameText(Bytes("M\xef\xbf\xbdller.txt"));
    EXPECT_NE(latin1, replacement);
    EXPECT_TRUE(HasEscapedBytes(latin1));
    EXPECT_FALSE(HasEscapedBytes(replacement));
    EXPECT_EQ(latin1.at(1).unicode(), 0xDCFC);
    EXPECT_EQ(VisibleName(latin1), QString::fromUtf8("M\xef\xbf\xbdller.txt"));
    EXPECT_EQ(VisibleName(replacement), replacement);
}

TEST(Names, StraySurrogateFromTypedTextIsWrittenAsReplacement)
{
    QString typed = QStringLiteral("x");
    typed += QChar(char16_t(0xD800));
    EXPECT_EQ(NativeName(typed), Bytes("x\xef\xbf\xbd"));
}
