// Prints the build-level signature of a file: a title line, a blank line and
// one line per field the signature fills. Exit code 0 when a signature was read.
// Only a regular file is read, and a link is not followed (the report that
// runs this tool describes the link itself).

#include "fileinfo/FileInfo.h"
#include "platform/Names.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: bldlevel FILE\n", stderr);
        return 2;
    }
    // The name is taken as its bytes, whatever the locale says about them.
    QStringList out;
    const int rc = BldLevelToolRun(platform::NameText(argv[1]), out);
    for (const QString &line : out) {
        const QByteArray bytes = platform::NativeName(line) + '\n';
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    }
    return std::fflush(stdout) == 0 ? rc : 2;
}
