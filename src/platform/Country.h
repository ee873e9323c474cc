#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace platform {

// The national formats the program writes and reads dates and sizes with.
struct CountryInfo {
    // Three groups of the letters d, m and y in the national order, two day
    // digits, two month digits and four year digits ("dd.mm.yyyy").
    QString shortDateFormat = QStringLiteral("dd.mm.yyyy");
    QChar dateSeparator = QLatin1Char('.');
    QChar thousandsSeparator = QLatin1Char('.');
    QChar decimalSeparator = QLatin1Char(',');
};

// The formats of a locale: the order of day, month and year and the date
// separator from its short date format (a full stop when it has none), and
// its group and decimal separators.
CountryInfo CountryFromLocale(const QLocale &locale);

// The system's formats, read once at first use.
const CountryInfo &Country();

} // namespace platform
