#include "platform/ScratchFolder.h"

#include "platform/Names.h"
#include "support/NativeFiles.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <unistd.h>

using platform::NameText;
using platform::NativeName;

// Made below a folder whose name is not UTF-8 and holds a line break, the
// folder keeps those bytes; when it goes, everything in it goes (a sub-folder,
// a read-only file, a link), and nothing a link points to.
TEST(ScratchFolder, IsMadeWhereAskedAndLeavesNothingBehind)
{
    TempTree t;
    const QByteArray parent = NativeName(t.root()) + "pr\xfcg\nx";
    ASSERT_TRUE(nativefiles::MakeDir(parent));
    ASSERT_TRUE(nativefiles::Write(NativeName(t.root()) + "kept.txt", "kept"));
    QByteArray made;
    {
        const platform::ScratchFolder scratch(NameText(parent + "/.pack-XXXXXX"));
        ASSERT_TRUE(scratch.isValid());
        made = NativeName(scratch.path());
        EXPECT_TRUE(made.startsWith(parent + "/.pack-"));
        EXPECT_EQ(made.size(), parent.size() + 13);
        ASSERT_TRUE(nativefiles::MakeDir(made + "/sub\xfc"));
        ASSERT_TRUE(nativefiles::Write(made + "/sub\xfc/deep", "x"));
        ASSERT_TRUE(nativefiles::Write(made + "/read-only", "x", 0444));
        ASSERT_EQ(
            ::symlink((NativeName(t.root()) + "kept.txt").constData(), (made + "/link").constData()), 0);
        ASSERT_EQ(::symlink(NativeName(t.root()).constData(), (made + "/folder-link").constData()), 0);
    }
    EXPECT_FALSE(nativefiles::Exists(made));
    EXPECT_TRUE(nativefiles::Tree(parent).isEmpty());
    EXPECT_EQ(nativefiles::Read(NativeName(t.root()) + "kept.txt"), "kept");
    ::rmdir(parent.constData());
}

TEST(ScratchFolder, IsNotMadeWithoutItsPlaceOrItsPattern)
{
    TempTree t;
    for (const QString &pattern : {t.path("missing/x-XXXXXX"), t.path("no-pattern")}) {
        const platform::ScratchFolder scratch(pattern);
        EXPECT_FALSE(scratch.isValid()) << pattern.toStdString();
        EXPECT_TRUE(scratch.path().isEmpty());
    }
    EXPECT_TRUE(nativefiles::Tree(NativeName(t.root())).isEmpty());
}
