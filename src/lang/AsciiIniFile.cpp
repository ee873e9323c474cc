#include "lang/Language.h"

#include "platform/Attributes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Section names and keys match whatever the case of A to Z; every other
// byte must be equal.
QByteArray Folded(const QByteArray &text)
{
    QByteArray folded = text;
    for (char &c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return folded;
}

bool IsTrimmed(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// Trims leading and trailing bytes with codes up to 32.
QByteArray Trimmed(const QByteArray &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && IsTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool IsComment(char first)
{
    return first == '#' || first == '%' || first == ';';
}

const QByteArray LineEnd = "\r\n";

} // namespace

TAsciiIniFile::TAsciiIniFile(const QString &fileName)
    : m_fileName(fileName)
{
    // Only a plain file (or a link to one) is read: a pipe or device of that
    // name would block the start or never end.
    if (!QFileInfo(fileName).isFile())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;
    parse(bytes);
    m_loaded = true;
}

void TAsciiIniFile::parse(const QByteArray &bytes)
{
    m_sections.clear();
    m_sectionIndex.clear();
    m_modified = false;
    Section *current = nullptr;
    // An editor's byte-order mark is no part of the first line.
    qsizetype pos = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(pos, end - pos);
        pos = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        line = CutUtf8(line, LangLineMax);
        if (line.isEmpty() || IsComment(line.at(0)))
            continue;
        if (line.at(0) == '[') {
            const qsizetype close = line.indexOf(']');
            current = &sectionFor(close < 0 ? line.mid(1) : line.mid(1, close - 1));
            continue;
        }
        if (!current)
            current = &sectionFor(QByteArray());
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            addEntry(*current, Trimmed(line), QByteArray());
        else
            addEntry(*current, Trimmed(line.left(equals)), Trimmed(line.mid(equals + 1)));
    }
}

TAsciiIniFile::Section &TAsciiIniFile::sectionFor(const QByteArray &name)
{
    const QByteArray folded = Folded(name);
    const auto found = m_sectionIndex.constFind(folded);
    if (found != m_sectionIndex.constEnd())
        return m_sections[found.value()];
    m_sectionIndex.insert(folded, int(m_sections.size()));
    m_sections.append(Section {name, {}, {}});
    return m_sections.last();
}

void TAsciiIniFile::addEntry(Section &section, const QByteArray &key, const QByteArray &value)
{
    const QByteArray folded = Folded(key);
    if (!section.firstEntry.contains(folded))
        section.firstEntry.insert(folded, int(section.entries.size()));
    section.entries.append(Entry {key, value});
}

const TAsciiIniFile::Entry *TAsciiIniFile::find(const QByteArray &section, const QByteArray &key) const
{
    const auto s = m_sectionIndex.constFind(Folded(section));
    if (s == m_sectionIndex.constEnd())
        return nullptr;
    const Section &sec = m_sections.at(s.value());
    const auto e = sec.firstEntry.constFind(Folded(key));
    return e == sec.firstEntry.constEnd() ? nullptr : &sec.entries.at(e.value());
}

QString TAsciiIniFile::QueryString(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    const Entry *entry = find(section.toUtf8(), key.toUtf8());
    return entry ? QString::fromUtf8(entry->value) : defaultValue;
}

void TAsciiIniFile::StoreString(const QString &section, const QString &key, const QString &value)
{
    const QByteArray keyBytes = key.toUtf8();
    Section &sec = sectionFor(section.toUtf8());
    const auto e = sec.firstEntry.constFind(Folded(keyBytes));
    if (e != sec.firstEntry.constEnd())
        sec.entries[e.value()].value = value.toUtf8();
    else
        addEntry(sec, keyBytes, value.toUtf8());
    m_modified = true;
}

QByteArray TAsciiIniFile::toBytes() const
{
    QByteArray out;
    for (const Section &section : m_sections) {
        // The section of the entries before the first header is written
        // without one; only a "[]" further down needs its header back.
        const bool headerless = section.name.isEmpty() && &section == &m_sections.first();
        if (!headerless)
            out += '[' + section.name + ']' + LineEnd + LineEnd;
        for (const Entry &entry : section.entries)
            out += entry.key + '=' + entry.value + LineEnd;
        out += LineEnd;
    }
    return out;
}

bool TAsciiIniFile::Save()
{
    if (!m_modified)
        return true;
    // A file the user made read-only is left as it is.
    const int attr = platform::FileGetAttr(m_fileName);
    if (attr >= 0 && (attr & platform::faReadOnly))
        return false;
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(toBytes());
    if (!file.commit())
        return false;
    m_modified = false;
    return true;
}
