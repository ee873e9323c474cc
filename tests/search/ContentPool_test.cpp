#include "search/ContentPool.h"

#include "platform/Descriptors.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace search;

namespace {

constexpr int kBig = ContentScanner::kBlockSize;

// What the entry test on the walk's thread answers: each text searched on
// its own, one design block after another.
bool sequentialAnswer(const ContentQuery &q, const QByteArray &file)
{
    const bool has1 = !q.text1.bytes.isEmpty();
    const bool has2 = !q.text2.bytes.isEmpty();
    const auto found
        = [&](const ContentPattern &p) { return FileContainsPattern(p, file.constData(), nullptr, [] {}); };
    if (!has1)
        return found(q.text2);
    if (!has2)
        return found(q.text1);
    return q.andMode ? found(q.text1) && found(q.text2) : found(q.text1) || found(q.text2);
}

QByteArray withAt(int size, const QByteArray &word, int at)
{
    QByteArray bytes(size, '.');
    if (at >= 0)
        bytes.replace(at, word.size(), word);
    return bytes;
}

class ContentScannerTest : public ::testing::Test {
protected:
    QByteArray file(const char *name, const QByteArray &bytes)
    {
        return QFile::encodeName(m_tree.file(QString::fromLatin1(name), bytes));
    }
    TempTree m_tree;
};

} // namespace

// The scanner reads each file once in large blocks; its answers are those of
// the block-by-block search for every text, case and combination.
TEST_F(ContentScannerTest, AnswersAsTheBlockSearchDoes)
{
    const QByteArray longText(kContentBlockSize, 'L');
    const QByteArray tooLong(kContentBlockSize + 1, 'L');
    const QByteArray files[] = {
        file("empty", ""),
        file("short", "nur Müller hier"),
        file("design-edge", withAt(kContentBlockSize * 2, "Falter", kContentBlockSize - 3)),
        file("big-edge", withAt(kBig * 2 + 10, "Falter", kBig - 3)),
        file("big-edge-upper", withAt(kBig * 2, "FALTER", kBig - 1)),
        // "ü" split by the end of a large block, so that it is folded only
        // where the next block begins with it whole
        file("split-letter", withAt(kBig * 2, "Müller", kBig - 2)),
        file("at-end", withAt(kBig * 3, "Falter", kBig * 3 - 6)),
        file("both", withAt(kBig + 100, "Falter", 5) + "Müller"),
        file("long-text", withAt(kBig * 2, longText, kBig - 1000)),
        file("too-long", withAt(kBig, tooLong, 0)),
        // letters that are not ASCII at the text's ends, one across a large
        // block's end
        file("anger-edge", withAt(kBig * 2, "ÄRGER", kBig - 3)),
        file("cafe", withAt(kBig + 50, "Café", kBig + 10)),
        // a U+0000 in the file, where a text holding one would end
        file("nul", withAt(400, QByteArray("Falter\0zz", 9), 100)),
    };
    struct Query {
        QByteArray text1;
        QByteArray text2;
        bool andMode;
        bool caseSensitive;
    } queries[] = {
        {"Falter", "", true, true},
        {"falter", "", true, false},
        {"FALTER", "", true, true},
        {"müller", "", true, false},
        {"Müller", "", true, true},
        {"Falter", "Müller", true, true},
        {"falter", "müller", false, false},
        {"", "Müller", true, true},
        {"nirgends", "Falter", false, true},
        {"nirgends", "Falter", true, true},
        {"", longText, true, true},
        {"", tooLong, true, true},
        {"Falter", tooLong, false, false},
        {"F", "", true, true},
        {"ärger", "", true, false},
        {"CAFÉ", "", true, false},
        {"café", "ärger", true, false},
        {"ärger", "café", false, false},
        {"Ärger", "", true, true},
        // a text ends at its first U+0000
        {QByteArrayLiteral("Falter\0nirgends"), "", true, true},
        {QByteArrayLiteral("\0Falter"), "Café", true, false},
        {"", QByteArrayLiteral("Café\0x"), true, false},
    };
    std::atomic<bool> stop {false};
    int found = 0;
    for (const Query &q : queries) {
        const ContentQuery query = MakeContentQuery(
            QString::fromUtf8(q.text1), QString::fromUtf8(q.text2), q.andMode, q.caseSensitive);
        ContentScanner scanner(query);
        for (const QByteArray &f : files) {
            const bool expected = sequentialAnswer(query, f);
            found += expected;
            EXPECT_EQ(scanner.matches(platform::CurrentFolderDescriptor(), f.constData(), stop), expected)
                << q.text1.constData() << (q.andMode ? " und " : " oder ") << q.text2.left(20).constData()
                << " in " << f.constData();
        }
    }
    EXPECT_GT(found, 20);
}

