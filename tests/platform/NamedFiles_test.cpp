/*
 * Checks that platform calls act on the exact bytes of a file name, including names that are not
 * UTF-8. The fixture puts two easily confused files and a folder on disk by bytes; the tests pass
 * the same names through NameText, then compare the results or the disk by bytes again.
 */
#include "platform/Attributes.h"
#include "platform/NamedFiles.h"

#include "platform/Names.h"
#include "support/NativeFiles.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A folder holding a name that is not UTF-8 beside the name Qt would make of
// it, so a call that re-encodes the name reaches the other file.
class NamedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = NativeName(tree.root());
        // The two files differ in mode and content, so an answer or a removal that hit the wrong
        // one shows up.
        ASSERT_TRUE(nativefiles::Write(root + "M\xfc", "latin", 0755));
        ASSERT_TRUE(nativefiles::Write(root + "M\xef\xbf\xbd", "decoy", 0644));
        ASSERT_TRUE(nativefiles::MakeDir(root + "d\xfc"));
    }
    QString text(const char *name) const { return NameText(root + name); }

    TempTree tree;
    QByteArray root;
};

} // namespace

TEST_F(NamedFilesTest, QuestionsReachTheNamedEntry)
{
    EXPECT_TRUE(EntryExists(text("M\xfc")));
    EXPECT_TRUE(PathExists(text("M\xfc")));
    EXPECT_TRUE(IsExecutableFile(text("M\xfc")));
    EXPECT_FALSE(IsExecutableFile(text("M\xef\xbf\xbd")));
    EXPECT_FALSE(IsExecutableFile(text("d\xfc")));
    EXPECT_FALSE(EntryExists(text("gone\xfc")));

    // A link without a target is an entry of its folder, but following it leads nowhere, so the
    // two questions must differ.
    ASSERT_EQ(::symlink("nowhere", (root + "dangling\xfe").constData()), 0);
    EXPECT_TRUE(EntryExists(text("dangling\xfe")));
    EXPECT_FALSE(PathExists(text("dangling\xfe")));

    ASSERT_EQ(::symlink((root + "d\xfc").constData(), (root + "to\xfc").constData()), 0);
    EXPECT_EQ(NativeName(CanonicalPath(text("to\xfc"))), NativeName(CanonicalPath(text("d\xfc"))));
    EXPECT_TRUE(NativeName(CanonicalPath(text("d\xfc"))).endsWith("/d\xfc"));
    EXPECT_TRUE(CanonicalPath(text("gone\xfc")).isEmpty());
}

TEST_F(NamedFilesTest, RemoveTakesTheNamedFileOnly)
{
    // Removing a file needs write permission on its folder, not on the file, so mode 0444 must not
    // stop it.
    ASSERT_EQ(::chmod((root + "M\xfc").constData(), 0444), 0);
    EXPECT_TRUE(RemoveFile(text("M\xfc")));
    EXPECT_FALSE(nativefiles::Exists(root + "M\xfc"));
    EXPECT_EQ(nativefiles::Read(root + "M\xef\xbf\xbd"), "decoy");
    EXPECT_FALSE(RemoveFile(text("d\xfc")));
    EXPECT_TRUE(nativefiles::Exists(root + "d\xfc"));
}

TEST(NamedFiles, FileUrlCarriesTheBytes)
{
    // The byte FC must become %FC, not the %C3%BC of its UTF-8 form; "#" and "%" must be escaped
    // too, or they would end the path or start an escape.
    const QByteArray path("/tmp/M\xfc|x\ny #1%");
    const QUrl url = LocalFileUrl(NameText(path));
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toEncoded(), QByteArray("file:///tmp/M%FC%7Cx%0Ay%20%231%25"));
    EXPECT_EQ(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()), path);
}
