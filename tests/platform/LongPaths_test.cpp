#include "platform/LongPaths.h"

#include "platform/Drives.h"
#include "platform/FolderWalk.h"
#include "platform/Names.h"
#include "support/DeepTree.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

constexpr int kLevels = 500;

QString levels(int count)
{
    QString p;
    for (int i = 0; i < count; ++i)
        p += QStringLiteral("level_dir/");
    return p;
}

std::string native(const QString &path)
{
    const QByteArray bytes = NativeName(path);
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// The paths the attachment stand-in was asked about.
QStringList g_asked;
int recordingProbe(const std::string &nativePath)
{
    g_asked << NameText(nativePath);
    return kDriveAttached;
}

// A chain of folders far past the path limit; its deepest folder holds a
// file, links, a pipe and nothing else.
class LongPaths : public ::testing::Test {
protected:
    LongPaths()
        : m_deep(m_tree.root(), kLevels, "level_dir", kLevels, "f.txt")
    {
        EXPECT_TRUE(m_deep.ok());
        m_folder = m_tree.root() + levels(kLevels);
        const int fd = OpenFolderPath(native(m_folder));
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::symlinkat("f.txt", fd, "link.txt"), 0);
        EXPECT_EQ(::symlinkat("gone", fd, "dangling"), 0);
        EXPECT_EQ(::symlinkat("..", fd, "up"), 0);
        EXPECT_EQ(::mkfifoat(fd, "pipe", 0600), 0);
        ::close(fd);
    }

    TempTree m_tree;
    DeepTree m_deep;
    QString m_folder; // with a trailing "/"
};

} // namespace

TEST_F(LongPaths, EntriesPastTheLimitAreFoundCheckedAndOpenedFromTheirFolder)
{
    ASSERT_GT(NativeName(m_folder).size(), PATH_MAX);
    const struct {
        QString path;
        bool exists;
        bool folder;
        int openError; // 0: opens and reads the level's number
    } cases[] = {
        {m_folder, true, true, ENOTREGULAR},
        {m_folder.chopped(1), true, true, ENOTREGULAR},
        {m_folder + "f.txt", true, false, 0},
        {m_folder + "link.txt", true, false, 0},
        {m_folder + "up", true, true, ENOTREGULAR},
        {m_folder + "dangling", false, false, ENOENT},
        {m_folder + "missing", false, false, ENOENT},
        {m_folder + "missing/f.txt", false, false, ENOENT},
        {m_folder + "pipe", true, false, ENOTREGULAR},
        // A path the system takes at once is asked as before.
        {m_tree.root() + "level_dir", true, true, ENOTREGULAR},
        {m_tree.root() + "nothing", false, false, ENOENT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.right(40).toStdString());
        EXPECT_EQ(DeepPathExists(c.path), c.exists);
        EXPECT_EQ(DeepDirExists(c.path), c.folder);
        QFile file;
        int error = -1;
        EXPECT_EQ(OpenDeepRegularFile(file, c.path, LinkMode::Follow, &error), c.openError == 0);
        EXPECT_EQ(error, c.openError);
        if (c.openError == 0)
            EXPECT_EQ(file.readAll(), QByteArray::number(kLevels));
        else
            EXPECT_FALSE(file.isOpen());
    }
    // A link is not followed where the caller says so.
    QFile link;
    int error = 0;
    EXPECT_FALSE(OpenDeepRegularFile(link, m_folder + "link.txt", LinkMode::NoFollow, &error));
    EXPECT_EQ(error, ELOOP);
}

TEST_F(LongPaths, AttachmentIsAskedOfTheFileSystemThatHoldsTheFolder)
{
    g_asked.clear();
    gAttachmentProbe = recordingProbe;
    const int deepAnswer = QueryDeepAttachment(m_folder, 5000);
    const int shortAnswer = QueryDeepAttachment(m_tree.root(), 5000);
    gAttachmentProbe = nullptr;
    EXPECT_EQ(deepAnswer, kDriveAttached);
    EXPECT_EQ(shortAnswer, kDriveAttached);
    ASSERT_EQ(g_asked.size(), 2);
    // The deep folder's mount point: a path that the system takes, on the
    // folder's way and on its file system.
    const QString holder = g_asked.at(0);
    EXPECT_LT(NativeName(holder).size(), PATH_MAX);
    EXPECT_TRUE(holder == QLatin1String("/") || m_folder.startsWith(holder + QLatin1Char('/')));
    struct stat held, deepest;
    ASSERT_EQ(::stat(NativeName(holder).constData(), &held), 0);
    const PathPlace place(native(m_folder + "f.txt"));
    ASSERT_EQ(::fstatat(place.folder(), place.name(), &deepest, 0), 0);
    EXPECT_EQ(held.st_dev, deepest.st_dev);
    EXPECT_EQ(g_asked.at(1), m_tree.root());
}
