/*
 * Turns dates, sizes, durations and paths into the text of the result list, its totals and its
 * labels. The append helpers write into the caller's string, so that a row grows in one buffer,
 * and the public functions wrap them for single values. A row is one string of five parts with "|"
 * between them; the path comes first and is cleared of "|", which lets RowWithPath swap it without
 * reading the rest. Separators and date order come in through the formats argument, while times of
 * day and durations use ":" in every format.
 */
#include "search/SearchTexts.h"

#include "platform/NamedFiles.h"
#include "platform/Names.h"

#include <QLocale>

#include <cmath>

namespace search {
namespace {

using platform::DateTimeParts;

// Collects the digits from last to first in buf, pads them there with zeros and copies them out
// backwards. 7 with width 2 gives "07"; a number longer than width is kept whole, and a negative
// one counts as 0. width must not exceed the 12 places of buf.
void appendDigits(QString &out, int value, int width)
{
    char buf[12];
    int n = 0;
    unsigned v = unsigned(value < 0 ? 0 : value);
    do {
        buf[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (n < width)
        buf[n++] = '0';
    while (n)
        out += QLatin1Char(buf[--n]);
}

void appendDate(QString &out, const DateTimeParts &p, const NationalFormats &f)
{
    using Order = NationalFormats::DateOrder;
    // Each of the three places picks its part on its own. 5 March 2024 in MonthDayYear with "/"
    // takes 3, then 5, then 2024 and becomes "03/05/2024"; the year gets four digits wherever it
    // stands.
    const int first = f.dateOrder == Order::YearMonthDay ? p.year
        : f.dateOrder == Order::MonthDayYear             ? p.month
                                                         : p.day;
    const int second = f.dateOrder == Order::DayMonthYear ? p.month
        : f.dateOrder == Order::MonthDayYear              ? p.day
                                                          : p.month;
    const int third = f.dateOrder == Order::YearMonthDay ? p.day : p.year;
    appendDigits(out, first, f.dateOrder == Order::YearMonthDay ? 4 : 2);
    out += f.dateSeparator;
    appendDigits(out, second, 2);
    out += f.dateSeparator;
    appendDigits(out, third, f.dateOrder == Order::YearMonthDay ? 2 : 4);
}

void appendTime(QString &out, const DateTimeParts &p)
{
    appendDigits(out, p.hour, 2);
    out += QLatin1Char(':');
    appendDigits(out, p.minute, 2);
    out += QLatin1Char(':');
    appendDigits(out, p.second, 2);
}

// One date column: "date time", or a single blank for a missing stamp.
void appendStamp(QString &out, platform::DateTime value, const NationalFormats &f)
{
    DateTimeParts p;
    const bool present = platform::SplitDateTime(value, p);
    if (present)
        appendDate(out, p, f);
    out += QLatin1Char(' ');
    if (present)
        appendTime(out, p);
}

void appendWhole(QString &out, std::uint64_t v, const NationalFormats &f)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    for (int i = n - 1; i >= 0; --i) {
        out += QLatin1Char(digits[i]);
        // i is the number of digits still to come, so a separator goes in before each full group
        // of three: 1234567 gets one at i = 6 and one at i = 3, giving "1.234.567" with ".", and
        // 123 gets none.
        if (i > 0 && i % 3 == 0)
            out += f.thousandsSeparator;
    }
}

QString oneDecimal(double value, const NationalFormats &f)
{
    QString s = QString::number(value, 'f', 1);
    s.replace(QLatin1Char('.'), f.decimalSeparator);
    return s;
}

QString twoDigits(std::uint32_t v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// The order of the short date's groups; the sort reads the groups in the
// format's order, and every locale's format is one of these three.
NationalFormats::DateOrder orderOf(const QString &shortDateFormat)
{
    // Only a lower-case first letter is looked at; a format that begins with anything but "y" or
    // "m", the empty one included, counts as day first.
    if (shortDateFormat.startsWith(QLatin1Char('y')))
        return NationalFormats::DateOrder::YearMonthDay;
    if (shortDateFormat.startsWith(QLatin1Char('m')))
        return NationalFormats::DateOrder::MonthDayYear;
    return NationalFormats::DateOrder::DayMonthYear;
}

} // namespace

NationalFormats NationalFormats::fromCountry(const platform::CountryInfo &country)
{
    NationalFormats f;
    f.dateOrder = orderOf(country.shortDateFormat);
    f.dateSeparator = country.dateSeparator;
    f.thousandsSeparator = QString(country.thousandsSeparator);
    f.decimalSeparator = country.decimalSeparator;
    return f;
}

NationalFormats NationalFormats::system()
{
    return fromCountry(platform::Country());
}

QString DateText(platform::DateTime value, const NationalFormats &formats)
{
    QString out;
    DateTimeParts p;
    if (platform::SplitDateTime(value, p))
        appendDate(out, p, formats);
    return out;
}

QString TimeText(platform::DateTime value)
{
    QString out;
    DateTimeParts p;
    if (platform::SplitDateTime(value, p))
        appendTime(out, p);
    return out;
}

QString WholeNumberText(double value, const NationalFormats &formats)
{
    QString out;
    // Rounding comes before the sign test, so -0.4 becomes "0" without a minus, and -2.5 becomes
    // "-3", as halves go away from zero. The magnitude has to fit 64 bits for the conversion
    // below.
    const double rounded = std::round(value);
    if (rounded < 0)
        out += QLatin1Char('-');
    appendWhole(out, std::uint64_t(std::fabs(rounded)), formats);
    return out;
}

QString NumberText(double value)
{
    return QString::number(value, 'g', 15);
}

double NumberValue(const QString &text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? v : 0.0;
}

QString PathColumnText(const QString &path)
{
    // '|' parts the row's columns, so a name's own shows as U+00A6.
    QString shown = platform::LineName(path);
    shown.replace(QLatin1Char('|'), QChar(0x00A6));
    return shown;
}

QString ResultRow(const QString &fullPath, platform::DateTime created, platform::DateTime lastWrite,
    platform::DateTime lastAccess, std::uint64_t size, const NationalFormats &formats)
{
    QString row;
    row.reserve(fullPath.size() + 3 * 20 + 32);
    row += PathColumnText(fullPath);
    for (const platform::DateTime stamp : {created, lastWrite, lastAccess}) {
        row += QLatin1Char('|');
        appendStamp(row, stamp, formats);
    }
    row += QLatin1Char('|');
    appendWhole(row, size, formats);
    return row;
}

QString ShortResultRow(const QString &fullPath)
{
    QString row;
    row.reserve(fullPath.size() + 8);
    row += PathColumnText(fullPath);
    row += QLatin1String("| | | | ");
    return row;
}

QString RowWithPath(const QString &row, const QString &fullPath)
{
    // The path column never holds a "|", so the first one ends it.
    const qsizetype bar = row.indexOf(QLatin1Char('|'));
    // mid(bar) keeps the "|" itself, so the columns stay parted. A row without any "|" is taken as
    // a bare path and replaced whole.
    return PathColumnText(fullPath) + (bar < 0 ? QString() : row.mid(bar));
}

QString SizeText(double value, const NationalFormats &formats)
{
    if (value < 1024)
        return QString::number(value, 'f', 0) + QLatin1String(" Bytes");
    static const char *const units[] = {"kB", "MB", "GB", "TB"};
    for (const char *unit : units) {
        // Each step divides before it tests: 1536 gives 1,5 kB at once, while 1048576 is still
        // 1024 after the first step and becomes 1,0 MB.
        value /= 1024;
        if (value < 1024)
            return oneDecimal(value, formats) + QLatin1Char(' ') + QLatin1String(unit);
    }
    return QString();
}

QString TotalLine(double totalSize, const QString &caption, const NationalFormats &formats)
{
    // Written as a negation so that a NaN ends here too, as zero and negative totals do.
    if (!(totalSize > 0))
        return QString();
    const QString bytes = WholeNumberText(totalSize, formats);
    const QString head = QLatin1Char('\n') + caption + QLatin1String(" :  ");
    if (totalSize < 1024)
        return head + bytes + QLatin1String(" Bytes");
    return head + SizeText(totalSize, formats) + QLatin1String("   (") + bytes + QLatin1String(" Bytes)");
}

QString ElapsedText(std::uint32_t t0, std::uint32_t t1)
{
    // Unsigned subtraction stays right when the counter wraps between the readings: from
    // 4294967000 to 704 it gives 1000 ms, shown as 00:01.
    const std::uint32_t ms = t1 - t0;
    std::uint32_t s = ms / 1000;
    std::uint32_t m = s / 60;
    s %= 60;
    if (m > 60) {
        const std::uint32_t h = m / 60;
        m %= 60;
        return QString::number(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(s);
    }
    return twoDigits(m) + QLatin1Char(':') + twoDigits(s);
}

QString ShortenPathForLabel(
    const QString &path, const std::function<int(const QString &)> &width, int labelWidth)
{
    QString result;
    QString line;
    QString rest = path;
    while (!rest.isEmpty()) {
        const int slash = rest.indexOf(QLatin1Char('/'));
        const QString piece = slash < 0 ? rest : rest.left(slash + 1);
        rest.remove(0, piece.size());
        // A piece joins the line only while the result is narrower than the label. With one unit
        // per character and a width of 8, "/usr/share/doc" comes out as "/usr/ share/ doc". A
        // piece too wide by itself is not split further.
        if (width(line + piece) < labelWidth) {
            line += piece;
        } else {
            result += line + QLatin1Char(' ');
            line = piece;
        }
        if (rest.isEmpty())
            result += line;
    }
    return result;
}

QString ElapsedSuffix(std::uint32_t t0, std::uint32_t t1)
{
    const QString elapsed = ElapsedText(t0, t1);
    // ElapsedText drops the part of a second, so 999 ms gives "00:00" and no suffix.
    return elapsed == QLatin1String("00:00") ? QString() : QStringLiteral("  (") + elapsed + QLatin1Char(')');
}

} // namespace search
