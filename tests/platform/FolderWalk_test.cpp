#include "platform/FolderWalk.h"

#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>

using platform::FolderChain;

namespace {

// Keeps only the root and the current folder open, so the way back needs to
// open the folders again.
class FewHeldLevels {
public:
    FewHeldLevels()
        : m_old(FolderChain::heldLevels)
    {
        FolderChain::heldLevels = 2;
    }
    ~FewHeldLevels() { FolderChain::heldLevels = m_old; }

private:
    std::size_t m_old;
};

ino_t inodeOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
}

ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

void renameEntry(const QString &from, const QString &to)
{
    ASSERT_EQ(std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
}

} // namespace

TEST(FolderChain, EntersFoldersButNeverLinksOrFiles)
{
    TempTree t;
    t.dir("a/b");
    t.file("file");
    ASSERT_TRUE(QFile::link(t.path("a"), t.path("link")));
    FolderChain chain;
    ASSERT_TRUE(chain.openRoot(QFile::encodeName(t.root()).toStdString()));
    for (const char *refused : {"link", "file", "missing", ""})
        EXPECT_FALSE(chain.enter(refused)) << refused;
    EXPECT_EQ(chain.depth(), 0u);
    ASSERT_TRUE(chain.enter("a"));
    ASSERT_TRUE(chain.enter("b"));
    EXPECT_EQ(inodeOf(chain.fd()), inodeOf(t.path("a/b")));
    EXPECT_TRUE(chain.leave());
    EXPECT_TRUE(chain.leave());
    EXPECT_FALSE(chain.leave()); // the root has no parent in the walk
    EXPECT_EQ(inodeOf(chain.fd()), inodeOf(t.root()));
}

TEST(FolderChain, WayBackFindsTheFoldersItLeftAlsoWhenTheyWereMoved)
{
    const FewHeldLevels few;
    struct Case {
        const char *name;
        const char *moveFrom; // moved while the walk is in a/b/c
        const char *moveTo;
        bool backToB;
        bool backToA;
    };
    const Case cases[] = {
        {"nothing moved", nullptr, nullptr, true, true},
        // c's ".." now leads elsewhere; b is found again below a by its name.
        {"current folder moved out", "a/b/c", "c2", true, true},
        // b still holds c; a is found again from the root.
        {"middle folder moved out", "a/b", "b2", true, true},
        // b moved out, and a new b took its place: that is not the folder left.
        {"current folder moved and its parent replaced", "a/b/c", "c2", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempTree t;
        t.dir("a/b/c");
        FolderChain chain;
        ASSERT_TRUE(chain.openRoot(QFile::encodeName(t.root()).toStdString()));
        ASSERT_TRUE(chain.enter("a"));
        ASSERT_TRUE(chain.enter("b"));
        ASSERT_TRUE(chain.enter("c"));
        const ino_t a = inodeOf(t.path("a"));
        const ino_t b = inodeOf(t.path("a/b"));
        if (c.moveFrom)
            renameEntry(t.path(c.moveFrom), t.path(c.moveTo));
        if (!c.backToB) {
            renameEntry(t.path("a/b"), t.path("b_old"));
            t.dir("a/b");
        }
        EXPECT_EQ(chain.leave(), c.backToB);
        if (c.backToB) {
            EXPECT_EQ(inodeOf(chain.fd()), b);
        }
        EXPECT_EQ(chain.leave(), c.backToA);
        if (c.backToA) {
            EXPECT_EQ(inodeOf(chain.fd()), a);
        }
    }
}
