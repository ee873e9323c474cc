/*
 * Checks the text report on a file, folder or link, from single line helpers up to the whole
 * result of FileInfoReport. Most tests create an entry in a temporary tree, put shell scripts in
 * place of bldlevel and getfattr, and compare the lines that come back. The scripts can record
 * their arguments, so a test also sees whether and how a program was called. ReportTest holds the
 * environment that makes this work: PATH leads only to the scripts, and the temporary folder
 * variables lead to trees that can be checked for leftovers. Two tests use the real programs and
 * are skipped where these are missing.
 */
#include "fileinfo/FileInfo.h"

#include "fileinfo/Fixtures.h"
#include "platform/Country.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"
#include "platform/PathInfo.h"
#include "platform/Process.h"
#include "search/SearchTexts.h"
#include "support/NativeFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <gtest/gtest.h>

namespace {

// The program's German texts that the report uses.
QString GermanText(int n)
{
    // The numbers are the keys by which the report asks for its texts. A key not listed gives an
    // empty string.
    switch (n) {
    case 1:
        return QStringLiteral("Dateiname");
    case 4:
        return QStringLiteral("Attribute : keine");
    case 12:
        return QStringLiteral("Dateigrösse in Byte    :");
    case 23:
        return QStringLiteral("Attribute :  (Attr=%s)");
    case 28:
        return QStringLiteral("Datum/Zeit Erstellung      : %s  %s");
    case 29:
        return QStringLiteral("Datum/Zeit letzte Änderung : %s  %s");
    case 30:
        return QStringLiteral("Datum/Zeit letzter Zugriff : %s  %s");
    case 33:
        return QStringLiteral("zurück");
    default:
        return QString();
    }
}

QString Group(const QString &digits)
{
    const QString sep = platform::Country().thousandsSeparator;
    QString text;
    for (int i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits still to come are a multiple of three: 5368709120
        // has ten digits, so it is split before the digits at index 1, 4 and 7. The test for i > 0
        // keeps a number of six digits from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += sep;
        text += digits[i];
    }
    return text;
}

// Outside programs replaced by stand-ins in a folder of their own, which is
// the only folder on PATH; TMP points at a temporary folder.
class ReportTest : public ::testing::Test {
protected:
    // TEMP is emptied and TMPDIR gets a tree of its own, so a test can tell from the folder used
    // which variable was followed.
    ReportTest()
        : m_path("PATH", QFile::encodeName(m_tools.root()))
        , m_tmp("TMP", QFile::encodeName(m_temp.root()))
        , m_tempVar("TEMP", "")
        , m_tmpDir("TMPDIR", QFile::encodeName(m_systemTemp.root()))
    {
    }

