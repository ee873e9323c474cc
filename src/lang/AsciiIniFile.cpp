#include "lang/Language.h"

#include "platform/Attributes.h"
#include "platform/Names.h"
#include "platform/WholeFile.h"

namespace {

// Language files are small; one beyond this is not read (and so never cut).
constexpr qint64 kLanguageFileLimit = qint64(64) * 1024 * 1024;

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

// A line break in a stored text would start a line of its own.
QByteArray OneLine(QByteArray text)
{
    text.replace('\r', ' ');
    text.replace('\n', ' ');
    return text;
}

bool OpensSomething(char first)
{
    return first == '[' || IsComment(first);
}

} // namespace

TAsciiIniFile::TAsciiIniFile(const QString &fileName)
    : m_fileName(fileName)
{
    // Only a regular file is read: a pipe or device of that name would block
    // the start or never end.
    QByteArray bytes;
    if (platform::ReadWholeFile(platform::NativeName(fileName), kLanguageFileLimit, &bytes)
        != platform::ReadResult::Read)
        return;
    parse(bytes);
    m_loaded = true;
}

void TAsciiIniFile::parse(const QByteArray &bytes)
{
    m_lines.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    m_modified = false;
    m_original = bytes;
    m_newline = "\r\n";
    int current = -1;
    QList<int> anchors; // per section: the line its added entries follow
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        // A line ends at LF, CR LF or a CR alone.
        qsizetype end = pos;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        Line line;
        line.text = bytes.mid(pos, end - pos);
        pos = end;
        if (pos < bytes.size() && bytes.at(pos) == '\r')
            line.end += bytes.at(pos++);
        if (pos < bytes.size() && bytes.at(pos) == '\n' && !line.end.endsWith('\n'))
            line.end += bytes.at(pos++);
        if (m_lines.isEmpty() && !line.end.isEmpty())
            m_newline = line.end;
        const int index = int(m_lines.size());
        m_lines.append(line);
        QByteArray text = line.text;
        // An editor's byte-order mark is no part of the first line.
        if (index == 0 && text.startsWith("\xEF\xBB\xBF"))
            text.remove(0, 3);
        text = CutUtf8(text, LangLineMax);
        if (text.isEmpty() || IsComment(text.at(0)))
            continue;
        if (text.at(0) == '[') {
            const qsizetype close = text.indexOf(']');
            Section &section = sectionFor(close < 0 ? text.mid(1) : text.mid(1, close - 1));
            section.inFile = true;
            current = int(&section - m_sections.data());
            anchors.resize(m_sections.size(), -1);
            anchors[current] = index;
            continue;
        }
        if (current < 0) {
            current = int(&sectionFor(QByteArray()) - m_sections.data());
            m_sections[current].inFile = true;
            anchors.resize(m_sections.size(), -1);
        }
        const qsizetype equals = text.indexOf('=');
        Section &section = m_sections[current];
        const int entry = equals < 0
            ? addEntry(section, Trimmed(text), QByteArray())
            : addEntry(section, Trimmed(text.left(equals)), Trimmed(text.mid(equals + 1)));
        m_lines[index].entry = entry;
        m_lines[index].section = current;
        anchors[current] = index;
    }
    for (int i = 0; i < anchors.size(); ++i) {
        if (anchors.at(i) >= 0)
            m_lines[anchors.at(i)].anchorOf = i;
    }
}

TAsciiIniFile::Section &TAsciiIniFile::sectionFor(const QByteArray &name)
{
    const QByteArray folded = Folded(name);
    const auto found = m_sectionIndex.constFind(folded);
    if (found != m_sectionIndex.constEnd())
        return m_sections[found.value()];
    m_sectionIndex.insert(folded, int(m_sections.size()));
    m_sections.append(Section {name, {}, {}, {}, false});
    return m_sections.last();
}

int TAsciiIniFile::addEntry(Section &section, const QByteArray &key, const QByteArray &value)
{
    const QByteArray folded = Folded(key);
    const int index = int(section.entries.size());
    if (!section.firstEntry.contains(folded))
        section.firstEntry.insert(folded, index);
    section.entries.append(Entry {key, value, false});
    return index;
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
    const QByteArray keyBytes = OneLine(key.toUtf8());
    Section &sec = sectionFor(OneLine(section.toUtf8()));
    const auto e = sec.firstEntry.constFind(Folded(keyBytes));
    if (e != sec.firstEntry.constEnd()) {
        Entry &entry = sec.entries[e.value()];
        entry.value = OneLine(value.toUtf8());
        entry.changed = true;
    } else {
        const int index = addEntry(sec, keyBytes, OneLine(value.toUtf8()));
        if (sec.inFile)
            sec.added.append(index);
    }
    m_modified = true;
}

// An entry as the program writes it: key + "=" + value. A key that would
// read as a header or a comment keeps a blank before it, as it was read.
QByteArray TAsciiIniFile::entryLine(const Entry &entry) const
{
    const bool guard = !entry.key.isEmpty() && OpensSomething(entry.key.at(0));
    return (guard ? QByteArray(" ") : QByteArray()) + entry.key + '=' + entry.value;
}

QByteArray TAsciiIniFile::toBytes() const
{
    QByteArray out;
    out.reserve(m_original.size() + 256);
    for (const Line &line : m_lines) {
        const Entry *entry = line.entry >= 0 ? &m_sections.at(line.section).entries.at(line.entry) : nullptr;
        out += entry && entry->changed ? entryLine(*entry) : line.text;
        out += line.end;
        if (line.anchorOf < 0)
            continue;
        const Section &section = m_sections.at(line.anchorOf);
        // Added lines end as the line before them (the file's first line end
        // after a last line without one).
        const QByteArray end = line.end.isEmpty() ? m_newline : line.end;
        if (!section.added.isEmpty() && line.end.isEmpty())
            out += end;
        for (const int i : section.added)
            out += entryLine(section.entries.at(i)) + end;
    }
    for (const Section &section : m_sections) {
        if (section.inFile)
            continue;
        if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r'))
            out += m_newline;
        out += '[' + section.name + ']' + m_newline + m_newline;
        for (const Entry &entry : section.entries)
            out += entryLine(entry) + m_newline;
        out += m_newline;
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
    const QByteArray bytes = toBytes();
    if (!m_loaded || bytes != m_original) {
        if (!platform::ReplaceWholeFile(platform::NativeName(m_fileName), bytes))
            return false;
    }
    m_original = bytes;
    m_loaded = true;
    m_modified = false;
    return true;
}
