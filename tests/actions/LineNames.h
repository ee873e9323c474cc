#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Names that Linux allows and that would break a one-line text, each with how
// a box, a log line or a progress line shows it, written out: a control
// character as its picture, an undecodable byte as U+FFFD, a bar as it is.
struct LineNameCase {
    QByteArray name;
    QString shown;
};

inline QList<LineNameCase> LineNameCases()
{
    return {
        {"a|b", QStringLiteral("a|b")},
        {"x\ny", QString::fromUtf8("x\u240Ay")},
        {"t\tab", QString::fromUtf8("t\u2409ab")},
        {"M\xfc"
         "ller",
            QString::fromUtf8("M\uFFFDller")},
        {"cr\rdel\x7f", QString::fromUtf8("cr\u240Ddel\u2421")},
        {"-q|\xfc\n\tz", QString::fromUtf8("-q|\uFFFD\u240A\u2409z")},
    };
}
