/*
 * Checks the bulk folder reader and its precompiled name patterns against the behaviour of the
 * older search. Patterns are compared directly with WildcardMatch, while masks are checked against
 * fixed results. A scan is read once and its entries are then fetched by index.
 */
#include "platform/FolderScan.h"

#include "platform/Attributes.h"
#include "platform/FileSearch.h"
#include "support/TempTree.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

using namespace platform;

TEST(NamePattern, AgreesWithTheOldWildcardRules)
{
    // Every pattern meets every name, 12 by 17 or 204 pairs, so a new string on either side widens
    // the check without expected results to fill in.
    const char *patterns[]
        = {"*.*", "*.c", "a?c", "*.txt", "x.*", "*", "Über*", "*a*b", "", "*.C", "?", "*x"};
    const char *names[] = {"readme", "a.b.c", "MAIN.C", "main.cc", "abc", "ac", ".txt", "x", "xy", "anything",
        "übermut", "ÜBERMUT", "xaxxb", "xaxxbc", "a", "k.c", "dir.c"};
    for (const char *p : patterns) {
        const NamePattern pattern(QString::fromUtf8(p));
        // The pattern takes the name as raw UTF-8 bytes, while WildcardMatch needs it decoded
        // first; names such as "ÜBERMUT" check that both still ignore case alike.
        for (const char *n : names)
            EXPECT_EQ(pattern.matches(n), WildcardMatch(QString::fromUtf8(p), QString::fromUtf8(n)))
                << p << " / " << n;
    }
}

TEST(FolderScan, ReadsEveryEntryOnceWithItsKind)
{
    TempTree t;
    t.file("a.txt");
    t.file(".hidden");
    t.dir("sub");
    ASSERT_TRUE(QFile::link(t.path("sub"), t.path("link")));
    FolderScan scan;
    ASSERT_EQ(scan.read(QFile::encodeName(t.root()).toStdString()), 0);
    QStringList seen;
    for (std::size_t i = 0; i < scan.count(); ++i) {
        const FolderScan::Entry &e = scan.entry(i);
        // The link flag is tested first, so a link to a folder is recorded as "L" whatever its
        // attributes say.
        QString kind = e.isLink ? "L" : (e.attr & faDirectory) ? "D" : "F";
        if (e.attr & faHidden)
            kind += "H";
        seen << QString::fromStdString(std::string(scan.name(i))) + ":" + kind;
    }
    seen.sort();
    EXPECT_EQ(seen, (QStringList {".hidden:FH", "a.txt:F", "link:L", "sub:D"}));
}

TEST(FolderScan, MissingFolderIsPathNotFound)
{
    TempTree t;
    FolderScan scan;
    EXPECT_EQ(scan.read(QFile::encodeName(t.path("gone/")).toStdString()), 3);
    // A failed read leaves no entries to index.
    EXPECT_EQ(scan.count(), 0u);
}

TEST(FolderScan, MaskKeepsTheOldMeaning)
{
    struct Case {
        unsigned attr;
        unsigned mask;
        bool passes;
    } cases[] = {
        {0, 0x37, true},
        {faHidden, 0x37, true},
        {faDirectory, 0x37, true},
        {faHidden, 0x00, false},
        {faDirectory, 0x00, false},
        {0, 0x10 | 0x1000, false},
        {faDirectory, 0x10 | 0x1000, true},
    };
    for (const Case &c : cases) {
        FolderScan::Entry e;
        e.attr = c.attr;
        EXPECT_EQ(FolderScan::passesMask(e, c.mask), c.passes) << c.attr << " " << c.mask;
    }
    EXPECT_FALSE(FolderScan::maskNeedsStoredAttr(0x37));
    // 0x33 is 0x37 without the bit 0x04; leaving that bit out is what makes the stored attributes
    // necessary for filtering.
    EXPECT_TRUE(FolderScan::maskNeedsStoredAttr(0x33));
}
