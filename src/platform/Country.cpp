/*
 * Builds the national date and number formats from a Qt locale by finding the order in which day,
 * month and year first occur in its short date format, and keeps the result for the system locale.
 */
#include "platform/Country.h"

#include <algorithm>

namespace platform {
namespace {

// The first character that is no letter, blank or quote counts: "d.M.yy" gives '.', "M/d/yy" gives
// '/'.
QChar separatorOf(const QString &format)
{
    for (QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    return QLatin1Char('.');
}

QChar firstChar(const QString &text, QChar fallback)
{
    return text.isEmpty() ? fallback : text.at(0);
}

} // namespace

CountryInfo CountryFromLocale(const QLocale &locale)
{
    const QString qt = locale.dateFormat(QLocale::ShortFormat);
    CountryInfo info;
    info.dateSeparator = separatorOf(qt);
    struct Group {
        qsizetype at;
        QString text;
    } groups[] = {
        {qt.indexOf(QLatin1Char('d')), QStringLiteral("dd")},
        {qt.indexOf(QLatin1Char('M')), QStringLiteral("mm")},
        {qt.indexOf(QLatin1Char('y')), QStringLiteral("yyyy")},
    };
    // A group the format lacks goes last, so the three are always there.
    for (Group &g : groups)
        if (g.at < 0)
            g.at = qt.size();
    // "M/d/yy" has its groups at 2, 0 and 4, which sorts to "mm/dd/yyyy". Being stable, the sort
    // keeps missing groups, which share one position, in day, month, year order.
    std::stable_sort(
        std::begin(groups), std::end(groups), [](const Group &a, const Group &b) { return a.at < b.at; });
    info.shortDateFormat
        = groups[0].text + info.dateSeparator + groups[1].text + info.dateSeparator + groups[2].text;
    info.thousandsSeparator = firstChar(locale.groupSeparator(), QLatin1Char(','));
    info.decimalSeparator = firstChar(locale.decimalPoint(), QLatin1Char('.'));
    return info;
}

const CountryInfo &Country()
{
    // A later change of the system locale is not picked up.
    static const CountryInfo info = CountryFromLocale(QLocale::system());
    return info;
}

} // namespace platform
