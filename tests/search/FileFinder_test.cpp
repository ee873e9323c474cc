/*
 * Runs FileFinder over small trees built on disk and checks the rows, their order, the totals and
 * how a run ends. A test fills the fixture's tree and options, then run builds a finder that
 * reports to the recording sink and returns the sink's paths relative to the root. Sink and stop
 * flag outlive a single run, so rows pile up and a stop stays set until the test clears them.
 * Several tests walk the same tree twice, once with the work on the walk's own thread and once
 * with helper threads, and expect equal rows.
 */
#include "search/FileFinder.h"

#include "platform/Names.h"
#include "platform/PathInfo.h"
#include "search/ContentPool.h"
#include "support/DeepTree.h"
#include "support/HostileRows.h"
#include "support/StandInMounts.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <iterator>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace search;

namespace {

// Records what the finder reports. addRow fills rows and rowPaths together, so one index stands
// for the same entry in both lists.
class Rows : public SearchSink {
public:
    void addRow(const QString &row, const QString &path) override
    {
        rows << row;
        rowPaths << path;
    }
    int rowCount() const override { return int(rows.size()); }
    void showSizeBounds(const QString &from, const QString &to) override { bounds = {from, to}; }
    void showTotalLine(const QString &line) override { total = line; }
    void maxCountReached(int count) override { maxReached << count; }
    // The finder calls this while FindFile is still running, which lets a test press stop, look at
    // the finder or change the tree in mid-walk.
    void processMessages() override
    {
        if (onMessages)
            onMessages();
    }

    QStringList paths() const { return rowPaths; }
    // Empties the two row lists alone: bounds, total and maxReached keep their old values, so a
    // test that compares maxReached over several runs clears it itself.
    void clear()
    {
        rows.clear();
        rowPaths.clear();
    }

    QStringList rows;
    QStringList rowPaths;
    QStringList bounds;
    // A start value that no test expects tells a total line set to empty text from one that was
    // not set at all.
    QString total = QStringLiteral("untouched");
    QList<int> maxReached;
    std::function<void()> onMessages;
};

class FileFinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Day limits and the times in the rows depend on the local zone; UTC makes them the same
        // on every machine, and tzset makes the C library take up the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        options.subDirs = true;
    }

    QStringList run(const QString &pattern)
    {
        // The finder is gone when run returns, so its sums are copied into the fixture first. An
        // earlier stop is not reset here: with abort still true the walk ends at once.
        FileFinder finder(options, sink, &abort);
        finder.FindFile(tree.root() + pattern, 0x37);
        totSize = finder.TotSize;
        sizeFrom = finder.SizeFrom;
        sizeTo = finder.SizeTo;
        return relative(sink.paths());
    }
    QStringList relative(QStringList paths) const
    {
        for (QString &p : paths)
            p.remove(0, tree.root().size());
        return paths;
    }
    QStringList sorted(QStringList l) const
    {
        // For tests that leave the order open, since the order of entries in a folder is up to the
        // file system.
        l.sort();
        return l;
    }
    void setWriteTime(const QString &relativePath, const QDateTime &local)
    {
        struct timespec times[2]
            = {{time_t(local.toSecsSinceEpoch()), 0}, {time_t(local.toSecsSinceEpoch()), 0}};
        // ASSERT in a helper leaves the helper, not the test, which goes on marked as failed. The
        // access time is set to the same second as the write time.
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(tree.path(relativePath)).constData(), times, 0), 0);
    }

    TempTree tree;
    SearchOptions options;
    Rows sink;
    bool abort = false;
    double totSize = 0;
    double sizeFrom = 0;
    double sizeTo = 0;
};

int indexOf(const QStringList &l, const char *s)
{
    // Gives -1 for a missing entry, which would satisfy a less-than check; the test below
    // therefore asserts the full set of rows first.
    return int(l.indexOf(QString::fromUtf8(s)));
}

} // namespace

TEST_F(FileFinderTest, FolderOwnMatchesComeBeforeItsSubFolders)
{
    tree.file("a.txt");
    tree.file("e.txt");
    tree.file("sub1/b.txt");
    tree.file("sub1/deep/c.txt");
    tree.file("sub2/d.txt");
    tree.file("nomatch/x/y.txt"); // a folder without matches is still walked
    tree.file("other.dat");
    const QStringList rows = run("*.txt");
    ASSERT_EQ(sorted(rows),
        (QStringList {"a.txt", "e.txt", "nomatch/x/y.txt", "sub1/b.txt", "sub1/deep/c.txt", "sub2/d.txt"}));
    for (const char *sub : {"sub1/b.txt", "sub1/deep/c.txt", "sub2/d.txt", "nomatch/x/y.txt"}) {
        EXPECT_LT(indexOf(rows, "a.txt"), indexOf(rows, sub));
        EXPECT_LT(indexOf(rows, "e.txt"), indexOf(rows, sub));
    }
    EXPECT_LT(indexOf(rows, "sub1/b.txt"), indexOf(rows, "sub1/deep/c.txt"));
    // A sub-tree's rows stay together.
    EXPECT_EQ(indexOf(rows, "sub1/deep/c.txt"), indexOf(rows, "sub1/b.txt") + 1);
}

