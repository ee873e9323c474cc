/*
 * Checks how build level signatures of the form "@#vendor:revision#@description" are found in a
 * file and split into the fields of a TBldLevelInfo. Most tests build a signature, surround it
 * with filler bytes, write it to a temporary file and compare the fields that ReadBldLevel fills
 * in. The struct is filled with 'z' before each of those reads, so a field the reader leaves alone
 * shows up as a wrong value. The last tests call the search, replace and colon helpers directly
 * and run the report tool on whole files.
 */
#include "fileinfo/FileInfo.h"

#include "fileinfo/Fixtures.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

QByteArray F(const char *field, int width)
{
    return FieldText(field, width);
}
// This has to be a macro: sizeof must see the array member itself, and an array passed to a
// function would arrive as a pointer without its width.
#define FIELD(info, name) F((info).name, int(sizeof(info).name))

struct Read {
    bool ok = false;
    TBldLevelInfo info;
};

// The 'z' fill turns every check for an empty field into a check that the reader has cleared it.
Read ReadBytes(const QByteArray &bytes)
{
    TempTree tree;
    Read r;
    std::memset(&r.info, 'z', sizeof r.info);
    r.ok = ReadBldLevel(tree.file("prog.exe", bytes), r.info);
    return r;
}

// Binary-looking bytes around a signature.
QByteArray Wrapped(const QByteArray &signature)
{
    // The head contains zero bytes, so its length of 6 is given; from a plain literal QByteArray
    // would stop at the first zero. The signature starts at offset 46, and the 400 zeros behind it
    // end the description and keep the end of the file far away.
    return QByteArray("MZ\x90\x00\x03\x00", 6) + QByteArray(40, '\x01') + signature + QByteArray(400, '\0');
}

// 19 characters of date and time plus 6 blanks: the date takes a fixed width, and the machine name
// follows directly.
const QByteArray kDate = "2001/01/01 12:00:00      "; // 25 characters

// Comparing the whole struct also catches a leftover 'z' behind a field's terminating zero, which
// a comparison of texts would miss.
bool AllEmpty(const TBldLevelInfo &info)
{
    const TBldLevelInfo zero {};
    return std::memcmp(&info, &zero, sizeof info) == 0;
}

} // namespace

TEST(ReadBldLevel, ShortForm)
{
    const Read r = ReadBytes(Wrapped("@#ACME Corp:1.2.3#@  Hello world"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FIELD(r.info, Vendor), "ACME Corp");
    EXPECT_EQ(FIELD(r.info, Revision), "1.2.3");
    // Without an extended part the revision is also the file version.
    EXPECT_EQ(FIELD(r.info, FileVersion), "1.2.3");
    EXPECT_EQ(FIELD(r.info, Description), "Hello world");
    // The signature keeps the two blanks after "#@" that the description loses.
    EXPECT_EQ(FIELD(r.info, Signature), "@#ACME Corp:1.2.3#@  Hello world");
    for (const QByteArray &empty : {FIELD(r.info, DateTime), FIELD(r.info, BuildMachine),
             FIELD(r.info, AsdFeatureId), FIELD(r.info, LanguageCode), FIELD(r.info, CountryCode),
             FIELD(r.info, FixPakVersion), FIELD(r.info, ExtendedMark), FIELD(r.info, FifthFieldChar)})
        EXPECT_TRUE(empty.isEmpty()) << empty.constData();
}

TEST(ReadBldLevel, DescriptionRules)
{
    // At most two leading blanks are dropped, so three leave one. A line feed with its carriage
    // return, an opening brace or a byte outside ASCII ends the text, while a carriage return
    // alone does not. Of 140 letters 131 are kept. The literal with "e" is split because the
    // compiler would otherwise read that letter as part of the hex escape before it.
    struct Case {
        QByteArray after; // the bytes after "#@"
        QByteArray description;
    } cases[] = {
        {"   three blanks", " three blanks"},
        {"line one\r\nline two", "line one"},
        {"cut at {brace}", "cut at "},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
            "Gr"},
        {"bare\rCR stays", "bare\rCR stays"},
        {QByteArray(140, 'd'), QByteArray(131, 'd')},
    };
    for (const Case &c : cases) {
        const Read r = ReadBytes(Wrapped("@#V:1#@" + c.after));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(FIELD(r.info, Description), c.description) << c.after.constData();
    }
}

