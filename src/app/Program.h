#pragma once

#include <QStringList>

// Starts the application, runs the main window until it closes and returns the
// process's exit code (always 0). Qt is given the program's name alone, so
// none of the words of the command line is taken as one of Qt's own options
// (the environment, QT_QPA_PLATFORM and the like, still chooses them).
int RunProgram(int argc, char **argv);

// The command line's words after the program's name, untouched (each in the
// program's text of its bytes, see NameText).
QStringList ProgramArguments();
