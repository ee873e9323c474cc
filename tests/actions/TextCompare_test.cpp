#include "actions/TextCompare.h"

#include "support/NonRegularEntries.h"
#include "support/TempTree.h"

#include <QBuffer>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace actions;

namespace {

QList<QByteArray> readAllLines(const QByteArray &bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QList<QByteArray> lines;
    while (!buffer.atEnd())
        lines.append(ReadTextLine(buffer));
    return lines;
}

} // namespace

TEST(FilesIdentical, ComparesSizeAndEveryByte)
{
    TempTree t;
    const QString a = t.file("a", "abc\r\ndef");
    const QString same = t.file("same", "abc\r\ndef");
    const QString other = t.file("other", "abc\r\ndeF");
    const QString longer = t.file("longer", "abc\r\ndef\r\n");
    const QString e1 = t.file("e1");
    const QString e2 = t.file("e2");

    EXPECT_TRUE(FilesIdentical(a, same));
    EXPECT_FALSE(FilesIdentical(a, other));
    EXPECT_FALSE(FilesIdentical(a, longer));
    EXPECT_TRUE(FilesIdentical(e1, e2));
    EXPECT_FALSE(FilesIdentical(e1, a));
}

TEST(FilesIdentical, LargeFilesDifferingInTheLastByte)
{
    TempTree t;
    QByteArray big(300 * 1024, 'x');
    const QString a = t.file("a", big);
    EXPECT_TRUE(FilesIdentical(a, t.file("b", big)));
    big[big.size() - 1] = 'y';
    EXPECT_FALSE(FilesIdentical(a, t.file("c", big)));
}

