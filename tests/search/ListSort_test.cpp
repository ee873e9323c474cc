/*
 * Checks the sorting of '|'-separated rows by one column, from splitting fields and building sort
 * keys up to the order of a full list. The sort tests pass their rows through sortedBy(), which
 * turns the old positions from SortOrderByColumn into rows. The expected orders follow from the
 * sort string: the key, '|', the row's text, the mark \x7f and the old position, with the row's
 * text cut to keep the whole at 250 bytes. Columns count from 0 but SplitField counts from 1, so
 * column 4 is field 5. Later tests add countries taken from a locale and rows written by
 * search::ResultRow.
 */
#include "search/ListSort.h"

#include "search/SearchTexts.h"

#include <QRandomGenerator>

#include <algorithm>

#include <gtest/gtest.h>

using platform::CountryInfo;

namespace {

// The default separators are the German ones; a test whose numbers are grouped otherwise has to
// pass its own. The texts are read as Latin-1, so plain ASCII patterns are expected.
CountryInfo country(const char *format, char dateSep, char thousands = '.', char decimal = ',')
{
    CountryInfo c;
    c.shortDateFormat = QLatin1String(format);
    c.dateSeparator = QLatin1Char(dateSep);
    c.thousandsSeparator = QLatin1Char(thousands);
    c.decimalSeparator = QLatin1Char(decimal);
    return c;
}

const CountryInfo kGerman = country("dd.mm.yyyy", '.');

// A detailed result row.
QString row(const QString &path, const QString &created, const QString &size = QStringLiteral("1"))
{
    // Gives five fields: the path is column 0, the date column 1 and the size column 4, with a
    // blank in columns 2 and 3. A blank date is passed as " ", not as an empty string.
    return path + QLatin1Char('|') + created + QStringLiteral("| | |") + size;
}

QStringList paths(const QStringList &rows)
{
    QStringList out;
    for (const QString &r : rows)
        out << SplitField(r, 1, QLatin1Char('|'));
    return out;
}

// The rows in the order that the list's sort gives them: for each new
// position the row at its old one, as the list moves each row with its path.
QStringList sortedBy(const QStringList &rows, int column, const CountryInfo &country)
{
    const QList<int> order = SortOrderByColumn(rows, column, country);
    // Catches a result of the wrong length, but not one that names a position twice and leaves out
    // another; tests that care compare sortedCopy() of the rows before and after.
    EXPECT_EQ(order.size(), rows.size());
    QStringList out;
    for (const int old : order)
        out << rows.at(old);
    return out;
}

// Takes the list by value, so the caller's order stays. Two lists with equal sorted copies hold
// the same rows, duplicates counted.
QStringList sortedCopy(QStringList rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// Field numbers start at 1. Number 0 and a number past the last field give an empty text, just as
// an empty field does, so the result alone can't tell a missing field from an empty one. Text
// without a separator is field 1 as a whole.
TEST(ListSort, SplitField)
{
    const struct {
        const char *text;
        int n;
        const char *field;
    } cases[] = {
        {"a|b|c", 1, "a"},
        {"a|b|c", 2, "b"},
        {"a|b|c", 3, "c"},
        {"a|b|c", 4, ""},
        {"|x|", 1, ""},
        {"|x|", 2, "x"},
        {"|x|", 3, ""},
        {"abc", 1, "abc"},
        {"abc", 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitField(QLatin1String(c.text), c.n, QLatin1Char('|')), QLatin1String(c.field))
            << c.text << " " << c.n;
}

// The key puts the year first, so that text order is date order: 21.12.2026 becomes 20261221 in
// each of the three formats. The time is optional and follows unchanged. A foreign separator or a
// letter among the digits makes the cell no date.
TEST(ListSort, DateKeysInTheThreeOrders)
{
    const struct {
        CountryInfo country;
        const char *cell;
        bool ok;
        const char *key;
    } cases[] = {
        {kGerman, "21.12.2026 13:04:35", true, "20261221 13:04:35"},
        {country("mm/dd/yyyy", '/'), "12/21/2026 13:04:35", true, "20261221 13:04:35"},
        {country("yyyy-mm-dd", '-'), "2026-12-21 13:04:35", true, "20261221 13:04:35"},
        {kGerman, "01.02.2003", true, "20030201"},
        {kGerman, " ", false, ""},
        {kGerman, "1.12.2026 13:04", false, ""},
        {kGerman, "21/12/2026 13:04:35", false, ""},
        {kGerman, "21.12.20x6 13:04:35", false, ""},
    };
    for (const auto &c : cases) {
        // Filled beforehand to show that a failed call empties the key instead of leaving the old
        // text in it.
        QString key = QStringLiteral("stale");
        EXPECT_EQ(DateSortKey(QLatin1String(c.cell), key, c.country), c.ok) << c.cell;
        EXPECT_EQ(key, QLatin1String(c.key)) << c.cell;
    }
}

// Thousands separators, outer blanks and one sign are allowed, while a decimal separator, a
// letter, a lone sign or a blank text are not. The long row of nines exceeds 64 bits, so the check
// can't depend on converting to an integer.
TEST(ListSort, WholeNumbersAndTheirKeys)
{
    const struct {
        const char *text;
        bool integer;
    } cases[] = {
        {"1.234.567", true},
        {"0", true},
        {" 42 ", true},
        {"-7", true},
        {"+7", true},
        {"", false},
        {" ", false},
        {"1,5", false},
        {"12a", false},
        {"-", false},
        {"99999999999999999999999", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsIntegerText(QLatin1String(c.text), kGerman), c.integer) << c.text;
    // Padding to 20 digits makes text order equal numeric order: 1.234.567 has 7 digits and gets
    // 13 zeros. A longer number keeps its digits uncut, so beyond 20 digits this equality no
    // longer holds.
    EXPECT_EQ(NumberSortKey(QStringLiteral("1.234.567"), kGerman), QStringLiteral("00000000000001234567"));
    EXPECT_EQ(NumberSortKey(QStringLiteral("123456789012345678901"), kGerman),
        QStringLiteral("123456789012345678901"));
}

// The ä stays small while the letters around it become capitals; a full Unicode upper-casing would
// change it too.
TEST(ListSort, TextKeysFoldOnlyAsciiLetters)
{
    EXPECT_EQ(TextSortKey(QStringLiteral("/home/äbc/Zz.txt")), QStringLiteral("/HOME/äBC/ZZ.TXT"));
}

TEST(ListSort, SortStringIsShortenedInTheRowOnly)
{
    // The literal is split after \x7f because a hex escape takes in each hex digit that follows,
    // so "\x7f12" would not be the mark and two digits.
    EXPECT_EQ(RowSortString(QStringLiteral("K"), QStringLiteral("row"), 12),
        QByteArray("K|row\x7f"
                   "12"));
    const QString longRow(300, QLatin1Char('r'));
    const QByteArray s = RowSortString(QStringLiteral("KEY"), longRow, 123);
    // Of the 250 bytes "KEY|" takes 4 and the mark with "123" another 4, which leaves 242 of the
    // 300 r's. The position has to survive the cut, since it leads back to the row.
    EXPECT_EQ(s.size(), 250);
    EXPECT_TRUE(s.startsWith("KEY|rrr"));
    EXPECT_TRUE(s.endsWith("r\x7f"
                           "123"));
    // A key longer than the whole keeps itself and the position.
    const QString longKey(260, QLatin1Char('K'));
    const QByteArray t = RowSortString(longKey, longRow, 7);
    EXPECT_EQ(t,
        longKey.toUtf8()
            + "|\x7f"
              "7");
    // A multi-byte character at the cut goes whole.
    const QByteArray u = RowSortString(QStringLiteral("K"), QString(200, QChar(0x00E4)), 1);
    // Half a UTF-8 character would decode to a replacement character, and the text would then not
    // end in ä before the mark.
    EXPECT_TRUE(QString::fromUtf8(u).endsWith(QChar(0x00E4)
        + QStringLiteral("\x7f"
                         "1")));
}

// The two times on 21 December show that the time counts as well. Compared as plain text,
// 01.01.2027 would come first in the German case, though it is the newest.
TEST(ListSort, DateColumnsSortOldestFirstInEachOrder)
{
    const struct {
        CountryInfo country;
        const char *dates[4]; // given newest first
    } cases[] = {
        {kGerman,
            {"01.01.2027 00:00:00", "21.12.2026 13:04:35", "21.12.2026 09:00:00", "30.11.2026 23:59:59"}},
        {country("mm/dd/yyyy", '/'),
            {"01/01/2027 00:00:00", "12/21/2026 13:04:35", "12/21/2026 09:00:00", "11/30/2026 23:59:59"}},
        {country("yyyy-mm-dd", '-'),
            {"2027-01-01 00:00:00", "2026-12-21 13:04:35", "2026-12-21 09:00:00", "2026-11-30 23:59:59"}},
    };
    for (const auto &c : cases) {
        QStringList rows;
        for (int i = 0; i < 4; ++i)
            rows << row(QStringLiteral("/f%1").arg(i), QLatin1String(c.dates[i]));
        rows = sortedBy(rows, 1, c.country);
        EXPECT_EQ(paths(rows), (QStringList {"/f3", "/f2", "/f1", "/f0"}))
            << c.country.shortDateFormat.toStdString();
    }
}

TEST(ListSort, OneBlankDateMakesTheColumnText)
{
    // As text "31.01..." sorts before "31.12..." but so would a date; the
    // blank and the day-first text order tell the two apart.
    QStringList rows {
        row("/new", "01.02.2027 00:00:00"), row("/old", "31.01.2020 00:00:00"), row("/none", " ")};
    rows = sortedBy(rows, 1, kGerman);
    // The blank is below the digits, and "01.02.2027" is below "31.01.2020" as text. With date
    // keys /old would come before /new.
    EXPECT_EQ(paths(rows), (QStringList {"/none", "/new", "/old"}));
}

// Column 2 is blank in each row, so the keys are equal and the row's text decides. That text isn't
// folded, which is why the capital B comes before the small a.
TEST(ListSort, RowsWithoutDetailsComeOutByTheirFullText)
{
    QStringList rows {"/b| | | | ", "/B| | | | ", "/a| | | | "};
    rows = sortedBy(rows, 2, kGerman);
    EXPECT_EQ(paths(rows), (QStringList {"/B", "/a", "/b"}));
}

// As text "1.000" would come before "10" and "999" before "9"'s larger neighbours would be
// misplaced; the padded keys give 9, 10, 999, 1000, 1234567.
TEST(ListSort, SizeColumnSortsAsNumbers)
{
    QStringList rows {row("/a", " ", "1.000"), row("/b", " ", "10"), row("/c", " ", "999"),
        row("/d", " ", "9"), row("/e", " ", "1.234.567")};
    rows = sortedBy(rows, 4, kGerman);
    EXPECT_EQ(paths(rows), (QStringList {"/d", "/b", "/c", "/a", "/e"}));
}

// The '|' after the key is above '/' and the letters in ASCII, so "/A|" follows "/A/B.TXT|",
// "/AB|" and "/APFEL|". The Ü isn't folded and its UTF-8 bytes are above ASCII, which puts /Über
// last.
TEST(ListSort, PathColumnFoldsAsciiAndPutsAFolderAfterItsEntries)
{
    QStringList rows {row("/A", " "), row("/zebra", " "), row("/a/B.TXT", " "), row("/Über", " "),
        row("/AB", " "), row("/Apfel", " ")};
    rows = sortedBy(rows, 0, kGerman);
    EXPECT_EQ(paths(rows), (QStringList {"/a/B.TXT", "/AB", "/Apfel", "/A", "/zebra", "/Über"}));
}

TEST(ListSort, RowsEqualWithinTheSortStringKeepTheirOldOrder)
{
    // Ten short rows first, so the long ones all have two-digit positions
    // and their shortened copies are the same.
    const QString common(260, QLatin1Char('x'));
    QStringList rows;
    for (int i = 0; i < 10; ++i)
        rows << QStringLiteral("/a| | | | ");
    // The numbers run downwards and stand behind 260 x's, past the cut. If they took part in the
    // comparison, the rows would come out from 10 up to 19.
    for (int i = 19; i >= 10; --i)
        rows << QStringLiteral("/p| | | | |") + common + QString::number(i);
    rows = sortedBy(rows, 1, kGerman);
    QStringList tails;
    // The ten "/a" rows sort before the "/p" rows, so the long ones start at index 10.
    for (const QString &r : rows.mid(10))
        tails << r.right(2);
    EXPECT_EQ(tails, (QStringList {"19", "18", "17", "16", "15", "14", "13", "12", "11", "10"}));
}

// A path with \x7f5 in it looks like the mark and position that end a sort string; taken for one,
// it would yield row 5 again and lose another. The long paths differ in their last letter only,
// and still sort by it because a key is never cut.
TEST(ListSort, NoRowLostOrDoubledWithMarksAndLongKeys)
{
    const QString longPath = QLatin1Char('/') + QString(300, QLatin1Char('q'));
    QStringList rows {row(longPath + QStringLiteral("b"), " "),
        row(QStringLiteral("/m\x7f"
                           "5"),
            " "),
        row(longPath + QStringLiteral("a"), " "),
        row(QStringLiteral("/m\x7f"
                           "5"),
            " "),
        row(QStringLiteral("/m\x7f"), " "), row(longPath + QStringLiteral("a"), " ")};
    const QStringList before = rows;
    rows = sortedBy(rows, 0, kGerman);
    EXPECT_EQ(sortedCopy(rows), sortedCopy(before));
    // "/M\x7f5|" sorts before "/M\x7f|" since "5" is below "|".
    EXPECT_EQ(paths(rows),
        (QStringList {"/m\x7f"
                      "5",
            "/m\x7f"
            "5",
            "/m\x7f", longPath + "a", longPath + "a", longPath + "b"}));
}

TEST(ListSort, EmptyListsAndMissingColumnsStayAsTheyAre)
{
    QStringList none;
    none = sortedBy(none, 0, kGerman);
    EXPECT_TRUE(none.isEmpty());
    QStringList rows {"/b|x", "/a|y"};
    // These rows have just columns 0 and 1. Sorting by empty keys would fall back on the row's
    // text and put "/a|y" first, so the unchanged order shows that no sort took place. The same
    // holds for column -1.
    rows = sortedBy(rows, 2, kGerman);
    EXPECT_EQ(rows, (QStringList {"/b|x", "/a|y"}));
    rows = sortedBy(rows, -1, kGerman);
    EXPECT_EQ(rows, (QStringList {"/b|x", "/a|y"}));
}

TEST(ListSort, FullListSortsCompletelyAndTheSameEachTime)
{
    // The fixed seed gives the same rows in each run, so a failure can be repeated.
    QRandomGenerator random(7);
    QStringList rows;
    for (int i = 0; i < 32767; ++i)
        rows << row(QStringLiteral("/d%1/f%2").arg(random.bounded(50)).arg(random.bounded(100000)), " ",
            QString::number(random.bounded(5000)));
    const QStringList before = rows;
    rows = sortedBy(rows, 4, kGerman);
    EXPECT_EQ(sortedCopy(rows), sortedCopy(before));
    for (int i = 1; i < rows.size(); ++i)
        ASSERT_LE(SplitField(rows[i - 1], 5, '|').toInt(), SplitField(rows[i], 5, '|').toInt()) << i;
    const QStringList once = rows;
    // Equal sizes are decided by the row's text, which is short enough here to escape the cut, so
    // the result doesn't depend on the order the rows start in.
    rows = sortedBy(rows, 4, kGerman);
    EXPECT_EQ(rows, once);
}

// The expected formats are the three that the date keys are tested with above: two digits for day
// and month, four for the year.
TEST(Country, FormatsFromALocale)
{
    const struct {
        const char *locale;
        const char *format;
        char sep;
    } cases[] = {
        {"de_DE", "dd.mm.yyyy", '.'},
        {"en_US", "mm/dd/yyyy", '/'},
        {"sv_SE", "yyyy-mm-dd", '-'},
    };
    for (const auto &c : cases) {
        const CountryInfo info = platform::CountryFromLocale(QLocale(QLatin1String(c.locale)));
        EXPECT_EQ(info.shortDateFormat, QLatin1String(c.format)) << c.locale;
        EXPECT_EQ(info.dateSeparator, QLatin1Char(c.sep)) << c.locale;
    }
    EXPECT_EQ(
        platform::CountryFromLocale(QLocale(QStringLiteral("de_DE"))).thousandsSeparator, QLatin1Char('.'));
    EXPECT_EQ(
        platform::CountryFromLocale(QLocale(QStringLiteral("de_DE"))).decimalSeparator, QLatin1Char(','));
}

TEST(ListSort, RowsWrittenByResultRowSortByTheirDates)
{
    // Dates whose texts in these orders do not sort as the dates do.
    const QDate dates[] = {QDate(2004, 1, 2), QDate(2003, 12, 31), QDate(2010, 2, 1), QDate(2003, 1, 15)};
    // The thousands separator differs in each country, so the size is written in three ways and
    // has to be read back with the same country.
    const CountryInfo countries[] = {
        country("mm/dd/yyyy", '/', ',', '.'),
        country("yyyy-mm-dd", '-', ' ', ','),
        country("dd.mm.yyyy", '.'),
    };
    for (const CountryInfo &c : countries) {
        SCOPED_TRACE(c.shortDateFormat.toStdString());
        const search::NationalFormats formats = search::NationalFormats::fromCountry(c);
        QStringList rows;
        for (const QDate &d : dates) {
            const platform::DateTime created = platform::DayNumber(d) + 0.5;
            rows << search::ResultRow(
                QStringLiteral("/f") + d.toString(Qt::ISODate), created, created, created, 1234567, formats);
        }
        rows = sortedBy(rows, 1, c);
        // This list hides the helper paths() within the loop, so the fields are split out here.
        // The ISO date in each path makes the expected order readable whatever the country's
        // format.
        QStringList paths;
        for (const QString &r : rows)
            paths << SplitField(r, 1, '|');
        EXPECT_EQ(paths.join(' ').toStdString(), "/f2003-01-15 /f2003-12-31 /f2004-01-02 /f2010-02-01");
        // The sizes carry the thousands separator the sort takes out again.
        rows = sortedBy(rows, 4, c);
        // The rows share one size, so the first stands for all of them.
        EXPECT_EQ(NumberSortKey(SplitField(rows.first(), 5, '|'), c), "00000000000001234567");
    }
}