TEST_F(ContentScannerTest, StopEndsTheReadingAfterABlock)
{
    const QByteArray f = file("long", withAt(kBig * 4, "needle", kBig * 4 - 6));
    ContentScanner scanner(MakeContentQuery("needle", "", true, true));
    std::atomic<bool> stop {true};
    EXPECT_FALSE(scanner.matches(platform::CurrentFolderDescriptor(), f.constData(), stop));
    stop = false;
    EXPECT_TRUE(scanner.matches(platform::CurrentFolderDescriptor(), f.constData(), stop));
}

// Entries come back in the order they went in, each with its own answer,
// also when there are many more than the window holds, named by full path
// or by name within an open folder.
TEST(ContentPool, AnswersInTheOrderOfTheWalk)
{
    TempTree tree;
    constexpr int kFiles = 300;
    for (int i = 0; i < kFiles; ++i)
        tree.file(QStringLiteral("d%1/f%2").arg(i / 40).arg(i), i % 3 == 0 ? "a needle" : "hay");
    ContentPool pool(MakeContentQuery("needle", "", true, true), 4, 16);
    int nextAnswer = 0;
    int folderFd = -1;
    int folderIndex = -1;
    const auto take = [&] {
        bool answer = false;
        const PendingEntry *e = pool.ready(&answer);
        if (!e)
            return false;
        EXPECT_EQ(e->size, std::uint64_t(nextAnswer));
        EXPECT_EQ(answer, nextAnswer % 3 == 0) << e->path;
        ++nextAnswer;
        pool.pop();
        return true;
    };
    for (int i = 0; i < kFiles; ++i) {
        while (pool.full()) {
            pool.waitReady(std::chrono::milliseconds(50));
            while (take()) { }
        }
        const bool byFolder = (i / 40) % 2 == 1;
        const bool newFolder = i / 40 != folderIndex;
        if (newFolder) {
            platform::CloseDescriptor(folderFd);
            folderIndex = i / 40;
            folderFd
                = ::open(QFile::encodeName(tree.path(QStringLiteral("d%1").arg(folderIndex))).constData(),
                    O_PATH | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(folderFd, 0);
        }
        PendingEntry &e = pool.next();
        const QByteArray path = QFile::encodeName(tree.path(QStringLiteral("d%1/f%2").arg(i / 40).arg(i)));
        e.path.assign(path.constData(), std::size_t(path.size()));
        e.nameOffset = byFolder ? std::size_t(path.lastIndexOf('/') + 1) : 0;
        e.size = std::uint64_t(i);
        pool.submit(byFolder ? folderFd : -1, newFolder);
        // The pool keeps its own descriptor: the walk may close its one.
        if (byFolder && i % 40 == 39) {
            platform::CloseDescriptor(folderFd);
            folderFd = -1;
        }
    }
    while (!pool.empty()) {
        pool.waitReady(std::chrono::milliseconds(50));
        while (take()) { }
    }
    EXPECT_EQ(nextAnswer, kFiles);
    platform::CloseDescriptor(folderFd);
}

// A stopped pool takes nothing more up: what waits is never answered, and
// the pool ends at once.
TEST(ContentPool, StopLeavesTheWindowUnanswered)
{
    TempTree tree;
    const QByteArray path = QFile::encodeName(tree.file("f", "needle"));
    ContentPool pool(MakeContentQuery("needle", "", true, true), 2, 8);
    pool.stop();
    PendingEntry &e = pool.next();
    e.path.assign(path.constData(), std::size_t(path.size()));
    pool.submit(-1, true);
    pool.waitReady(std::chrono::milliseconds(20));
    EXPECT_TRUE(pool.stopped());
    EXPECT_EQ(pool.ready(nullptr), nullptr);
}
