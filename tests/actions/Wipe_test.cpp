#include "actions/Wipe.h"

#include "support/TempTree.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using actions::WipeFile;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(WipeFile, EmptyFileStaysEmpty)
{
    TempTree t;
    const QString file = t.file("empty.txt");
    EXPECT_TRUE(WipeFile(file));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(QFileInfo(file).size(), 0);
}

TEST(WipeFile, EveryPassCoversTheWholeLengthWithOneBlock)
{
    TempTree t;
    for (int size : {4097, 8192, 10000}) {
        const QByteArray original(size, 'A');
        const QString file = t.file("f" + QString::number(size), original);
        ASSERT_TRUE(WipeFile(file));
        const QByteArray now = contents(file);
        ASSERT_EQ(now.size(), size);
        EXPECT_NE(now, original);
        // The last pass's block, repeated; the last piece its beginning.
        for (int at = 4096; at < size; ++at)
            ASSERT_EQ(now[at], now[at % 4096]) << size << " at " << at;
    }
}

TEST(WipeFile, RefusesWhatIsNotAWritableRegularFile)
{
    TempTree t;
    const QString target = t.file("target.txt", "keep me");
    QFile::link(target, t.path("link"));
    const QString readOnly = t.file("ro.txt", "read only");
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    t.dir("folder");

    for (const QString &path : {t.path("link"), readOnly, t.path("folder"), t.path("missing")}) {
        QString error;
        EXPECT_FALSE(WipeFile(path, &error)) << path.toStdString();
        EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
    }
    EXPECT_EQ(contents(target), "keep me");
    EXPECT_EQ(contents(readOnly), "read only");
    EXPECT_FALSE(QFile::exists(t.path("missing")));
}
