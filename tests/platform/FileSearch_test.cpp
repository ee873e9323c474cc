/*
 * Checks wildcard matching on its own, then the first/next search over a real folder with
 * different attribute masks. The masks decide whether hidden entries and folders appear in the
 * results.
 */
#include "platform/FileSearch.h"

#include "support/TempTree.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

using platform::FileSearch;
using platform::SearchRec;
using platform::WildcardMatch;

// A trailing ".*" may match nothing, so "x.*" takes "x" but not "xy", and case is ignored beyond
// ASCII too, as "Über*" shows.
TEST(WildcardMatch, OldRules)
{
    struct Case {
        const char *pattern;
        const char *name;
        bool match;
    } cases[] = {
        {"*.*", "readme", true},
        {"*.*", "a.b.c", true},
        {"*.c", "MAIN.C", true},
        {"*.c", "main.cc", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*.txt", ".txt", true},
        {"x.*", "x", true},
        {"x.*", "xy", false},
        {"*", "anything", true},
        {"Über*", "übermut", true},
        {"*a*b", "xaxxb", true},
        {"*a*b", "xaxxbc", false},
        {"", "a", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WildcardMatch(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.match)
            << c.pattern << " / " << c.name;
}

namespace {

QStringList listAll(const QString &pattern, unsigned mask)
{
    FileSearch search;
    SearchRec rec;
    QStringList names;
    // Zero means rec holds an entry; any other code ends the loop, so an error looks like an empty
    // list here.
    for (int rc = search.first(pattern, mask, rec); rc == 0; rc = search.next(rec))
        names << rec.name;
    // Folders are read in no fixed order, so the names are sorted before comparing.
    names.sort();
    return names;
}

} // namespace

TEST(FileSearch, MaskSelectsFoldersAndHiddenEntries)
{
    TempTree t;
    t.file("a.txt");
    t.file(".hidden");
    t.dir("sub");
    QFile::link(t.path("sub"), t.path("link"));

    EXPECT_EQ(listAll(t.root() + "*.*", 0x37), (QStringList {".hidden", "a.txt", "link", "sub"}));
    // The link stays although it leads to a folder: it is not filtered as one.
    EXPECT_EQ(listAll(t.root() + "*.*", 0x00), (QStringList {"a.txt", "link"}));
    // With 0x1000 added, 0x10 stops merely admitting folders and demands them, so the file and the
    // link drop out.
    EXPECT_EQ(listAll(t.root() + "*", 0x10 | 0x1000), (QStringList {"sub"}));
}

TEST(FileSearch, MissingFolderReportsPathNotFound)
{
    FileSearch search;
    SearchRec rec;
    EXPECT_EQ(search.first("/nonexistent-folder-qz/*.*", 0x37, rec), 3);
}
