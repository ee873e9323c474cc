/*
 * Orders rows by building one byte string per row and sorting those strings by plain comparison.
 * The cells of the column are cut out first, then one type is chosen for the whole column, and
 * each cell is turned into a key whose character order stands for that type's order. Key, row and
 * old position are joined into the sort string. No state is kept between calls; the type test and
 * the keys must get the same country settings, since the keys rely on what the test accepted.
 */
#include "search/ListSort.h"

#include "platform/AsciiCase.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace {

constexpr int kSortStringLength = 250;
constexpr int kNumberKeyLength = 20;
constexpr char kPositionMark = 127;

enum class ColumnType { Date, Number, Text };

QChar asciiUpper(QChar c)
{
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 'a' + 'A') : c;
}

// Characters of a UTF-8 text: its bytes that do not continue a sequence.
int utf8Length(const QByteArray &text)
{
    int n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

// Drops the last count characters, never half of one.
void chopUtf8(QByteArray &text, int count)
{
    int end = text.size();
    // Continuation bytes are passed over without counting, so the cut lands on the first byte of a
    // character: "aü" is three bytes, and dropping one character leaves "a". A count beyond the
    // text's length empties it.
    while (count > 0 && end > 0) {
        --end;
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80)
            --count;
    }
    text.truncate(end);
}

QString withoutThousands(const QString &text, const platform::CountryInfo &country)
{
    QString plain = text;
    plain.remove(country.thousandsSeparator);
    return plain;
}

// The field number (from 1) of a part letter in the order of the date groups.
int groupOf(const QString &order, QChar letter)
{
    // A letter missing from the order gives 0, for which SplitField returns an empty text.
    return int(order.indexOf(letter)) + 1;
}

// One cell that fails a test rules that type out for the whole column; an empty cell fails both,
// which leaves text.
ColumnType columnTypeOf(const QStringList &cells, const platform::CountryInfo &country)
{
    QString key;
    const auto isDate = [&](const QString &cell) { return DateSortKey(cell, key, country); };
    const auto isNumber = [&](const QString &cell) { return IsIntegerText(cell, country); };
    if (std::all_of(cells.cbegin(), cells.cend(), isDate))
        return ColumnType::Date;
    if (std::all_of(cells.cbegin(), cells.cend(), isNumber))
        return ColumnType::Number;
    return ColumnType::Text;
}

QString keyOf(const QString &cell, ColumnType type, const platform::CountryInfo &country)
{
    switch (type) {
    case ColumnType::Date: {
        QString key;
        // The result can be ignored: Date is chosen only after every cell has passed this same
        // call.
        DateSortKey(cell, key, country);
        return key;
    }
    case ColumnType::Number:
        return NumberSortKey(cell, country);
    case ColumnType::Text:
        break;
    }
    return TextSortKey(cell);
}

} // namespace

QString SplitField(const QString &text, int n, QChar separator)
{
    if (n < 1)
        return {};
    qsizetype start = 0;
    for (int k = 1; k < n; ++k) {
        const qsizetype next = text.indexOf(separator, start);
        if (next < 0)
            return {};
        start = next + 1;
    }
    const qsizetype end = text.indexOf(separator, start);
    // A length of -1 takes the rest of the text, as the last field has no separator behind it.
    return text.mid(start, end < 0 ? -1 : end - start);
}

bool DateSortKey(const QString &cell, QString &key, const platform::CountryInfo &country)
{
    key.clear();
    const QString &f = country.shortDateFormat;
    const QChar s = country.dateSeparator;
    // The length test lets the loop below index the cell at every position of the format.
    if (f.isEmpty() || cell.size() < f.size())
        return false;
    QString order = QStringLiteral("XXX");
    int next = 0;
    for (int p = 0; p < f.size(); ++p) {
        if (f.at(p) == s) {
            if (cell.at(p) != s)
                return false;
            // The letter before a separator names the group that ends there. The third slot is
            // left for the format's last letter, which no separator follows.
            if (p > 0 && next < 2)
                order[next++] = asciiUpper(f.at(p - 1));
        } else if (cell.at(p) < QLatin1Char('0') || cell.at(p) > QLatin1Char('9')) {
            return false;
        }
    }
    order[2] = asciiUpper(f.back());
    // Without this cut, the time after a two-digit year would run into the four characters taken
    // for the year.
    const QString head = cell.left(f.size());
    const auto part = [&](QChar letter) { return SplitField(head, groupOf(order, letter), s).left(4); };
    // With the format "dd.MM.yyyy" the order is "DMY", so "05.03.2024 10:15" becomes "20240305
    // 10:15".
    key = part(QLatin1Char('Y')) + part(QLatin1Char('M')) + part(QLatin1Char('D')) + cell.mid(f.size());
    return true;
}

bool IsIntegerText(const QString &text, const platform::CountryInfo &country)
{
    if (text.isEmpty() || text.contains(country.decimalSeparator))
        return false;
    const QString plain = withoutThousands(text, country).trimmed();
    int i = 0;
    if (i < plain.size() && (plain.at(i) == QLatin1Char('+') || plain.at(i) == QLatin1Char('-')))
        ++i;
    // A sign alone is no number.
    if (i >= plain.size())
        return false;
    for (; i < plain.size(); ++i)
        if (plain.at(i) < QLatin1Char('0') || plain.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

QString NumberSortKey(const QString &text, const platform::CountryInfo &country)
{
    const QString plain = withoutThousands(text, country);
    // Equal lengths make character order follow value for unsigned numbers: unpadded, "10" would
    // sort before "9".
    return plain.size() >= kNumberKeyLength
        ? plain
        : QString(kNumberKeyLength - plain.size(), QLatin1Char('0')) + plain;
}

QString TextSortKey(const QString &cell)
{
    return platform::ShortStrUpperAscii(cell);
}

QByteArray RowSortString(const QString &key, const QString &row, int position)
{
    const QByteArray k = key.toUtf8();
    QByteArray r = row.toUtf8();
    const QByteArray pos = QByteArray::number(position);
    // Counted in characters, not bytes; the two ones stand for the separator and the mark. A key
    // of 20, a row of 240 and position 7 give 263, so the row loses 13.
    const int excess = utf8Length(k) + 1 + utf8Length(r) + 1 + int(pos.size()) - kSortStringLength;
    if (excess > 0)
        chopUtf8(r, excess);
    QByteArray s;
    s.reserve(k.size() + r.size() + pos.size() + 2);
    s += k;
    s += '|';
    s += r;
    s += kPositionMark;
    s += pos;
    return s;
}

QList<int> SortOrderByColumn(const QStringList &rows, int column, const platform::CountryInfo &country)
{
    QList<int> positions(rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    // The empty test must come first, because the column count is read from row 0.
    if (rows.isEmpty() || column < 0 || column + 1 > rows.first().count(QLatin1Char('|')) + 1)
        return positions;
    QStringList cells;
    cells.reserve(rows.size());
    for (const QString &row : rows)
        cells << SplitField(row, column + 1, QLatin1Char('|'));
    const ColumnType type = columnTypeOf(cells, country);

    // Each sort string travels with its row's index, so the order of the sort
    // strings is kept without reading the position back out of the text (a
    // row may itself hold the character 127, and a long key may leave no room).
    std::vector<std::pair<QByteArray, int>> order;
    order.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        order.emplace_back(RowSortString(keyOf(cells.at(i), type, country), rows.at(i), i), i);
    // Pairs compare by sort string first; the index decides only between identical strings.
    std::sort(order.begin(), order.end());
    for (int i = 0; i < int(order.size()); ++i)
        positions[i] = order[i].second;
    return positions;
}
