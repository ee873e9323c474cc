/*
 * Checks the copying of a single file, with the services that reach the user and other programs
 * replaced by recorders. The copy tests build a Recorder, hand its services() to the copy and then
 * compare the error boxes, the copy log and the calls to the outside program with the expected
 * German texts. Some run the real copy on a temporary tree, while others replace the copy call
 * with a fixed return code, so a full disk or a locked file needs no real cause. Further tests
 * compare the text helpers directly, and the last one sends files through a whole-list move built
 * on the same copy.
 */
#include "actions/CopyFile.h"

#include "actions/AllFiles.h"
#include "actions/DirectoryTools.h"
#include "actions/LineNames.h"
#include "platform/Attributes.h"
#include "platform/Names.h"
#include "support/ExtendedAttributes.h"
#include "support/TempTree.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace actions;

namespace {

// The German defaults of the copy messages.
QString germanErr(int n)
{
    // The number selects the message, and a %s in it is filled in by the code under test: 17 takes
    // the return code, 20 and 21 take the source path. An unlisted number gives a text such as
    // Err_19, so a wrongly chosen message shows its number in the failed comparison.
    switch (n) {
    case 17:
        return QStringLiteral("Fehler beim Kopieren der Datei. (rc=%s)");
    case 18:
        return QStringLiteral("Zugriff verweigert (%s).");
    case 20:
        return QStringLiteral("gesperrte Datei %s NICHT kopiert.");
    case 21:
        return QStringLiteral("gesperrte Datei %s kopiert.");
    case 22:
        return QStringLiteral("Datenträger-Problem.");
    case 23:
        return QStringLiteral("Freigabe-Verletzung.");
    case 24:
        return QStringLiteral("Ungültiger Parameter.");
    case 25:
        return QStringLiteral("Laufwerk gesperrt.");
    case 26:
        return QStringLiteral("Zu wenig Zielspeicher.");
    case 27:
        return QStringLiteral("Dateiname oder Erweiterung zu lang.");
    case 28:
        return QStringLiteral("Verzeichnis-Fehler");
    case 29:
        return QStringLiteral("EAs - Fehler");
    case 32:
        return QStringLiteral("Datei nicht gefunden.");
    case 33:
        return QStringLiteral("Pfad nicht gefunden.");
    default:
        return QStringLiteral("Err_%1").arg(n);
    }
}

// A file that cannot be opened reads as <missing>, which keeps it apart from an empty file when
// contents are compared.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Records what the copy of one file reports.
struct Recorder {
    // The lists grow in call order and are never cleared here, so loops make a fresh Recorder for
    // each case.
    QStringList boxes;
    QStringList log;
    QStringList programCopies;
    // Runs the real platform copy unless a test assigns a function that returns a fixed code.
    std::function<unsigned(const QString &, const QString &, unsigned)> copy
        = [](const QString &s, const QString &t, unsigned o) { return platform::DosCopy(s, t, o); };
    platform::ProgramCopy programResult;

    // The lambdas hold the address of this recorder, so it must outlive the returned services and
    // stay where it is. They read copy and programResult at the time of the call, so a change made
    // after services() still takes effect.
    CopyServices services()
    {
        CopyServices s;
        s.err = germanErr;
        s.copy = [this](const QString &a, const QString &b, unsigned o) { return copy(a, b, o); };
        s.programCopy = [this](const QString &a, const QString &b) {
            // Source and target go into one string, so a call is compared as /q/x>/z/x and swapped
            // arguments would fail.
            programCopies << a + QLatin1Char('>') + b;
            return programResult;
        };
        s.log = [this](const QString &line) { log << line; };
        s.errorBox = [this](const QString &text) { boxes << text; };
        return s;
    }
};

} // namespace

