/*
 * Pins down the exact strings a search shows: result rows, dates and sizes in national formats,
 * elapsed times and paths cut for a label. The functions under test take values and return text,
 * so no window or disk is needed. Many tests walk a table of cases and stream the input into the
 * failure message. Rows are checked as whole strings, because the bars between columns matter as
 * much as the words.
 */
#include "search/SearchTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace search;

namespace {

NationalFormats german()
{
    return NationalFormats {}; // day.month.year, "." thousands, "," decimals
}

// Whole days plus the fraction of a day, so 01:02:03 adds 3723 / 86400. Most such fractions have
// no exact binary form; the expected "23:59:59" therefore also shows that formatting does not lose
// a second.
platform::DateTime at(int y, int m, int d, int hh, int mm, int ss)
{
    return platform::DayNumber(QDate(y, m, d)) + (hh * 3600 + mm * 60 + ss) / 86400.0;
}

} // namespace

TEST(ResultRow, DetailsInNationalFormat)
{
    // The 0 in second place comes out as a single blank, not as an empty column. The size is 5 *
    // 2^30, too large for 32 bits.
    const QString row = ResultRow(
        "/data/a.txt", 0, at(2003, 12, 24, 23, 59, 59), at(2004, 1, 2, 0, 0, 1), 5368709120ULL, german());
    EXPECT_EQ(row, "/data/a.txt| |24.12.2003 23:59:59|02.01.2004 00:00:01|5.368.709.120");
    EXPECT_EQ(ShortResultRow("/data/a.txt"), "/data/a.txt| | | | ");
}

TEST(ResultRow, HostileNamesKeepTheirColumns)
{
    // The path column shows every name on one line and without a "|"; the
    // row's entry is reached through its stored path, not through this text.
    struct Case {
        const char16_t *path;
        const char16_t *shown;
    } cases[] = {
        {u"/T/victim.txt|junk", u"/T/victim.txt\u00A6junk"},
        {u"/T/x\ny", u"/T/x\u240Ay"},
        {u"/T/a\tb\rc", u"/T/a\u2409b\u240Dc"},
        {u"/T/\u0001\u001F\u007F", u"/T/\u2401\u241F\u2421"},
        {u"/T/M\xDCFCller", u"/T/M\uFFFDller"}, // the byte 0xFC that is no UTF-8
        {u"/T/\u0085\u2028\u2029", u"/T/\uFFFD\uFFFD\uFFFD"},
        {u"/T/-lead M\u00FCller \u00A6", u"/T/-lead M\u00FCller \u00A6"},
    };
    // Control characters below U+0020 move to the symbol at U+2400 plus their code, so a line feed
    // (0x0A) shows as U+240A; U+007F shows as U+2421. The mapping cannot be undone: a real U+00A6
    // looks the same as a replaced bar.
    for (const Case &c : cases) {
        const QString path = QString::fromUtf16(c.path);
        const QString shown = QString::fromUtf16(c.shown);
        EXPECT_EQ(PathColumnText(path), shown) << path.toStdString();
        const QString row = ResultRow(path, 0, at(2003, 12, 24, 1, 2, 3), 0, 1234, german());
        EXPECT_EQ(row, shown + "| |24.12.2003 01:02:03| |1.234") << path.toStdString();
        EXPECT_EQ(ShortResultRow(path), shown + "| | | | ") << path.toStdString();
        // A rename writes the new path's column and keeps the others.
        EXPECT_EQ(RowWithPath(ShortResultRow("/T/old"), path), shown + "| | | | ");
        // Replacing the path relies on the first bar being the end of the path column, which holds
        // because shown paths contain no bar.
        EXPECT_EQ(RowWithPath(row, "/T/new"), "/T/new| |24.12.2003 01:02:03| |1.234");
    }
}

TEST(ResultRow, DateOrdersAndSeparators)
{
    // Day 5 and month 3 differ, so swapped fields show up, and both need a leading zero.
    struct Case {
        NationalFormats::DateOrder order;
        char separator;
        const char *text;
    } cases[] = {
        {NationalFormats::DateOrder::DayMonthYear, '.', "05.03.2009"},
        {NationalFormats::DateOrder::MonthDayYear, '/', "03/05/2009"},
        {NationalFormats::DateOrder::YearMonthDay, '-', "2009-03-05"},
    };
    for (const Case &c : cases) {
        NationalFormats f;
        f.dateOrder = c.order;
        f.dateSeparator = QLatin1Char(c.separator);
        EXPECT_EQ(DateText(at(2009, 3, 5, 7, 8, 9), f), c.text);
    }
    EXPECT_EQ(TimeText(at(2009, 3, 5, 7, 8, 9)), "07:08:09");
    // Zero stands for no date and gives empty text; a row turns it into a blank column.
    EXPECT_EQ(DateText(0, german()), "");
}

