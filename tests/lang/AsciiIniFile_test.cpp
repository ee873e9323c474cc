/*
 * Checks how TAsciiIniFile reads language files and writes them back. Some tests parse bytes in
 * memory through Parsed, ask with QueryString, change with StoreString and compare toBytes; others
 * load a file from a TempTree and go through Save. Reading is forgiving: names fold A to Z, the
 * first of equal keys counts and odd bytes are kept. Writing must leave unchanged lines as they
 * were, and a Save that fails must leave the file on disk alone.
 */
#include "lang/Language.h"
#include "platform/Attributes.h"
#include "platform/Names.h"
#include "support/FailingDisk.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The empty name ties the object to no file. The braces matter: with QString() in their place the
// line would declare a function.
TAsciiIniFile Parsed(const QByteArray &bytes)
{
    TAsciiIniFile ini(QString {});
    ini.parse(bytes);
    return ini;
}

// The default for lookups, a text that no case stores, so an absent key can be told from a key
// with an empty value.
const QString Missing = QStringLiteral("<missing>");

struct LookupCase {
    const char *name;
    QByteArray file;
    const char *section;
    const char *key;
    const char *expected; // nullptr: the key is missing
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LookupCase; otherwise a failure would print the raw bytes of the struct.
void PrintTo(const LookupCase &c, std::ostream *os)
{
    *os << c.name;
}

class Lookup : public ::testing::TestWithParam<LookupCase> { };

TEST_P(Lookup, FindsValueAsTheFileStatesIt)
{
    const LookupCase &c = GetParam();
    const TAsciiIniFile ini = Parsed(c.file);
    const QString got = ini.QueryString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), Missing);
    EXPECT_EQ(got, c.expected ? QString::fromUtf8(c.expected) : Missing) << c.name;
}