// Return codes fall into groups: 2 and 3 name both paths below the message, 32 and 36 put the
// source above it, and the other listed codes show the message alone. Code 5 yields no text just
// like 0, because a locked file is reported by the copy itself after the outside program had its
// turn. Unlisted codes such as 1 and 95 end in message 17 with the number filled in.
TEST(CopyErrorText, EveryRowOfTheTable)
{
    const QString s = QStringLiteral("/q/x");
    const QString t = QStringLiteral("/z/x");
    struct Row {
        unsigned rc;
        QString text;
    };
    const Row rows[] = {
        {0, QString()},
        {2, QStringLiteral("Datei nicht gefunden.\n/q/x\n/z/x")},
        {3, QStringLiteral("Pfad nicht gefunden.\n/q/x\n/z/x")},
        {5, QString()},
        {26, QStringLiteral("Datenträger-Problem.")},
        {32, QStringLiteral("/q/x\nFreigabe-Verletzung.")},
        {36, QStringLiteral("/q/x\nFreigabe-Verletzung.")},
        {87, QStringLiteral("Ungültiger Parameter.")},
        {108, QStringLiteral("Laufwerk gesperrt.")},
        {112, QStringLiteral("Zu wenig Zielspeicher.")},
        {206, QStringLiteral("Dateiname oder Erweiterung zu lang.")},
        {254, QStringLiteral("EAs - Fehler")},
        {282, QStringLiteral("EAs - Fehler")},
        {283, QStringLiteral("EAs - Fehler")},
        {267, QStringLiteral("Verzeichnis-Fehler")},
        {1, QStringLiteral("Fehler beim Kopieren der Datei. (rc=1)")},
        {95, QStringLiteral("Fehler beim Kopieren der Datei. (rc=95)")},
    };
    for (const Row &r : rows)
        EXPECT_EQ(CopyErrorText(r.rc, s, t, germanErr), r.text) << r.rc;
}

// Formatting needs exactly one placeholder. With none or with two the text is shown as it stands,
// so a translated message with a different number of placeholders still appears.
TEST(CopyErrorText, AnUnlistedCodeWithoutPlaceholderIsShownUnformatted)
{
    const auto noPlaceholder = [](int) { return QStringLiteral("Copy failed."); };
    const auto twoPlaceholders = [](int) { return QStringLiteral("rc %s %s"); };
    EXPECT_EQ(CopyErrorText(1, {}, {}, noPlaceholder), QStringLiteral("Copy failed."));
    EXPECT_EQ(CopyErrorText(1, {}, {}, twoPlaceholders), QStringLiteral("rc %s %s"));
}

// In //net//x the first pair is the leading one, so the result is /net//x and the later pair stays
// doubled.
TEST(UndoubleDelimiter, OnlyTheFirstPair)
{
    EXPECT_EQ(UndoubleDelimiter(QStringLiteral("/a//x.txt")), QStringLiteral("/a/x.txt"));
    EXPECT_EQ(UndoubleDelimiter(QStringLiteral("//net//x")), QStringLiteral("/net//x"));
    EXPECT_EQ(UndoubleDelimiter(QStringLiteral("/a/x")), QStringLiteral("/a/x"));
}

TEST(CopyOneFile, CopiesIntoAFolderTwoLevelsDeep)
{
    TempTree t;
    const QString src = t.file("src/x.txt", "data");
    // Only A exists before the copy, so B and C have to be made on the way to the target.
    t.dir("A");
    Recorder r;
    EXPECT_TRUE(CopyOneFileWith(src, t.path("A/B/C/x.txt"), r.services()));
    EXPECT_EQ(readAll(t.path("A/B/C/x.txt")), "data");
    EXPECT_TRUE(r.boxes.isEmpty());
}

TEST(CopyOneFile, ADoubledDelimiterIsJoined)
{
    TempTree t;
    const QString src = t.file("x.txt", "data");
    t.dir("A");
    Recorder r;
    // The root already ends with a delimiter, so the only doubled one is the pair after A.
    EXPECT_TRUE(CopyOneFileWith(src, t.root() + QStringLiteral("A//x.txt"), r.services()));
    EXPECT_EQ(readAll(t.path("A/x.txt")), "data");
}

TEST(CopyOneFile, AReadOnlyAndSystemTargetIsReplaced)
{
    TempTree t;
    const QString src = t.file("x.txt", "new");
    const QString dst = t.file("y.txt", "old");
    // Both marks sit on the existing target, and neither may keep the new content from replacing
    // the old.
    platform::FileSetAttr(dst, platform::faReadOnly | platform::faSysFile);
    Recorder r;
    EXPECT_TRUE(CopyOneFileWith(src, dst, r.services()));
    EXPECT_EQ(readAll(dst), "new");
    EXPECT_TRUE(r.boxes.isEmpty());
}

