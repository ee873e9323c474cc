/*
 * Pins down the rules that decide how an entry is opened: its extension, whether a notice about
 * blanks is due, whether it is a program, and its folder and name. Most answers come from the path
 * text alone, so those paths need not exist. The checks for execute permission and for accessible
 * folders use real entries in a TempTree.
 */
#include "actions/OpenRules.h"

#include "platform/Names.h"
#include "support/NativeFiles.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace actions;

TEST(OpenRules, Extension)
{
    struct Case {
        const char *path;
        const char *extension;
    } cases[] = {
        {"/data/a.txt", ".txt"},
        {"/data/a.tar.GZ", ".GZ"},
        {"/data/README", ""},
        {"/my.dir/README", ".dir/README"},
        {"/data/a.", "."},
    };
    // The extension runs from the last dot of the whole path, not of the last name, so
    // "/my.dir/README" gives ".dir/README". Upper and lower case are kept.
    for (const Case &c : cases)
        EXPECT_EQ(PathExtension(c.path), QString(c.extension)) << c.path;
}

TEST(OpenRules, BlankNotice)
{
    EXPECT_TRUE(NeedsBlankNotice("/My Files/a.txt"));
    EXPECT_FALSE(NeedsBlankNotice("/DATA/a.txt"));
    // A blank at the very end does not count, while one inside the path does, whether in a folder
    // or in the name.
    EXPECT_FALSE(NeedsBlankNotice("/DATA/a.txt "));
    EXPECT_TRUE(NeedsBlankNotice("/DATA/a b "));
}

TEST(OpenRules, ProgramFiles)
{
    TempTree t;
    const QString script = t.file("run.sh", "#!/bin/sh\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    const QString text = t.file("notes.txt");
    EXPECT_TRUE(IsProgramFile("/x/SETUP.exe", false));
    EXPECT_TRUE(IsProgramFile("/x/start.Cmd", false));
    EXPECT_TRUE(IsProgramFile("/x/a.COM", true));
    EXPECT_TRUE(IsProgramFile(script, false));
    EXPECT_FALSE(IsProgramFile(text, false));
    // Directories ordinarily carry execute bits, so these alone must not make a folder a program.
    EXPECT_FALSE(IsProgramFile(t.dir("tools"), true));
    // A name that is not UTF-8 is asked about itself, not about the file its
    // replacement names.
    const QByteArray root = platform::NativeName(t.root());
    ASSERT_TRUE(nativefiles::Write(root + "run\xfc", "#!/bin/sh\n", 0755));
    ASSERT_TRUE(nativefiles::Write(root + "run\xef\xbf\xbd", "text", 0644));
    // The modes are the reverse of the "run" pair, so a lookup under the replacement name would
    // turn both answers round.
    ASSERT_TRUE(nativefiles::Write(root + "doc\xfc", "text", 0644));
    ASSERT_TRUE(nativefiles::Write(root + "doc\xef\xbf\xbd", "#!/bin/sh\n", 0755));
    EXPECT_TRUE(IsProgramFile(platform::NameText(root + "run\xfc"), false));
    EXPECT_FALSE(IsProgramFile(platform::NameText(root + "doc\xfc"), false));
}

TEST(OpenRules, FolderAndName)
{
    EXPECT_EQ(EntryFolder("/data/report.txt", false), "/data");
    EXPECT_EQ(EntryFolder("/report.txt", false), "/");
    EXPECT_EQ(EntryFolder("/data/sub", true), "/data/sub");
    EXPECT_EQ(EntryName("/data/REPORT.TXT"), "REPORT.TXT");
    EXPECT_EQ(EntryName("REPORT.TXT"), "REPORT.TXT");
}

TEST(OpenRules, DirectoryAccessible)
{
    TempTree t;
    const QString folder = t.dir("sub dir");
    const QString file = t.file("a.txt");
    QFile::link(folder, t.path("link"));
    EXPECT_TRUE(DirectoryAccessible(folder));
    EXPECT_FALSE(DirectoryAccessible(file));
    EXPECT_FALSE(DirectoryAccessible(t.path("missing")));
    // A link is refused even though the folder it leads to is accessible.
    EXPECT_FALSE(DirectoryAccessible(t.path("link")));
    EXPECT_FALSE(DirectoryAccessible(""));
}