TEST_F(FileFinderTest, SubFoldersOff)
{
    tree.file("a.txt");
    tree.file("sub/b.txt");
    options.subDirs = false;
    EXPECT_EQ(run("*.txt"), QStringList {"a.txt"});
}

TEST_F(FileFinderTest, FoldersHiddenEntriesAndLinks)
{
    // The folder's own name matches the pattern, so it is a row itself and is walked as well.
    tree.dir("folder.txt/inner");
    tree.file("folder.txt/inner/in.txt");
    tree.file(".hidden.txt");
    tree.file(".hiddendir/h.txt");
    tree.dir("target");
    tree.file("target/t.txt");
    // A link to a folder is a row when its name matches but is not entered: link.txt/t.txt is
    // absent from the expected list, and the loop back to the root adds nothing.
    ASSERT_TRUE(QFile::link(tree.path("target"), tree.path("link.txt")));
    ASSERT_TRUE(QFile::link(tree.root(), tree.path("target/loop")));
    EXPECT_EQ(sorted(run("*.txt")),
        (QStringList {".hidden.txt", ".hiddendir/h.txt", "folder.txt", "folder.txt/inner/in.txt", "link.txt",
            "target/t.txt"}));
}

TEST_F(FileFinderTest, MaximumStopsTheWalkExactly)
{
    for (int i = 0; i < 10; ++i)
        tree.file(QStringLiteral("d%1/f.txt").arg(i));
    options.maxCount = 4;
    EXPECT_EQ(run("*.txt").size(), 4);
    // The sink is told once, with the maximum; the finder sets the stop flag itself, which ends
    // later roots too.
    EXPECT_EQ(sink.maxReached, QList<int> {4});
    EXPECT_TRUE(abort);
    // A further root of the same run returns at once.
    FileFinder again(options, sink, &abort);
    again.FindFile(tree.root() + "*.txt", 0x37);
    EXPECT_EQ(sink.rows.size(), 4);
}

TEST_F(FileFinderTest, StopRequestDuringTheWalk)
{
    for (int i = 0; i < 10; ++i)
        tree.file(QStringLiteral("f%1.txt").arg(i));
    // Stops at the first turn that sees a row and never takes the stop back, so a single row
    // proves that the walk gives a turn and looks at the flag between two rows.
    sink.onMessages = [this] { abort = abort || !sink.rows.isEmpty(); };
    EXPECT_EQ(run("*.txt").size(), 1);
}

TEST_F(FileFinderTest, WriteDateRangeIncludesBothDays)
{
    tree.file("late.txt");
    tree.file("next.txt");
    tree.file("before.txt");
    setWriteTime("late.txt", QDateTime(QDate(2010, 5, 20), QTime(23, 59, 59)));
    setWriteTime("next.txt", QDateTime(QDate(2010, 5, 21), QTime(0, 0, 0)));
    setWriteTime("before.txt", QDateTime(QDate(2010, 5, 19), QTime(23, 59, 59)));
    options.extendedSearch = true;
    options.modifiedFilter = true;
    // From and to are whole days, both included: 23:59:59 on the 20th is in, midnight one second
    // later and the last second of the 19th are out.
    options.modifiedFrom = options.modifiedTo = platform::DayNumber(QDate(2010, 5, 20));
    EXPECT_EQ(run("*.txt"), QStringList {"late.txt"});
}

TEST_F(FileFinderTest, CreationDateRangeOnItsBoundaryDays)
{
    const QString file = tree.file("new.txt");
    platform::DateTime created = 0, accessed = 0, written = 0;
    std::uint64_t size = 0;
    ASSERT_TRUE(platform::GetFileTimes(file, created, accessed, written, size));
    // Without a creation time the file fails every range.
    const int day = created > 0 ? int(created) : platform::DayNumber(QDate::currentDate());
    const QStringList whenCreated = created > 0 ? QStringList {"new.txt"} : QStringList {};
    options.extendedSearch = true;
    options.createdFilter = true;
    const struct {
        int from;
        int to;
        QStringList found;
    } cases[] = {
        {day, day, whenCreated},
        {day - 3, day, whenCreated},
        {day, day + 3, whenCreated},
        {day - 3, day - 1, {}},
        {day + 1, day + 3, {}},
    };
    for (const auto &c : cases) {
        sink.clear();
        options.createdFrom = c.from;
        options.createdTo = c.to;
        EXPECT_EQ(run("*.txt"), c.found) << c.from - day << ".." << c.to - day;
    }
}