TEST(CopyOneFile, AMissingSourceShowsBothPaths)
{
    TempTree t;
    Recorder r;
    const QString src = t.path("none.txt");
    // The folder out does not exist either, yet the box must report the missing source.
    const QString dst = t.path("out/none.txt");
    EXPECT_FALSE(CopyOneFileWith(src, dst, r.services()));
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_EQ(r.boxes.first(), QStringLiteral("Datei nicht gefunden.\n") + src + QLatin1Char('\n') + dst);
}

TEST(CopyOneFile, AMissingPathShowsBothPaths)
{
    TempTree t;
    const QString src = t.file("x.txt", "data");
    // A plain file stands where the target needs a folder, so blocker/sub cannot be made whatever
    // rights the test runs with. This gives the message for a missing path although the source
    // exists.
    t.file("blocker");
    Recorder r;
    const QString dst = t.path("blocker/sub/x.txt");
    EXPECT_FALSE(CopyOneFileWith(src, dst, r.services()));
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_EQ(r.boxes.first(), QStringLiteral("Pfad nicht gefunden.\n") + src + QLatin1Char('\n') + dst);
}

// What a failed copy call leads to: the program's copy for a locked file,
// the copy log and the error box.
TEST(CopyOneFile, AFailedCopyCallIsLoggedShownOrHandedToTheProgram)
{
    // Answers "denied" for message 18 and "locked" for any other number, so both log messages, 20
    // and 21, read the same here.
    const auto englishErr
        = [](int n) { return n == 18 ? QStringLiteral("denied") : QStringLiteral("locked"); };
    // The return code is forced and the paths are made up. Only code 5 leads to the outside
    // program and to a log line; code 112 goes straight to the error box.
    const struct Case {
        const char *what;
        unsigned rc;
        bool programCopies; // the outside program copies the locked file
        std::function<QString(int)> err; // the message texts, German when empty
        QStringList programCalls;
        QStringList log;
        QStringList boxes;
    } cases[] = {
        {"locked, copied by the program", 5, true, {}, {"/q/x>/z/x"}, {"gesperrte Datei /q/x kopiert."}, {}},
        {"locked, not copied", 5, false, {}, {"/q/x>/z/x"}, {"gesperrte Datei /q/x NICHT kopiert."},
            {"Zugriff verweigert (0).\n/q/x"}},
        // Texts without a placeholder get the source appended instead.
        {"locked, texts without placeholders", 5, false, englishErr, {"/q/x>/z/x"}, {"locked /q/x"},
            {"denied\n/q/x"}},
        {"a full disk", 112, false, {}, {}, {}, {"Zu wenig Zielspeicher."}},
    };
    for (const Case &c : cases) {
        Recorder r;
        // The lambda refers to the current case, which is fine because the recorder ends with the
        // same loop pass.
        r.copy = [&c](const QString &, const QString &, unsigned) { return c.rc; };
        r.programResult.copied = c.programCopies;
        // The expected box says "Zugriff verweigert (0).", showing this termination code and not
        // the return code 5.
        r.programResult.terminationCode = 0;
        CopyServices s = r.services();
        // An empty std::function tests as false, so cases without their own texts keep the German
        // ones from the recorder.
        if (c.err)
            s.err = c.err;
        // The result is false even in the case where the outside program did copy the file, so
        // callers cannot read it as "nothing reached the target".
        EXPECT_FALSE(CopyOneFileWith(QStringLiteral("/q/x"), QStringLiteral("/z/x"), s)) << c.what;
        EXPECT_EQ(r.programCopies, c.programCalls) << c.what;
        EXPECT_EQ(r.log, c.log) << c.what;
        EXPECT_EQ(r.boxes, c.boxes) << c.what;
    }
}