TEST(ResultRow, FormatsFromLocales)
{
    // The locale passes through the platform's country value first, so both conversions are
    // covered.
    const auto formatsOf = [](const QLocale &locale) {
        return NationalFormats::fromCountry(platform::CountryFromLocale(locale));
    };
    const NationalFormats de = formatsOf(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.dateOrder, NationalFormats::DateOrder::DayMonthYear);
    EXPECT_EQ(de.dateSeparator, QLatin1Char('.'));
    EXPECT_EQ(de.thousandsSeparator, ".");
    EXPECT_EQ(de.decimalSeparator, QLatin1Char(','));
    const NationalFormats us = formatsOf(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.dateOrder, NationalFormats::DateOrder::MonthDayYear);
    EXPECT_EQ(us.dateSeparator, QLatin1Char('/'));
    const NationalFormats se = formatsOf(QLocale(QLocale::Swedish, QLocale::Sweden));
    EXPECT_EQ(se.dateOrder, NationalFormats::DateOrder::YearMonthDay);
    EXPECT_EQ(se.dateSeparator, QLatin1Char('-'));
}

TEST(SizeText, Units)
{
    // Units change at powers of 1024: 1023 stays in bytes, and 5000000 / 1048576 = 4.77 becomes
    // "4,8 MB". At 1024^5 there is no unit left and the text is empty.
    struct Case {
        double value;
        const char *text;
    } cases[] = {
        {0, "0 Bytes"},
        {512, "512 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1,0 kB"},
        {1536, "1,5 kB"},
        {1048576, "1,0 MB"},
        {5000000, "4,8 MB"},
        {1073741824.0, "1,0 GB"},
        {1099511627776.0, "1,0 TB"},
        {1125899906842624.0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SizeText(c.value, german()), c.text) << c.value;
}

TEST(SizeText, TotalLine)
{
    // A total of zero gives no line at all. The exact count in brackets is added for 4,8 MB but
    // not for 500 Bytes, where it would repeat itself.
    EXPECT_EQ(TotalLine(0, "Total gefunden", german()), "");
    EXPECT_EQ(TotalLine(500, "Total gefunden", german()), "\nTotal gefunden :  500 Bytes");
    EXPECT_EQ(
        TotalLine(5000000, "Total gefunden", german()), "\nTotal gefunden :  4,8 MB   (5.000.000 Bytes)");
}

TEST(ElapsedText, MinutesSecondsAndHours)
{
    // Milliseconds are cut off, not rounded. Hours appear only from 61 minutes on, so 3600000 ms
    // is still "60:00".
    struct Case {
        std::uint32_t ms;
        const char *text;
    } cases[] = {
        {999, "00:00"},
        {59999, "00:59"},
        {60000, "01:00"},
        {83500, "01:23"},
        {3600000, "60:00"},
        {3659000, "60:59"},
        {3660000, "1:01:00"},
        {36000000, "10:00:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ElapsedText(1000, 1000 + c.ms), c.text) << c.ms;
    // Across the counter's wrap.
    EXPECT_EQ(ElapsedText(0xFFFFF000u, 0x00002000u), "00:12");
}

TEST(ElapsedText, SuffixOfADoneLine)
{
    // A run of 999 ms gets no suffix; 84500 - 1000 = 83500 ms gives 01:23.
    EXPECT_EQ(ElapsedSuffix(1000, 1999), "");
    EXPECT_EQ(ElapsedSuffix(1000, 84500), "  (01:23)");
    EXPECT_EQ(ElapsedSuffix(0, 3660000), "  (1:01:00)");
}

TEST(ShortenPathForLabel, BreaksAfterSlashes)
{
    // Ten units a character make 200 a limit of 20 characters. "/programme/werkzeuge/" has 21, so
    // the first blank goes in after "/programme/".
    const auto width = [](const QString &s) { return int(s.size()) * 10; };
    EXPECT_EQ(ShortenPathForLabel("/programme/werkzeuge/suche/liste.txt", width, 200),
        "/programme/ werkzeuge/suche/ liste.txt");
    EXPECT_EQ(ShortenPathForLabel("/kurz/a.txt", width, 200), "/kurz/a.txt");
    EXPECT_EQ(ShortenPathForLabel("", width, 200), "");
}