TEST_F(FileFinderTest, FiltersNeedTheExtendedSearch)
{
    tree.file("a.txt", "123");
    options.sizeFilter = true;
    options.sizeFromText = "100";
    options.sizeToText = "200";
    // The 3-byte file is far below the lower bound and is listed all the same; without
    // extendedSearch the bounds are not shown either.
    EXPECT_EQ(run("*.txt"), QStringList {"a.txt"});
    EXPECT_TRUE(sink.bounds.isEmpty());
}

TEST_F(FileFinderTest, SizeBoundsWithUnits)
{
    // Sizes exactly on the limits and one byte outside: 1 kB to 2 kB is 1024 to 2048 bytes, both
    // included. The sink gets the numbers as typed, the finder keeps them in bytes.
    for (int size : {1023, 1024, 1500, 2048, 2049})
        tree.file(QStringLiteral("s%1.bin").arg(size), QByteArray(size, 'x'));
    options.extendedSearch = true;
    options.sizeFilter = true;
    options.sizeFromText = "1";
    options.sizeToText = "2";
    options.unitText = "kB";
    EXPECT_EQ(sorted(run("*.bin")), (QStringList {"s1024.bin", "s1500.bin", "s2048.bin"}));
    EXPECT_EQ(sink.bounds, (QStringList {"1", "2"}));
    EXPECT_EQ(sizeFrom, 1024.0);
    EXPECT_EQ(sizeTo, 2048.0);

    // The unit as typed into the box, in any case; anything else is bytes.
    const struct {
        const char *unit;
        double factor;
    } units[]
        = {{"kb", 1024.0}, {"MB", 1048576.0}, {"gB", 1073741824.0}, {"Bytes", 1.0}, {"", 1.0}, {"kB ", 1.0}};
    for (const auto &u : units) {
        options.unitText = u.unit;
        // No file is called none; the run serves to have the bounds worked out, which happens
        // without a match.
        run("none");
        EXPECT_EQ(sizeFrom, u.factor) << u.unit;
        EXPECT_EQ(sizeTo, 2 * u.factor) << u.unit;
    }
}

TEST_F(FileFinderTest, SizeBoundsAreNormalised)
{
    tree.file("five.bin", QByteArray(5, 'x'));
    tree.file("nine.bin", QByteArray(9, 'x'));
    options.extendedSearch = true;
    options.sizeFilter = true;
    // An upper bound below the lower one is raised to it, so 5 to 3 becomes 5 to 5. Negative,
    // empty and non-numeric input counts as 0, so -3 to nothing becomes 0 to 0 and neither file
    // fits.
    struct Case {
        const char *from;
        const char *to;
        const char *unit;
        QStringList bounds;
        QStringList found;
    } cases[] = {
        {"5", "3", "Bytes", {"5", "5"}, {"five.bin"}},
        {"-3", "", "", {"0", "0"}, {}},
        {"abc", "9", "bytes", {"0", "9"}, {"five.bin", "nine.bin"}},
    };
    for (const Case &c : cases) {
        sink.clear();
        options.sizeFromText = c.from;
        options.sizeToText = c.to;
        options.unitText = c.unit;
        EXPECT_EQ(sorted(run("*.bin")), c.found) << c.from << "-" << c.to;
        EXPECT_EQ(sink.bounds, c.bounds) << c.from << "-" << c.to;
    }
}