// Every message of a failed copy, of a single file and of a file inside a
// tree, with a hostile name in both paths: each path on its one line, the
// message's own line breaks kept, and the outside program given the paths
// as they are.
TEST(CopyOneFile, EveryMessageShowsThePathsOnTheirOneLine)
{
    // An empty log or box means that nothing may be recorded there, not that an empty text is
    // expected.
    const struct Case {
        const char *what;
        unsigned rc;
        bool programCopies;
        const char *log; // %1 the source as shown, %2 the target as shown
        const char *box;
    } cases[] = {
        {"missing source", 2, false, "", "Datei nicht gefunden.\n%1\n%2"},
        {"missing path", 3, false, "", "Pfad nicht gefunden.\n%1\n%2"},
        {"sharing violation", 32, false, "", "%1\nFreigabe-Verletzung."},
        {"locked, copied by the program", 5, true, "gesperrte Datei %1 kopiert.", ""},
        {"locked, not copied", 5, false, "gesperrte Datei %1 NICHT kopiert.", "Zugriff verweigert (0).\n%1"},
    };
    // Both entry points are brought to one signature, so each message is checked for a single file
    // and for a file met inside a tree.
    const struct Caller {
        const char *what;
        std::function<bool(const QString &, const QString &, const CopyServices &)> copy;
    } callers[] = {
        {"single file", CopyOneFileWith},
        {"file of a tree",
            [](const QString &source, const QString &target, const CopyServices &s) {
                // A full path together with AT_FDCWD names the file directly, so no open folder is
                // needed for this call. The names are passed twice: as native bytes for the file
                // access and as text for the messages.
                const platform::EntryAt from {AT_FDCWD, platform::NativeName(source)};
                const platform::EntryAt to {AT_FDCWD, platform::NativeName(target)};
                return CopyEntryWith(CopyEnds {from, to, source, target}, s);
            }},
    };
    TempTree t;
    const QByteArray root = platform::NativeName(t.root());
    // Plain replacement leaves a template without markers unchanged, so the same helper serves
    // messages with no path, one path or two. For "%1\nFreigabe-Verletzung." only the source is
    // put in.
    const auto filled = [](const char *text, const QString &source, const QString &target) {
        return QString::fromUtf8(text)
            .replace(QStringLiteral("%1"), source)
            .replace(QStringLiteral("%2"), target);
    };
    for (const LineNameCase &n : LineNameCases()) {
        // The paths are joined as bytes and converted afterwards, since some names may not be
        // decodable as text. The shown forms are joined separately and are what the log and boxes
        // must contain.
        const QString source = platform::NameText(root + "from/" + n.name);
        const QString target = platform::NameText(root + "to/" + n.name);
        const QString shownSource = t.root() + QStringLiteral("from/") + n.shown;
        const QString shownTarget = t.root() + QStringLiteral("to/") + n.shown;
        for (const Caller &caller : callers)
            for (const Case &c : cases) {
                // Percent encoding keeps a line break or an undecodable byte in the name from
                // garbling the trace.
                SCOPED_TRACE(
                    std::string(caller.what) + ", " + c.what + ", " + n.name.toPercentEncoding().constData());
                Recorder r;
                r.copy = [&c](const QString &, const QString &, unsigned) { return c.rc; };
                r.programResult.copied = c.programCopies;
                r.programResult.terminationCode = 0;
                EXPECT_FALSE(caller.copy(source, target, r.services()));
                // The outside program must receive the real paths, not their shown forms, or it
                // would look for a file that does not exist. Codes other than 5 must not call it.
                EXPECT_EQ(r.programCopies,
                    c.rc == 5 ? QStringList {source + QLatin1Char('>') + target} : QStringList {});
                const QString log = filled(c.log, shownSource, shownTarget);
                // An empty template becomes an empty list, so a recorded empty line would still
                // fail the test.
                EXPECT_EQ(r.log, log.isEmpty() ? QStringList {} : QStringList {log});
                const QString box = filled(c.box, shownSource, shownTarget);
                EXPECT_EQ(r.boxes, box.isEmpty() ? QStringList {} : QStringList {box});
            }
    }
}

