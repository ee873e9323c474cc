#include "platform/PathInfo.h"
#include "platform/FolderWalk.h"
#include "platform/Names.h"

#include <QFile>

#include <cmath>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {
namespace {

// Day number of 1970-01-01 when 0001-01-01 is day 1.
constexpr std::int64_t kUnixEpochDay = 719163;
// QDate's Julian day of 0001-01-01 is 1721426.
constexpr qint64 kJulianOfDayZero = 1721425;
constexpr std::int64_t kSecondsPerDay = 86400;

// The proleptic Gregorian date of a count of days since 1970-01-01.
void civilFromDays(std::int64_t z, int &year, int &month, int &day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(std::int64_t(yoe) + era * 400 + (month <= 2));
}

// The local time offset changes at most at quarter hours, so one answer
// serves every moment of the same quarter hour; a search meets many files of
// similar times.
long localOffset(std::int64_t seconds)
{
    static thread_local std::int64_t cachedQuarter = INT64_MIN;
    static thread_local long cachedOffset = 0;
    const std::int64_t quarter = seconds >= 0 ? seconds / 900 : (seconds - 899) / 900;
    if (quarter != cachedQuarter) {
        const time_t t = time_t(seconds);
        struct tm tm;
        cachedOffset = localtime_r(&t, &tm) ? tm.tm_gmtoff : 0;
        cachedQuarter = quarter;
    }
    return cachedOffset;
}

DateTime stampValue(const struct statx_timestamp &ts)
{
    return DateTimeFromUnixTime(ts.tv_sec);
}

} // namespace

int DayNumber(const QDate &date)
{
    return date.isValid() ? int(date.toJulianDay() - kJulianOfDayZero) : 0;
}

QDate DateOfDayNumber(int dayNumber)
{
    return QDate::fromJulianDay(qint64(dayNumber) + kJulianOfDayZero);
}

DateTime DateTimeFromUnixTime(std::int64_t seconds)
{
    const std::int64_t local = seconds + localOffset(seconds);
    std::int64_t days = local / kSecondsPerDay;
    std::int64_t rest = local % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    return double(days + kUnixEpochDay) + double(rest) / double(kSecondsPerDay);
}

bool SplitDateTime(DateTime value, DateTimeParts &parts)
{
    if (!(value > 0))
        return false;
    std::int64_t days = std::int64_t(std::floor(value));
    std::int64_t secs = std::llround((value - double(days)) * double(kSecondsPerDay));
    if (secs >= kSecondsPerDay) {
        secs -= kSecondsPerDay;
        ++days;
    }
    civilFromDays(days - kUnixEpochDay, parts.year, parts.month, parts.day);
    parts.hour = int(secs / 3600);
    parts.minute = int(secs / 60 % 60);
    parts.second = int(secs % 60);
    return true;
}

bool GetFileTimesNative(
    const char *name, DateTime &created, DateTime &lastAccess, DateTime &lastWrite, std::uint64_t &size)
{
    return GetFileTimesAt(AT_FDCWD, name, created, lastAccess, lastWrite, size);
}

bool GetFileTimesAt(int folderFd, const char *name, DateTime &created, DateTime &lastAccess,
    DateTime &lastWrite, std::uint64_t &size)
{
    created = lastAccess = lastWrite = 0;
    struct statx st;
    const unsigned wanted = STATX_BTIME | STATX_ATIME | STATX_MTIME | STATX_SIZE;
    if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW, wanted, &st) != 0)
        return false;
    if (st.stx_mask & STATX_BTIME)
        created = stampValue(st.stx_btime);
    if (st.stx_mask & STATX_ATIME)
        lastAccess = stampValue(st.stx_atime);
    if (st.stx_mask & STATX_MTIME)
        lastWrite = stampValue(st.stx_mtime);
    size = st.stx_size;
    return true;
}

bool GetFileTimes(
    const QString &name, DateTime &created, DateTime &lastAccess, DateTime &lastWrite, std::uint64_t &size)
{
    const QByteArray native = NativeName(name);
    const PathPlace place(std::string(native.constData(), std::size_t(native.size())));
    if (!place.ok()) {
        created = lastAccess = lastWrite = 0;
        return false;
    }
    return GetFileTimesAt(place.folder(), place.name(), created, lastAccess, lastWrite, size);
}

} // namespace platform