TEST_F(FileFinderTest, LargeFilesShowFilterAndAddUpWhole)
{
    const QString big = tree.file("big.iso");
    const int fd = ::open(QFile::encodeName(big).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Widening 5 to off_t before the shift keeps 5 << 30 = 5368709120 from overflowing an int. The
    // file grows by a hole, so it needs hardly any disk space.
    const bool sparse = ::ftruncate(fd, off_t(5) << 30) == 0;
    ::close(fd);
    if (!sparse)
        GTEST_SKIP() << "no sparse files here";
    tree.file("small.iso", "abc");
    options.details = true;
    options.extendedSearch = true;
    options.sizeFilter = true;
    options.sizeFromText = "4";
    options.sizeToText = "6";
    options.unitText = "GB";
    EXPECT_EQ(run("*.iso"), QStringList {"big.iso"});
    EXPECT_TRUE(sink.rows.at(0).endsWith("|5.368.709.120"));
    EXPECT_EQ(totSize, 5368709120.0);
    EXPECT_EQ(sink.total, "\nTotal gefunden :  5,0 GB   (5.368.709.120 Bytes)");
}

TEST_F(FileFinderTest, DetailsRowAndTotal)
{
    tree.file("a.txt", QByteArray(1500, 'x'));
    tree.file("b.txt", QByteArray(100, 'x'));
    setWriteTime("a.txt", QDateTime(QDate(2003, 12, 24), QTime(12, 34, 56)));
    options.details = true;
    run("a.txt");
    ASSERT_EQ(sink.rows.size(), 1);
    const QStringList cols = sink.rows.at(0).split('|');
    ASSERT_EQ(cols.size(), 5);
    EXPECT_EQ(cols.at(0), tree.path("a.txt"));
    EXPECT_EQ(cols.at(2), "24.12.2003 12:34:56");
    EXPECT_EQ(cols.at(4), "1.500");
    EXPECT_TRUE(cols.at(1) == " " || cols.at(1).size() == 19) << cols.at(1).toStdString();
    EXPECT_EQ(sink.total, "\nTotal gefunden :  1,5 kB   (1.500 Bytes)");
}

TEST_F(FileFinderTest, NoDetailsNoTotal)
{
    tree.file("a.txt", QByteArray(1500, 'x'));
    run("*.txt");
    EXPECT_EQ(sink.rows, QStringList {tree.path("a.txt") + "| | | | "});
    EXPECT_EQ(sink.total, "");
}

TEST_F(FileFinderTest, ContentTextsWithAndOr)
{
    tree.file("both.txt", "one ALPHA and one BETA");
    tree.file("a.txt", "only ALPHA");
    tree.file("b.txt", "only BETA");
    tree.file("none.txt", "nothing");
    // Long enough for the workers' many-bytes-at-a-time search.
    const QByteArray dots(40, '.');
    tree.file("anger.txt", dots + "kein ÄRGER" + dots);
    tree.file("cafe.txt", dots + "im Café" + dots);
    tree.dir("dir.txt");
    // With textSearch on, an empty text places no condition: the other one decides alone, in AND
    // mode too, and with both empty the entries are listed by name. The folder dir.txt has no
    // content and shows up only in that last case.
    options.textSearch = true;
    const QString nul(QChar(0));
    const QStringList every {"a.txt", "anger.txt", "b.txt", "both.txt", "cafe.txt", "dir.txt", "none.txt"};
    struct Case {
        QString text1;
        QString text2;
        bool andMode;
        QStringList found;
        bool caseSensitive = true;
    } cases[] = {
        {"ALPHA", "BETA", true, {"both.txt"}},
        {"ALPHA", "BETA", false, {"a.txt", "b.txt", "both.txt"}},
        {"ALPHA", "", true, {"a.txt", "both.txt"}},
        {"", "BETA", false, {"b.txt", "both.txt"}},
        {"", "BETA", true, {"b.txt", "both.txt"}},
        {"alpha", "", true, {}},
        // Letters that are not ASCII at the ends of the text, either case.
        {"ärger", "", true, {"anger.txt"}, false},
        {"CAFÉ", "", true, {"cafe.txt"}, false},
        {"café", "ärger", false, {"anger.txt", "cafe.txt"}, false},
        {"CAFÉ", "", true, {}},
        {"ärger", "", true, {}},
        // A text ends at its first U+0000; one empty up to there is no text.
        {"ALPHA" + nul + "zzz", "", true, {"a.txt", "both.txt"}},
        {nul + "ALPHA", "BETA", true, {"b.txt", "both.txt"}},
        {"alpha" + nul, "BETA" + nul + "x", true, {"both.txt"}, false},
        {nul + "x", nul, true, every},
        {nul, "", false, every},
    };
    for (const bool onWalkThread : {true, false}) {
        options.contentOnWalkThread = onWalkThread;
        for (const Case &c : cases) {
            sink.clear();
            options.text1 = c.text1;
            options.text2 = c.text2;
            options.andMode = c.andMode;
            options.caseSensitive = c.caseSensitive;
            EXPECT_EQ(sorted(run("*.txt")), c.found)
                << c.text1.toStdString() << (c.andMode ? " und " : " oder ") << c.text2.toStdString()
                << (c.caseSensitive ? "" : " (any case)") << (onWalkThread ? "" : " (workers)");
        }
    }
}

namespace {

// A tree of many small files in nested folders whose contents hold the texts
// in several spellings, at the edges of the blocks too, beside a pipe, a
// folder named like a file, links and a large file.
void fillContentTree(TempTree &tree)
{
    const QByteArray spellings[] = {"Falter", "FALTER", "falter", "fAlTeR", "Müller", "MÜLLER", "Straße",
        "Zeder", "Ärger", "ÄRGER", "café", "CAFÉ"};
    std::uint32_t seed = 17;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 600; ++i) {
        // Sizes run from 0 to 8999 bytes, with up to two words each. A later word may overwrite
        // part of an earlier one, which does not matter because the tests compare runs over the
        // same tree.
        QByteArray bytes(int(next() % 9000), '.');
        for (int k = int(next() % 3); k > 0; --k) {
            const QByteArray &word = spellings[next() % std::size(spellings)];
            // Also keeps the remainder below from dividing by zero when word and file have the
            // same size.
            if (bytes.size() > word.size())
                bytes.replace(int(next() % (bytes.size() - word.size())), word.size(), word);
        }
        if (i % 50 == 7 && bytes.size() > 3100)
            bytes.replace(kContentBlockSize - 3, 6, "Falter"); // across the first block's end
        tree.file(QStringLiteral("d%1/s%2/f%3.txt").arg(next() % 7).arg(next() % 5).arg(i), bytes);
    }
    QByteArray large(ContentScanner::kBlockSize * 3 + 5, 'x');
    // Two bytes of Zeder! lie in the scanner's first block and four in its second. The small files
    // hold Zeder without the mark, so this text is found across the block boundary or not at all.
    large.replace(ContentScanner::kBlockSize - 2, 6, "Zeder!");
    tree.file("d1/large.txt", large);
    tree.dir("d2");
    ::mkfifo(QFile::encodeName(tree.path("d2/pipe.txt")).constData(), 0600);
    tree.dir("d3/folder.txt");
    tree.dir("d4");
    QFile::link(tree.path("d1/large.txt"), tree.path("d4/link.txt"));
    tree.dir("d5");
    // Matches the pattern but has no end when read, so a search that read it through would hang
    // the test.
    QFile::link(QStringLiteral("/dev/zero"), tree.path("d5/zero.txt"));
}

} // namespace

