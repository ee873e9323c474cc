#pragma once

#include "platform/Country.h"
#include "platform/PathInfo.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>

namespace search {

// The national formats the result rows and the totals are written in.
struct NationalFormats {
    enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };
    DateOrder dateOrder = DateOrder::DayMonthYear;
    QChar dateSeparator = QLatin1Char('.');
    QString thousandsSeparator = QStringLiteral(".");
    QChar decimalSeparator = QLatin1Char(',');

    // The formats of the country settings, so that rows are written in the
    // form the result list's sort reads back.
    static NationalFormats fromCountry(const platform::CountryInfo &country);
    static NationalFormats system();
};

// A date as two-digit day and month and four-digit year in the national
// order and separator; the empty text for a value not greater than 0.
QString DateText(platform::DateTime value, const NationalFormats &formats);
// The time of day as "hh:nn:ss"; the empty text for a value not greater than 0.
QString TimeText(platform::DateTime value);
// A whole number with the national thousands separator.
QString WholeNumberText(double value, const NationalFormats &formats);
// A number as general text of up to 15 significant digits.
QString NumberText(double value);
// The number in a decimal text; 0 for a text that is no number, the empty
// text included.
double NumberValue(const QString &text);

// The path as the path column shows it: its visible name (undecodable bytes
// as U+FFFD), with "|" as U+00A6 so that it never shifts the columns, the
// controls U+0000..U+001F as their pictures U+2400..U+241F (a line break as
// U+240A, a tab as U+2409), U+007F as U+2421, and the other controls and line
// separators as U+FFFD. The row's entry is reached through its stored path,
// never through this text.
QString PathColumnText(const QString &path);

// One result row: the full path's column text, then creation, last write and
// last access (date and time, a single blank where the stamp is missing),
// then the size.
QString ResultRow(const QString &fullPath, platform::DateTime created, platform::DateTime lastWrite,
    platform::DateTime lastAccess, std::uint64_t size, const NationalFormats &formats);
// The row without details: the full path's column text and four empty columns.
QString ShortResultRow(const QString &fullPath);
// The row with its path column written for another path (after a rename);
// the other columns stay as they are.
QString RowWithPath(const QString &row, const QString &fullPath);

// A byte count in readable units: "512 Bytes", "1,5 kB", "1,0 MB" ... "TB";
// the empty text from 1024 TB on.
QString SizeText(double value, const NationalFormats &formats);
// The total line below the list: empty for nothing found, else a line break,
// the caption and the total.
QString TotalLine(double totalSize, const QString &caption, const NationalFormats &formats);

// A millisecond difference of two counter readings (modulo 2^32) as mm:ss,
// or as h:mm:ss from 61 minutes on.
QString ElapsedText(std::uint32_t t0, std::uint32_t t1);
// The elapsed time as it follows a done line: "  (mm:ss)", or the empty text
// under a second.
QString ElapsedSuffix(std::uint32_t t0, std::uint32_t t1);

// The path broken after "/" with a blank at each break, so that a
// word-wrapping label of the given width shows one piece per line. width
// measures a text as the label would draw it.
QString ShortenPathForLabel(
    const QString &path, const std::function<int(const QString &)> &width, int labelWidth);

} // namespace search
