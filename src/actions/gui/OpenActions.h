#pragma once

#include "actions/Viewers.h"

#include <QList>
#include <QString>

class TKestrune;

// Opens the desktop's default view of a path. False when the desktop knows no
// object for it (a file deleted after the search); nothing is shown then.
bool OpenDesktopObject(const QString &path);

// Opens the selected entry with the program of its extension, the default
// viewer or the desktop. Does nothing without a selected row.
void OpenSelected(TKestrune &w);

// The entry rows of the program table (row 0 holds the headers).
QList<actions::ProgramRow> ProgramTableRows(const TKestrune &w);