// The blank ends the stored revision, but " beta 2" does not spoil the signature: the scan goes on
// to "#@", and the description starts behind it.
TEST(ReadBldLevel, RevisionEndsAtBlankButScanRunsToHash)
{
    const Read r = ReadBytes(Wrapped("@#Vendor:1.0 beta 2#@Desc"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FIELD(r.info, Revision), "1.0");
    EXPECT_EQ(FIELD(r.info, FileVersion), "1.0");
    EXPECT_EQ(FIELD(r.info, Description), "Desc");
}

TEST(ReadBldLevel, RejectedCandidatesAreSkipped)
{
    const QByteArray good = "@#Good:2.0#@Good one";
    // Each entry breaks one rule of the check. The byte positions count from 0 at the '@': 2 + 34
    // puts the colon at 36, and 4 + 67 puts the end mark at 71, each one past the limits accepted
    // in the next test.
    const QByteArray rejected[] = {
        "@#" + QByteArray(34, 'v') + ":1.0#@", // vendor colon at byte 36
        "@#V:" + QByteArray(67, '1') + "#@", // "#@" begins at byte 71
        "@#V:1\x05.0#@", // a control byte
        "@#V:1.0", // no end mark at all
        "@#@", // overlapping candidates
    };
    for (const QByteArray &bad : rejected) {
        // The 320 blanks keep the good signature's "#@" out of reach of the bad candidate, which
        // could otherwise take it as its own end mark.
        const Read r = ReadBytes(Wrapped(bad + QByteArray(320, ' ') + good));
        ASSERT_TRUE(r.ok) << bad.constData();
        EXPECT_EQ(FIELD(r.info, Vendor), "Good") << bad.constData();
        // Read alone, the same candidate must fail; this shows that the success above came from
        // the second signature.
        const Read alone = ReadBytes(Wrapped(bad));
        EXPECT_FALSE(alone.ok) << bad.constData();
    }
}

// The check accepts more than the fields hold: of 33 vendor characters 32 are stored, and of 34
// revision characters 28. The description is still found, so cutting the fields does not move the
// place where reading goes on.
TEST(ReadBldLevel, LimitsOfTheCheckAccept)
{
    // colon at byte 35 and "#@" at byte 70
    const Read r = ReadBytes(Wrapped("@#" + QByteArray(33, 'v') + ":" + QByteArray(34, '1') + "#@D"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FIELD(r.info, Vendor), QByteArray(32, 'v'));
    EXPECT_EQ(FIELD(r.info, Revision), QByteArray(28, '1'));
    EXPECT_EQ(FIELD(r.info, Description), "D");
}

TEST(ReadBldLevel, GarbledLettersAndVendorRepaired)
{
    const Read letters = ReadBytes(Wrapped("@#\x81\x1E\x80:1.0#@x"));
    ASSERT_TRUE(letters.ok);
    EXPECT_EQ(FIELD(letters.info, Vendor), "IBM");
    // The repair must reach the signature text too, not only the vendor taken from it.
    EXPECT_EQ(FIELD(letters.info, Signature), "@#IBM:1.0#@x");

    const Read vendor = ReadBytes(Wrapped("@#r_\xBC:1.0#@x"));
    ASSERT_TRUE(vendor.ok);
    EXPECT_EQ(FIELD(vendor.info, Vendor), "IBM");
}

// The first "@#" is dropped altogether, from the stored signature as well, so the vendor does not
// begin with "@#".
TEST(ReadBldLevel, DoubledStartIsReadFromTheSecond)
{
    const Read r = ReadBytes(Wrapped("@#@#Doubled:3.1#@Text"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FIELD(r.info, Vendor), "Doubled");
    EXPECT_EQ(FIELD(r.info, Revision), "3.1");
    EXPECT_EQ(FIELD(r.info, Signature), "@#Doubled:3.1#@Text");
}

TEST(ReadBldLevel, CandidateNearTheEndReadsZeros)
{
    // The file ends with the last letter of the signature, 19 bytes after its start. Both fields
    // must end there too, with nothing stray behind them.
    const Read r = ReadBytes(QByteArray(5000, 'x') + "@#End:9#@Last words");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FIELD(r.info, Signature), "@#End:9#@Last words");
    EXPECT_EQ(FIELD(r.info, Description), "Last words");
}

TEST(ReadBldLevel, SignatureAcrossTheSearchBlocks)
{
    // At 3071 the '@' is the last of the first 3072 bytes and the '#' the first of the next, so a
    // search by blocks of that size sees the mark cut in two. 3070 and 3072 put it whole on either
    // side of that border, and 7000 lies well beyond it.
    for (int at : {3070, 3071, 3072, 7000}) {
        const Read r = ReadBytes(QByteArray(at, 'x') + "@#Far:1#@d" + QByteArray(400, '\0'));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(FIELD(r.info, Vendor), "Far") << at;
    }
}

TEST(ReadBldLevel, ExtendedWithEmptyColonFields)
{
    // The "1" between the "##" marks is the extended mark; then come the date in its fixed width,
    // the machine, six colon fields and "@@" before the description.
    const Read r = ReadBytes(Wrapped("@#IBM:1.2.3#@##1## " + kDate + "    ::::::@@Description text"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FIELD(r.info, ExtendedMark), "1");
    EXPECT_EQ(FIELD(r.info, DateTime), "2001/01/01 12:00:00");
    // Trailing blanks are cut from the date, but a machine field of blanks stays as it is.
    EXPECT_EQ(FIELD(r.info, BuildMachine), "    ");
    EXPECT_TRUE(FIELD(r.info, AsdFeatureId).isEmpty());
    EXPECT_TRUE(FIELD(r.info, LanguageCode).isEmpty());
    EXPECT_TRUE(FIELD(r.info, CountryCode).isEmpty());
    EXPECT_TRUE(FIELD(r.info, FifthFieldChar).isEmpty());
    EXPECT_TRUE(FIELD(r.info, FixPakVersion).isEmpty());
    // In the extended form the third part of the revision gives way to the fourth colon field.
    // That field is empty here, so 1.2.3 becomes 1.2.
    EXPECT_EQ(FIELD(r.info, FileVersion), "1.2");
    EXPECT_EQ(FIELD(r.info, Description), "Description text");
}

// The fields after the machine are, in order, feature, language, country, build, fifth field and
// fix pack. Build 4711 replaces the 2 of 14.105.2, only the first character of "xY" is kept, and
// "$1.2\3" loses its '$', '.' and '\' to become 123.
TEST(ReadBldLevel, ExtendedWithSixFilledColonFields)
{
    const Read r = ReadBytes(
        Wrapped("@#IBM:14.105.2#@##1## " + kDate + "MYMACHINE:ASD123:EN:US:4711:xY:$1.2\\3@@  Desc"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FIELD(r.info, BuildMachine), "MYMACHINE");
    EXPECT_EQ(FIELD(r.info, AsdFeatureId), "ASD123");
    EXPECT_EQ(FIELD(r.info, LanguageCode), "EN");
    EXPECT_EQ(FIELD(r.info, CountryCode), "US");
    EXPECT_EQ(FIELD(r.info, FileVersion), "14.105.4711");
    EXPECT_EQ(FIELD(r.info, FifthFieldChar), "x");
    EXPECT_EQ(FIELD(r.info, FixPakVersion), "123");
    EXPECT_EQ(FIELD(r.info, Description), "Desc");
}

// Three colons fill the last three places, build, fifth field and fix pack, and the first three
// stay empty. Of the build "7b" only the digit is used, so 1.2.3 becomes 1.2.7.
TEST(ReadBldLevel, ExtendedWithFewerColonsFillsFromTheEnd)
{
    const Read r = ReadBytes(Wrapped("@#V:1.2.3#@##1## " + kDate + "MACH:7b:B:C@@D"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FIELD(r.info, BuildMachine), "MACH");
    EXPECT_TRUE(FIELD(r.info, AsdFeatureId).isEmpty());
    EXPECT_TRUE(FIELD(r.info, LanguageCode).isEmpty());
    EXPECT_TRUE(FIELD(r.info, CountryCode).isEmpty());
    EXPECT_EQ(FIELD(r.info, FileVersion), "1.2.7");
    EXPECT_EQ(FIELD(r.info, FifthFieldChar), "B");
    EXPECT_EQ(FIELD(r.info, FixPakVersion), "C");
    EXPECT_EQ(FIELD(r.info, Description), "D");
}

// Blanks where the date would start leave DateTime empty, and the blanks in front of HOST do not
// become part of the machine name.
TEST(ReadBldLevel, ExtendedWithoutDate)
{
    const Read r = ReadBytes(Wrapped("@#V:5.0#@##2##    HOST:a:b:c:d:e:f@@D"));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(FIELD(r.info, DateTime).isEmpty());
    EXPECT_EQ(FIELD(r.info, BuildMachine), "HOST");
    EXPECT_EQ(FIELD(r.info, AsdFeatureId), "a");
    EXPECT_EQ(FIELD(r.info, FixPakVersion), "f");
}

TEST(ReadBldLevel, ZerosBeforeClosingMarkShowAsBlanks)
{
    QByteArray sig = "@#V:1.0#@##1## " + kDate + "M:::::";
    // The zeros are added by count, since a literal would end at the first one. They stand among
    // the colon fields, where they would cut the signature short if it were read as a plain C
    // string.
    sig += QByteArray(3, '\0');
    sig += ":@@D";
    const Read r = ReadBytes(Wrapped(sig));
    ASSERT_TRUE(r.ok);
    QByteArray shown = sig;
    shown.replace(QByteArray(3, '\0'), "   ");
    // The stored text must run on through "@@D", with one blank for each zero, so that its length
    // and all positions stay the same.
    EXPECT_EQ(FIELD(r.info, Signature), shown);
}

// With no number between "##" marks the other layout applies. From the sample, "xyzabc", " --ABCD"
// and ";12345" show up in no field; what lies between them is the date, the machine and, last, the
// description. The file version stays empty although a revision is given.
TEST(ReadBldLevel, AlternativeLayout)
{
    const Read r = ReadBytes(Wrapped("@#V:1.0#@##xyzabc12.03.2001 10:00 --ABCDMACHINE;12345Alt text"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FIELD(r.info, DateTime), "12.03.2001 10:00");
    EXPECT_EQ(FIELD(r.info, BuildMachine), "MACHINE");
    EXPECT_TRUE(FIELD(r.info, FileVersion).isEmpty());
    EXPECT_TRUE(FIELD(r.info, ExtendedMark).isEmpty());
    EXPECT_EQ(FIELD(r.info, Description), "Alt text");
}

TEST(ReadBldLevel, GarbledDatesRepaired)
{
    struct Case {
        // The bytes as they stand in the file; the other member is the date expected after the
        // repair. Some repaired dates remain fragments, which is the expected result.
        QByteArray garbled;
        const char *date;
    } cases[] = {
        {Bytes({0x32, 0x30, 0x31, 0x30, 0x2F, 0x30, 0x34, 0x2F, 0x32, 0x85, 0x05, 0x36, 0x18, 0x3A, 0x35,
             0x31, 0x3A, 0x31, 0x33, 0x00}),
            "2010/04/26 20:51:13"},
        {Bytes({0x31, 0x39, 0x81, 0x04, 0x30, 0x30, 0x34}), "20 2004"},
        {Bytes({0x31, 0x30, 0x81, 0xF8, 0x20, 0x3A, 0x30, 0x30, 0x3A, 0x30, 0x32, 0x20, 0x32, 0x01, 0x1D,
             0x28, 0x20, 0x42, 0x57, 0x42}),
            "10 19:00:06 2001"},
        {Bytes({0x32, 0x36, 0x20, 0x32, 0x01, 0x1D, 0x28}), "18 2001"},
        {Bytes({0x32, 0x35, 0x20, 0x32, 0x01, 0x1D, 0x28}), "24 2001"},
        {Bytes({0x34, 0x36, 0x20, 0x81, 0x97, 0x2C, 0x34}), "47 2004"},
    };
    for (const Case &c : cases) {
        // The blanks fill the date up to its 25 characters, so the machine "M" starts in the same
        // column whatever the length of the garbled bytes.
        const QByteArray date = c.garbled + QByteArray(25 - c.garbled.size(), ' ');
        const Read r = ReadBytes(Wrapped("@#IBM:1.0#@##1## " + date + "M::::::@@D"));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(FIELD(r.info, DateTime), c.date);
    }
}

TEST(ReadBldLevel, GarbledMachinesRepaired)
{
    struct Case {
        QByteArray garbled;
        const char *machine;
    } cases[] = {
        {Bytes({0x42, 0x57, 0x42, 0x4C, 0x44, 0x31, 0x30, 0x52, 0x3B, 0x00}), "BWBLD101"},
        {Bytes({0x06, 0x20, 0x81, 0x16, 0x85, 0x17, 0x6D, 0x00, 0x04}), "slamain"},
    };
    for (const Case &c : cases) {
        // Only five colons follow the garbled bytes, one short of the full six, and the machine
        // name must still come out whole.
        const Read r = ReadBytes(Wrapped("@#IBM:1.0#@##1## " + kDate + c.garbled + ":::::@@D"));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(FIELD(r.info, BuildMachine), c.machine);
    }
}

// "scU" stands for 14 only as the build, the fourth colon field, where 1.0 becomes 1.0.14. As the
// first colon field it is an ordinary feature id and is kept, and the build 9 is used.
TEST(ReadBldLevel, GarbledBuildFieldRepairedOnlyInItsPlace)
{
    const Read fixed = ReadBytes(Wrapped("@#IBM:1.0#@##1## " + kDate + "M:a:b:c:scU:e:f@@D"));
    ASSERT_TRUE(fixed.ok);
    EXPECT_EQ(FIELD(fixed.info, FileVersion), "1.0.14");

    const Read elsewhere = ReadBytes(Wrapped("@#IBM:1.0#@##1## " + kDate + "M:scU:b:c:9:e:f@@D"));
    ASSERT_TRUE(elsewhere.ok);
    EXPECT_EQ(FIELD(elsewhere.info, AsdFeatureId), "scU");
    EXPECT_EQ(FIELD(elsewhere.info, FileVersion), "1.0.9");
}

TEST(ReadBldLevel, GarbledDescriptionsRepaired)
{
    const char *c2000 = "Copyright (c) IBM, 2000", *c2001 = "Copyright (c) IBM, 2001",
               *c2004 = "Copyright (c) IBM, 2004", *s2001 = "(c) IBM, 2001", *s2004 = "(c) IBM, 2004",
               *s2005 = "(c) IBM, 2005";
    // The first row and the last two begin with the same five bytes but expect different years, so
    // a repair that looked only at that beginning would mix them up.
    struct Case {
        QByteArray garbled;
        const char *description;
    } cases[] = {
        {Bytes({0x01, 0x2B, 0xA5, 0x1B, 0x2C, 0x15, 0xC7, 0x00}), c2000},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x01, 0x2E, 0xA5, 0x1E, 0x2C, 0x08, 0x00}), s2001},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x01, 0x2E, 0xA5, 0x1E, 0x2C, 0x53, 0xEA, 0x0F, 0x00}), s2001},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x49, 0x42, 0x4D, 0x2C, 0x21, 0x1C, 0x10, 0x00}), s2001},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x81, 0x2B, 0x25, 0x1C, 0x2C, 0x10, 0x00}), s2001},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x81, 0x2B, 0x25, 0x1C, 0x2C, 0x85, 0x3B, 0x00}), s2001},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x81, 0x2B, 0x25, 0x1C, 0x2C, 0x5C, 0x00}), s2005},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x08, 0x00}), s2001},
        {Bytes({0x43, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x08, 0x00}), c2001},
        {Bytes({0x43, 0x43, 0x63, 0x1D, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x70, 0x00}), c2001},
        {Bytes({0x43, 0x43, 0x63, 0x2E, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x08, 0x00}), c2001},
        {Bytes({0x43, 0x43, 0x83, 0x10, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x08, 0x00}), c2001},
        {Bytes({0x43, 0x43, 0x83, 0x11, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x08, 0x00}), c2001},
        {Bytes({0x43, 0x43, 0xC3, 0x16, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x08, 0x00}), c2001},
        {Bytes({0x43, 0x43, 0xE3, 0x22, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x08, 0x00}), c2001},
        {Bytes({0x43, 0x81, 0xAD, 0x71, 0xCF, 0x01, 0x2C, 0xA5, 0x1C, 0x2C, 0x61, 0xB7, 0x08, 0xDA, 0x0F,
             0x00}),
            c2001},
        {Bytes({0x28, 0x63, 0x29, 0x20, 0x01, 0x2D, 0xA5, 0x1D, 0x2C, 0x84, 0x00}), s2004},
        {Bytes({0x01, 0x2B, 0xA5, 0x1B, 0x2C, 0x08, 0x00}), c2004},
        {Bytes({0x01, 0x2B, 0xA5, 0x1B, 0x2C, 0x70, 0x00}), c2004},
    };
    for (const Case &c : cases) {
        // Every garbled text ends in a zero byte, so "tail" lies behind the end and must not
        // appear in the description.
        const Read r = ReadBytes(Wrapped("@#IBM:1.0#@ " + c.garbled + "tail"));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(FIELD(r.info, Description), c.description) << c.garbled.toHex().constData();
    }
}

