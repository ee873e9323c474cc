#pragma once

#include <QString>

class TKestrune;
class TDirectoryListBox;

// The steps of the copy, rename and new-folder actions after their guards
// and dialogs, so that each can be run on a window directly.
namespace copyactions {

// Copies a file or a whole folder tree to target (the full target path)
// with progress, stop and result texts; a folder is never copied into
// itself or below itself.
void CopyEntry(TKestrune &w, const QString &source, const QString &target);

// Copies the folder source into target, depth first; count is raised for
// every file tried. Stops after the entry in progress when Abort is set.
void CopyTree(TKestrune &w, const QString &source, const QString &target, int &count);

// Renames the entry of row index to newPath; on success the row gets the new
// path and keeps its other columns and its place.
bool RenameRow(TKestrune &w, int index, const QString &newPath);

// Creates the typed folder (name as typed, blanks trimmed) inside dir.
void CreateFolderIn(TKestrune &w, const QString &dir, const QString &typedName);

// The folder of the directory list's selected entry; empty when none is.
QString SelectedFolder(const TDirectoryListBox *list);

} // namespace copyactions
