/*
 * Checks that asking whether a folder exists leaves the process's working directory alone, and
 * that two readings of a millisecond counter span a short sleep.
 */
#include "platform/System.h"

#include "support/TempTree.h"

#include <QDir>
#include <QThread>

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

TEST(MsCount, TwoReadingsGiveTheDuration)
{
    const std::uint32_t a = platform::MsCount();
    QThread::msleep(30);
    // Unsigned subtraction holds even if the counter wraps in between: 0x10 - 0xFFFFFFF0 is 0x20,
    // or 32.
    const std::uint32_t elapsed = platform::MsCount() - a;
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 5000u);
}
