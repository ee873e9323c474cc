#include "platform/Names.h"

namespace platform {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;
constexpr char16_t kReplacement = 0xFFFD;

bool IsEscape(char16_t unit)
{
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at p (strictly: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when the byte there starts none.
int SequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    const std::ptrdiff_t left = end - p;
    if (b >= 0xC2 && b <= 0xDF)
        return left >= 2 && IsContinuation(p[1]) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (left < 3 || !IsContinuation(p[1]) || !IsContinuation(p[2]))
            return 0;
        if (b == 0xE0 && p[1] < 0xA0)
            return 0; // overlong
        if (b == 0xED && p[1] >= 0xA0)
            return 0; // a surrogate
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (left < 4 || !IsContinuation(p[1]) || !IsContinuation(p[2]) || !IsContinuation(p[3]))
            return 0;
        if (b == 0xF0 && p[1] < 0x90)
            return 0; // overlong
        if (b == 0xF4 && p[1] >= 0x90)
            return 0; // above U+10FFFF
        return 4;
    }
    return 0;
}

void AppendUtf8(QByteArray &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

QString NameText(std::string_view native)
{
    const auto *p = reinterpret_cast<const unsigned char *>(native.data());
    const auto *end = p + native.size();
    const auto *q = p;
    while (q != end && *q < 0x80)
        ++q;
    if (q == end)
        return QString::fromLatin1(native.data(), static_cast<qsizetype>(native.size()));

    QString text;
    text.reserve(static_cast<qsizetype>(native.size()));
    text += QLatin1String(native.data(), static_cast<qsizetype>(q - p));
    while (q != end) {
        const int n = SequenceLength(q, end);
        if (n == 0) {
            text += QChar(char16_t(kEscapeBase + *q));
            ++q;
        } else {
            text += QString::fromUtf8(reinterpret_cast<const char *>(q), n);
            q += n;
        }
    }
    return text;
}

QByteArray NativeName(const QString &text)
{
    const auto *u = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    bool plain = true;
    for (qsizetype i = 0; i < n && plain; ++i)
        plain = !QChar::isSurrogate(u[i]);
    if (plain)
        return text.toUtf8();

    QByteArray out;
    out.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = u[i];
        if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            AppendUtf8(out, QChar::surrogateToUcs4(unit, u[i + 1]));
            ++i;
        } else if (IsEscape(unit)) {
            out += char(unit - kEscapeBase);
        } else if (QChar::isSurrogate(unit)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

bool HasEscapedBytes(const QString &text)
{
    const auto *u = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (QChar::isHighSurrogate(u[i]) && i + 1 < n && QChar::isLowSurrogate(u[i + 1]))
            ++i;
        else if (IsEscape(u[i]))
            return true;
    }
    return false;
}

QString VisibleName(const QString &text)
{
    if (!HasEscapedBytes(text))
        return text;
    QString shown = text;
    char16_t *u = reinterpret_cast<char16_t *>(shown.data());
    const qsizetype n = shown.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (QChar::isHighSurrogate(u[i]) && i + 1 < n && QChar::isLowSurrogate(u[i + 1]))
            ++i;
        else if (IsEscape(u[i]))
            u[i] = kReplacement;
    }
    return shown;
}

} // namespace platform
