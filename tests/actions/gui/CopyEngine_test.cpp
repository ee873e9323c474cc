/*
 * Checks ThreadDosCopy, which runs a copy call on a worker while the caller waits and handles
 * events. Several tests swap in a held copy call, so that a timer fired during the wait can start
 * a second copy, release the first or set CopyAbort. The stop reaches the copy call as an atomic
 * flag that it polls. The fixture resets the copy call and CopyAbort after each test, since both
 * outlive it.
 */
#include "actions/gui/CopyEngine.h"

#include "support/TempTree.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened from passing for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A copy call that stays in progress until it is released or stopped.
struct HeldCopy {
    std::atomic<bool> release {false};
    std::atomic<int> calls {0};

    CopyCall call()
    {
        // The lambda holds a pointer to this object, so no copy may start through it once the
        // HeldCopy is gone.
        return [this](const QString &, const QString &, unsigned, const std::atomic<bool> *cancel) {
            ++calls;
            // Ends only on a release or a stop, so a test that starts a held copy has to queue one
            // of them before it waits.
            while (!release && !cancel->load())
                std::this_thread::yield();
            return cancel->load() ? unsigned(platform::ERROR_INTERRUPT) : 0u;
        };
    }
};

class ThreadDosCopyTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        setCopyCallForTests({});
        CopyAbort = false;
    }
};

} // namespace

TEST_F(ThreadDosCopyTest, CopiesOnTheWorker)
{
    TempTree t;
    const QString src = t.file("x", "data");
    EXPECT_EQ(ThreadDosCopy(src, t.path("y"), platform::DCPY_EXISTING), platform::NO_ERROR);
    EXPECT_EQ(readAll(t.path("y")), "data");
    EXPECT_EQ(CopyThread, nullptr);
}

TEST_F(ThreadDosCopyTest, ReturnsTheCopyCallsCode)
{
    TempTree t;
    EXPECT_EQ(
        ThreadDosCopy(t.path("none"), t.path("y"), platform::DCPY_EXISTING), platform::ERROR_FILE_NOT_FOUND);
}

TEST_F(ThreadDosCopyTest, EmptyPathsCopyNothing)
{
    HeldCopy held;
    setCopyCallForTests(held.call());
    EXPECT_EQ(ThreadDosCopy(QString(), QStringLiteral("/tmp/x"), 1), platform::NO_ERROR);
    EXPECT_EQ(ThreadDosCopy(QStringLiteral("/tmp/x"), QString(), 1), platform::NO_ERROR);
    // NO_ERROR alone would not tell a skipped copy from a successful one; the count shows that the
    // call was not made.
    EXPECT_EQ(held.calls, 0);
}

TEST_F(ThreadDosCopyTest, MessagesRunWhileItWaitsAndASecondCopyIsRefused)
{
    HeldCopy held;
    setCopyCallForTests(held.call());
    // A start value that fails the check below if the timer never ran.
    unsigned second = 12345;
    QTimer::singleShot(0, [&] {
        // Has to return at once: the first copy is released only on the next line, so a second
        // call that waited for it would hang here.
        second = ThreadDosCopy(QStringLiteral("/a"), QStringLiteral("/b"), 1);
        held.release = true;
    });
    EXPECT_EQ(ThreadDosCopy(QStringLiteral("/a"), QStringLiteral("/b"), 1), platform::NO_ERROR);
    EXPECT_EQ(second, platform::ERROR_BUSY);
    EXPECT_EQ(held.calls, 1);
}

TEST_F(ThreadDosCopyTest, AGivenUpWaitIsAFailure)
{
    HeldCopy held;
    setCopyCallForTests(held.call());
    QTimer::singleShot(0, [] { CopyAbort = true; });
    EXPECT_EQ(ThreadDosCopy(QStringLiteral("/a"), QStringLiteral("/b"), 1), platform::ERROR_INTERRUPT);
    EXPECT_EQ(CopyThread, nullptr);
}

TEST_F(ThreadDosCopyTest, AGivenUpRealCopyLeavesTheOldTarget)
{
    TempTree t;
    const QString src = t.file("x", QByteArray(1024, 'n'));
    const QString dst = t.file("y", "old");
    HeldCopy held;
    // Holds the real copy until it is stopped, then lets it run with the stop set.
    setCopyCallForTests(
        [&held](const QString &s, const QString &d, unsigned o, const std::atomic<bool> *cancel) {
            // Returns only when the stop is set, so DosCopy starts with it already in place. The
            // held call's code is dropped; the worker hands back DosCopy's.
            held.call()(s, d, o, cancel);
            return platform::DosCopy(s, d, o, cancel);
        });
    QTimer::singleShot(0, [] { CopyAbort = true; });
    EXPECT_EQ(ThreadDosCopy(src, dst, 1), platform::ERROR_INTERRUPT);
    EXPECT_EQ(readAll(dst), "old");
}