// The workers ahead of the walk give the rows of the walk's own thread:
// the same rows, in the same order, with the same text, for every option.
TEST_F(FileFinderTest, WorkersGiveTheRowsOfTheWalkThread)
{
    fillContentTree(tree);
    options.textSearch = true;
    struct Case {
        const char *text1;
        const char *text2;
        bool andMode;
        bool caseSensitive;
        bool details;
    } cases[] = {
        {"Falter", "", true, true, false},
        {"falter", "", true, false, true},
        {"müller", "", true, false, false},
        {"Falter", "Müller", true, true, true},
        {"falter", "müller", false, false, false},
        {"", "Zeder", false, true, false},
        {"straße", "zeder", false, false, false},
        {"Zeder!", "nirgends", false, true, false},
        {"ärger", "", true, false, false},
        {"CAFÉ", "", true, false, true},
        {"Café", "ärger", false, false, false},
        {"café", "ÄRGER", true, false, false},
    };
    for (const Case &c : cases) {
        options.text1 = QString::fromUtf8(c.text1);
        options.text2 = QString::fromUtf8(c.text2);
        options.andMode = c.andMode;
        options.caseSensitive = c.caseSensitive;
        options.details = c.details;
        // Indexed by onWalkThread: 1 holds the rows of the walk's own thread, 0 those of the
        // workers.
        QStringList rows[2];
        QStringList paths[2];
        double totals[2];
        for (const bool onWalkThread : {true, false}) {
            options.contentOnWalkThread = onWalkThread;
            sink.clear();
            run("*.txt");
            rows[onWalkThread] = sink.rows;
            paths[onWalkThread] = sink.rowPaths;
            totals[onWalkThread] = totSize;
        }
        EXPECT_FALSE(rows[true].isEmpty()) << c.text1;
        EXPECT_EQ(rows[false], rows[true]) << c.text1 << (c.andMode ? " und " : " oder ") << c.text2;
        EXPECT_EQ(paths[false], paths[true]);
        EXPECT_EQ(totals[false], totals[true]);
    }
}

// At the maximum the rows are exactly the first ones of the walk.
TEST_F(FileFinderTest, MaximumWithContentsGivesTheFirstRows)
{
    fillContentTree(tree);
    options.textSearch = true;
    options.text1 = "falter";
    options.caseSensitive = false;
    options.contentOnWalkThread = true;
    // Left unsorted, as the limited runs must give the beginning of this very order.
    const QStringList all = run("*.txt");
    ASSERT_GT(all.size(), 10);
    options.contentOnWalkThread = false;
    // The last value equals the number of matches: the maximum counts as reached even if no
    // further match exists.
    for (const int max : {1, 5, int(all.size())}) {
        sink.clear();
        sink.maxReached.clear();
        // From the second round on the flag is still true from the run before and would end this
        // one before its first row.
        abort = false;
        options.maxCount = max;
        EXPECT_EQ(run("*.txt"), all.mid(0, max));
        EXPECT_EQ(sink.maxReached, QList<int> {max});
        EXPECT_TRUE(abort);
    }
}

// A stop request seen while rows come in: no row after it.
TEST_F(FileFinderTest, NoRowAfterTheStopRequest)
{
    fillContentTree(tree);
    options.textSearch = true;
    options.text1 = "falter";
    options.caseSensitive = false;
    for (const bool onWalkThread : {true, false}) {
        options.contentOnWalkThread = onWalkThread;
        sink.clear();
        abort = false;
        int rowsAtStop = -1;
        sink.onMessages = [&] {
            // Takes effect once, at the first turn with three rows. A walk that went from two rows
            // to four without a turn in between would leave rowsAtStop at -1 and fail.
            if (sink.rows.size() == 3 && !abort) {
                abort = true;
                rowsAtStop = int(sink.rows.size());
            }
        };
        run("*.txt");
        EXPECT_EQ(rowsAtStop, 3);
        // Workers may have found more files by then; their answers must not become rows.
        EXPECT_EQ(sink.rows.size(), 3) << (onWalkThread ? "walk thread" : "workers");
    }
}

