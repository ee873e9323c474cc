#pragma once

#include "platform/Names.h"
#include "support/NativeFiles.h"
#include "support/TempTree.h"

#include <QByteArray>
#include <QList>
#include <QString>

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

// How a row's path column shows each of the hostile names, written out: a
// bar as U+00A6, a control character as its picture, an undecodable byte as
// U+FFFD. Empty for any other name.
inline QString ShownHostileName(const QByteArray &name)
{
    static const struct {
        const char *name;
        const char *shown; // UTF-8
    } shown[] = {
        {"victim.txt", "victim.txt"},
        {"victim.txt|junk", "victim.txt\u00A6junk"},
        {"a", "a"},
        {"a|b| | | ", "a\u00A6b\u00A6 \u00A6 \u00A6 "},
        {"x", "x"},
        {"x\ny", "x\u240Ay"},
        {"tab\there", "tab\u2409here"},
        {"-lead", "-lead"},
        {"M\xfc"
         "ller.txt",
            "M\uFFFDller.txt"},
        {"M\xef\xbf\xbd"
         "ller.txt",
            "M\uFFFDller.txt"},
    };
    for (const auto &s : shown)
        if (name == s.name)
            return QString::fromUtf8(s.shown);
    return {};
}

// Creates the file of that native name in the tree's root with the name
// itself as its content; returns its path as the program's text.
inline QString MakeNativeFile(const TempTree &tree, const QByteArray &name)
{
    const QByteArray path = platform::NativeName(tree.root()) + name;
    return nativefiles::Write(path, name) ? platform::NameText(path) : QString();
}

// The content of the file at the path given as the program's text, or a
// null array when it cannot be read.
inline QByteArray NativeFileContent(const QString &path)
{
    return nativefiles::ReadOr(platform::NativeName(path), QByteArray());
}
