#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

namespace platform {

// A date-time value: whole days counted from 1 January of the year 1 as day 1,
// the fraction being the time of day, in local time. 0 means "no such time".
using DateTime = double;

// A date-time value split into its calendar parts.
struct DateTimeParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The whole day number of a calendar date (1 January of the year 1 is day 1).
int DayNumber(const QDate &date);
QDate DateOfDayNumber(int dayNumber);

// The date-time value of a moment given in seconds since 1970-01-01 UTC,
// turned into local time.
DateTime DateTimeFromUnixTime(std::int64_t seconds);
// False for a value that is not greater than 0.
bool SplitDateTime(DateTime value, DateTimeParts &parts);

// Creation (birth), last access and last write time and the size of one path.
// A time the file system does not report is 0. A symbolic link answers for
// itself, not for its target. False when the path cannot be queried; the size
// is then left as it was.
bool GetFileTimes(
    const QString &name, DateTime &created, DateTime &lastAccess, DateTime &lastWrite, std::uint64_t &size);
// The same for a path already in the file system's encoding.
bool GetFileTimesNative(
    const char *name, DateTime &created, DateTime &lastAccess, DateTime &lastWrite, std::uint64_t &size);
// The same for the entry `name` of the folder held by folderFd, at any depth.
bool GetFileTimesAt(int folderFd, const char *name, DateTime &created, DateTime &lastAccess,
    DateTime &lastWrite, std::uint64_t &size);

} // namespace platform