// While the walk waits for the answer of a long file, the entry under test
// is that file, and a stop ends the wait.
TEST_F(FileFinderTest, WalkWaitingForALongFileShowsIt)
{
    tree.file("long.txt", QByteArray(ContentScanner::kBlockSize * 64, 'a'));
    options.text1 = "needle";
    options.textSearch = true;
    FileFinder finder(options, sink, &abort);
    QStringList seen;
    sink.onMessages = [&] {
        seen << finder.CurrentFile();
        // The stop ends the walk after 50 turns; if the file is read sooner, the walk ends by
        // itself. How many turns come depends on speed, hence the loose check for at least two.
        if (seen.size() == 50)
            abort = true;
    };
    finder.FindFile(tree.root() + "*.txt", 0x37);
    EXPECT_TRUE(sink.rows.isEmpty());
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen.mid(1), QStringList(seen.size() - 1, tree.path("long.txt")));
}

TEST_F(FileFinderTest, LongFileIsTheEntryUnderTestWhileItIsSearched)
{
    tree.file("long.txt", QByteArray(kContentBlockSize * 40, 'a'));
    options.text1 = "needle";
    options.textSearch = true;
    options.contentOnWalkThread = true;
    FileFinder finder(options, sink, &abort);
    QStringList seen;
    sink.onMessages = [&] {
        seen << finder.CurrentFile();
        if (seen.size() == 5)
            abort = true; // pressed while the file is read
    };
    finder.FindFile(tree.root() + "*.txt", 0x37);
    EXPECT_TRUE(sink.rows.isEmpty());
    // Every call while the file is read names it. The stop is seen by the
    // next block at the latest, long before the file's 40 blocks are read,
    // and the walk ends after that entry.
    EXPECT_EQ(seen.mid(1, 4), QStringList(4, tree.path("long.txt")));
    const int atStop = 5;
    // Five turns up to the stop, one for the block that notices it and one more before the walk
    // ends: at most 7, far from 40.
    EXPECT_LE(seen.size(), atStop + 1 + 1);
}

// The administrator reads every folder; for the time of a test the file
// system sees an ordinary user instead, so that permissions bind.
class OrdinaryUser {
public:
    // setfsuid changes the user for file access alone and for the calling thread alone. Threads
    // started afterwards inherit it, so the finder has to be created and run within this object's
    // lifetime for its helpers to be bound too.
    OrdinaryUser()
        : m_wasAdmin(::geteuid() == 0)
    {
        if (m_wasAdmin)
            ::setfsuid(65534);
    }
    ~OrdinaryUser()
    {
        if (m_wasAdmin)
            ::setfsuid(0);
    }

private:
    bool m_wasAdmin;
};

TEST_F(FileFinderTest, UnreadableFolderGivesNoRows)
{
    tree.file("a.txt");
    tree.file("locked/b.txt");
    tree.file("locked/sub/c.txt");
    tree.file("open/d.txt");
    ::chmod(QFile::encodeName(tree.root()).constData(), 0755);
    ::chmod(QFile::encodeName(tree.path("open")).constData(), 0755);
    ::chmod(QFile::encodeName(tree.path("locked")).constData(), 0);
    // Declared outside so that the inner block can end first: the user changes back before the
    // folder's permissions are restored and the rows are compared.
    QStringList rows;
    {
        const OrdinaryUser user;
        // Asks the system whether the lock works at all for this user. The permissions are
        // restored before skipping, since GTEST_SKIP leaves the test at once and the tree must
        // still be removable.
        if (::faccessat(AT_FDCWD, QFile::encodeName(tree.path("locked")).constData(), R_OK, AT_EACCESS)
            == 0) {
            ::chmod(QFile::encodeName(tree.path("locked")).constData(), 0700);
            GTEST_SKIP() << "permissions do not bind this user";
        }
        rows = run("*.txt");
    }
    ::chmod(QFile::encodeName(tree.path("locked")).constData(), 0700);
    EXPECT_EQ(sorted(rows), (QStringList {"a.txt", "open/d.txt"}));
}

TEST_F(FileFinderTest, MissingRootAndLongPaths)
{
    EXPECT_TRUE(run("gone/*.txt").isEmpty());
    QString deep;
    // Six names of 60 characters and their slashes make 366 characters: the path passes 255 while
    // each name stays well below that.
    for (int i = 0; i < 6; ++i)
        deep += QString(60, QLatin1Char('a' + i)) + "/";
    tree.file(deep + "end.txt");
    const QStringList rows = run("*.txt");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0), deep + "end.txt");
    EXPECT_GT(tree.path(rows.at(0)).size(), 255);
}

