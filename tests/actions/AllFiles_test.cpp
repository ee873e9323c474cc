#include "actions/AllFiles.h"

#include "actions/DirectoryTools.h"
#include "actions/LineNames.h"
#include "actions/TreeFixtures.h"
#include "platform/Attributes.h"
#include "platform/Names.h"
#include "support/DeepTree.h"
#include "support/NativeFiles.h"
#include "support/StandInMounts.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using actions::FindNestedEntry;
using actions::FirstExistingTarget;
using actions::ListTransfer;
using actions::RemoveNestedEntries;

namespace {

class Rows : public actions::RowList {
public:
    explicit Rows(QStringList p = {})
        : paths(std::move(p))
    {
    }
    int count() const override { return int(paths.size()); }
    QString pathAt(int row) const override { return paths.at(row); }
    void removeAt(int row) override { paths.removeAt(row); }
    void select(int row) override { selected = row; }
    void showCount(int rows) override { shownCount = rows; }

    QStringList paths;
    int selected = -1;
    int shownCount = -1;
};

// Copies with QFile and records what it was asked; a source named in
// `failing` fails, and a stop request comes after a number of copies.
class FakeTransfer : public actions::TransferSink {
public:
    void showProgress(const QString &text) override { progress << text; }
    void showStatus(const QString &text) override { status = text; }
    void processMessages() override { }
    bool aborted() override { return abortAfterCopies >= 0 && copies.size() >= abortAfterCopies; }
    bool copyFile(const QString &source, const QString &target) override
    {
        copies << source;
        // As the copy call, which never copies a file onto itself.
        if (failing.contains(source) || platform::EntryIdOf(source) == platform::EntryIdOf(target))
            return false;
        QFile::remove(target);
        return QFile::copy(source, target);
    }
    void createDirectoryPath(const QString &path) override { QDir().mkpath(path); }
    void setCopyAbort() override { copyAbortFlag = true; }
    bool copyAbort() override { return copyAbortFlag; }