// The first column decides: only there do #, % and ; start a comment and [ a header, so " #k=v" is
// an entry with the key #k. Entries split at the first =, so "k=a=b = c" gives k and "a=b = c".
// Blanks, tabs and the \x01 go from the ends of a value, but the blank in "[ Page1]" stays part of
// the section name.
INSTANTIATE_TEST_SUITE_P(Reader, Lookup,
    ::testing::Values(LookupCase {"blanks around key, = and value",
                          "[Page1]\n  Err_08  =  Some text \t \x01\n", "Page1", "Err_08", "Some text"},
        LookupCase {"value keeps further =", "[Page1]\nk=a=b = c\n", "Page1", "k", "a=b = c"},
        LookupCase {
            "line without = is a key with an empty value", "[Page1]\nlonely\n", "Page1", "lonely", ""},
        LookupCase {"CR LF line ends", "[Page1]\r\nk=v\r\nj=w\r\n", "Page1", "j", "w"},
        LookupCase {"hash comment", "[Page1]\n#k=v\n", "Page1", "#k", nullptr},
        LookupCase {"percent comment", "[Page1]\n%k=v\n", "Page1", "%k", nullptr},
        LookupCase {"semicolon comment", "[Page1]\n;k=v\n", "Page1", ";k", nullptr},
        LookupCase {"indented comment is an entry", "[Page1]\n #k=v\n", "Page1", "#k", "v"},
        LookupCase {"indented header is an entry", "[Page1]\n [Page2]\nk=v\n", "Page1", "[Page2]", ""},
        LookupCase {"indented header opens nothing", "[Page1]\n [Page2]\nk=v\n", "Page1", "k", "v"},
        LookupCase {"header without ]", "[Page1\nk=v\n", "Page1", "k", "v"},
        LookupCase {"rest after ] ignored", "[Page1] junk ] more\nk=v\n", "Page1", "k", "v"},
        LookupCase {"section name is not trimmed", "[ Page1]\nk=v\n", "Page1", "k", nullptr},
        LookupCase {"lower-case header", "[page1]\nk=v\n", "PAGE1", "k", "v"},
        LookupCase {"key in capitals", "[PAGE1]\nERR_08=x\n", "Page1", "Err_08", "x"},
        LookupCase {"only A to Z fold", "[Page1]\nKEY\xc3\x84=x\n", "Page1", "key\xc3\xa4", nullptr},
        LookupCase {"entries before the first header", "k=v\n[Page1]\n", "", "k", "v"},
        LookupCase {"repeated section continues the first", "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n", "A", "z", "3"},
        LookupCase {"first of two equal keys counts", "[A]\nk=first\nK=second\n", "A", "k", "first"},
        LookupCase {"missing section", "[A]\nk=v\n", "B", "k", nullptr},
        LookupCase {
            "byte-order mark before the first header", "\xEF\xBB\xBF[Page1]\nk=v\n", "Page1", "k", "v"},
        LookupCase {"no sections at all", "k=v\nj\n", "Page1", "k", nullptr}),
    [](const ::testing::TestParamInfo<LookupCase> &info) {
        // Test names may hold only letters, digits and underscores and must differ from each
        // other, so "key, = and" becomes "key____and". The cast is needed because isalnum is
        // undefined for negative char values.
        std::string name;
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// The limit counts the whole line in characters: 255 less the two of "k=" leaves 253. Counted in
// bytes, the cut would come after 126 letters and a half. The j line shows that reading goes on
// after a cut line.
TEST(Reader, CutsLinesAt255CharactersWithoutSplittingOne)
{
    // "k=" and 300 two-byte letters: 253 of them remain.
    const QByteArray umlauts = QByteArray("\xc3\xa4").repeated(300);
    const TAsciiIniFile ini = Parsed("[P]\nk=" + umlauts + "\nj=after\n");
    EXPECT_EQ(ini.QueryString("P", "k", {}), QString(253, QChar(0xe4)));
    EXPECT_EQ(ini.QueryString("P", "j", {}), "after");

    const TAsciiIniFile ascii = Parsed("[P]\nk=" + QByteArray(100000, 'x') + "\n");
    EXPECT_EQ(ascii.QueryString("P", "k", {}).size(), 253);
}

TEST(Reader, SurvivesJunkAndKeepsItsBytes)
{
    TempTree tree;
    QByteArray junk;
    // 37 is odd, so 256 steps in a row give every byte value once, line ends, brackets and zeros
    // included, and 4096 steps give each of them 16 times.
    for (int i = 0; i < 4096; ++i)
        junk += char((i * 37 + 11) % 256);
    const QByteArray invalid = "[Page1]\r\n\r\nodd=\xff\xfe\xc3(\x80\r\n\r\n";
    const QString path = tree.file("QZ_VX_EN.NLS", junk + "\n" + invalid);
    TAsciiIniFile ini(path);
    ASSERT_TRUE(ini.isLoaded());
    ini.StoreString("Page1", "added", "");
    // The invalid bytes go back to the file as they came.
    EXPECT_TRUE(ini.toBytes().contains("odd=\xff\xfe\xc3(\x80\r\nadded=\r\n"));
}

TEST(Reader, FindsTheLastOfThousandsOfKeys)
{
    QByteArray file = "[Page1]\n";
    for (int i = 0; i < 20000; ++i)
        file += "key" + QByteArray::number(i) + "=value" + QByteArray::number(i) + "\n";
    const TAsciiIniFile ini = Parsed(file);
    EXPECT_EQ(ini.QueryString("page1", "KEY19999", {}), "value19999");
}

// The blank line counts as the gap before the next section, so new keys go above it, in the order
// in which they were stored.
TEST(Writer, AddsKeysAfterTheLastEntryOfTheirSection)
{
    TAsciiIniFile ini
        = Parsed("# translated by hand\n[Page1]\nErr_08=Error renaming the file.\n\n[Page2]\nx=1\n");
    ini.StoreString("Page1", "Text_57", "");
    ini.StoreString("Page1", "Text_58", "stop");
    EXPECT_EQ(ini.toBytes(),
        "# translated by hand\n"
        "[Page1]\n"
        "Err_08=Error renaming the file.\n"
        "Text_57=\n"
        "Text_58=stop\n"
        "\n"
        "[Page2]\n"
        "x=1\n");
}

// [b] repeats [B] and [] names the empty section again, yet both headers stay where they were. A
// new section is written as header, blank line, entry, blank line.
TEST(Writer, KeepsSectionOrderAndAddsNewSectionsAtTheEnd)
{
    TAsciiIniFile ini = Parsed("top=1\n[B]\nb=2\n[A]\na=3\n[b]\nb2=4\n[]\nlate=5\n");
    ini.StoreString("A", "a", "replaced");
    ini.StoreString("Page3", "k", "v");
    EXPECT_EQ(ini.toBytes(),
        "top=1\n[B]\nb=2\n[A]\na=replaced\n[b]\nb2=4\n[]\nlate=5\n"
        "[Page3]\n\nk=v\n\n");
}

// Entries before the first header belong to the empty section too, but y comes after [A]. Written
// without its [] it would read as a key of A.
TEST(Writer, GivesALaterEmptySectionItsHeaderBack)
{
    TAsciiIniFile ini = Parsed("[A]\nx=1\n[]\ny=2\n");
    const TAsciiIniFile again = Parsed(ini.toBytes());
    EXPECT_EQ(again.QueryString("", "y", Missing), "2");
    EXPECT_EQ(again.QueryString("A", "y", Missing), Missing);
}

TEST(Writer, SavesOnlyWhenChanged)
{
    TempTree tree;
    const QByteArray original = "; a translator's comment\n[Page1]\nk=v\n";
    const QString path = tree.file("QZ_VX_EN.NLS", original);
    TAsciiIniFile ini(path);
    EXPECT_TRUE(ini.Save());
    EXPECT_EQ(ReadAll(path), original);

    // Storing the value it holds changes nothing on the disk.
    ini.StoreString("Page1", "k", "v");
    EXPECT_TRUE(ini.Save());
    EXPECT_EQ(ReadAll(path), original);
    ini.StoreString("Page1", "k", "w");
    EXPECT_TRUE(ini.Save());
    EXPECT_EQ(ReadAll(path), "; a translator's comment\n[Page1]\nk=w\n");
}

TEST(Writer, KeepsThePermissionsOfTheFile)
{
    TempTree tree;
    const QString path = tree.file("QZ_VX_EN.NLS", "[Page1]\n");
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QFile::setPermissions(path, perms);
    TAsciiIniFile ini(path);
    ini.StoreString("Page1", "k", "v");
    ASSERT_TRUE(ini.Save());
    // Owner, group and other bits; the "user" bits only mirror the owner's.
    const int bits = 0xf0ff;
    EXPECT_EQ(int(QFileInfo(path).permissions()) & bits, int(perms) & bits);
}

// The store works in memory and only Save is refused. The file's own attribute has to count, since
// POSIX lets a file be replaced with write permission on its folder alone.
TEST(Writer, LeavesAReadOnlyFileAlone)
{
    TempTree tree;
    const QString path = tree.file("QZ_VX_EN.NLS", "[Page1]\n");
    ASSERT_TRUE(platform::FileSetAttr(path, platform::faReadOnly));
    TAsciiIniFile ini(path);
    ASSERT_TRUE(ini.isLoaded());
    ini.StoreString("Page1", "k", "v");
    EXPECT_FALSE(ini.Save());
    EXPECT_EQ(ReadAll(path), "[Page1]\n");
}

// An object whose file could not be loaded still takes stores in memory; Save then returns false
// and does not throw.
TEST(Writer, FailsQuietlyWhenTheFolderIsGone)
{
    TAsciiIniFile ini(QStringLiteral("/nonexistent-folder-of-the-test/QZ_VX_DE.NLS"));
    EXPECT_FALSE(ini.isLoaded());
    ini.StoreString("Page1", "k", "v");
    EXPECT_FALSE(ini.Save());
}

TEST(Reader, TakesLfCrLfAndLoneCrLineEnds)
{
    const QByteArray lines[] = {"[Page1]", "Err_08=eins", "  Text_57 = zwei ", "[Page2]", "k=drei"};
    for (const char *const lineEnd : {"\n", "\r\n", "\r"}) {
        const QByteArray end(lineEnd);
        QByteArray file;
        for (const QByteArray &line : lines)
            file += line + end;
        TAsciiIniFile ini = Parsed(file);
        EXPECT_EQ(ini.QueryString("Page1", "Err_08", Missing), "eins") << end.toHex().constData();
        EXPECT_EQ(ini.QueryString("Page1", "Text_57", Missing), "zwei") << end.toHex().constData();
        EXPECT_EQ(ini.QueryString("Page2", "k", Missing), "drei") << end.toHex().constData();
        // An added key ends as the lines around it.
        ini.StoreString("Page1", "Text_58", "vier");
        EXPECT_EQ(ini.toBytes(), file.replace("zwei " + end, "zwei " + end + "Text_58=vier" + end));
    }
}

// Every line of the file reads the same after the program's rewrite.
TEST(Writer, NoLineChangesItsMeaning)
{
    // CR ends the lines before [Page3], that one ends in LF, and the last has no end at all, so a
    // key added to Page3 must not run on in the same line as "last=e".
    const QByteArray file = "\xEF\xBB\xBF"
                            "; translator\r"
                            "[Page1]\r"
                            " [Page2]\r"
                            " ;Text=b\r"
                            " #hash = c \r"
                            "%percent=d\r"
                            "Err_08=\r"
                            "Err_08=second\r"
                            "odd=\xff\xfe\r"
                            "[Page3]\n"
                            "last=e";
    TAsciiIniFile ini = Parsed(file);
    ini.StoreString("Page1", "Err_08", "changed");
    // In the first column this key would open a section, and ;k below would be skipped as a
    // comment. The reader takes both as keys only with a blank in front.
    ini.StoreString("Page1", "[Page3]", "x"); // a key that reads like a header
    ini.StoreString("Page3", ";k", "y"); // and one that reads like a comment
    ini.StoreString("Page3", "added", "z");
    const TAsciiIniFile again = Parsed(ini.toBytes());
    struct Case {
        const char *section, *key, *value;
    } cases[] = {
        {"Page1", "[Page2]", ""},
        {"Page1", ";Text", "b"},
        {"Page1", "#hash", "c"},
        {"Page1", "%percent", nullptr},
        {"Page1", "Err_08", "changed"},
        {"Page1", "odd", "\xff\xfe"},
        {"Page1", "[Page3]", "x"},
        {"Page2", "k", nullptr},
        {"Page3", "last", "e"},
        {"Page3", ";k", "y"},
        {"Page3", "added", "z"},
    };
    // Asks the object in memory as well as the one read back, so both must give the same answers.
    // Of the two Err_08 lines the first is changed, and it is also the one found.
    for (const Case &c : cases) {
        const QString expected = c.value ? QString::fromUtf8(c.value) : Missing;
        EXPECT_EQ(again.QueryString(c.section, c.key, Missing), expected) << c.section << " " << c.key;
        EXPECT_EQ(ini.QueryString(c.section, c.key, Missing), expected) << c.section << " " << c.key;
    }
    // The lines it did not change are still there byte for byte.
    const QByteArray back = ini.toBytes();
    EXPECT_TRUE(
        back.startsWith("\xEF\xBB\xBF; translator\r[Page1]\r [Page2]\r ;Text=b\r #hash = c \r%percent=d\r"
                        "Err_08=changed\rErr_08=second\rodd=\xff\xfe\r"))
        << back.constData();
}

// Left as they are, the breaks would end the value, and [Page2] would open a section on the next
// load. Each CR and each LF turns into one blank, so a CR LF pair gives two.
TEST(Writer, ALineBreakInAValueIsWrittenAsABlank)
{
    TAsciiIniFile ini = Parsed("[Page1]\r\nErr_08=x\r\n");
    ini.StoreString("Page1", "Err_08", "one\r\n[Page2]\nErr_09=injected\rend");
    ini.StoreString("Page1", "Text_01", "a\nb");
    EXPECT_EQ(ini.toBytes(), "[Page1]\r\nErr_08=one  [Page2] Err_09=injected end\r\nText_01=a b\r\n");
}

TEST(Writer, AFailedRewriteLeavesTheFileWhole)
{
    TempTree tree;
    const QByteArray original = "[Page1]\nErr_08=eigen\n";
    const QString path = tree.file("QZ_VX_DE.NLS", original);
    TAsciiIniFile ini(path);
    ini.StoreString("Page1", "Text_57", QString(5000, QChar('s')));
    // The new content is over 5000 bytes, so neither 0 nor 100 bytes of room can hold it. Each
    // FailingDisk lasts until its block ends, and the last Save below runs without one.
    for (const qint64 room : {qint64(0), qint64(100)}) {
        FailingDisk full(room);
        EXPECT_FALSE(ini.Save());
    }
    {
        FailingDisk syncFails(-1, true);
        EXPECT_FALSE(ini.Save());
    }
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_EQ(QDir(tree.root()).entryList(QDir::Files | QDir::Hidden), QStringList {"QZ_VX_DE.NLS"});
    // A failed Save keeps the change pending, so the same object can write it once there is room.
    EXPECT_TRUE(ini.isModified());
    EXPECT_TRUE(ini.Save()); // room again
    EXPECT_EQ(ReadAll(path), original + "Text_57=" + QByteArray(5000, 's') + "\n");
}

TEST(Writer, RewritesTheFileBehindASymbolicLink)
{
    TempTree tree;
    const QString real = tree.file("lang/mine.NLS", "[Page1]\n");
    const QString link = tree.path("QZ_VX_EN.NLS");
    // The target is relative to the link's folder. Renaming a new file onto the link's own name
    // would replace the link and leave mine.NLS with its old content.
    ASSERT_EQ(::symlink("lang/mine.NLS", platform::NativeName(link).constData()), 0);
    TAsciiIniFile ini(link);
    ASSERT_TRUE(ini.isLoaded());
    ini.StoreString("Page1", "k", "v");
    ASSERT_TRUE(ini.Save());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(real), "[Page1]\nk=v\n");
}

// Opening a pipe for reading normally waits for a writer, and none comes here, so a plain open
// would hang the test.
TEST(Reader, APipeIsNoLanguageFile)
{
    TempTree tree;
    const QString path = tree.path("QZ_VX_EN.NLS");
    ASSERT_EQ(::mkfifo(platform::NativeName(path).constData(), 0600), 0);
    TAsciiIniFile ini(path); // returns: nothing blocks on the pipe
    EXPECT_FALSE(ini.isLoaded());
}

} // namespace
