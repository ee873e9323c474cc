/*
 * Checks the conversion between dates, Unix times and the DateTime number, and what GetFileTimes
 * reports for real files. A DateTime holds the day number in its whole part, and SplitDateTime
 * turns it back into calendar fields. The file tests set known times or sizes on entries of a
 * temporary tree and read them back through these functions.
 */
#include "platform/PathInfo.h"

#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Local time is UTC here, whatever the machine says.
class PathInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The C library takes up a changed TZ for certain only after tzset, so both calls come
        // before a test converts a time.
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

void setTimes(const QString &path, std::int64_t access, std::int64_t write)
{
    // Whole seconds are set, access first and write second as utimensat expects; a link would get
    // the times itself, not its target.
    struct timespec times[2] = {{time_t(access), 0}, {time_t(write), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

} // namespace

TEST_F(PathInfoTest, DayNumbersCountFromTheFirstOfJanuaryOfYearOne)
{
    EXPECT_EQ(DayNumber(QDate(1, 1, 1)), 1);
    EXPECT_EQ(DayNumber(QDate(1970, 1, 1)), 719163);
    EXPECT_EQ(DateOfDayNumber(DayNumber(QDate(2003, 12, 24))), QDate(2003, 12, 24));
    // An invalid date gives 0, which no real date from year one on can give, as those start at 1.
    EXPECT_EQ(DayNumber(QDate()), 0);
}

TEST_F(PathInfoTest, UnixTimeSplitsIntoLocalDateAndTime)
{
    // 2003-12-24 23:59:59 UTC
    const DateTime v = DateTimeFromUnixTime(1072310399);
    EXPECT_EQ(int(v), DayNumber(QDate(2003, 12, 24)));
    DateTimeParts p;
    ASSERT_TRUE(SplitDateTime(v, p));
    EXPECT_EQ(p.year, 2003);
    EXPECT_EQ(p.month, 12);
    EXPECT_EQ(p.day, 24);
    EXPECT_EQ(p.hour, 23);
    EXPECT_EQ(p.minute, 59);
    EXPECT_EQ(p.second, 59);
    // 0 stands for no date, so there is nothing to split.
    EXPECT_FALSE(SplitDateTime(0, p));
}

TEST_F(PathInfoTest, FileTimesAndSize)
{
    TempTree t;
    const QString f = t.file("a.txt", "12345");
    setTimes(f, 1072310399, 1000000000);
    DateTime created = -1, access = -1, write = -1;
    std::uint64_t size = 0;
    ASSERT_TRUE(GetFileTimes(f, created, access, write, size));
    EXPECT_EQ(size, 5u);
    DateTimeParts p;
    ASSERT_TRUE(SplitDateTime(write, p));
    EXPECT_EQ(QDate(p.year, p.month, p.day), QDate(2001, 9, 9));
    // 1000000000 is 2001-09-09 01:46:40 UTC. Comparing the sum, 6400 seconds, checks the three
    // fields at once.
    EXPECT_EQ(p.hour * 3600 + p.minute * 60 + p.second, 1 * 3600 + 46 * 60 + 40);
    EXPECT_EQ(int(access), DayNumber(QDate(2003, 12, 24)));
    // Creation is either the birth time or none, never a guess.
    EXPECT_GE(created, 0);
}

TEST_F(PathInfoTest, SizesBeyondFourGigabytesAreWhole)
{
    TempTree t;
    const QString f = t.file("big.bin");
    const int fd = ::open(QFile::encodeName(f).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // 5 GiB is 5368709120 bytes; a size cut to 32 bits would come back as 1073741824.
    const off_t fiveGiB = off_t(5) << 30;
    const bool sparse = ::ftruncate(fd, fiveGiB) == 0;
    ::close(fd);
    if (!sparse)
        GTEST_SKIP() << "no sparse files here";
    DateTime c, a, w;
    std::uint64_t size = 0;
    ASSERT_TRUE(GetFileTimes(f, c, a, w, size));
    EXPECT_EQ(size, std::uint64_t(fiveGiB));
}

TEST_F(PathInfoTest, MissingPathFailsAndLeavesTheSize)
{
    TempTree t;
    DateTime c = 1, a = 1, w = 1;
    std::uint64_t size = 77;
    EXPECT_FALSE(GetFileTimes(t.path("missing"), c, a, w, size));
    EXPECT_EQ(size, 77u);
    // On failure the times are reset to 0 while the size keeps the caller's value.
    EXPECT_EQ(w, 0);
}

TEST_F(PathInfoTest, LinkAnswersForItself)
{
    TempTree t;
    const QString target = t.file("target.txt", QByteArray(1000, 'x'));
    ASSERT_TRUE(QFile::link(target, t.path("link")));
    DateTime c, a, w;
    std::uint64_t size = 0;
    ASSERT_TRUE(GetFileTimes(t.path("link"), c, a, w, size));
    // The size of a symbolic link is the length of the path it stores, so following it would give
    // 1000 instead.
    EXPECT_EQ(size, std::uint64_t(QFile::encodeName(target).size()));
}