// A folder of a tree copy that cannot be made or entered, and the progress
// text of a folder copy, with hostile names: each path on its one line.
TEST(CopyOneFile, FolderFailuresAndProgressShowThePathsOnTheirOneLine)
{
    const QString sourceFolder = QStringLiteral("/q/");
    const QString targetFolder = QStringLiteral("/z/");
    for (const LineNameCase &n : LineNameCases()) {
        SCOPED_TRACE(n.name.toPercentEncoding().constData());
        const QString source = platform::NameText("/q/" + n.name);
        const QString target = platform::NameText("/z/" + n.name);
        const QString shownSource = sourceFolder + n.shown;
        const QString shownTarget = targetFolder + n.shown;
        // Code 5 gives the same text as code 3 here, whereas CopyErrorText returns nothing for it.
        const std::pair<unsigned, QString> failures[] = {
            {3, QStringLiteral("Pfad nicht gefunden.\n") + shownSource + QLatin1Char('\n') + shownTarget},
            // Only a file can be retried; a folder reads as not found.
            {5, QStringLiteral("Pfad nicht gefunden.\n") + shownSource + QLatin1Char('\n') + shownTarget},
            {32, shownSource + QStringLiteral("\nFreigabe-Verletzung.")},
        };
        for (const auto &[rc, text] : failures) {
            Recorder r;
            ReportFolderFailure(rc, source, target, r.services());
            EXPECT_EQ(r.boxes, QStringList {text}) << rc;
        }
        // The count stands on a line of its own, so the text has exactly three lines only if a
        // line break inside a name is not passed through.
        EXPECT_EQ(TreeCopyProgress(7, source, target),
            QStringLiteral("7\n") + shownSource + QLatin1Char('\n') + shownTarget);
    }
}

// The value replaces the placeholder only when there is exactly one; "a %s %s" stays untouched.
// The third argument asks for the value to be appended after a space when no placeholder exists.
// An inserted value is not searched again, so "50%s" keeps its own %s.
TEST(FormatOne, ExactlyOnePlaceholder)
{
    EXPECT_EQ(FormatOne(QStringLiteral("a %s b"), QStringLiteral("X")), QStringLiteral("a X b"));
    EXPECT_EQ(FormatOne(QStringLiteral("a %s %s"), QStringLiteral("X")), QStringLiteral("a %s %s"));
    EXPECT_EQ(FormatOne(QStringLiteral("a"), QStringLiteral("X"), true), QStringLiteral("a X"));
    EXPECT_EQ(FormatOne(QStringLiteral("%s"), QStringLiteral("50%s")), QStringLiteral("50%s"));
}

TEST(CopyOneFile, NeverOntoItselfAndTheFileKeepsItsMarks)
{
    TempTree t;
    const QString src = t.file("dir/x.txt", "precious");
    // The link via leads to dir, so via/x.txt and dir/x.txt are one file under two paths that
    // differ as text.
    ASSERT_EQ(
        ::symlink(QFile::encodeName(t.path("dir")).constData(), QFile::encodeName(t.path("via")).constData()),
        0);
    platform::FileSetAttr(src, platform::faReadOnly | platform::faSysFile);
    // The marks are read back rather than assumed, and compared after each attempt. A copy that
    // cleared the marks of its target before noticing that it is the source would be caught here.
    const int marks = platform::FileGetAttr(src);
    // The same file in four spellings: identical, with a dot step, with a doubled delimiter as
    // well, and through the linked folder. Comparing the path texts would catch only the first.
    for (const QString &target :
        {src, t.path("dir/./x.txt"), t.root() + "dir//./x.txt", t.path("via/x.txt")}) {
        Recorder r;
        EXPECT_FALSE(CopyOneFileWith(src, target, r.services())) << target.toStdString();
        EXPECT_EQ(r.boxes, QStringList {src + "\nFreigabe-Verletzung."}) << target.toStdString();
        EXPECT_TRUE(r.programCopies.isEmpty());
        EXPECT_EQ(platform::FileGetAttr(src), marks) << target.toStdString();
        EXPECT_EQ(readAll(src), "precious");
    }
}

