#pragma once

#include "platform/Country.h"

#include <QList>
#include <QString>
#include <QStringList>

// Sorting the result rows by one of their "|"-separated columns. A column
// sorts as dates when every cell begins with a date, else as whole numbers
// when every cell is one, else as text.

// Field n (from 1) of the text split at the separator; empty beyond the last.
QString SplitField(const QString &text, int n, QChar separator);

// True, with year, month and day digits followed by the rest of the cell
// (the time) as key, when the cell begins with a date in the short format.
bool DateSortKey(
    const QString &cell, QString &key, const platform::CountryInfo &country = platform::Country());

// True for a whole number, thousands separators allowed.
bool IsIntegerText(const QString &text, const platform::CountryInfo &country = platform::Country());

// The number without thousands separators, zero-padded on the left to 20.
QString NumberSortKey(const QString &text, const platform::CountryInfo &country = platform::Country());

// The cell with a to z upper-cased; every other character stays.
QString TextSortKey(const QString &cell);

// The sort string of a row: key, "|", the row, the character 127 and the
// row's old position. The row's copy is shortened from its end so that the
// whole stays within 250 characters; key and position are never shortened.
QByteArray RowSortString(const QString &key, const QString &row, int position);

// The ascending order of the rows by column (0-based): for each new position
// the row's old position. Rows with equal keys keep the order of their sort
// strings. An empty list, or a column that row 0 lacks, keeps its order. The
// list applies the order to each row's text and path together.
QList<int> SortOrderByColumn(
    const QStringList &rows, int column, const platform::CountryInfo &country = platform::Country());