TEST(ReadBldLevel, FilesWithoutSignature)
{
    TempTree tree;
    TBldLevelInfo info;
    std::memset(&info, 'z', sizeof info);
    // A file that cannot be found gives false, and the struct is emptied all the same.
    EXPECT_FALSE(ReadBldLevel(tree.path("missing.exe"), info));
    EXPECT_TRUE(AllEmpty(info));

    std::memset(&info, 'z', sizeof info);
    // A file without any "@#" counts as read: the result is true and all fields are empty. Callers
    // therefore cannot take true to mean that a signature was found. A candidate that fails the
    // check gives false instead, as tested above.
    EXPECT_TRUE(ReadBldLevel(tree.file("plain.exe", "no signature here # @ #"), info));
    EXPECT_TRUE(AllEmpty(info));

    EXPECT_TRUE(ReadBldLevel(tree.dir("folder"), info));
    EXPECT_TRUE(AllEmpty(info));
}

TEST(FindTextInFile, FromOffsetOn)
{
    TempTree tree;
    const QString path = tree.file("f.bin", QByteArray(3071, 'x') + "@#" + QByteArray(10, 'y') + "@#");
    // The offset works both ways: it says where the search begins and returns where the text was
    // found.
    std::int64_t offset = 0;
    ASSERT_TRUE(FindTextInFile("@#", path, offset));
    EXPECT_EQ(offset, 3071);
    // Stepping over the two characters just found is needed, or the next call would find the same
    // place again. The second mark follows after 10 more bytes: 3071 + 2 + 10 = 3083.
    offset += 2;
    ASSERT_TRUE(FindTextInFile("@#", path, offset));
    EXPECT_EQ(offset, 3083);
    offset += 2;
    EXPECT_FALSE(FindTextInFile("@#", path, offset));

    std::int64_t untouched = 5;
    EXPECT_FALSE(FindTextInFile("@#", tree.path("missing"), untouched));
    EXPECT_EQ(untouched, 5);
}

