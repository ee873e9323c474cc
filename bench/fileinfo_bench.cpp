// Times the file-information readers on files that once took very long: 4 MB
// full of "@#" (every two bytes a candidate signature) for the build-level
// reader and the bldlevel tool, and a GIF followed by 200 MB for the GIF
// reader. Prints the seconds of each; the build folder's tool is used.
//
//     fileinfo_bench [FOLDER]     (FOLDER: where the two files are made; /tmp)

#include "fileinfo/FileInfo.h"
#include "platform/Process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool Write(const QString &path, const QByteArray &head, qint64 fill, char byte)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(head) != head.size())
        return false;
    const QByteArray block(1 << 20, byte);
    for (qint64 left = fill; left > 0; left -= block.size())
        if (f.write(block.constData(), std::min<qint64>(left, block.size())) <= 0)
            return false;
    return f.flush();
}

void Report(const char *what, const QElapsedTimer &t)
{
    std::printf("%-40s %8.3f s\n", what, double(t.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(
        argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/fileinfo-bench-XXXXXX") : QString());
    if (!dir.isValid())
        return 1;
    const QString marks = dir.filePath(QStringLiteral("marks.bin"));
    QByteArray pairs;
    for (int i = 0; i < 2 * 1024 * 1024; ++i)
        pairs += "@#";
    const QString gif = dir.filePath(QStringLiteral("picture.gif"));
    const QByteArray head = QByteArray("GIF89a\x04\x00\x03\x00\x00\x00\x00", 13);
    if (!Write(marks, pairs, 0, 0) || !Write(gif, head, 200LL * 1024 * 1024, '\0'))
        return 1;

    QElapsedTimer t;
    t.start();
    TBldLevelInfo info;
    ReadBldLevel(marks, info);
    Report("build-level reader, 4 MB of \"@#\"", t);

    t.restart();
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../bldlevel");
    platform::RunProgram(tool, {marks}, platform::RunMode::Wait, dir.filePath(QStringLiteral("out.txt")));
    Report("bldlevel tool, 4 MB of \"@#\"", t);

    t.restart();
    TGifInfo gifInfo;
    ReadGifInfo(gif, gifInfo);
    Report("GIF reader, header and 200 MB", t);
    return 0;
}