TEST_F(FileFinderTest, RowsAddUpOverRoots)
{
    tree.file("one/a.txt", "12");
    tree.file("two/b.txt", "345");
    options.details = true;
    FileFinder finder(options, sink, &abort);
    // One finder serves both roots: the sums grow to 2 + 3 = 5 and the total line covers both.
    // CurrentFile keeps the last entry after the walk.
    finder.FindFile(tree.path("one/*.txt"), 0x37);
    finder.FindFile(tree.path("two/*.txt"), 0x37);
    EXPECT_EQ(sink.rows.size(), 2);
    EXPECT_EQ(finder.TotSize, 5.0);
    EXPECT_EQ(sink.total, "\nTotal gefunden :  5 Bytes");
    EXPECT_EQ(finder.CurrentFile(), tree.path("two/b.txt"));
}

TEST_F(FileFinderTest, EachRowHoldsTheBytesOfItsEntry)
{
    QStringList made;
    for (const QByteArray &name : HostileNames())
        made << MakeNativeFile(tree, name);
    ASSERT_FALSE(made.contains(QString()));
    options.details = true;
    run("*");
    ASSERT_EQ(sink.rows.size(), made.size());
    QStringList found = sink.rowPaths;
    found.sort();
    made.sort();
    EXPECT_EQ(found, made);
    for (int i = 0; i < sink.rows.size(); ++i) {
        const QString &path = sink.rowPaths.at(i);
        // Each file's content is its own name, so reading it proves that the path leads to the
        // right file, and the size column must equal the name's byte count.
        const QByteArray name = platform::NativeName(path).mid(platform::NativeName(tree.root()).size());
        // The path reaches the very file the walk read, byte for byte.
        EXPECT_EQ(NativeFileContent(path), name) << name.toStdString();
        const QStringList columns = sink.rows.at(i).split('|');
        ASSERT_EQ(columns.size(), 5) << name.toStdString();
        EXPECT_EQ(columns.at(0), tree.root() + ShownHostileName(name));
        EXPECT_EQ(columns.at(4), QString::number(name.size()));
    }
    // The two names that show the same text keep their own paths.
    const QString twin1 = tree.root() + platform::NameText(QByteArray("M\xfcller.txt"));
    const QString twin2 = tree.root() + QString::fromUtf8("M\xef\xbf\xbdller.txt");
    ASSERT_NE(twin1, twin2);
    // value gives an empty string for index -1, so a missing path fails the comparison instead of
    // reading outside the list.
    const auto shown = [&](const QString &path) {
        return sink.rows.value(int(sink.rowPaths.indexOf(path))).section('|', 0, 0);
    };
    // The byte FC is not valid UTF-8 and is shown as U+FFFD, which the other name really contains.
    // With equal text in the rows, only the separate path tells the two files apart.
    EXPECT_EQ(shown(twin1), tree.root() + QString::fromUtf8("M\xef\xbf\xbdller.txt"));
    EXPECT_EQ(shown(twin1), shown(twin2));
}

// Files deeper than a path the system takes at once are read through their
// folder, by the workers and by the walk's own thread alike.
TEST_F(FileFinderTest, ContentOfFilesAtAnyDepth)
{
    const DeepTree deep(tree.root(), 200, "a_rather_long_name_of_a_folder", 50, "f.txt");
    ASSERT_TRUE(deep.ok());
    options.textSearch = true;
    options.caseSensitive = true;
    QString deepest;
    for (int i = 0; i < 200; ++i)
        deepest += QStringLiteral("a_rather_long_name_of_a_folder/");
    deepest += QStringLiteral("f.txt");
    ASSERT_GT(tree.path(deepest).size(), 4096);
    for (const bool onWalkThread : {true, false}) {
        options.contentOnWalkThread = onWalkThread;
        // A file holds the number of its level: 200 is in the deepest alone, while 0 is in 50,
        // 100, 150 and 200, hence the four rows below.
        options.text1 = "200";
        sink.clear();
        EXPECT_EQ(run("f.txt"), QStringList {deepest}) << (onWalkThread ? "walk thread" : "workers");
        options.text1 = "0";
        sink.clear();
        EXPECT_EQ(run("f.txt").size(), 4);
    }
}

// Keeps only the root and the current folder of the walk open, so that the
// way back opens folders again while the helpers read ahead.
class FewHeldFolders {
public:
    // heldLevels is shared by all walks, so the old value is kept and put back at the end of the
    // test.
    FewHeldFolders()
        : m_old(platform::FolderChain::heldLevels)
    {
        platform::FolderChain::heldLevels = 2;
    }
    ~FewHeldFolders() { platform::FolderChain::heldLevels = m_old; }

private:
    std::size_t m_old;
};