TEST(ReplaceFirst, Rules)
{
    // Only the first match is replaced. With sameLength set, a replacement of another length
    // changes nothing, so "b" to "XY" leaves "abcabc" alone. An empty search text changes nothing
    // either, and a zero byte is matched like any other. The result is cut at 255 characters: 250
    // letters leave room for only 5 of the 9 digits, and the "c" behind them is lost.
    struct Case {
        QByteArray s, find, replacement;
        bool sameLength;
        QByteArray expected;
    } cases[] = {
        {"abcabc", "b", "XY", false, "aXYcabc"},
        {"abcabc", "b", "XY", true, "abcabc"},
        {"abcabc", "bc", "XY", true, "aXYabc"},
        {"abc", "", "X", false, "abc"},
        {"abc", "z", "X", false, "abc"},
        {QByteArray("a\0b", 3), QByteArray("\0", 1), "0", true, "a0b"},
        {QByteArray(250, 'a') + "bc", "b", "123456789", false, QByteArray(250, 'a') + "12345"},
    };
    for (const Case &c : cases) {
        QByteArray s = c.s;
        ReplaceFirst(s, c.find, c.replacement, c.sameLength);
        EXPECT_EQ(s, c.expected) << c.s.constData();
    }
}

TEST(LocateFieldColons, CountsBackFromClosingMark)
{
    // Positions count from 1, so the leading colon is 1 and "@@" is at 13. The colon behind the
    // mark is not counted.
    const FieldColons six = LocateFieldColons(":a:b:c:d:e:f@@:x");
    EXPECT_EQ(six.closingMark, 13);
    EXPECT_EQ(six.colon, (std::array<int, 6> {1, 3, 5, 7, 9, 11}));

    const FieldColons more = LocateFieldColons("::a:b:c:d:e:f@@");
    // With seven colons the one farthest from the mark is left out.
    EXPECT_EQ(more.colon, (std::array<int, 6> {2, 4, 6, 8, 10, 12}));

    const FieldColons two = LocateFieldColons("x:a:b@@");
    // Missing colons are -1 at the front, because the places are filled from the closing mark
    // backwards.
    EXPECT_EQ(two.colon, (std::array<int, 6> {-1, -1, -1, -1, 2, 4}));

    const FieldColons none = LocateFieldColons(":a:b:c");
    // 0 can stand for "no closing mark" because real positions begin at 1. Without the mark no
    // colon is reported, although the text has three.
    EXPECT_EQ(none.closingMark, 0);
    EXPECT_EQ(none.colon, (std::array<int, 6> {-1, -1, -1, -1, -1, -1}));
}

