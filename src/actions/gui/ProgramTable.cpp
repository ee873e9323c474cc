/*
 * Keeps the table of file extensions and their programs in Grid1 and moves it to and from the
 * profile. Row 0 holds the headers, and row n corresponds to the keys Ext n and Pgm n, with
 * AnzCells as the number of rows. Inserting and deleting shift cell texts between rows, so the
 * numbering stays without gaps, and WriteProgramTable stores whatever the grid then holds.
 */
#include "actions/Viewers.h"
#include "app/Boxes.h"
#include "app/Kestrune.h"
#include "lang/Language.h"
#include "platform/IniFile.h"
#include "platform/System.h"

#include <QTableWidget>

#include <algorithm>

using platform::MsgResult;

namespace {

const QString kDef = QStringLiteral("Def");

// A hand-edited profile may name any count; beyond this the table would only
// stall the start while the grid grows row by row.
constexpr int kMaxTableRows = 10000;

QString cell(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Reuses an item that is there and creates one only for an unset cell; setItem passes ownership of
// the new item to the grid.
void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

void copyRow(QTableWidget *grid, int from, int to)
{
    setCell(grid, to, 0, cell(grid, from, 0));
    setCell(grid, to, 1, cell(grid, from, 1));
}

void clearRow(QTableWidget *grid, int row)
{
    setCell(grid, row, 0, QString());
    setCell(grid, row, 1, QString());
}

bool rowIsBlank(const QTableWidget *grid, int row)
{
    return cell(grid, row, 0).isEmpty() && cell(grid, row, 1).isEmpty();
}

} // namespace

void TKestrune::SB_neu_einlesenOnClick()
{
    // The question is asked only once Activated is set; before that the table is filled without
    // asking.
    if (Activated && AskYesNoCancel(Text[11]) != MsgResult::Yes)
        return;
    platform::ProcessMessages();
    const platform::IniFile &ini = *ProgramIniFile();
    // The minimum caps only the upper end. A count of zero or less skips the loop and is handled
    // after it.
    const int n = std::min(
        ini.readInteger(kDef, QStringLiteral("AnzCells"), actions::DefaultTableRows), kMaxTableRows);
    const QStringList &defaults = actions::ExtensionTable();
    for (int i = 1; i <= n; ++i) {
        Grid1->setRowCount(i + 1);
        // The default for row i is entry i - 1 of the built-in list, which counts from 0; rows
        // beyond that list default to an empty extension.
        const QString extension = ini.readString(
            kDef, QStringLiteral("Ext%1").arg(i), i <= defaults.size() ? defaults.at(i - 1) : QString());
        setCell(Grid1, i, 0, extension);
        if (!extension.isEmpty()) {
            const QString stored = ini.readString(kDef, QStringLiteral("Pgm%1").arg(i));
            setCell(Grid1, i, 1, actions::TableProgramFor(extension, stored));
        }
    }
    if (n < 1) {
        // A table stored without rows is the headers and one blank row.
        Grid1->setRowCount(2);
        // setRowCount keeps the texts of rows that remain, so an old entry in row 1 has to be
        // cleared explicitly.
        clearRow(Grid1, 1);
    } else if (!rowIsBlank(Grid1, n)) {
        // Leaves a blank row for the next entry. With n = 3 and row 3 filled, the count becomes 5:
        // headers, three entries and blank row 4.
        Grid1->setRowCount(n + 2);
    }
}

void TKestrune::Insert_GridZeileOnClick()
{
    const int current = Grid1->currentRow();
    if (current < 1)
        return;
    const int oldLast = Grid1->rowCount() - 1;
    Grid1->setRowCount(oldLast + 2);
    // Runs from the bottom up so that no row is overwritten before it was copied. With entries 1
    // to 3 and row 2 current, 3 goes to 4, then 2 to 3, and row 2 is cleared.
    for (int row = oldLast; row >= current; --row)
        copyRow(Grid1, row, row + 1);
    clearRow(Grid1, current);
}

void TKestrune::Delete_GridZeileOnClick()
{
    const int current = Grid1->currentRow();
    if (current >= 0)
        Grid1->setCurrentCell(current, 0);
    if (current < 1 || Grid1->rowCount() < 2)
        return;
    if (!rowIsBlank(Grid1, current)
        && AskYesNoCancel(FormatMessage(Text[26], {cell(Grid1, current, 0)})) != MsgResult::Yes)
        return;
    const int last = Grid1->rowCount() - 1;
    // Runs from the top down, the reverse of inserting. Deleting row 2 of 3 copies 3 to 2, then
    // clears row 3 and cuts it off.
    for (int row = current; row < last; ++row)
        copyRow(Grid1, row + 1, row);
    clearRow(Grid1, last);
    // Moves the current cell off the last row before that row is removed.
    if (current == last)
        Grid1->setCurrentCell(current - 1, 0);
    Grid1->setRowCount(last);
}

void TKestrune::WriteProgramTable()
{
    platform::IniFile &ini = *ProgramIniFile();
    // The header row is not counted. Keys left from a longer table are not deleted here, but
    // reading stops at this count.
    ini.writeInteger(kDef, QStringLiteral("AnzCells"), Grid1->rowCount() - 1);
    for (int n = 1; n < Grid1->rowCount(); ++n) {
        ini.writeString(kDef, QStringLiteral("Ext%1").arg(n), cell(Grid1, n, 0));
        ini.writeString(kDef, QStringLiteral("Pgm%1").arg(n), cell(Grid1, n, 1));
    }
}
