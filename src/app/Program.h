#pragma once

// Starts the application, runs the main window until it closes and returns the
// process's exit code (always 0).
int RunProgram(int argc, char **argv);