TEST(BldLevelTool, PrintsFieldsAndExitCode)
{
    TempTree tree;
    QStringList out;
    EXPECT_EQ(BldLevelToolRun(tree.file("a.dll", Wrapped("@#Tool Vendor:2.5#@Tool text\r\nmore")), out), 0);
    ASSERT_GE(out.size(), 3);
    EXPECT_TRUE(out[0].endsWith("a.dll"));
    EXPECT_TRUE(out.contains("Vendor:          Tool Vendor"));
    EXPECT_TRUE(out.contains("Revision:        2.5"));
    EXPECT_TRUE(out.contains("Description:     Tool text"));
    // The carriage return and the "more" behind it end the description and must not reach the
    // report.
    EXPECT_FALSE(out.join('\n').contains('\r'));

    // A line break in the name keeps the title on one line: it shows as its
    // picture, as the report's own lines show it.
    EXPECT_EQ(BldLevelToolRun(tree.file("two\nlines.dll", Wrapped("@#V:1#@d")), out), 0);
    // The title is again the first entry although the same list was used before, so a run does not
    // append to the lines of the previous one.
    EXPECT_EQ(out.value(0), "Build level signature of " + tree.path(QString::fromUtf8("two\u240Alines.dll")));

    // ReadBldLevel returns true for a file without a signature, yet the exit code must not be 0
    // here.
    EXPECT_NE(BldLevelToolRun(tree.file("plain.dll", "nothing"), out), 0);
    EXPECT_NE(BldLevelToolRun(tree.path("missing.dll"), out), 0);
}
