#pragma once

#include <QStringList>

// The parameters that the first activation reads (without the program's
// name): the process's own unless set otherwise, as tests do.
QStringList CommandLineParameters();
void SetCommandLineParameters(const QStringList &parameters);