TEST(FilesIdentical, AFolderCannotBeOpened)
{
    TempTree t;
    const QString a = t.file("a", "x");
    QString error;
    EXPECT_FALSE(FilesIdentical(a, t.dir("sub"), &error));
    EXPECT_TRUE(error.contains(t.path("sub"))) << error.toStdString();
    EXPECT_TRUE(error.contains("Verzeichnis")) << error.toStdString();
    error.clear();
    EXPECT_FALSE(FilesIdentical(t.path("missing"), a, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(FilesIdentical, NoFileToCompareIsOpenedAndNothingWaits)
{
    TempTree t;
    const QString a = t.file("a", "x");
    const auto special = MakeNonRegularEntries(t);
    ASSERT_EQ(special.size(), 4u);
    for (const auto &[what, path] : special) {
        QString error;
        // Opening a pipe without a writer would wait for ever.
        EXPECT_FALSE(FilesIdentical(a, path, &error)) << what;
        EXPECT_TRUE(error.contains("keine Datei")) << what << ": " << error.toStdString();
        TextComparison c;
        error.clear();
        EXPECT_FALSE(c.open(path, a, &error)) << what;
        EXPECT_TRUE(error.contains(path)) << what;
    }
}

TEST(ReadTextLine, LineEndsAndShownBytes)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QList<QByteArray> lines;
    } cases[] = {
        {"CR LF, lone CR, end", "a\r\nb\rc", {"a", "b", "c"}},
        {"empty CR LF line", "a\r\n\r\nb", {"a", "", "b"}},
        {"CR at the end", "a\r", {"a"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"empty LF line", "a\n\nb", {"a", "", "b"}},
        {"LF then a lone CR", "a\n\rb", {"a", "", "b"}},
        {"lone CR then CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"all three mixed", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
        {"control bytes", "\tx\x13\x14\x1f y", {".x.\x14\x1f y"}},
        {"nothing", "", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readAllLines(c.bytes), c.lines) << c.what;
}

TEST(ReadTextLine, LongLinesComeIn255CharacterPieces)
{
    for (const QByteArray &end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        const QList<QByteArray> lines = readAllLines(QByteArray(600, 'a') + end + "next");
        ASSERT_EQ(lines.size(), 4) << end.toHex().toStdString();
        EXPECT_EQ(lines[0].size(), 255);
        EXPECT_EQ(lines[1].size(), 255);
        EXPECT_EQ(lines[2], QByteArray(90, 'a'));
        EXPECT_EQ(lines[3], "next");

        // A line of exactly 255 characters leaves its line end for an empty line.
        EXPECT_EQ(readAllLines(QByteArray(255, 'b') + end + "c"),
            (QList<QByteArray> {QByteArray(255, 'b'), "", "c"}))
            << end.toHex().toStdString();
    }
}

TEST(ReadTextLine, Utf8CharactersAreNeverSplit)
{
    const QByteArray ue = QStringLiteral("ü").toUtf8();
    QByteArray bytes;
    for (int i = 0; i < 300; ++i)
        bytes += ue;
    const QList<QByteArray> lines = readAllLines(bytes);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(QString::fromUtf8(lines[0]).size(), 255);
    EXPECT_EQ(QString::fromUtf8(lines[1]).size(), 45);
}

TEST(ReadTextLine, BytesOutsideASequenceCountAsCharacters)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QList<int> sizes; // bytes of each line read
    } cases[] = {
        {"stray continuation bytes", QByteArray(300, '\xB0'), {255, 45}},
        {"continuations after a character", "a" + QByteArray(299, '\xA7'), {255, 45}},
        {"a lead byte without its sequence", QByteArray(300, '\xE9'), {255, 45}},
        {"a sequence then strays", QByteArray(254, 'a') + "\xC3\xBC\xBC", {256, 1}},
    };
    for (const Case &c : cases) {
        QList<int> sizes;
        for (const QByteArray &line : readAllLines(c.bytes))
            sizes.append(line.size());
        EXPECT_EQ(sizes, c.sizes) << c.what;
    }
}

TEST(ContextWindow, KeepsTheLastSixEntriesOldestFirst)
{
    ContextWindow w;
    EXPECT_EQ(w.entries(), QStringList(6, QString()));
    w.push(1, "eins");
    w.push(2, "zwei");
    EXPECT_EQ(w.entries(), (QStringList {"", "", "", "", "1:eins", "2:zwei"}));
    for (int i = 3; i <= 8; ++i)
        w.push(i, "x");
    EXPECT_EQ(w.entries(), (QStringList {"3:x", "4:x", "5:x", "6:x", "7:x", "8:x"}));
    w.push(1000, QByteArray(255, 'z'));
    EXPECT_EQ(w.newest().size(), 255);
    EXPECT_TRUE(w.newest().startsWith("1000:zzz"));
}

TEST(TextComparison, StepsBothFilesAndReportsTheStatus)
{
    TempTree t;
    TextComparison c;
    QString error;
    ASSERT_TRUE(c.open(t.file("1", "a\r\nb\r\nc"), t.file("2", "a\r\nX\r\nb\r\nc"), &error));
    EXPECT_EQ(c.size1(), 7);
    const LineStatusTexts texts {"Zeile %s nicht identisch", "Zeile %s und %s nicht identisch",
        "Zeile %s identisch", "Zeile %s und %s identisch"};
    c.NextLine1();
    c.NextLine2();
    EXPECT_EQ(c.lineStatus(texts), "Zeile 1 identisch");
    c.NextLine1();
    c.NextLine2();
    EXPECT_EQ(c.lineStatus(texts), "Zeile 2 nicht identisch");
    c.NextLine2();
    EXPECT_EQ(c.lineStatus(texts), "Zeile 2 und 3 identisch");
    c.NextLine1();
    EXPECT_EQ(c.lineStatus(texts), "Zeile 3 nicht identisch");
    EXPECT_EQ(c.window2().entries().mid(3), (QStringList {"1:a", "2:X", "3:b"}));
    EXPECT_TRUE(c.atEnd1());
    EXPECT_FALSE(c.atEnd2());
}

TEST(TextComparison, LfFilesDifferingInLine3DifferInLine3)
{
    TempTree t;
    TextComparison c;
    QString error;
    ASSERT_TRUE(
        c.open(t.file("1", "eins\nzwei\ndrei\nvier\n"), t.file("2", "eins\nzwei\nDREI\nvier\n"), &error));
    int differing = 0;
    while (!c.atEnd1() && !c.atEnd2()) {
        c.NextLine1();
        c.NextLine2();
        if (!c.currentLinesEqual() && differing == 0)
            differing = c.counter1();
    }
    EXPECT_EQ(differing, 3);
    EXPECT_EQ(c.counter1(), 4);
    EXPECT_EQ(c.window1().entries().mid(2), (QStringList {"1:eins", "2:zwei", "3:drei", "4:vier"}));
    EXPECT_EQ(c.window2().entries().at(4), "3:DREI");
}

TEST(TextComparison, OpenFailureLeavesNothingOpen)
{
    TempTree t;
    TextComparison c;
    QString error;
    EXPECT_FALSE(c.open(t.file("1", "a"), t.dir("folder"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(c.atEnd1());
}

TEST(FormatPercentS, FillsPlaceholdersInOrder)
{
    EXPECT_EQ(FormatPercentS("Zeile %s und %s", {"1", "2"}), "Zeile 1 und 2");
    EXPECT_EQ(FormatPercentS("Zeile %s", {"1", "2"}), "Zeile 1");
    EXPECT_EQ(FormatPercentS("Zeile %s und %s", {"1"}), "Zeile 1 und %s");
    EXPECT_EQ(FormatPercentS("%s%s", {"a", "b"}), "ab");
}
