/*
 * Compares two files in two ways: as whole byte sequences, or line by line through a
 * TextComparison that a caller steps forward. Both ways open their files through the same helper,
 * which turns a refusal into a German message naming the file. For the line comparison, open()
 * resets all state, then each NextLine call reads one line from its own file, raises that file's
 * counter and pushes the line into that file's window. The two sides advance independently, so
 * their line numbers may drift apart, and lineStatus picks its text accordingly.
 */
#include "actions/TextCompare.h"

#include "lang/Language.h"
#include "platform/LongPaths.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>

namespace actions {
namespace {

constexpr char kCR = 0x0D;
constexpr char kLF = 0x0A;
constexpr unsigned char kFirstShownByte = 0x14;

bool isUtf8Continuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// How many continuation bytes the byte announces as the lead of a UTF-8
// sequence; any other byte is a character of its own.
int followersOf(unsigned char b)
{
    // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up start no sequence. Example: 0xE2
    // passes this test and gives 2 below, so three bytes form one character.
    if (b >= 0xF8 || b < 0xC0)
        return 0;
    return b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
}

// Only regular files are compared: reading a pipe or a device may block or
// never end, and a folder has no lines. A file of a deep folder is opened
// from that folder.
bool openForReading(QFile &file, const QString &path, QString *error)
{
    int code = 0;
    if (platform::OpenDeepRegularFile(file, path, platform::LinkMode::Follow, &code))
        return true;
    if (error) {
        // A socket refuses the open itself (ENXIO); it is no file either.
        const bool noFile = code == platform::ENOTREGULAR || code == ENXIO;
        // The folder test runs only after the open was refused as not a regular file; other
        // failures show the system's own text.
        const QString reason = !noFile      ? QString::fromLocal8Bit(std::strerror(code))
            : platform::DeepDirExists(path) ? QStringLiteral("Verzeichnis")
                                            : QStringLiteral("keine Datei");
        *error = QStringLiteral("Datei %1 kann nicht geöffnet werden (%2)")
                     .arg(platform::LineName(path), reason);
    }
    return false;
}

bool sameBytes(QFile &a, QFile &b)
{
    constexpr qint64 kChunk = 64 * 1024;
    // The loop watches only the end of a, so the caller must have found the sizes equal first.
    while (!a.atEnd()) {
        const QByteArray x = a.read(kChunk);
        const QByteArray y = b.read(x.size());
        // An empty chunk before the end means a failed read; it counts as different and keeps the
        // loop from running forever. A short read from b differs in length and ends here too.
        if (x.isEmpty() || x != y)
            return false;
    }
    return true;
}

} // namespace

bool FilesIdentical(const QString &path1, const QString &path2, QString *openError)
{
    QFile a;
    QFile b;
    if (!openForReading(a, path1, openError) || !openForReading(b, path2, openError))
        return false;
    return a.size() == b.size() && sameBytes(a, b);
}

QByteArray ReadTextLine(QIODevice &stream)
{
    QByteArray line;
    int chars = 0;
    int pending = 0; // continuation bytes still due to the last lead byte
    char c = 0;
    while (stream.getChar(&c)) {
        const auto b = static_cast<unsigned char>(c);
        // This test stands before the length limit, so the 255th character still gets its
        // remaining bytes.
        if (pending > 0 && isUtf8Continuation(b)) {
            --pending;
            line.append(c);
            continue;
        }
        if (chars == kMaxCompareLine) {
            // The byte goes back into the stream and becomes the first one of the next call.
            stream.ungetChar(c);
            return line;
        }
        if (c == kLF)
            return line;
        if (c == kCR) {
            char next = 0;
            // A CR needs a look at the following byte: an LF belongs to the same line end and is
            // swallowed, anything else starts the next line.
            if (stream.getChar(&next) && next != kLF)
                stream.ungetChar(next);
            return line;
        }
        ++chars;
        // Overwrites what a broken sequence still had due, so a lead byte without its followers
        // does not affect later characters.
        pending = followersOf(b);
        line.append(b < kFirstShownByte ? '.' : c);
    }
    return line;
}

void ContextWindow::clear()
{
    m_entries.fill(QString());
}

void ContextWindow::push(int lineNumber, const QByteArray &line)
{
    // Shifts every entry one place towards the front; the oldest drops out and the last place
    // becomes free.
    for (int k = 0; k + 1 < kSize; ++k)
        m_entries[k] = m_entries[k + 1];
    const QString entry = QString::number(lineNumber) + QLatin1Char(':') + QString::fromUtf8(line);
    m_entries[kSize - 1] = CutText(entry, kMaxCompareLine);
}

QStringList ContextWindow::entries() const
{
    return QStringList(m_entries.begin(), m_entries.end());
}

TextComparison::TextComparison() = default;

TextComparison::~TextComparison()
{
    close();
}

bool TextComparison::open(const QString &path1, const QString &path2, QString *error)
{
    close();
    m_counter1 = m_counter2 = 0;
    m_line1.clear();
    m_line2.clear();
    m_window1.clear();
    m_window2.clear();
    // When the first file fails, the second is not tried and error keeps the first reason; close()
    // then releases whichever file was opened.
    if (openForReading(m_file1, path1, error) && openForReading(m_file2, path2, error))
        return true;
    close();
    return false;
}

void TextComparison::close()
{
    m_file1.close();
    m_file2.close();
}

void TextComparison::NextLine1()
{
    m_line1 = ReadTextLine(m_file1);
    // The counter rises before use, so the first line is number 1. It also rises at the end of the
    // file, where the line read is empty; atEnd1 tells the two cases apart.
    m_window1.push(++m_counter1, m_line1);
}

void TextComparison::NextLine2()
{
    m_line2 = ReadTextLine(m_file2);
    m_window2.push(++m_counter2, m_line2);
}

QString TextComparison::lineStatus(const LineStatusTexts &texts) const
{
    const QString n1 = QString::number(m_counter1);
    const QString n2 = QString::number(m_counter2);
    const bool sameNumber = m_counter1 == m_counter2;
    if (currentLinesEqual())
        return sameNumber ? FormatPercentS(texts.equal1, {n1}) : FormatPercentS(texts.equal2, {n1, n2});
    return sameNumber ? FormatPercentS(texts.differ1, {n1}) : FormatPercentS(texts.differ2, {n1, n2});
}

QString FormatPercentS(const QString &text, const QStringList &values)
{
    QString out;
    int from = 0;
    for (const QString &value : values) {
        // The search continues in the original text behind the last placeholder, so a "%s" inside
        // an inserted value is never replaced. "Zeile %s und %s" with 3 and 5: found at 6, then
        // from 8 at 13, giving "Zeile 3 und 5".
        const int at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        out += text.mid(from, at - from) + value;
        from = at + 2;
    }
    return out + text.mid(from);
}

} // namespace actions
