#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for: [first [word ...] [switch ...]],
// where first is "-R", "-S", "*.*" or a path (a directory part up to the last
// "/" and a name part that is a filter or a directory's name), the words are
// search words up to the first switch, and the switches are "-S" (search
// sub-directories), "-U" (case-sensitive) and "-R" (search at once).
struct CommandLineRequest {
    enum Outcome {
        NoParameters, // nothing changes
        DirectoryMissing, // the directory part does not exist; nothing changes
        InvalidFilter, // neither directory nor name; only the message
        DirectoryOnly, // a first parameter ending with "/": only the directory changes
        Complete, // filter, words and options all apply
    };
    Outcome outcome = NoParameters;

    // The directory part as given, with its trailing "/" removed ("/" stays),
    // and the same made absolute; empty when the first parameter has none.
    QString givenDirectory;
    QString directory;
    // The name part; when the whole first parameter names a directory that
    // directory (absolute) follows the first one, and the filter is "*.*".
    QString filter;
    QString ownDirectory;
    QString words;
    bool subDirs = false;
    bool caseSensitive = false;
    bool run = false;
};

// Reads the parameters (from 1, without the program's name); relative paths
// are taken from currentDir, which also stands in for "-R", "-S" and "*.*".
CommandLineRequest ParseCommandLine(const QStringList &parameters, const QString &currentDir);
