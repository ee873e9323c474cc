#pragma once

#include <QString>

class QObject;
class TKestrune;

// Deletes the entry of the selected row, after the questions unless
// ConfirmDelete is off: the delete command behind its idle and selection
// guards. A folder goes with everything below it; the row goes when the
// entry is gone. DeleteDone tells the caller the outcome.
void DeleteSelectedEntry(TKestrune &w, QObject *sender);

// The message formatted with the values when it holds exactly as many "%s";
// otherwise nothing.
bool FillPlaceholders(const QString &message, const QStringList &values, QString &out);