    // A bldlevel stand-in that records its arguments and prints output.
    void standInBldLevel(const QByteArray &output, int exitCode = 0)
    {
        // Shell built-ins only: PATH holds nothing but the stand-ins.
        StandInProgram(m_tools, "bldlevel",
            "printf '%s\\n' \"$#\" \"$@\" > '" + QFile::encodeName(m_tools.path("args.txt")) + "'\n"
                + "while IFS= read -r line; do printf '%s\\n' \"$line\"; done <<'END'\n" + output
                + "END\nexit " + QByteArray::number(exitCode) + "\n");
    }
    QStringList toolArgs() const
    {
        // The script writes the argument count first and then one argument per line. A missing
        // file means that the tool was never started, and gives an empty list.
        QFile f(m_tools.path("args.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Puts the system's attribute lister and the tool of the build where the
    // program looks for them; false where either is missing here.
    bool useRealListerAndTool()
    {
        const QString lister = QStringLiteral("/usr/bin/getfattr");
        // The tool is expected one folder above the test program.
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../bldlevel");
        if (!QFileInfo(lister).isExecutable() || !QFileInfo(tool).isExecutable())
            return false;
        QFile::link(lister, m_tools.path("getfattr"));
        // The canonical path removes the ".." so that the link leads straight to the program file.
        QFile::link(QFileInfo(tool).canonicalFilePath(), m_tools.path("bldlevel"));
        return true;
    }
    QStringList report(const QString &path, const TextLookup &text = GermanText)
    {
        // A failed report is recorded here but does not stop the test, which goes on with the
        // lines it got.
        bool ok = false;
        const QStringList lines = FileInfoReport(path, text, &ok);
        EXPECT_TRUE(ok);
        return lines;
    }

    // The trees must stay above the guards: members are initialised in the order of declaration,
    // and the guards read the trees' root folders.
    TempTree m_tools;
    TempTree m_temp;
    TempTree m_files;
    TempTree m_systemTemp;
    EnvGuard m_path;
    EnvGuard m_tmp;
    EnvGuard m_tempVar;
    EnvGuard m_tmpDir;
};

void SetTimes(const QString &path, const QDateTime &when)
{
    QFile f(path);
    // The file has to be open for its times to be set. A failure here leaves this function only;
    // the calling test continues.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(when, QFileDevice::FileModificationTime);
    f.setFileTime(when, QFileDevice::FileAccessTime);
}

} // namespace

TEST(Spaces, Counts)
{
    EXPECT_EQ(Spaces(3), "   ");
    EXPECT_EQ(Spaces(0), "");
    // A negative count gives an empty string, so callers may pass the result of a subtraction
    // without checking it.
    EXPECT_EQ(Spaces(-4), "");
}

TEST(InfoLine, AlignsAndTrims)
{
    // Labels are padded to 17 columns: the 8 characters of "Vendor: " get 9 more blanks. Blanks
    // and control characters at both ends of the value are removed.
    EXPECT_EQ(InfoLine("Vendor: ", "  ACME \x01", 32), "Vendor:          ACME");
    EXPECT_EQ(InfoLine("Vendor: ", "ABCDEFGH", 4), "Vendor:          ABCD");
    // A value of blanks alone gives no line at all, not a label with nothing behind it.
    EXPECT_EQ(InfoLine("Build Machine: ", "    ", 12), "");
    EXPECT_EQ(InfoLine("Vendor: ", "M\xC3\xBCller", 32), QString::fromUtf8("Vendor:          Müller"));
    // This label has 19 characters, past the value column, so the value follows it without
    // padding.
    EXPECT_EQ(InfoLine("A label of twenty: ", "x", 5), "A label of twenty: x");
    // The array has no terminating zero, so the length limit alone must stop the reading after
    // four characters.
    const char noZero[4] = {'1', '2', '3', '4'};
    EXPECT_EQ(InfoLine("Country Code: ", noZero, 4), "Country Code:    1234");
}

TEST(InfoLine, ControlCharactersInsideShowAsPictures)
{
    // A control character becomes the picture at U+2400 plus its code, so 0x0D shows as U+240D;
    // 0x7F has its own picture, U+2421. A byte that is no valid UTF-8 becomes U+FFFD. In the last
    // case the controls at the ends are trimmed before this, so they leave no picture.
    const struct {
        const char *field;
        const char *value;
    } cases[] = {
        {"one\r\ntwo", "one\u240D\u240Atwo"},
        {"Nice\tprogram", "Nice\u2409program"},
        {"bell\x07 and \x7f end", "bell\u2407 and \u2421 end"},
        {"caf\xe9 noir", "caf\uFFFD noir"},
        {"bar | bar", "bar | bar"},
        {" \r\n edges\t\x01 ", "edges"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InfoLine("Description: ", c.field, 131),
            QStringLiteral("Description:     ") + QString::fromUtf8(c.value))
            << c.field;
}

TEST(AttributeLines, Tables)
{
    const QString none = GermanText(4), attr = GermanText(23);
    // With no attribute set, the first text is used alone and the table is left out.
    EXPECT_EQ(AttributeLines(0, none, attr), QStringList({"Attribute : keine", ""}));
    // 0x21 is 33: 0x20 marks Archive and 0x01 ReadOnly. The five basic attributes are listed even
    // when unset, while the Must lines are absent.
    EXPECT_EQ(AttributeLines(0x21, none, attr),
        QStringList({"Attribute :  (Attr=33)", "", "X  Archive", "X  ReadOnly", "   SysFile", "   Hidden",
            "   Directory", ""}));
    // 0x3312 is 13074 in decimal. The bits 0x10 and 0x02 give Directory and Hidden, and the four
    // bits above them add the Must lines. The text has no %s to take the number, so the plain
    // "Attr=" form replaces it.
    EXPECT_EQ(AttributeLines(0x3312, none, "Attribute"),
        QStringList({"Attr=13074", "", "   Archive", "   ReadOnly", "   SysFile", "X  Hidden", "X  Directory",
            "X  MustArchive", "X  MustReadOnly", "X  MustHidden", "X  MustDirectory", ""}));
    // Two placeholders are as unusable as none, so the plain form is used again.
    EXPECT_EQ(AttributeLines(0x04, none, "%s and %s").first(), "Attr=4");
}

TEST(BldLevelOutputLines, TitleDroppedLineAndUnknownStop)
{
    // The first output line becomes the title, the second is dropped, and the rest is copied up to
    // a line that starts with "unknown". If nothing is left to copy, the title goes too and a
    // single empty line remains. An indented "unknown" does not end the copying.
    TempTree tree;
    struct Case {
        QByteArray output;
        QStringList lines;
    } cases[] = {
        {"Title\nsecond\nline A\nline B\n", {"Title :", "", "line A", "line B", ""}},
        {"Title\nsecond\n", {""}},
        {"Title\nsecond\nunknown thing\nline\n", {""}},
        {"Title\nsecond\nline A\nunknown rest\nline B\n", {"Title :", "", "line A", ""}},
        {"Title\nsecond\n  unknown indented\n", {"Title :", "", "  unknown indented", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BldLevelOutputLines(tree.file("BLDLEVEL.TXT", c.output)), c.lines) << c.output.constData();
}

TEST(BldLevelOutputLines, EachLineShowsOnItsOwnLine)
{
    // Odd bytes in the tool's output must not break or shift a line of the report. Of the two CRs
    // before the line feed, one belongs to the line end and only the other is shown.
    TempTree tree;
    struct Case {
        QByteArray output;
        QStringList lines;
    } cases[] = {
        {"Build level signature of /x/M\xfc\tname\nsecond\nDescription:     a\x01z\n",
            {"Build level signature of /x/M\uFFFD\u2409name :", "", "Description:     a\u2401z", ""}},
        {"Title\nsecond\nline with CR\r\r\n", {"Title :", "", "line with CR\u240D", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BldLevelOutputLines(tree.file("BLDLEVEL.TXT", c.output)), c.lines) << c.output.constData();
}

TEST_F(ReportTest, RunBldLevelPassesThePathAsOneArgument)
{
    standInBldLevel("T\nx\n", 0);
    // The name holds quotes, a command substitution, a pipe and redirections. If a shell saw it,
    // the recorded argument would differ from the path.
    const QString path = m_files.file("with blank; $(echo x) 'q' \"d\" `x` & | > <.exe", "data");
    ProgramOutput output;
    EXPECT_EQ(RunBldLevel(path, output), 0);
    EXPECT_EQ(toolArgs(), QStringList({"1", path}));
    EXPECT_TRUE(output.fileName().endsWith("/BLDLEVEL.TXT"));
    // The output lies in a private folder inside TMP: this is that folder, and its absolutePath is
    // the parent it was made in.
    const QFileInfo folder(QFileInfo(output.fileName()).path());
    EXPECT_EQ(folder.absolutePath(), QDir(m_temp.root()).absolutePath());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Neither group nor others may have any right on the private folder.
    EXPECT_EQ(folder.permissions() & others, QFile::Permissions());
}

TEST_F(ReportTest, RunBldLevelOutputGoesWithItsObject)
{
    standInBldLevel("T\nx\n", 3);
    QString file;
    {
        // The inner block ends the life of the output object, which owns the file and its folder.
        // The exit code 3 comes back unchanged and does not stop the output from being kept until
        // then.
        ProgramOutput output;
        EXPECT_EQ(RunBldLevel(m_files.file("a.exe"), output), 3);
        file = output.fileName();
        EXPECT_TRUE(QFile::exists(file));
    }
    EXPECT_FALSE(QFile::exists(file));
    // An empty TMP shows that the private folder was removed along with the file.
    EXPECT_TRUE(QDir(m_temp.root()).isEmpty());
}

TEST_F(ReportTest, RunBldLevelNeedsTheTool)
{
    // No script was put on PATH, so the program cannot be started; -1 stands apart from the exit
    // codes a program returns.
    ProgramOutput output;
    EXPECT_EQ(RunBldLevel(m_files.file("a.exe"), output), -1);
}

TEST_F(ReportTest, TemporaryFolderFromTmpTempOrTheSystem)
{
    standInBldLevel("T\nx\n", 0);
    const QString path = m_files.file("a.exe");
    // Returns the parent of the private folder as text, since the folder itself is gone once the
    // output object ends.
    const auto folderOfRun = [&] {
        ProgramOutput output;
        EXPECT_EQ(RunBldLevel(path, output), 0);
        return QFileInfo(QFileInfo(output.fileName()).path()).absolutePath();
    };
    EXPECT_EQ(folderOfRun(), QDir(m_temp.root()).absolutePath());
    // An empty variable counts as unset, so from here on TMP no longer hides TEMP.
    EnvGuard noTmp("TMP", "");
    TempTree other;
    {
        // This guard ends with its block and sets TEMP back to empty, which leaves only the
        // system's folder for the last check.
        EnvGuard temp("TEMP", QFile::encodeName(other.root()));
        EXPECT_EQ(folderOfRun(), QDir(other.root()).absolutePath());
    }
    EXPECT_EQ(folderOfRun(), QDir(m_systemTemp.root()).absolutePath());
}

TEST_F(ReportTest, TemporaryFolderWhoseNameIsNotUtf8)
{
    standInBldLevel("T\nx\n", 0);
    StandInProgram(m_tools, "getfattr", "echo line\n");
    const QString path = m_files.file("a.exe");
    // The bytes 0xFF and 0xFE never occur in UTF-8, so a plain conversion to text and back would
    // lose the name. The folder is therefore made and listed by its raw bytes, and compared
    // through NameText.
    const QByteArray odd = QFile::encodeName(m_temp.root()) + "tmp\xff\xfe";
    ASSERT_EQ(::mkdir(odd.constData(), 0700), 0);
    const QString oddName = platform::NameText(odd);
    struct Case {
        const char *variable;
    };
    const Case cases[] = {{"TMP"}, {"TEMP"}, {"TMPDIR"}};
    // TMP is tried first and TEMP next; both must be empty for the later cases to reach their
    // variable. The guard in the loop sets one of them for one round only.
    EnvGuard noTmp("TMP", "");
    for (const Case &c : cases) {
        EnvGuard var(c.variable, odd);
        EXPECT_EQ(TempDirFromEnvironment(), oddName) << c.variable;
        {
            ProgramOutput output;
            EXPECT_EQ(RunBldLevel(path, output), 0) << c.variable;
            EXPECT_TRUE(output.fileName().startsWith(oddName + "/qz_vx-")) << c.variable;
            EXPECT_EQ(OutputFileLines(output.fileName()), QStringList({"T", "x"})) << c.variable;
        }
        // Index 4 is the first listed line: an empty line, the heading, its rule and another empty
        // line come before it.
        EXPECT_EQ(ExtendedAttributeLines(path).value(4), "line") << c.variable;
        DIR *dir = ::opendir(odd.constData());
        ASSERT_NE(dir, nullptr);
        // readdir also returns "." and "..", so a count of 2 means an empty folder.
        int entries = 0;
        while (::readdir(dir))
            ++entries;
        ::closedir(dir);
        EXPECT_EQ(entries, 2) << c.variable << ": the private folders are gone";
    }
}

TEST_F(ReportTest, FolderReport)
{
    standInBldLevel("Tool title\nsecond\nTool line\n");
    const QString folder = m_files.dir("some folder");
    const QStringList lines = report(folder);

    // The name and an empty line open the report; a folder has no archive or picture lines after
    // them.
    EXPECT_EQ(lines.mid(0, 2), QStringList({"Dateiname : " + folder, ""}));
    EXPECT_TRUE(lines.indexOf(QRegularExpression("Datum/Zeit letzte Änderung : .+  ..:..:..")) > 0);
    EXPECT_FALSE(lines.join('\n').contains("Zip need"));
    EXPECT_EQ(toolArgs(), QStringList({"1", folder}));

    // size, the empty build-level block, the tool's section, the attributes
    const int size = int(lines.indexOf(QRegularExpression("Dateigrösse in Byte    : .+")));
    // indexOf gives -1 for a missing line, so this stops the test before the comparison would
    // start at the wrong place.
    ASSERT_GT(size, 2);
    EXPECT_EQ(lines.mid(size + 1),
        QStringList({"", "", "Tool title :", "", "Tool line", "", "Attribute :  (Attr=16)", "", "   Archive",
            "   ReadOnly", "   SysFile", "   Hidden", "X  Directory", ""}));
}

TEST_F(ReportTest, PlainFileWithSignatureAndWordZero)
{
    // The third line starts with "unknown", so the tool's section shrinks to one empty line and
    // the lines of the file's own signature stand alone.
    standInBldLevel("T\nx\nunknown signature\n");
    const QString path = m_files.file("prog.exe", "MZ....@#ACME:1.0#@Nice program\0");
    // A time in local time, as the report shows it.
    const QDateTime when(QDate(2010, 1, 2), QTime(3, 4, 5));
    SetTimes(path, when);
    const QStringList lines = report(path);
    // the date as in the result rows
    const QString date = search::DateText(
        platform::DateTimeFromUnixTime(when.toSecsSinceEpoch()), search::NationalFormats::system());
    EXPECT_TRUE(lines.contains("Datum/Zeit letzte Änderung : " + date + "  03:04:05"));
    EXPECT_TRUE(lines.contains("Datum/Zeit letzter Zugriff : " + date + "  03:04:05"));
    // The 30 bytes end with "program": the literal is passed as a C string, so its trailing \0 is
    // not written.
    const int size = int(lines.indexOf("Dateigrösse in Byte    : 30"));
    ASSERT_GT(size, 0);
    EXPECT_EQ(lines.mid(size + 1),
        QStringList(
            {"", "Signature:       @#ACME:1.0#@Nice program", "Vendor:          ACME", "Revision:        1.0",
                "File Version:    1.0", "Description:     Nice program", "", "", "Attribute : keine", ""}));
}

TEST_F(ReportTest, SignatureAndDescriptionHoldingControlsStayOnTheirLines)
{
    standInBldLevel("T\nx\n", 1);
    // The signature line runs to the zero byte and shows control characters as pictures. The
    // description of the same text can be shorter: it ends at CR LF and at the byte 0xFC, but a
    // lone line feed or a tab does not end it.
    const struct {
        // The explicit lengths count the terminating zero, which a plain literal would lose: "Nice
        // program", CR, LF, "next line" and the zero make 24.
        QByteArray text; // what follows "#@" in the file
        QString signature;
        QString description;
    } cases[] = {
        {QByteArray("Nice program\r\nnext line\0", 24), "Nice program\u240D\u240Anext line", "Nice program"},
        {QByteArray("Tab\there\x01stop\0", 14), "Tab\u2409here\u2401stop", "Tab\u2409here\u2401stop"},
        {QByteArray("Lone\nbreak\0", 11), "Lone\u240Abreak", "Lone\u240Abreak"},
        {QByteArray("M\xfcller\0", 7), "M\uFFFDller", "M"},
    };
    for (const auto &c : cases) {
        const QString path = m_files.file("prog.exe", "MZ..@#ACME:1.0#@" + c.text);
        const QStringList lines = report(path);
        SCOPED_TRACE(c.text.constData());
        EXPECT_TRUE(lines.contains("Signature:       @#ACME:1.0#@" + c.signature))
            << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains("Description:     " + c.description)) << lines.join('\n').toStdString();
    }
}

TEST_F(ReportTest, DocGetsOnlyTheToolOutput)
{
    standInBldLevel("Tool\nx\nVendor line\n");
    // The suffix is compared without regard to case. The file holds a full signature, so the
    // missing vendor line shows that the report did not read it, though it still ran the tool.
    const QString path = m_files.file("letter.Doc", "@#ACME:1.0#@Letter");
    const QStringList lines = report(path);
    EXPECT_FALSE(lines.contains("Vendor:          ACME"));
    EXPECT_TRUE(lines.contains("Vendor line"));
    EXPECT_EQ(toolArgs(), QStringList({"1", path}));
}

TEST_F(ReportTest, ZipInLowerCaseGetsZipLinesAndNoBuildLevel)
{
    standInBldLevel("Tool\nx\nline\n");
    QByteArray zip("PK\x03\x04", 4);
    // These bytes start a central directory entry. The version made by is 0x14 with host 6: 20
    // reads as 2.0, and 6 is OS/2. The version needed is again 0x14, so 2.0.
    zip += QByteArray(30, 'x') + QByteArray("PK\x01\x02\x14\x06\x14\x00", 8) + QByteArray(60, '\0');
    // A signature is appended on purpose, to show that an archive is not searched for one.
    const QStringList lines = report(m_files.file("archive.zip", zip + "@#ACME:1.0#@x"));
    EXPECT_EQ(lines.mid(2, 3),
        QStringList({"Zip need Version        : 2.0", "Zip made by             : OS/2", ""}));
    EXPECT_FALSE(lines.join('\n').contains("Vendor"));
    // No recorded arguments means that the tool was not started at all.
    EXPECT_TRUE(toolArgs().isEmpty());

    // Without a directory entry the version line stays, with nothing after the colon, and the
    // "made by" line is left out.
    const QStringList noArchive = report(m_files.file("fake.ZIP", "just text"));
    EXPECT_EQ(noArchive.mid(2, 2), QStringList({"Zip need Version        : ", ""}));
}

TEST_F(ReportTest, GifLines)
{
    standInBldLevel("Tool\nx\nline\n");
    // The size is 0x0140 by 0x00C8, that is 320 by 200. 0xF0 announces a global table with
    // resolution 7, hence 256 colours, and size field 0, hence two entries; the background is
    // entry 1.
    QByteArray gif = QByteArray("GIF89a") + Bytes({0x40, 0x01, 0xC8, 0x00, 0xF0, 0x01, 0x00});
    gif += Bytes({0, 0, 0, 0x10, 0x20, 0x30});
    gif += Bytes({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});
    const QStringList lines = report(m_files.file("pic.gif", gif));
    EXPECT_EQ(lines.mid(2, 7),
        QStringList({"Version                : GIF89a", "Width                  : 320",
            "Height                 : 200", "Colors                 : 256", "Background Color Index : 1",
            "Transparent            : yes", ""}));
    EXPECT_TRUE(toolArgs().isEmpty());

    QByteArray old = gif;
    // An 87a picture gets no "Transparent" line, so index 7 already holds the closing empty line.
    old.replace(3, 3, "87a");
    old[10] = char(0x00); // no global table
    EXPECT_EQ(report(m_files.file("old.GIF", old)).mid(2, 5),
        QStringList({"Version                : GIF87a", "Width                  : 320",
            "Height                 : 200", "Colors                 : 2", "Background Color Index : 0"}));
    EXPECT_EQ(report(m_files.file("old.GIF", old)).at(7), "");

    // Only the packed byte is cleared, which takes away the global table and turns the answer from
    // yes to no.
    QByteArray noTable = gif;
    noTable[10] = char(0x00);
    EXPECT_EQ(report(m_files.file("plain.gif", noTable)).at(7), "Transparent            : no");

    // Four bytes are too few for a signature and version, so the dates follow the name directly.
    EXPECT_TRUE(report(m_files.file("tiny.gif", "GIF8")).at(2).startsWith("Datum/Zeit"));
}

TEST_F(ReportTest, TranslatedTexts)
{
    standInBldLevel("Tool\nx\n", 1);
    const QString path = m_files.file("a.txt", "abcd");
    const QDateTime when(QDate(2004, 2, 29), QTime(23, 59, 58));
    SetTimes(path, when);
    // These texts lack the placeholders the report fills. It then shows them unchanged, "%s"
    // included, and puts the date and time straight behind them; the size is added after a blank.
    const auto text = [](int n) {
        if (n == 28)
            return QStringLiteral("Created %s:");
        if (n == 29)
            return QStringLiteral("Modified %s:");
        if (n == 30)
            return QStringLiteral("Read:");
        if (n == 12)
            return QStringLiteral("Size in %:");
        return GermanText(n);
    };
    const QStringList lines = report(path, text);
    const platform::DateTime stamp = platform::DateTimeFromUnixTime(when.toSecsSinceEpoch());
    const QString date = search::DateText(stamp, search::NationalFormats::system());
    EXPECT_TRUE(lines.contains("Modified %s:" + date + "  23:59:58"));
    EXPECT_TRUE(lines.contains("Read:" + date + "  23:59:58"));
    EXPECT_TRUE(lines.contains("Size in %: 4"));
    // Not every file system reports the creation time.
    platform::DateTime created = 0, lastAccess = 0, lastWrite = 0;
    std::uint64_t size = 0;
    // The creation time stays 0 where the file system has none, and the line must then be missing
    // as well.
    ASSERT_TRUE(platform::GetFileTimes(path, created, lastAccess, lastWrite, size));
    EXPECT_EQ(lines.indexOf(QRegularExpression(R"(^Created %s:.{10}  \d\d:\d\d:\d\d$)")) >= 0, created > 0);
}

TEST_F(ReportTest, SymbolicLinkAnswersForItself)
{
    standInBldLevel("Tool\nx\n", 1);
    const QString target = m_files.file("target.txt", QByteArray(5000, 'x'));
    const QString link = m_files.path("link.txt");
    ASSERT_TRUE(QFile::link(target, link));
    // The size of a link is the length in bytes of the path it stores, not the 5000 bytes of its
    // target.
    EXPECT_TRUE(report(link).contains(
        "Dateigrösse in Byte    : " + QString::number(QFile::encodeName(target).size())));

    // A link to nothing still exists as an entry, so it gets a report instead of the failure a
    // missing path gives.
    const QString dangling = m_files.path("dangling.txt");
    ASSERT_TRUE(QFile::link(m_files.path("gone.txt"), dangling));
    EXPECT_EQ(report(dangling).first(), "Dateiname : " + dangling);
}

TEST_F(ReportTest, LargeSizesShownWhole)
{
    standInBldLevel("Tool\nx\n", 1);
    // The first size is too large for a signed 32-bit number and the second, 5 GiB, for an
    // unsigned one.
    for (qint64 size : {Q_INT64_C(3000000000), Q_INT64_C(5368709120)}) {
        // A .doc file is not searched for a signature, so the report has no need to read
        // gigabytes.
        const QString path = m_files.file("big.doc");
        QFile f(path);
        ASSERT_TRUE(f.resize(size));
        EXPECT_TRUE(report(path).contains("Dateigrösse in Byte    : " + Group(QString::number(size))))
            << size;
        // The name is used again in the next round, so the big file goes first.
        QFile::remove(path);
    }
}

// The error that ends a report names the entry on its one line.
TEST_F(ReportTest, UnreadableHeaderNamesTheEntryOnItsLine)
{
    const QByteArray names[] = {"two\nlines.zip", "t\tab M\xfc.gif", "a|b.ZIP"};
    for (const QByteArray &name : names) {
        SCOPED_TRACE(name.toPercentEncoding().constData());
        const QByteArray native = platform::NativeName(m_files.root()) + name;
        // The entry is a folder with the suffix of an archive or picture. It exists, so the report
        // begins, but its header cannot be opened.
        ASSERT_TRUE(nativefiles::MakeDir(native));
        const QString path = platform::NameText(native);
        try {
            report(path);
            // Reached only if no exception was raised, which must count as a failure.
            ADD_FAILURE() << "the report went on";
        } catch (const EFileStreamError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                QStringLiteral("Datei kann nicht geöffnet werden: ") + platform::LineName(path));
        }
    }
}

TEST_F(ReportTest, MissingPathGivesNoReport)
{
    // Starts as true, so the final check proves that the call itself set it to false.
    bool ok = true;
    EXPECT_TRUE(FileInfoReport(m_files.path("gone.txt"), GermanText, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST_F(ReportTest, ExtendedAttributesThroughTheLister)
{
    // The record is kept with the tools, not in TMP, so that the last check can expect TMP to be
    // empty.
    const QString record = m_tools.path("ea-args.txt");
    StandInProgram(m_tools, "getfattr",
        "printf '%s\\n' \"$#\" \"$@\" > '" + QFile::encodeName(record)
            + "'\nprintf '# file: x\\nuser.a=\"1\"\\n'\n");
    const QString path = m_files.file("odd name $x;.txt", "x");
    EXPECT_EQ(ExtendedAttributeLines(path),
        QStringList({"", "extended attributes :", "---------------------", "", "# file: x", "user.a=\"1\""}));
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first entry is the number of arguments. The path comes after "--", so a name that starts
    // with a dash is not taken for an option, and "--no-dereference" makes a link answer for
    // itself.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts),
        QStringList({"7", "-d", "-m", "-", "--absolute-names", "--no-dereference", "--", path}));
    EXPECT_TRUE(QDir(m_temp.root()).isEmpty());
}

TEST_F(ReportTest, ExtendedAttributeLinesNameTheEntryOnItsLine)
{
    // On a "# file:" line the octal digits are turned back into characters first, then control
    // characters become pictures: \012 is 10, a line feed, and shows as U+240A, while \134 is the
    // backslash itself. An escape with fewer than three digits is left as it stands.
    const struct {
        QByteArray listed; // a line of the lister's output
        QString shown;
    } cases[] = {
        // The lister writes a name's LF, CR and backslash as three octal digits.
        {"# file: /x/two\\012lines", "# file: /x/two\u240Alines"},
        {"# file: /x/back\\134slash\\015", "# file: /x/back\\slash\u240D"},
        {"# file: /x/t\tab M\xfc|q", "# file: /x/t\u2409ab M\uFFFD|q"},
        {"# file: /x/cut\\01", "# file: /x/cut\\01"},
        // Only the name is unquoted; an attribute line is shown as listed.
        {"user.a=\"1\\012\t2\"", "user.a=\"1\\012\u24092\""},
        {"user.n\xfe=\"v\"", "user.n\uFFFD=\"v\""},
    };
    const QString path = m_files.file("a.txt", "x");
    for (const auto &c : cases) {
        // The quoted 'END' and read -r keep the shell from changing backslashes, so the lister's
        // line arrives exactly as written in the table.
        StandInProgram(m_tools, "getfattr",
            "while IFS= read -r line; do printf '%s\\n' \"$line\"; done <<'END'\n" + c.listed + "\nEND\n");
        EXPECT_EQ(ExtendedAttributeLines(path).value(4), c.shown) << c.listed.constData();
    }
}

TEST_F(ReportTest, ExtendedAttributesExitCodes)
{
    const QString path = m_files.file("a.txt", "x");
    // Exit codes 0 and 1 keep the output; a higher one discards it, even though a line was
    // printed.
    for (int rc : {0, 1, 2, 255}) {
        StandInProgram(m_tools, "getfattr", "echo line\nexit " + QByteArray::number(rc) + "\n");
        EXPECT_EQ(ExtendedAttributeLines(path).isEmpty(), rc > 1) << rc;
    }
    // An empty path, a missing entry and a missing lister all give an empty list, so the caller
    // needs no separate error check.
    EXPECT_TRUE(ExtendedAttributeLines(QString()).isEmpty());
    EXPECT_TRUE(ExtendedAttributeLines(m_files.path("gone")).isEmpty());
    QFile::remove(m_tools.path("getfattr"));
    EXPECT_TRUE(ExtendedAttributeLines(path).isEmpty());
}

TEST_F(ReportTest, ExtendedAttributesWithoutTmpUseTheSystemFolder)
{
    StandInProgram(m_tools, "getfattr", "echo line\n");
    EnvGuard noTmp("TMP", "");
    EXPECT_EQ(ExtendedAttributeLines(m_files.file("a.txt")).value(4), "line");
    // The fallback folder must be left as clean as TMP would be.
    EXPECT_TRUE(QDir(m_systemTemp.root()).isEmpty());
}

TEST_F(ReportTest, RealListerAndTool)
{
    if (!useRealListerAndTool())
        GTEST_SKIP() << "getfattr or the bldlevel tool is not built here";

    const QString path = m_files.file("lib.dll", "@#Real Vendor:4.5#@Real text");
    // Here two sources describe the same file: the vendor line comes from the report's own reader
    // and the title line from the real tool's output.
    const QStringList lines = report(path);
    EXPECT_TRUE(lines.contains("Vendor:          Real Vendor"));
    EXPECT_TRUE(lines.contains("Build level signature of " + path + " :"));

    // Some file systems refuse user attributes; the rest of the test is then skipped, after the
    // checks on the tool have run.
    if (::setxattr(QFile::encodeName(path).constData(), "user.qztest", "hello", 5, 0) != 0)
        GTEST_SKIP() << "the temporary file system keeps no user attributes";
    const QStringList listing = ExtendedAttributeLines(path);
    EXPECT_TRUE(listing.contains("user.qztest=\"hello\""));
    EXPECT_TRUE(listing.contains("# file: " + path));
}

// The lines the tool and the lister add name a hostile entry as the report's
// first line does, each on its one line.
TEST_F(ReportTest, RealListerAndToolNameHostileEntriesOnTheirLines)
{
    if (!useRealListerAndTool())
        GTEST_SKIP() << "getfattr or the bldlevel tool is not built here";

    // Each name can upset a line in its own way: a line feed, a tab, a byte that is no UTF-8, bars
    // with blanks, and a backslash with a CR, which the lister writes as octal digits.
    const QByteArray names[]
        = {"two\nlines.dll", "t\tab.dll", "M\xfc.dll", "a|b| | .dll", "back\\slash\r.dll"};
    for (const QByteArray &name : names) {
        SCOPED_TRACE(name.toPercentEncoding().constData());
        const QByteArray native = platform::NativeName(m_files.root()) + name;
        ASSERT_TRUE(nativefiles::Write(native, "@#Hostile Vendor:1.0#@text"));
        const QString path = platform::NameText(native);
        // The one form in which the report, the tool and the lister must all show the name.
        const QString shown = platform::LineName(path);
        const QStringList lines = report(path);
        EXPECT_EQ(lines.value(0), "Dateiname : " + shown);
        EXPECT_TRUE(lines.contains("Build level signature of " + shown + " :"))
            << lines.join('\n').toStdString();
        if (::setxattr(native.constData(), "user.qztest", "hello", 5, 0) != 0)
            GTEST_SKIP() << "the temporary file system keeps no user attributes";
        const QStringList listing = ExtendedAttributeLines(path);
        EXPECT_TRUE(listing.contains("# file: " + shown)) << listing.join('\n').toStdString();
        // LineName must change nothing in a finished line; if it did, a raw control character
        // would have slipped through.
        for (const QString &line : lines + listing)
            EXPECT_EQ(line, platform::LineName(line));
    }
}

TEST_F(ReportTest, OutsideProgramsPastTheirLimitAreEndedAndAddNothing)
{
    // The limit applies to the whole process, so it is set back at the end. The checks in between
    // do not leave the test when they fail, so that line is still reached.
    platform::setWaitLimitMs(300);
    // The script prints a complete result before it hangs, so its absence from the report is due
    // to the limit alone. exec puts sleep in place of the shell, so ending the process ends the
    // sleep too; the full path is needed because PATH has only the scripts.
    StandInProgram(m_tools, "bldlevel", "echo Tool\necho x\necho line\nexec /bin/sleep 60\n");
    StandInProgram(m_tools, "getfattr", "echo '# file: x'\nexec /bin/sleep 60\n");
    const QString path = m_files.file("slow.dll", "@#Own Vendor:1.0#@text");
    ProgramOutput output;
    EXPECT_EQ(RunBldLevel(path, output), platform::RunCrashed);
    const QStringList lines = report(path);
    // The file's own signature is read without the tool, so it survives the tool's failure.
    EXPECT_TRUE(lines.contains("Vendor:          Own Vendor"));
    EXPECT_FALSE(lines.contains("Tool :"));
    EXPECT_TRUE(ExtendedAttributeLines(path).isEmpty());
    platform::setWaitLimitMs(0);
}
