/*
 * Upper-cases a copy one character at a time, so positions found in it fit the original.
 */
#include "platform/AsciiCase.h"

namespace platform {

QString ShortStrUpperAscii(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return upper;
}

} // namespace platform
