/*
 * Checks that opening a file for reading accepts regular files and turns down pipes, sockets,
 * devices and, on request, links. The tests put one entry of each kind into a temporary tree, or
 * link to one, and compare the returned descriptor and the error code. The same rules are checked
 * for a path, for a QFile and for a name relative to an open folder.
 */
#include "platform/RegularFile.h"

#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace platform;

namespace {

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

TEST(RegularFile, OpensARegularFileForBlockingReads)
{
    TempTree tree;
    const QString path = tree.file("a.txt", "hello");
    QFile file;
    ASSERT_TRUE(OpenRegularFile(file, path));
    EXPECT_EQ(file.readAll(), QByteArray("hello"));
}

// A pipe without a writer, a socket, a device and links to them are refused at
// once, and a link is refused under NoFollow; nothing blocks.
TEST(RegularFile, RefusesEverythingElseWithoutBlocking)
{
    TempTree tree;
    const QString fifo = tree.path("fifo");
    ASSERT_EQ(::mkfifo(Native(fifo).constData(), 0600), 0);
    const QString sock = tree.path("sock");
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray sockName = Native(sock);
    // The address field is short and fixed in size. The strict comparison leaves room for the
    // final zero, which memcpy does not copy but the zeroed struct supplies.
    ASSERT_LT(sockName.size(), int(sizeof addr.sun_path));
    memcpy(addr.sun_path, sockName.constData(), size_t(sockName.size()));
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    const QString target = tree.file("target.txt", "x");
    ASSERT_EQ(::symlink("/dev/zero", Native(tree.path("zero")).constData()), 0);
    ASSERT_EQ(::symlink(Native(fifo).constData(), Native(tree.path("tofifo")).constData()), 0);
    ASSERT_EQ(::symlink(Native(target).constData(), Native(tree.path("tofile")).constData()), 0);

    struct Case {
        const char *name;
        LinkMode links;
        int error;
    } const cases[] = {
        {"fifo", LinkMode::Follow, ENOTREGULAR},
        {"tofifo", LinkMode::Follow, ENOTREGULAR},
        {"zero", LinkMode::Follow, ENOTREGULAR},
        {"tofile", LinkMode::NoFollow, ELOOP},
        {"missing", LinkMode::Follow, ENOENT},
        {"", LinkMode::Follow, ENOENT},
    };
    for (const Case &c : cases) {
        int error = 0;
        // The empty name stands for an empty path, not for the tree's root folder.
        const QString path = *c.name ? tree.path(c.name) : QString();
        EXPECT_EQ(OpenRegularFile(Native(path), c.links, &error), -1) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    int error = 0;
    EXPECT_EQ(OpenRegularFile(Native(sock), LinkMode::Follow, &error), -1);
    // The system itself refuses to open a socket, and its code differs between systems, so any
    // error will do.
    EXPECT_NE(error, 0);
    ::close(s);

    // The link refused above under NoFollow opens under Follow, and success sets the error, still
    // nonzero from the socket, back to 0.
    const int fd = OpenRegularFile(Native(tree.path("tofile")), LinkMode::Follow, &error);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(error, 0);
    ::close(fd);
}

TEST(RegularFile, OpensRelativeToAFolder)
{
    TempTree tree;
    tree.file("d/f.txt", "x");
    ASSERT_EQ(::mkfifo(Native(tree.path("d/p")).constData(), 0600), 0);
    // The folder's descriptor stays the caller's: it serves both calls below and is closed here at
    // the end.
    const int dir = ::open(Native(tree.path("d")).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0);
    int error = 0;
    const int fd = OpenRegularFileAt(dir, "f.txt", LinkMode::NoFollow, &error);
    EXPECT_GE(fd, 0);
    ::close(fd);
    // The pipe has no writer, so a plain blocking open for reading would hang here instead of
    // failing.
    EXPECT_EQ(OpenRegularFileAt(dir, "p", LinkMode::NoFollow, &error), -1);
    EXPECT_EQ(error, ENOTREGULAR);
    ::close(dir);
}