TEST(CopyOneFile, APipeSourceFailsAtOnceWithoutTheProgram)
{
    TempTree t;
    const QString pipe = t.path("pipe");
    // Opening a pipe for reading normally waits until someone writes to it, so the copy has to
    // recognise the pipe beforehand or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    Recorder r;
    EXPECT_FALSE(CopyOneFileWith(pipe, t.path("to/pipe"), r.services()));
    EXPECT_EQ(r.boxes, QStringList {"Ungültiger Parameter."});
    EXPECT_TRUE(r.programCopies.isEmpty());
    // The refusal must leave no empty target behind.
    EXPECT_FALSE(QFileInfo::exists(t.path("to/pipe")));
}

namespace {

// A list of paths held in memory as the rows of a transfer. Removing a row moves the later ones
// up, so a row number is valid only until the next removal.
class PathRows : public actions::RowList {
public:
    explicit PathRows(QStringList p)
        : paths(std::move(p))
    {
    }
    int count() const override { return int(paths.size()); }
    QString pathAt(int row) const override { return paths.at(row); }
    void removeAt(int row) override { paths.removeAt(row); }
    void select(int) override { }
    QStringList paths;
};

// The whole-list transfer with the real copy of one file.
class RealCopySink : public actions::TransferSink {
public:
    void showProgress(const QString &) override { }
    void showStatus(const QString &) override { }
    void processMessages() override { }
    // No stop is ever requested, so the transfer runs through its whole list.
    bool aborted() override { return false; }
    bool copyFile(const QString &source, const QString &target) override
    {
        // Failures end up in the recorder's boxes, which the test expects to be empty after the
        // move.
        return CopyOneFileWith(source, target, recorder.services());
    }
    void createDirectoryPath(const QString &path) override { CreateDirectoryPath(path); }
    // The abort request is dropped and copyAbort stays false, so one failed copy would not be
    // remembered as a reason to stop.
    void setCopyAbort() override { }
    bool copyAbort() override { return false; }
    Recorder recorder;
};

} // namespace

TEST(CopyOneFile, CopyAndMoveCarryTheMarksAndEveryUserAttribute)
{
    TempTree t;
    const QString copied = t.file("src/copied.txt", "c");
    const QString moved = t.file("src/moved.txt", "m");
    const QString folder = t.dir("src/folder");
    t.file("src/folder/inner.txt", "i");
    // A system file inside a listed folder stays behind at the upper levels,
    // so the one inside is only an archive.
    const QString inner = t.path("src/folder/inner.txt");
    const unsigned both = platform::faSysFile | platform::faArchive;
    // The order matters to the checks below only through the marks: the two files and the folder
    // carry system and archive, the inner file archive alone.
    const std::pair<QString, unsigned> marked[]
        = {{copied, both}, {moved, both}, {folder, both}, {inner, platform::faArchive}};
    for (const auto &[path, marks] : marked) {
        // Both kinds of marking are tried on each path, and the test is skipped as soon as one
        // cannot be stored, since nothing could then be carried over.
        if (!platform::FileSetAttr(path, marks) || !setAttribute(path, "user.note", "mine"))
            GTEST_SKIP() << "the test folder's file system keeps no user extended attributes";
    }
    const auto expectCarried = [](const QString &path, unsigned marks) {
        // The marks are compared for equality, so an extra mark added by the copy fails as well as
        // a lost one.
        EXPECT_EQ(platform::StoredDosAttr(path), marks) << path.toStdString();
        EXPECT_EQ(attribute(path, "user.note"), "mine") << path.toStdString();
    };

    Recorder r;
    ASSERT_TRUE(CopyOneFileWith(copied, t.path("one/copied.txt"), r.services()));
    expectCarried(t.path("one/copied.txt"), both);

    PathRows rows({moved, folder});
    RealCopySink sink;
    // The last argument makes this a move, which is why the source is expected to be gone
    // afterwards.
    actions::ListTransfer move(rows, sink, true);
    move.run(t.dir("two"), false, "stop");
    // Checked before the targets, so a copy error shows its message and not just a missing file.
    EXPECT_TRUE(sink.recorder.boxes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(moved));
    expectCarried(t.path("two/moved.txt"), both);
    expectCarried(t.path("two/folder"), both);
    expectCarried(t.path("two/folder/inner.txt"), platform::faArchive);
}
