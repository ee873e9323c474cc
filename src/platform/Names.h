#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

namespace platform {

// File names are bytes. The program's text of a name is its UTF-8 reading;
// each byte that is not part of a valid UTF-8 sequence is carried as the code
// unit U+DC00 + byte (U+DC80..U+DCFF), so that NativeName(NameText(bytes))
// gives the same bytes back for every name. Nothing else turns names into
// text or back.
QString NameText(std::string_view native);
inline QString NameText(const QByteArray &native)
{
    return NameText(std::string_view(native.constData(), static_cast<std::size_t>(native.size())));
}
inline QString NameText(const char *native)
{
    return NameText(std::string_view(native));
}
inline QString NameText(const std::string &native)
{
    return NameText(std::string_view(native));
}

// The bytes of a name's text: the escape units U+DC80..U+DCFF become their
// bytes again, everything else is written as UTF-8 (a stray surrogate that
// no name can give is written as U+FFFD).
QByteArray NativeName(const QString &text);

// True when the text holds an escape unit, i.e. its name is not valid UTF-8.
bool HasEscapedBytes(const QString &text);

// The text as a person is shown it: each escaped byte becomes U+FFFD, the
// visible replacement, so that widgets never get a lone surrogate.
QString VisibleName(const QString &text);

} // namespace platform