// Folders listed ahead by helper threads give the rows of the walk listing
// each folder itself, in the same order, at every boundary the walk keeps:
// pseudo and other file systems, links and loops through them, folders
// deeper than the helpers go and than a path the system takes at once.
TEST_F(FileFinderTest, FoldersReadAheadGiveTheRowsOfTheWalkAlone)
{
    for (int i = 0; i < 12; ++i) {
        tree.file(QStringLiteral("a%1/f.txt").arg(i), "und");
        tree.file(QStringLiteral("a%1/sub/g.txt").arg(i), "oder");
        tree.file(QStringLiteral("a%1/sub/deeper/h.txt").arg(i), "und oder");
        tree.dir(QStringLiteral("a%1/empty").arg(i));
    }
    tree.file("procfake/1/status.txt", "und");
    tree.file("other/o.txt", "und");
    tree.file("other/inner/i.txt", "oder");
    tree.file(".hidden/x.txt", "und");
    // Neither link may be followed: the one repeats a1, the other leads back to the root without
    // end.
    ASSERT_TRUE(QFile::link(tree.path("a1"), tree.path("a2/link")));
    ASSERT_TRUE(QFile::link(tree.root(), tree.path("a3/sub/loop")));
    const DeepTree deep(tree.root(), 120, "level_of_a_deep_tree", 10, "f.txt");
    ASSERT_TRUE(deep.ok());
    const StandInMounts mounts({{QFileInfo(tree.path("procfake")).canonicalFilePath(), "proc"},
        {QFileInfo(tree.path("other")).canonicalFilePath(), "ext4"}});
    const FewHeldFolders few;

    struct Case {
        const char *name;
        platform::WalkScope scope;
        const char *text;
    };
    const Case cases[] = {
        {"folder, names", platform::WalkScope::CrossMounts, ""},
        {"drive, names", platform::WalkScope::OneFileSystem, ""},
        {"folder, contents", platform::WalkScope::CrossMounts, "und"},
        {"drive, contents", platform::WalkScope::OneFileSystem, "oder"},
    };
    for (const Case &c : cases) {
        options.text1 = QString::fromLatin1(c.text);
        options.textSearch = !options.text1.isEmpty();
        QStringList byWalk;
        QStringList readAhead;
        for (const bool alone : {true, false}) {
            options.foldersOnWalkThread = alone;
            sink.clear();
            FileFinder finder(options, sink, &abort);
            finder.FindFile(tree.root() + "*.txt", 0x37, c.scope);
            (alone ? byWalk : readAhead) = sink.paths();
        }
        EXPECT_EQ(readAhead, byWalk) << c.name;
        // Guards against two equal but poor lists. The fewest rows come from the drive search for
        // oder: g.txt and h.txt in 12 folders make 24.
        EXPECT_GT(byWalk.size(), 20) << c.name;
        for (const QString &path : byWalk) {
            EXPECT_FALSE(path.contains("procfake")) << c.name;
            EXPECT_FALSE(path.contains("/link/") || path.contains("/loop/")) << c.name;
            if (c.scope == platform::WalkScope::OneFileSystem) {
                EXPECT_FALSE(path.contains("other/")) << c.name;
            }
        }
        if (c.scope == platform::WalkScope::CrossMounts && options.text1.isEmpty()) {
            EXPECT_TRUE(byWalk.contains(tree.path("other/inner/i.txt")));
            EXPECT_EQ(byWalk.filter("level_of_a_deep_tree").size(), 12);
        }
    }
}

// A folder replaced after the helpers may have listed it is walked as it is
// when the walk comes to it.
TEST_F(FileFinderTest, FolderReplacedMeanwhileIsWalkedAsItIsNow)
{
    tree.file("a.txt");
    tree.file("b/old.txt");
    tree.file("b/inner/old2.txt");
    tree.file("new/now.txt");
    tree.file("new/inner/now2.txt");
    bool replaced = false;
    sink.onMessages = [&] {
        // Acts once, after a.txt has become a row: the root has been listed by then and b may have
        // been read ahead.
        if (replaced || sink.rows.isEmpty())
            return;
        replaced = true;
        ASSERT_EQ(std::rename(QFile::encodeName(tree.path("b")).constData(),
                      QFile::encodeName(tree.path("gone")).constData()),
            0);
        ASSERT_EQ(std::rename(QFile::encodeName(tree.path("new")).constData(),
                      QFile::encodeName(tree.path("b")).constData()),
            0);
    };
    // The name gone was not in the root's listing and new no longer exists when its turn comes, so
    // neither adds rows; old.txt here would mean that a list read ahead was used although the
    // folder had changed.
    EXPECT_EQ(run("*.txt"), (QStringList {"a.txt", "b/now.txt", "b/inner/now2.txt"}));
}
