#pragma once

#include "platform/Names.h"
#include "support/TempTree.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

// Names that Linux allows and that a path read back from a row's text would
// confuse: each beside the decoy that such a reading would hit, and a pair
// that shows the same text (an undecodable byte beside a real U+FFFD).
inline QList<QByteArray> HostileNames()
{
    return {
        QByteArray("victim.txt"),
        QByteArray("victim.txt|junk"),
        QByteArray("a"),
        QByteArray("a|b| | | "),
        QByteArray("x"),
        QByteArray("x\ny"),
        QByteArray("tab\there"),
        QByteArray("-lead"),
        QByteArray("M\xfcller.txt"),
        QByteArray("M\xef\xbf\xbdller.txt"),
    };
}

// Creates the file of that native name in the tree's root with the name
// itself as its content; returns its path as the program's text.
inline QString MakeNativeFile(const TempTree &tree, const QByteArray &name)
{
    const QByteArray path = platform::NativeName(tree.root()) + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return {};
    const bool written = ::write(fd, name.constData(), size_t(name.size())) == name.size();
    ::close(fd);
    return written ? platform::NameText(path) : QString();
}

// The content of the file at the path given as the program's text, or a
// null array when it cannot be read.
inline QByteArray NativeFileContent(const QString &path)
{
    const int fd = ::open(platform::NativeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return {};
    QByteArray out;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, qsizetype(n));
    ::close(fd);
    return out;
}
