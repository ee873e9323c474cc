#include "platform/System.h"

#include "support/TempTree.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(DirExists, AnswersAndRestoresTheWorkingDirectory)
{
    TempTree t;
    t.dir("sub");
    const QString file = t.file("f.txt", "x");
    const QString before = QDir::currentPath();
    struct Case {
        QString path;
        bool exists;
    } cases[] = {
        {"/", true}, {t.path("sub"), true}, {t.path("sub/"), true}, {file, false}, {t.path("missing"), false}, {"", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(platform::DirExists(c.path), c.exists) << c.path.toStdString();
        EXPECT_EQ(QDir::currentPath(), before);
    }
}

TEST(MsCount, MeasuresElapsedTimeAcrossTheWrap)
{
    const std::uint32_t a = platform::MsCount();
    const std::uint32_t b = platform::MsCount();
    EXPECT_LT(std::uint32_t(b - a), 1000u);
    // Differences are taken modulo 2^32, so a wrapped counter still gives the duration.
    const std::uint32_t beforeWrap = 0xFFFFFF00u;
    const std::uint32_t afterWrap = 0x00000100u;
    EXPECT_EQ(std::uint32_t(afterWrap - beforeWrap), 0x200u);
}
