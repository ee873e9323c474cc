#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace actions {

// The 18 default extensions of the program table; entry i (from 0) is the
// default of row i + 1.
const QStringList &ExtensionTable();

// The number of table rows when the profile holds none.
constexpr int DefaultTableRows = 20;

// The program of the table that stands for "open through the desktop".
QString SystemProgram();

// A viewer for a path or an extension text: each group whose extension occurs
// anywhere in the text (without regard to ASCII case) looks for its program
// and replaces what earlier groups found, so a later group wins even with an
// empty result. Empty when no group applies or nothing is found.
QString DefaultViewer(const QString &text);

// What the program table column 1 shows for a loaded row: the stored program,
// else the default viewer of the extension, else "(System)".
QString TableProgramFor(const QString &extension, const QString &storedProgram);

struct ProgramRow {
    QString extension;
    QString program;
};

// The program that opens a file: the first table row whose extension equals
// the file's (ASCII case ignored) and whose program has more than one
// character; a "(SYSTEM)" program in any case means the desktop (empty). With
// no matching row, the default viewer.
QString ProgramForFile(const QList<ProgramRow> &table, const QString &path);

} // namespace actions