    QStringList progress;
    QStringList copies;
    QStringList failing;
    QString status;
    int abortAfterCopies = -1;
    bool copyAbortFlag = false;
};

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(NestedEntries, FoundOnlyForAFolderFollowedByAnEntryInside)
{
    struct Case {
        QStringList rows;
        QString found;
        QStringList cleaned;
    } cases[] = {
        {{"/A", "/A/x.txt"}, "/A", {"/A/x.txt"}},
        {{"/A", "/AB/x"}, "", {"/A", "/AB/x"}},
        {{"/A/x.txt", "/A"}, "", {"/A/x.txt", "/A"}},
        {{"/A", "/A/B", "/A/B/c", "/D"}, "/A", {"/A/B/c", "/D"}},
        {{"/a", "/A/x"}, "", {"/a", "/A/x"}},
        {{}, "", {}},
    };
    for (const Case &c : cases) {
        Rows rows(c.rows);
        EXPECT_EQ(FindNestedEntry(rows), c.found) << c.rows.join(',').toStdString();
        RemoveNestedEntries(rows);
        EXPECT_EQ(rows.paths, c.cleaned);
        EXPECT_EQ(rows.shownCount, c.cleaned.size());
        EXPECT_EQ(rows.selected, 0);
    }
}

TEST(FirstExistingTarget, LooksAtTheNamePartInTheTargetFolder)
{
    TempTree t;
    t.file("to/b.txt");
    Rows rows({t.path("src/a.txt"), t.path("other/b.txt")});
    EXPECT_EQ(FirstExistingTarget(rows, t.path("to")), 1);
    EXPECT_EQ(FirstExistingTarget(rows, t.path("empty")), -1);
}

TEST(ListTransfer, TwoFilesOfOneNameCopyTheFirstOnly)
{
    TempTree t;
    const QString first = t.file("one/same.txt", "first");
    const QString second = t.file("two/same.txt", "second");
    t.dir("to");
    Rows rows({first, second});
    FakeTransfer sink;
    ListTransfer run(rows, sink, false);
    run.run(t.path("to"), false, "stop");

    EXPECT_EQ(contents(t.path("to/same.txt")), "first");
    EXPECT_EQ(run.count(), 1);
    EXPECT_EQ(sink.progress, QStringList {"1\nsame.txt"});
    EXPECT_EQ(rows.selected, 1);
}

TEST(ListTransfer, OverwriteAllCopiesEveryRowAndMergesFolders)
{
    TempTree t;
    const QString file = t.file("src/a.txt", "new");
    t.file("src/F/x.txt", "x");
    t.file("to/a.txt", "old");
    t.file("to/F/kept.txt", "kept");
    Rows rows({file, t.path("src/F")});
    FakeTransfer sink;
    ListTransfer run(rows, sink, false);
    run.run(t.path("to"), true, "stop");

    EXPECT_EQ(contents(t.path("to/a.txt")), "new");
    EXPECT_EQ(contents(t.path("to/F/x.txt")), "x");
    EXPECT_EQ(contents(t.path("to/F/kept.txt")), "kept");
    EXPECT_EQ(run.count(), 3);
}

TEST(ListTransfer, SystemFilesStayBehindAtTheUpperLevelsOnly)
{
    TempTree t;
    QString rel = QStringLiteral("src/L1");
    for (int level = 1; level <= 5; ++level) {
        if (level > 1)
            rel += QStringLiteral("/L") + QString::number(level);
        t.file(rel + "/plain.txt", "p");
        platform::FileSetAttr(t.file(rel + "/sys.dat", "s"), platform::faSysFile);
    }
    if (platform::StoredDosAttr(t.path("src/L1/sys.dat")) == 0)
        GTEST_SKIP() << "no extended attributes here";
    Rows rows({t.path("src/L1")});
    FakeTransfer sink;
    ListTransfer run(rows, sink, false);
    run.run(t.path("to"), false, "stop");

    QString to = t.path("to/L1");
    for (int level = 1; level <= 5; ++level) {
        if (level > 1)
            to += QStringLiteral("/L") + QString::number(level);
        EXPECT_TRUE(QFile::exists(to + "/plain.txt")) << level;
        EXPECT_EQ(QFile::exists(to + "/sys.dat"), level >= 4) << level;
    }
}

TEST(ListTransfer, MoveErasesEveryCopiedFileAndKeepsTheFolders)
{
    TempTree t;
    QString rel = QStringLiteral("src/L1");
    for (int level = 1; level <= 6; ++level) {
        if (level > 1)
            rel += QStringLiteral("/L") + QString::number(level);
        t.file(rel + "/f.txt", QByteArray::number(level));
    }
    const QString failing = t.file("src/L1/L2/fails.txt", "stays");
    const QString single = t.file("src/single.txt", "s");
    Rows rows({t.path("src/L1"), single});
    FakeTransfer sink;
    sink.failing << failing;
    ListTransfer run(rows, sink, true);
    run.run(t.path("to"), false, "stop");

    EXPECT_EQ(run.count(), 9); // two rows and seven files inside, the failed one too
    EXPECT_TRUE(QFile::exists(failing));
    EXPECT_FALSE(QFile::exists(single));
    EXPECT_EQ(contents(t.path("to/single.txt")), "s");
    EXPECT_EQ(contents(t.path("to/L1/L2/L3/L4/L5/L6/f.txt")), "6");
    EXPECT_TRUE(QDir(t.path("src/L1/L2/L3/L4/L5/L6")).exists());
    EXPECT_FALSE(QFile::exists(t.path("src/L1/L2/L3/L4/L5/L6/f.txt")));
    EXPECT_FALSE(QFile::exists(t.path("src/L1/f.txt")));
}

TEST(ListTransfer, MoveKeepsTheSourceOfACopyGivenUp)
{
    TempTree t;
    const QString source = t.file("src/a.txt", "a");
    Rows rows({source});
    FakeTransfer sink;
    sink.copyAbortFlag = true;
    ListTransfer run(rows, sink, true);
    run.run(t.path("to"), false, "stop");
    EXPECT_TRUE(QFile::exists(source));
}

TEST(ListTransfer, FileOntoItselfIsLeftAloneEvenInAMove)
{
    TempTree t;
    const QString file = t.file("here/a.txt", "precious");
    Rows rows({file});
    FakeTransfer sink;
    ListTransfer run(rows, sink, true);
    run.run(t.path("here"), true, "stop");
    EXPECT_EQ(contents(file), "precious");
    // The copy call was asked, so its refusal is reported; the move erased nothing.
    EXPECT_EQ(sink.copies, QStringList {file});
}

TEST(ListTransfer, TheTargetFolderRowIsPassedOver)
{
    TempTree t;
    t.file("to/inside.txt", "i");
    const QString other = t.file("a.txt", "a");
    for (const QString &spelling : {t.path("to"), t.path("to/")}) {
        Rows rows({t.path("to"), other});
        FakeTransfer sink;
        ListTransfer run(rows, sink, false);
        run.run(spelling, true, "stop");
        EXPECT_EQ(run.count(), 1) << spelling.toStdString();
        EXPECT_EQ(sink.copies, QStringList {other});
        EXPECT_FALSE(QDir(t.path("to/to")).exists());
    }
}

TEST(ListTransfer, TargetInsideAListedFolderDoesNotRecurseIntoTheCopy)
{
    for (bool move : {false, true}) {
        TempTree t;
        t.file("A/x.txt", "x");
        t.file("A/sub/y.txt", "y");
        t.file("A/B/C/D/E/deep.txt", "d");
        Rows rows({t.path("A")});
        FakeTransfer sink;
        ListTransfer run(rows, sink, move);
        run.run(t.path("A/sub"), false, "stop");

        EXPECT_EQ(contents(t.path("A/sub/A/x.txt")), "x");
        EXPECT_EQ(contents(t.path("A/sub/A/sub/y.txt")), "y");
        EXPECT_EQ(contents(t.path("A/sub/A/B/C/D/E/deep.txt")), "d");
        EXPECT_FALSE(QDir(t.path("A/sub/A/sub/A")).exists());
        EXPECT_EQ(run.count(), 4);
    }
}

TEST(ListTransfer, MoveNeverFollowsALinkedFolderOrCrossesAMount)
{
    TempTree t;
    const QString outside = t.file("outside/keep.txt", "keep");
    t.file("src/A/x.txt", "x");
    t.dir("src/A/B/C/D");
    QFile::link(t.path("outside"), t.path("src/A/link"));
    QFile::link(t.path("outside"), t.path("src/A/B/C/D/deeplink"));
    t.dir("src/A/mnt");
    ScopedMount mount(t.path("src/A/mnt"));
    QString mounted;
    if (mount.ok()) {
        mounted = t.path("src/A/mnt/m.txt");
        QFile f(mounted);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Rows rows({t.path("src/A")});
    FakeTransfer sink;
    ListTransfer run(rows, sink, true);
    run.run(t.path("to"), false, "stop");

    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_FALSE(QFile::exists(t.path("src/A/x.txt")));
    for (const QString &source : sink.copies)
        EXPECT_FALSE(source.contains("keep.txt")) << source.toStdString();
    if (mount.ok()) {
        EXPECT_TRUE(QFile::exists(mounted));
    }
}

// A file row and a folder row whose names hold a line break, a tab, a bar
// or bytes that do not decode, with such names inside: every progress text
// keeps its own line break after the count and shows the name or path on its
// one line, while the copy is handed each file by its real name.
TEST(ListTransfer, ProgressShowsEachNameOnItsOneLine)
{
    // Records the texts and the copies asked for; copies nothing.
    class Recorder : public actions::TransferSink {
    public:
        void showProgress(const QString &text) override { progress << text; }
        void showStatus(const QString &) override { }
        void processMessages() override { }
        bool aborted() override { return false; }
        bool copyFile(const QString &source, const QString &) override
        {
            copies << platform::NativeName(source);
            return false;
        }
        void createDirectoryPath(const QString &path) override { CreateDirectoryPath(path); }
        void setCopyAbort() override { }
        bool copyAbort() override { return false; }
        QStringList progress;
        QList<QByteArray> copies;
    };
    for (const LineNameCase &n : LineNameCases()) {
        SCOPED_TRACE(n.name.toPercentEncoding().constData());
        TempTree t;
        // src/"f"+name, and the folder src/name holding name and name/g.
        const QByteArray src = platform::NativeName(t.dir("src")) + '/';
        ASSERT_TRUE(nativefiles::Write(src + 'f' + n.name, "f"));
        ASSERT_TRUE(nativefiles::MakeDir(src + n.name));
        ASSERT_TRUE(nativefiles::Write(src + n.name + '/' + n.name, "n"));
        ASSERT_TRUE(nativefiles::MakeDir(src + n.name + '/' + n.name + "-d"));
        ASSERT_TRUE(nativefiles::Write(src + n.name + '/' + n.name + "-d/g", "g"));
        Rows rows({platform::NameText(src + 'f' + n.name), platform::NameText(src + n.name)});
        Recorder sink;
        ListTransfer run(rows, sink, false);
        run.run(t.dir("to"), false, "stop");

        const QString folder = t.root() + QStringLiteral("src/") + n.shown;
        EXPECT_EQ(sink.progress.value(0), QStringLiteral("1\nf") + n.shown);
        EXPECT_EQ(sink.progress.value(1), QStringLiteral("2\n") + folder);
        // Inside the folder the order is the file system's; the count stands for "#".
        QStringList inside;
        for (const QString &text : sink.progress.mid(2))
            inside << QString(text).replace(
                QRegularExpression(QStringLiteral("^\\d+\n")), QStringLiteral("#\n"));
        inside.sort();
        QStringList expected {QStringLiteral("#\n") + folder + QLatin1Char('/') + n.shown,
            QStringLiteral("#\n") + folder + QLatin1Char('/') + n.shown + QStringLiteral("-d/..."),
            QStringLiteral("#\n") + folder + QLatin1Char('/') + n.shown + QStringLiteral("-d/g")};
        expected.sort();
        EXPECT_EQ(inside, expected);
        std::sort(sink.copies.begin(), sink.copies.end());
        QList<QByteArray> copied {
            src + 'f' + n.name, src + n.name + '/' + n.name, src + n.name + '/' + n.name + "-d/g"};
        std::sort(copied.begin(), copied.end());
        EXPECT_EQ(sink.copies, copied);
    }
}

TEST(ListTransfer, StopRequestEndsAfterTheEntryInProgress)
{
    TempTree t;
    for (int i = 0; i < 4; ++i)
        t.file("src/F/f" + QString::number(i), "f");
    const QString later = t.file("later.txt", "l");
    Rows rows({t.path("src/F"), later});
    FakeTransfer sink;
    sink.abortAfterCopies = 1;
    ListTransfer run(rows, sink, false);
    run.run(t.path("to"), false, "Vorgang abgebrochen.");

    EXPECT_EQ(sink.copies.size(), 1);
    EXPECT_TRUE(sink.copyAbortFlag);
    EXPECT_EQ(sink.status, "Vorgang abgebrochen.");
    EXPECT_FALSE(QFile::exists(t.path("to/later.txt")));
}

TEST(ListTransfer, PseudoAndOtherFileSystemsInsideAListedFolderStayBehind)
{
    TempTree t;
    t.file("src/A/x.txt", "x");
    t.file("src/A/procfake/1/status", "p");
    t.file("src/A/nested/n.txt", "n");
    t.file("src/A/plain/p.txt", "p");
    const StandInMounts mounts({{QFileInfo(t.path("src/A/procfake")).canonicalFilePath(), "proc"},
        {QFileInfo(t.path("src/A/nested")).canonicalFilePath(), "ext4"}});
    Rows rows({t.path("src/A")});
    FakeTransfer sink;
    ListTransfer run(rows, sink, false);
    run.run(t.path("to"), false, "stop");
    QStringList copied;
    for (const QString &source : sink.copies)
        copied << source.mid(t.path("src/A/").size());
    copied.sort();
    EXPECT_EQ(copied, (QStringList {"plain/p.txt", "x.txt"}));
    EXPECT_FALSE(QDir(t.path("to/A/procfake")).exists());
}

TEST(ListTransfer, EveryFileOfATreeDeeperThanThePathLimitIsHandedToTheCopy)
{
    TempTree t;
    t.dir("src/A");
    // 600 levels of ten bytes: past the 4096 bytes the system takes at once.
    const DeepTree deep(t.path("src/A"), 600, "level_dir", 200, "f.txt");
    ASSERT_TRUE(deep.ok());
    Rows rows({t.path("src/A")});
    FakeTransfer sink;
    ListTransfer run(rows, sink, true);
    run.run(t.path("to"), false, "stop");
    // The copy gets each file, with its full path for the messages, also
    // where the path is too long for the system (this stand-in copies by
    // path, so there it fails and a move keeps the source).
    QStringList expected;
    QString path = t.path("src/A");
    for (int level = 1; level <= 600; ++level) {
        path += QStringLiteral("/level_dir");
        if (level % 200 == 0)
            expected << path + QStringLiteral("/f.txt");
    }
    // In the order the file system lists each folder, which differs between
    // file systems.
    QStringList copies = sink.copies;
    copies.sort();
    EXPECT_EQ(copies, expected);
    EXPECT_GT(expected.last().size(), 4096);
    EXPECT_EQ(deep.levelsLeft(), 600); // a failed copy leaves its source in a move
}
