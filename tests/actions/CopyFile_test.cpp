#include "actions/CopyFile.h"

#include "platform/Attributes.h"
#include "support/TempTree.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace actions;

namespace {

// The German defaults of the copy messages.
QString germanErr(int n)
{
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

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Records what the copy of one file reports.
struct Recorder {
    QStringList boxes;
    QStringList log;
    QStringList programCopies;
    std::function<unsigned(const QString &, const QString &, unsigned)> copy
        = [](const QString &s, const QString &t, unsigned o) { return platform::DosCopy(s, t, o); };
    platform::ProgramCopy programResult;

    CopyServices services()
    {
        CopyServices s;
        s.err = germanErr;
        s.copy = [this](const QString &a, const QString &b, unsigned o) { return copy(a, b, o); };
        s.programCopy = [this](const QString &a, const QString &b) {
            programCopies << a + QLatin1Char('>') + b;
            return programResult;
        };
        s.log = [this](const QString &line) { log << line; };
        s.errorBox = [this](const QString &text) { boxes << text; };
        return s;
    }
};

} // namespace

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

TEST(CopyErrorText, AnUnlistedCodeWithoutPlaceholderIsShownUnformatted)
{
    const auto noPlaceholder = [](int) { return QStringLiteral("Copy failed."); };
    const auto twoPlaceholders = [](int) { return QStringLiteral("rc %s %s"); };
    EXPECT_EQ(CopyErrorText(1, {}, {}, noPlaceholder), QStringLiteral("Copy failed."));
    EXPECT_EQ(CopyErrorText(1, {}, {}, twoPlaceholders), QStringLiteral("rc %s %s"));
}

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
    EXPECT_TRUE(CopyOneFileWith(src, t.root() + QStringLiteral("A//x.txt"), r.services()));
    EXPECT_EQ(readAll(t.path("A/x.txt")), "data");
}

TEST(CopyOneFile, AReadOnlyAndSystemTargetIsReplaced)
{
    TempTree t;
    const QString src = t.file("x.txt", "new");
    const QString dst = t.file("y.txt", "old");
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
    const QString dst = t.path("out/none.txt");
    EXPECT_FALSE(CopyOneFileWith(src, dst, r.services()));
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_EQ(r.boxes.first(), QStringLiteral("Datei nicht gefunden.\n") + src + QLatin1Char('\n') + dst);
}

TEST(CopyOneFile, AMissingPathShowsBothPaths)
{
    TempTree t;
    const QString src = t.file("x.txt", "data");
    t.file("blocker");
    Recorder r;
    const QString dst = t.path("blocker/sub/x.txt");
    EXPECT_FALSE(CopyOneFileWith(src, dst, r.services()));
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_EQ(r.boxes.first(), QStringLiteral("Pfad nicht gefunden.\n") + src + QLatin1Char('\n') + dst);
}

TEST(CopyOneFile, AccessDeniedCopiedByTheProgramIsLoggedOnly)
{
    Recorder r;
    r.copy = [](const QString &, const QString &, unsigned) { return 5u; };
    r.programResult.copied = true;
    EXPECT_FALSE(CopyOneFileWith(QStringLiteral("/q/x"), QStringLiteral("/z/x"), r.services()));
    EXPECT_EQ(r.programCopies, QStringList {QStringLiteral("/q/x>/z/x")});
    EXPECT_EQ(r.log, QStringList {QStringLiteral("gesperrte Datei /q/x kopiert.")});
    EXPECT_TRUE(r.boxes.isEmpty());
}

TEST(CopyOneFile, AccessDeniedNotCopiedIsLoggedAndShown)
{
    Recorder r;
    r.copy = [](const QString &, const QString &, unsigned) { return 5u; };
    r.programResult.terminationCode = 0;
    EXPECT_FALSE(CopyOneFileWith(QStringLiteral("/q/x"), QStringLiteral("/z/x"), r.services()));
    EXPECT_EQ(r.log, QStringList {QStringLiteral("gesperrte Datei /q/x NICHT kopiert.")});
    EXPECT_EQ(r.boxes, QStringList {QStringLiteral("Zugriff verweigert (0).\n/q/x")});
}

TEST(CopyOneFile, UnformattedLogLinesGetTheSourceAppended)
{
    Recorder r;
    r.copy = [](const QString &, const QString &, unsigned) { return 5u; };
    CopyServices s = r.services();
    s.err = [](int n) { return n == 18 ? QStringLiteral("denied") : QStringLiteral("locked"); };
    EXPECT_FALSE(CopyOneFileWith(QStringLiteral("/q/x"), QStringLiteral("/z/x"), s));
    EXPECT_EQ(r.log, QStringList {QStringLiteral("locked /q/x")});
    EXPECT_EQ(r.boxes, QStringList {QStringLiteral("denied\n/q/x")});
}

TEST(CopyOneFile, AFullDiskShowsItsMessage)
{
    Recorder r;
    r.copy = [](const QString &, const QString &, unsigned) { return 112u; };
    EXPECT_FALSE(CopyOneFileWith(QStringLiteral("/q/x"), QStringLiteral("/z/x"), r.services()));
    EXPECT_EQ(r.boxes, QStringList {QStringLiteral("Zu wenig Zielspeicher.")});
}

TEST(FormatOne, ExactlyOnePlaceholder)
{
    EXPECT_EQ(FormatOne(QStringLiteral("a %s b"), QStringLiteral("X")), QStringLiteral("a X b"));
    EXPECT_EQ(FormatOne(QStringLiteral("a %s %s"), QStringLiteral("X")), QStringLiteral("a %s %s"));
    EXPECT_EQ(FormatOne(QStringLiteral("a"), QStringLiteral("X"), true), QStringLiteral("a X"));
    EXPECT_EQ(FormatOne(QStringLiteral("%s"), QStringLiteral("50%s")), QStringLiteral("50%s"));
}
