/*
 * Tests how a language file is chosen for a code, how texts are looked up in it and completed on
 * closing, and how %s placeholders and the message tables behave. Lookups share one open file for
 * the whole process, visible as LangIni: OpenLanguageFile sets it, LangText reads it and adds keys
 * it had to answer from the default, and CloseLanguageFile writes those additions and resets
 * LangIni to null. Tests that look texts up therefore use a fixture that closes the file
 * afterwards, and they compare file contents only after a close. The choice of file needs no open
 * file and runs from a table of cases on real folders.
 */
#include "lang/Language.h"
#include "platform/Names.h"
#include "support/FailingDisk.h"
#include "support/NativeFiles.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The marker for a failed open differs from every expected content, so a missing file cannot pass
// for an empty one.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// GoogleTest accepts only letters, digits and underscores in the name of a parameterised case.
// "de_CH is German" becomes "de_CH_is_German". Two cases whose names differ only in punctuation
// would end up with the same name, which GoogleTest rejects.
std::string TestName(const char *text)
{
    std::string name;
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    for (const char *p = text; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// --- choosing the file ---

struct ChoiceCase {
    // Becomes part of the test's name through TestName, so it has to be unique among the cases.
    const char *name;
    // An entry may contain a slash; the test then makes the subfolder before it writes the file.
    std::vector<const char *> files; // present in the program's folder
    // The language code, read as UTF-8.
    const char *code;
    const char *expected; // file name, "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChoiceCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.name;
}

class FileChoice : public ::testing::TestWithParam<ChoiceCase> { };

// Removes a folder and everything in it by the bytes of its names.
void RemoveNativeTree(const QByteArray &path)
{
    // A folder that cannot be opened goes straight to rmdir, and the results of unlink and rmdir
    // are ignored: the clean-up does what it can and fails no test.
    if (DIR *d = ::opendir(path.constData())) {
        while (const dirent *e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            // Without this check the recursion would enter the folder itself again and climb into
            // its parent.
            if (name == "." || name == "..")
                continue;
            const QByteArray entry = path + '/' + name;
            struct stat st;
            // lstat does not follow links, so a link to a folder is unlinked itself and the folder
            // it points to keeps its content.
            if (::lstat(entry.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                RemoveNativeTree(entry);
            else
                ::unlink(entry.constData());
        }
        ::closedir(d);
    }
    ::rmdir(path.constData());
}

// Each case in a plain folder and in one whose name is not UTF-8 and holds a
// line break: the file is found there by the same rules, its path keeping
// the folder's bytes.
TEST_P(FileChoice, PicksTheFileForTheCode)
{
    const ChoiceCase &c = GetParam();
    TempTree tree;
    // The literal is split after \xfc because the f that follows is a hex digit and would be taken
    // into the escape. The name is appended without a separator, so the root has to end in a
    // slash.
    const QByteArray odd = platform::NativeName(tree.root())
        + "Pr\xfc"
          "fung\nx/";
    // The odd folder goes from bytes to QString here and back to bytes in the loop. A lone 0xfc is
    // not valid UTF-8, so the pair of conversions has to carry such a byte through unchanged.
    for (const QString &folder : {tree.root(), platform::NameText(odd)}) {
        const QByteArray native = platform::NativeName(folder);
        // The root is there on the first pass; the odd folder is made on the second.
        ASSERT_TRUE(nativefiles::Exists(native) || nativefiles::MakeDir(native));
        for (const char *file : c.files) {
            const QByteArray path = native + file;
            const qsizetype slash = path.lastIndexOf('/');
            // native ends in a slash at size() - 1, so a later slash belongs to the entry. With
            // native "/t/" and the entry "QZ_VX_x/keep" the last slash is at 10, beyond 2, and
            // "/t/QZ_VX_x" is made. The case with "x/../other/f" depends on that folder: without
            // it the path QZ_VX_x/../other/f.NLS would lead nowhere, and the case would pass even
            // if the code were used as a path.
            if (slash > native.size() - 1)
                nativefiles::MakeDir(path.left(slash));
            ASSERT_TRUE(nativefiles::Write(path, "[Page1]\n")) << file;
        }
        // No file means an empty string, not the bare folder. Otherwise the result has to begin
        // with the folder exactly as it was passed in.
        const QString expected = *c.expected ? folder + QString::fromUtf8(c.expected) : QString();
        EXPECT_EQ(LanguageFileName(QString::fromUtf8(c.code), folder), expected) << native.constData();
    }
    // The closing slash is cut off because RemoveNativeTree puts its own between folder and entry.
    RemoveNativeTree(odd.chopped(1));
}

// The expected names show the order of the search: the code's own file, then EN, then DE, then
// none. pt_BR with EN and DE gives EN, FR with DE alone gives DE, and FR with only XX gives an
// empty result. For a locale the part before the underscore counts, so sv_SE does not take the SE
// file. In "the exact spelling first" the code de stands for DE, so QZ_VX_DE.NLS wins over
// QZ_VX_de.NLS although the latter matches the code as typed.
INSTANTIATE_TEST_SUITE_P(Language, FileChoice,
    ::testing::Values(
        ChoiceCase {"empty code is German", {"QZ_VX_DE.NLS", "QZ_VX_EN.NLS"}, "", "QZ_VX_DE.NLS"},
        ChoiceCase {"de_CH is German", {"QZ_VX_DE.NLS", "QZ_VX_EN.NLS"}, "de_CH", "QZ_VX_DE.NLS"},
        ChoiceCase {"ENGLISH is English", {"QZ_VX_DE.NLS", "QZ_VX_EN.NLS"}, "ENGLISH", "QZ_VX_EN.NLS"},
        ChoiceCase {"locale with encoding", {"QZ_VX_DE.NLS", "QZ_VX_FR.NLS"}, "fr_FR.UTF-8", "QZ_VX_FR.NLS"},
        ChoiceCase {"sv_SE is none of the nine", {"QZ_VX_SE.NLS", "QZ_VX_EN.NLS"}, "sv_SE", "QZ_VX_EN.NLS"},
        ChoiceCase {"sv_SE with its own file", {"QZ_VX_sv.NLS", "QZ_VX_EN.NLS"}, "sv_SE", "QZ_VX_sv.NLS"},
        ChoiceCase {"pt_BR with the pt file", {"QZ_VX_pt.NLS", "QZ_VX_EN.NLS"}, "pt_BR", "QZ_VX_pt.NLS"},
        ChoiceCase {"pt_BR without it", {"QZ_VX_EN.NLS", "QZ_VX_DE.NLS"}, "pt_BR", "QZ_VX_EN.NLS"},
        ChoiceCase {"code without underscore keeps its case", {"QZ_VX_Pt.NLS"}, "Pt", "QZ_VX_Pt.NLS"},
        ChoiceCase {"FR with only German", {"QZ_VX_DE.NLS"}, "FR", "QZ_VX_DE.NLS"},
        ChoiceCase {"AUTO in capitals is a code", {"QZ_VX_DE.NLS"}, "AUTO", "QZ_VX_DE.NLS"},
        ChoiceCase {"no file at all", {}, "DE", ""},
        ChoiceCase {"only an unrelated file", {"QZ_VX_XX.NLS"}, "FR", ""},
        ChoiceCase {"a code cannot leave the folder", {"QZ_VX_x/keep", "other/f.NLS", "QZ_VX_DE.NLS"},
            "x/../other/f", "QZ_VX_DE.NLS"},
        // The language list offers names whatever their case; each must load.
        ChoiceCase {"a listed lower-case file", {"qz_vx_pt.nls", "QZ_VX_EN.NLS"}, "pt", "qz_vx_pt.nls"},
        ChoiceCase {"a lower-case fall-back", {"qz_vx_de.nls"}, "FR", "qz_vx_de.nls"},
        ChoiceCase {"the exact spelling first", {"QZ_VX_de.NLS", "QZ_VX_DE.NLS"}, "de", "QZ_VX_DE.NLS"},
        ChoiceCase {"a wildcard is no pattern", {"QZ_VX_FR.NLS"}, "*", ""}),
    [](const ::testing::TestParamInfo<ChoiceCase> &info) { return TestName(info.param.name); });

// --- looking texts up ---

class LangTextTest : public ::testing::Test {
protected:
    // LangIni outlives the test, so a file left open would answer the lookups of the next one.
    // TearDown runs before m_tree is destroyed, so the close can still write to the file.
    void TearDown() override { CloseLanguageFile(); }
    // Creates the file and makes it the current one. The path is returned so that a test can
    // compare the content after closing.
    QString open(const char *name, const QByteArray &bytes)
    {
        const QString path = m_tree.file(QString::fromUtf8(name), bytes);
        OpenLanguageFile(path);
        return path;
    }
    TempTree m_tree;
};

TEST_F(LangTextTest, WithoutAFileEveryTextIsItsDefault)
{
    // Makes the test independent of what ran before it, and shows that closing with no file open
    // is allowed.
    CloseLanguageFile();
    EXPECT_EQ(LangText("Page1", "Text_57", "suchen"), "suchen");
    EXPECT_EQ(LangIni, nullptr);
}

// The defaults are German, so a German file gets a missing key together with its default. The
// first lookup of Text_57 adds "suchen"; the second finds that entry and ignores its own default
// "anders".
TEST_F(LangTextTest, GermanFileReceivesTheDefault)
{
    const QString path = open("QZ_VX_DE.NLS", "[Page1]\nErr_08=eigen\n");
    EXPECT_EQ(LangText("Page1", "Err_08", "Fehler"), "eigen");
    EXPECT_EQ(LangText("Page1", "Text_57", "suchen"), "suchen");
    EXPECT_EQ(LangText("Page1", "Text_57", "anders"), "suchen"); // found now
    CloseLanguageFile();
    // The added line ends in \n like the lines already there. A file that starts out empty gets
    // \r\n, as NewSectionGoesToTheEnd shows.
    EXPECT_EQ(ReadAll(path), "[Page1]\nErr_08=eigen\nText_57=suchen\n");
}

TEST_F(LangTextTest, OtherFileReceivesAnEmptyValueAtEachClose)
{
    const QString path = open("QZ_VX_EN.NLS", "; hand-made\n[Page1]\nErr_08=Error renaming the file.\n");
    EXPECT_EQ(LangText("Page1", "Err_08", "Fehler"), "Error renaming the file.");
    // The caller still gets the German default; only the value stored in the file is empty.
    EXPECT_EQ(LangText("Page1", "Text_57", "suchen"), "suchen");
    CloseLanguageFile();
    // The comment line at the top has to survive the rewriting.
    const QByteArray completed = "; hand-made\n[Page1]\nErr_08=Error renaming the file.\nText_57=\n";
    EXPECT_EQ(ReadAll(path), completed);

    // The empty entry counts as missing: stored again, file rewritten again.
    OpenLanguageFile(path);
    EXPECT_EQ(LangText("Page1", "Text_57", "suchen"), "suchen");
    ASSERT_NE(LangIni, nullptr);
    EXPECT_TRUE(LangIni->isModified());
    CloseLanguageFile();
    EXPECT_EQ(ReadAll(path), completed);
}

TEST_F(LangTextTest, AFullDiskAtCloseLosesTheAdditionsButNeverTheFile)
{
    const QByteArray original = "[Page1]\nErr_08=eigen\n";
    const QString path = open("QZ_VX_DE.NLS", original);
    EXPECT_EQ(LangText("Page1", "Text_57", "suchen"), "suchen");
    {
        // The failure is confined to this block, so that reading and reopening below work on a
        // normal disk.
        FailingDisk full(5);
        CloseLanguageFile(); // silent
    }
    // The file counts as closed even though writing failed: the addition is dropped and not kept
    // for a later attempt.
    EXPECT_EQ(LangIni, nullptr);
    EXPECT_EQ(ReadAll(path), original);
    OpenLanguageFile(path);
    EXPECT_EQ(LangText("Page1", "Err_08", "Fehler"), "eigen");
}

TEST_F(LangTextTest, EmptyDefaultIsNeverWritten)
{
    const QString path = open("QZ_VX_DE.NLS", "[Page1]\n");
    EXPECT_EQ(LangText("Page1", "mcl_5", ""), "");
    // An unmodified file has nothing to write at the close, so not even an empty entry for mcl_5
    // appears.
    EXPECT_FALSE(LangIni->isModified());
    CloseLanguageFile();
    EXPECT_EQ(ReadAll(path), "[Page1]\n");
}

TEST_F(LangTextTest, NewSectionGoesToTheEnd)
{
    const QString path = open("QZ_VX_DE.NLS", "");
    LangText("Page1", "a", "1");
    LangText("Page3", "b", "2");
    LangText("Page1", "c", "3");
    CloseLanguageFile();
    // c goes behind a in the existing Page1 although Page3 was added in between. A new section
    // gets a blank line after its header and another after its last entry.
    EXPECT_EQ(ReadAll(path), "[Page1]\r\n\r\na=1\r\nc=3\r\n\r\n[Page3]\r\n\r\nb=2\r\n\r\n");
}

TEST_F(LangTextTest, AFileThatCannotBeReadCountsAsMissing)
{
    // A folder bearing the file's name stands in for an unreadable file. Unlike withdrawn
    // permissions, this fails for the superuser too.
    const QString path = m_tree.dir("QZ_VX_DE.NLS");
    // The choice goes by the name alone and returns the folder; it is opening that turns it down.
    EXPECT_EQ(LanguageFileName("DE", m_tree.root()), path);
    OpenLanguageFile(path);
    EXPECT_EQ(LangIni, nullptr);
    EXPECT_EQ(LangText("Page1", "Text_57", "suchen"), "suchen");
}

TEST_F(LangTextTest, OnlyAPlainFileOrALinkToOneIsRead)
{
    const QString fifo = m_tree.path("QZ_VX_FR.NLS");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    OpenLanguageFile(fifo); // would wait for a writer if it were opened
    EXPECT_EQ(LangIni, nullptr);

    // The link leads to a plain file with an unrelated name, so the check has to look at the
    // target and not at the link itself.
    const QString target = m_tree.file("real.txt", "[Page1]\nText_57=search\n");
    const QString link = m_tree.path("QZ_VX_EN.NLS");
    ASSERT_TRUE(QFile::link(target, link));
    OpenLanguageFile(link);
    EXPECT_EQ(LangText("Page1", "Text_57", "suchen"), "search");
}

TEST_F(LangTextTest, ReopeningReplacesTheFormerFile)
{
    open("QZ_VX_EN.NLS", "[Page1]\nText_57=search\n");
    EXPECT_EQ(LangText("Page1", "Text_57", "suchen"), "search");
    CloseLanguageFile();
    // A folder that does not exist gives an empty name, not an error.
    EXPECT_EQ(LanguageFileName("FR", m_tree.path("none/")), QString());
    // The English text must not linger after the close: with no file open the default counts
    // again.
    EXPECT_EQ(LangText("Page1", "Text_57", "suchen"), "suchen");
}

TEST(GermanFile, IsToldByTheFilesOwnName)
{
    EXPECT_TRUE(IsGermanLanguageFile("/opt/qz/QZ_VX_DE.NLS"));
    EXPECT_TRUE(IsGermanLanguageFile("/opt/qz/qz_vx_de.nls"));
    EXPECT_FALSE(IsGermanLanguageFile("/opt/qz/QZ_VX_EN.NLS"));
    // The folder's name contains "_de.", so a comparison with the whole path could take this
    // English file for the German one.
    EXPECT_FALSE(IsGermanLanguageFile("/opt/x_de.1/QZ_VX_EN.NLS"));
}

// --- placeholders ---

struct CountCase {
    const char *pattern;
    const char *subject;
    int expected;
};

// Prints pattern and subject in place of the raw pointers of the struct.
void PrintTo(const CountCase &c, std::ostream *os)
{
    *os << '"' << c.pattern << "\" in \"" << c.subject << '"';
}

class CountOfTest : public ::testing::TestWithParam<CountCase> { };

TEST_P(CountOfTest, CountsNonOverlappingOccurrences)
{
    const CountCase &c = GetParam();
    EXPECT_EQ(CountOf(QString::fromUtf8(c.pattern), QString::fromUtf8(c.subject)), c.expected)
        << c.pattern << " in " << c.subject;
}

// "aa" occurs in "aaaa a" at 0 and 2, since the search goes on behind each match; overlapping
// matches would make it 3. In "%%s" the doubled percent sign is no escape, so one placeholder is
// counted. An empty pattern counts 0.
INSTANTIATE_TEST_SUITE_P(Messages, CountOfTest,
    ::testing::Values(CountCase {"%s", "%s%s", 2}, CountCase {"%s", "%%s", 1}, CountCase {"%s", "", 0},
        CountCase {"", "abc", 0}, CountCase {"%s", "Zeile %s und %s identisch", 2},
        CountCase {"aa", "aaaa a", 2}, CountCase {"%s", "100 %", 0}));

TEST(Messages, CountOfLooksAtTheFirst255CharactersOnly)
{
    // 253 characters plus "%s" make exactly 255, so the placeholder still lies inside. With 254
    // its "s" is character 256 and the pair is no longer seen.
    EXPECT_EQ(CountOf("%s", QString(253, 'x') + "%s"), 1);
    EXPECT_EQ(CountOf("%s", QString(254, 'x') + "%s"), 0);
}

// The text is filled in only if it has as many "%s" as there are values; otherwise it comes back
// unchanged.
TEST(Messages, FormatsOnlyWithTheRightNumberOfPlaceholders)
{
    // No blank follows the placeholder in this text, so the value has to bring its own.
    EXPECT_EQ(FormatMessage("Datei : %swirklich löschen ?", {"/a/b "}), "Datei : /a/b wirklich löschen ?");
    EXPECT_EQ(FormatMessage("Zeile %s und %s identisch", {"3", "4"}), "Zeile 3 und 4 identisch");
    EXPECT_EQ(FormatMessage("Delete file?", {"/a"}), "Delete file?");
    // Two placeholders and one value: nothing is replaced, rather than the first one alone.
    EXPECT_EQ(FormatMessage("%s and %s?", {"/a"}), "%s and %s?");
    // Only "%s" is replaced; other "%" stay as they are, values are not re-read.
    EXPECT_EQ(FormatMessage("100% %d %s", {"%s"}), "100% %d %s");
    EXPECT_EQ(FormatMessage("%%s", {"x"}), "%x");
}

TEST(Messages, AppendsAPlaceholderWhereNoneIs)
{
    EXPECT_EQ(WithPlaceholder("Copy all files?", 100), "Copy all files? %s");
    EXPECT_EQ(WithPlaceholder("Alle Dateien wirklich nach %s kopieren ?", 100),
        "Alle Dateien wirklich nach %s kopieren ?");
    // 99 characters plus " %s" make 102; the cut to 100 leaves the blank and drops the
    // placeholder. The width takes precedence.
    EXPECT_EQ(WithPlaceholder(QString(99, 'x'), 100), QString(99, 'x') + " ");
}

// --- the message tables' defaults ---

TEST(MessageTables, KeysCountFromOneWithTwoDigits)
{
    EXPECT_EQ(MessageKey(ErrDefaults, 7), "Err_07");
    EXPECT_EQ(MessageKey(ErrDefaults, 10), "Err_10");
    EXPECT_EQ(MessageKey(TextDefaults, 81), "Text_81");
    EXPECT_EQ(MessageKey(TitelDefaults, 1), "Titel_01");
    EXPECT_EQ(MessageKey(HintDefaults, 4), "Hint_04");
}

// The index is the number in the key, so ErrDefaults 8 belongs to Err_08. The last entries of the
// tables are among the cases, because a missing or doubled entry further up would shift them.
TEST(MessageTables, HoldTheGermanDefaults)
{
    const struct {
        const MessageTableDefaults &table;
        int index;
        const char *text;
    } cases[] = {
        {TitelDefaults, 1, "neuer Ordner erstellen"},
        {TitelDefaults, 4, "verschieben"},
        {ErrDefaults, 8, "Fehler beim Umbenennen der Datei."},
        {ErrDefaults, 11, "ungültiger Suchbereich: Änderungsdatum"},
        {ErrDefaults, 30, "zip-Datei  %s.zip  konnte nicht in  %szip/  erstellt werden."},
        {ErrDefaults, 33, "Pfad nicht gefunden."},
        {TextDefaults, 12, "Dateigrösse in Byte    :"},
        {TextDefaults, 26, "Eintrag \"%s\" löschen ?"},
        {TextDefaults, 28, "Datum/Zeit Erstellung      : %s  %s"},
        {TextDefaults, 57, "suchen"},
        {TextDefaults, 81, "Alle Dateien wirklich nach %s verschieben ?"},
        {HintDefaults, 1, "Menue: rechte Maustaste"},
        {HintDefaults, 4, "Spalte sortieren"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageDefault(c.table, c.index), QString::fromUtf8(c.text)) << c.index;
}

TEST(MessageTables, DefaultsFitTheirWidths)
{
    const struct {
        const MessageTableDefaults &table;
        int count;
        int width;
    } tables[]
        = {{TitelDefaults, 4, 60}, {ErrDefaults, 33, 120}, {TextDefaults, 81, 100}, {HintDefaults, 4, 60}};
    for (const auto &t : tables) {
        // Ends the test on a wrong count, since the loop below uses the expected count as its
        // range of indexes.
        ASSERT_EQ(t.table.count, t.count);
        EXPECT_EQ(t.table.width, t.width);
        for (int i = 1; i <= t.count; ++i) {
            EXPECT_FALSE(MessageDefault(t.table, i).isEmpty());
            // size() counts UTF-16 units, which are never fewer than the characters, so a default
            // that passes here also fits a width counted in characters.
            EXPECT_LE(MessageDefault(t.table, i).size(), t.width) << MessageKey(t.table, i).toStdString();
        }
    }
}

TEST_F(LangTextTest, MessageTextsComeFromTheFileCutToTheirWidth)
{
    // Ten characters more than the width of the Err table, which is 120.
    const QByteArray longText(130, 'e');
    open("QZ_VX_EN.NLS",
        "[Page1]\nErr_08=Rename failed.\nErr_16=" + longText
            + "\nHint_01=" + QByteArray("\xc3\xa4").repeated(70) + "\n");
    const QStringList err = LookUpMessageTexts(ErrDefaults);
    ASSERT_EQ(err.size(), 33);
    // The list counts from 0 and the keys from 1: at(7) is Err_08 and at(15) is Err_16. at(12) is
    // Err_13, which the file lacks, so its default appears.
    EXPECT_EQ(err.at(7), "Rename failed.");
    EXPECT_EQ(err.at(15), QString(120, 'e'));
    EXPECT_EQ(err.at(12), "max. Zahl der gefundenen Einträge erreicht.");
    // The 70 letters take 140 bytes in the file. Keeping 60 whole letters shows that the width is
    // counted after decoding and not in bytes.
    EXPECT_EQ(LookUpMessageTexts(HintDefaults).at(0), QString(60, QChar(0xe4)));
}

TEST_F(LangTextTest, MessageKeysCompleteAGermanFileInOrder)
{
    const QString path = open("QZ_VX_DE.NLS", "");
    // Missing keys are appended in the order of the lookups, so these two calls decide that Err
    // stands before Titel in the file.
    LookUpMessageTexts(ErrDefaults);
    LookUpMessageTexts(TitelDefaults);
    CloseLanguageFile();
    // The German defaults of both tables, in the order they are looked up.
    const QByteArray expected = "[Page1]\r\n\r\n"
                                "Err_01=keine Auswahl getroffen !\r\n"
                                "Err_02=Ordner existiert bereits\r\n"
                                "Err_03=Ordner konnte nicht erstellt werden\r\n"
                                "Err_04=Fehler im 1.Parameter\r\n"
                                "Err_05=nicht gefunden.\r\n"
                                "Err_06=ungültiger Suchfilter.\r\n"
                                "Err_07=konnte nicht erstellt werden.\r\n"
                                "Err_08=Fehler beim Umbenennen der Datei.\r\n"
                                "Err_09=Kopiervorgang abgebrochen.\r\n"
                                "Err_10=ungültiger Suchbereich: Erstellungsdatum\r\n"
                                "Err_11=ungültiger Suchbereich: Änderungsdatum\r\n"
                                "Err_12=ungültiger Suchbereich: Dateigrösse\r\n"
                                "Err_13=max. Zahl der gefundenen Einträge erreicht.\r\n"
                                "Err_14=Fehler beim Löschen des Verzeichnisses\r\n"
                                "Err_15=Fehler beim Löschen der Datei\r\n"
                                "Err_16=Vorsicht: Auf Grund des Suchkriteriums werden identische Dateien "
                                "möglicherweise mehrmals kopiert.\r\n"
                                "Err_17=Fehler beim Kopieren der Datei. (rc=%s)\r\n"
                                "Err_18=Zugriff verweigert (%s).\r\n"
                                "Err_19=Datei oder Pfad nicht gefunden.\r\n"
                                "Err_20=gesperrte Datei %s NICHT kopiert.\r\n"
                                "Err_21=gesperrte Datei %s kopiert.\r\n"
                                "Err_22=Datenträger-Problem.\r\n"
                                "Err_23=Freigabe-Verletzung.\r\n"
                                "Err_24=Ungültiger Parameter.\r\n"
                                "Err_25=Laufwerk gesperrt.\r\n"
                                "Err_26=Zu wenig Zielspeicher.\r\n"
                                "Err_27=Dateiname oder Erweiterung zu lang.\r\n"
                                "Err_28=Verzeichnis-Fehler\r\n"
                                "Err_29=EAs - Fehler\r\n"
                                "Err_30=zip-Datei  %s.zip  konnte nicht in  %szip/  erstellt werden.\r\n"
                                "Err_31=(%s möglicherweise gesperrt)\r\n"
                                "Err_32=Datei nicht gefunden.\r\n"
                                "Err_33=Pfad nicht gefunden.\r\n"
                                "Titel_01=neuer Ordner erstellen\r\n"
                                "Titel_02=Kopieren\r\n"
                                "Titel_03=Umbenennen\r\n"
                                "Titel_04=verschieben\r\n"
                                "\r\n";
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(LangTextTest, FillingATableBringsBackDefaultsTheNewFileLacks)
{
    MessageTable err(33, 120);
    open("QZ_VX_EN.NLS", "[Page1]\nErr_08=Rename failed.\n");
    FillMessageTable(err, ErrDefaults);
    EXPECT_EQ(err[8], "Rename failed.");
    CloseLanguageFile();

    open("QZ_VX_FR.NLS", "[Page1]\nErr_09=Copie interrompue.\n");
    // The same table is filled a second time. If only the keys found in the French file were set,
    // err[8] would still hold "Rename failed." from the English one.
    FillMessageTable(err, ErrDefaults);
    EXPECT_EQ(err[8], "Fehler beim Umbenennen der Datei.");
    EXPECT_EQ(err[9], "Copie interrompue.");
    EXPECT_EQ(err[13], "max. Zahl der gefundenen Einträge erreicht.");
}

TEST(Messages, TableEntriesAreCutToTheirWidthInCharacters)
{
    MessageTable titel(4, 60);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units, one character
    // 70 characters are 140 units; the cut leaves 60 characters, which are 120 units.
    titel.set(1, emoji.repeated(70));
    EXPECT_EQ(titel[1], emoji.repeated(60));
    // The emoji is character 60 but takes units 60 and 61. A cut after 60 units would leave half
    // of it.
    titel.set(2, QString(59, 'x') + emoji + "y");
    EXPECT_EQ(titel[2], QString(59, 'x') + emoji);
    // The valid indexes run from 1 to 4: setting outside them has no effect, and reading there
    // gives an empty text.
    titel.set(5, "beyond the table");
    EXPECT_EQ(titel[5], "");
}

TEST(Messages, EnsurePlaceholderKeepsAnEntryThatHasOne)
{
    MessageTable text(81, 100);
    text.set(71, "Alle Dateien wirklich nach %s kopieren ?");
    text.set(81, "Move every file?");
    EnsurePlaceholder(text, 71);
    EnsurePlaceholder(text, 81);
    EXPECT_EQ(text[71], "Alle Dateien wirklich nach %s kopieren ?");
    EXPECT_EQ(text[81], "Move every file? %s");
    // With the placeholder appended, the path shows up even in a translation that left it out.
    EXPECT_EQ(FormatMessage(text[81], {"/tmp/x"}), "Move every file? /tmp/x");
}

} // namespace
