#include "lang/Language.h"

#include "platform/AsciiCase.h"
#include "platform/FolderHandle.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"
#include "platform/System.h"

std::unique_ptr<TAsciiIniFile> LangIni;

namespace {

const QString Stem = QStringLiteral("QZ_VX_");
const QString Extension = QStringLiteral(".NLS");

// The codes with a language file of their own, tested in this order.
const char *const KnownCodes[] = {"DE", "EN", "NL", "ES", "FI", "FR", "IT", "NO", "SE"};

// The path of the directory's entry of that name, found whatever the case of
// the letters A to Z (the exact spelling first), or an empty text. The
// language list offers every file whose name matches without case, so each
// of them must be found again by its code.
QString ExistingPath(const QString &directory, const QString &fileName)
{
    if (platform::EntryExists(directory + fileName))
        return directory + fileName;
    const QString wanted = platform::ShortStrUpperAscii(fileName);
    const platform::FolderHandle folder = platform::FolderHandle::open(directory);
    if (!folder.isOpen())
        return QString();
    // Of several spellings the first in byte order, whatever order the
    // folder lists them in.
    QByteArray found;
    platform::FolderEntries entries(folder);
    for (platform::FolderEntry entry; entries.next(entry);) {
        const QByteArray name = platform::NativeName(entry.name);
        if (platform::ShortStrUpperAscii(entry.name) == wanted && (found.isEmpty() || name < found))
            found = name;
    }
    return found.isEmpty() ? QString() : directory + platform::NameText(found);
}

// The file name part of a code: a known code it begins with, else the code up
// to its first "_" as it is spelled.
QString CodeFilePart(const QString &code)
{
    if (code.isEmpty())
        return QStringLiteral("DE");
    const QString upper = platform::ShortStrUpperAscii(code);
    for (const char *known : KnownCodes) {
        if (upper.startsWith(QLatin1String(known)))
            return QLatin1String(known);
    }
    const qsizetype underscore = code.indexOf(QLatin1Char('_'));
    return underscore < 0 ? code : code.left(underscore);
}

} // namespace

QString LanguageFileName(const QString &code, const QString &directory)
{
    // The code comes from an entry field or the environment: one that would
    // reach outside the program's directory names no language file.
    const bool foreign = code.contains(QLatin1Char('/')) || code.contains(QChar(0));
    QString name = foreign ? QString() : ExistingPath(directory, Stem + CodeFilePart(code) + Extension);
    if (name.isEmpty())
        name = ExistingPath(directory, Stem + QStringLiteral("EN") + Extension);
    if (name.isEmpty())
        name = ExistingPath(directory, Stem + QStringLiteral("DE") + Extension);
    return name;
}

QString LanguageFileName(const QString &code)
{
    return LanguageFileName(code, platform::ProgramDir());
}

void OpenLanguageFile(const QString &fileName)
{
    auto file = std::make_unique<TAsciiIniFile>(fileName);
    if (file->isLoaded())
        LangIni = std::move(file);
    else
        LangIni.reset();
}

void CloseLanguageFile()
{
    if (!LangIni)
        return;
    // A rewrite that fails loses the added keys; the texts stay usable.
    LangIni->Save();
    LangIni.reset();
}

bool IsGermanLanguageFile(const QString &fileName)
{
    // Only the file's own name counts, so a folder named like "x_de.1" does
    // not turn every language file in it into a German one.
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    return platform::ShortStrUpperAscii(name).contains(QStringLiteral("_DE."));
}

QString LangText(const QString &section, const QString &key, const QString &defaultValue)
{
    if (!LangIni)
        return defaultValue;
    const QString value = LangIni->QueryString(section, key, QString());
    if (!value.isEmpty())
        return value;
    if (defaultValue.isEmpty())
        return QString();
    const bool german = IsGermanLanguageFile(LangIni->FileNameText());
    LangIni->StoreString(section, key, german ? defaultValue : QString());
    return CutText(defaultValue, LangLineMax);
}

QString CutText(const QString &text, int max)
{
    qsizetype pos = 0;
    for (int count = 0; pos < text.size() && count < max; ++count) {
        const bool pair
            = text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate();
        pos += pair ? 2 : 1;
    }
    return pos >= text.size() ? text : text.left(pos);
}

namespace {

bool IsContinuation(const QByteArray &bytes, qsizetype pos)
{
    return pos < bytes.size() && (static_cast<unsigned char>(bytes.at(pos)) & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence at pos, or 1 for a byte that starts none.
int SequenceLength(const QByteArray &bytes, qsizetype pos)
{
    const unsigned char lead = static_cast<unsigned char>(bytes.at(pos));
    int length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    for (int i = 1; i < length; ++i) {
        if (!IsContinuation(bytes, pos + i))
            return 1;
    }
    return length;
}

} // namespace

QByteArray CutUtf8(const QByteArray &bytes, int max)
{
    qsizetype pos = 0;
    for (int count = 0; pos < bytes.size() && count < max; ++count)
        pos += SequenceLength(bytes, pos);
    return pos >= bytes.size() ? bytes : bytes.left(pos);
}

std::uint16_t CountOf(const QString &pattern, const QString &subject)
{
    const QString p = CutText(pattern, LangLineMax);
    const QString s = CutText(subject, LangLineMax);
    if (p.isEmpty() || s.isEmpty())
        return 0;
    std::uint16_t count = 0;
    for (qsizetype pos = s.indexOf(p); pos >= 0; pos = s.indexOf(p, pos + p.size()))
        ++count;
    return count;
}

namespace {
const QString Placeholder = QStringLiteral("%s");
}

bool PlaceholdersFit(const QString &message, int count)
{
    return CountOf(Placeholder, message) == count;
}

QString FormatMessage(const QString &message, const QStringList &values)
{
    if (!PlaceholdersFit(message, int(values.size())))
        return message;
    QString out;
    qsizetype from = 0;
    for (const QString &value : values) {
        const qsizetype at = message.indexOf(Placeholder, from);
        out += message.mid(from, at - from) + value;
        from = at + Placeholder.size();
    }
    return out + message.mid(from);
}

QString WithPlaceholder(const QString &message, int width)
{
    if (CountOf(Placeholder, message) > 0)
        return message;
    return CutText(message + QStringLiteral(" %s"), width);
}

QString MessageKey(const MessageTableDefaults &table, int i)
{
    return QLatin1String(table.prefix) + (i < 10 ? QStringLiteral("0") : QString()) + QString::number(i);
}

QString MessageDefault(const MessageTableDefaults &table, int i)
{
    return i >= 1 && i <= table.count ? QString::fromUtf8(table.texts[i - 1]) : QString();
}

QStringList LookUpMessageTexts(const MessageTableDefaults &table)
{
    QStringList texts;
    for (int i = 1; i <= table.count; ++i) {
        const QString text
            = LangText(QStringLiteral("Page1"), MessageKey(table, i), MessageDefault(table, i));
        texts.append(CutText(text, table.width));
    }
    return texts;
}

void MessageTable::set(int index, const QString &text)
{
    if (index >= 1 && index < m_texts.size())
        m_texts[index] = CutText(text, m_width);
}

void FillMessageTable(MessageTable &table, const MessageTableDefaults &defaults)
{
    for (int i = 1; i <= defaults.count; ++i)
        table.set(i, MessageDefault(defaults, i));
    const QStringList texts = LookUpMessageTexts(defaults);
    for (int i = 1; i <= defaults.count; ++i)
        table.set(i, texts.at(i - 1));
}

void EnsurePlaceholder(MessageTable &table, int index)
{
    table.set(index, WithPlaceholder(table[index], table.width()));
}
