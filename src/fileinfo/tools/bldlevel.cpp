// Prints the build-level signature of a file: a title line, a blank line and
// one line per field the signature fills. Exit code 0 when a signature was read.

#include "fileinfo/FileInfo.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fputs("usage: bldlevel FILE\n", stderr);
        return 2;
    }
    QStringList out;
    const int rc = BldLevelToolRun(args.at(1), out);
    QTextStream stdOut(stdout);
    for (const QString &line : out)
        stdOut << line << '\n';
    return rc;
}
