#pragma once

#include <QString>

class TKestrune;

// Fills the compare dialog for the path and shows it modally.
void ShowCompareDialog(TKestrune &w, const QString &path);

// Packs the file or folder into an archive in the zip folder of the window's
// program directory, asking before it adds to an archive of the same name.
void PackIntoZip(TKestrune &w, const QString &path);
