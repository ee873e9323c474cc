#include "platform/IniFile.h"

#include "platform/Names.h"
#include "platform/WholeFile.h"

#include <QHash>

#include <algorithm>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString folded(const QString &name)
{
    return name.toCaseFolded();
}

// A line break in a value would start a line of its own.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// One line of the file as it was read: where its text and its end lie in
// the bytes read (a huge profile is not copied line by line).
struct Line {
    qsizetype begin = 0;
    int length = 0; // without the end
    int endLength = 0; // "\n", "\r\n", or nothing at the end of the file
    int entry = -1; // the entry the line holds, if any
    int anchorOf = -1; // the section whose added keys follow this line
};

struct Entry {
    QString key;
    QString value;
    int line = -1; // -1 for a key the program added
    int headLength = 0; // the line's bytes up to and including "="
    bool changed = false;
    bool erased = false;
};

struct Section {
    QString name;
    std::vector<int> entries; // in file order, added keys last
    QHash<QString, int> index; // folded key -> entry
    std::vector<int> added; // keys the program added, written after the anchor
    bool inFile = false;
};

// What identifies the file on the disk as the one last read or written.
struct Identity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeSec = 0;
    long mtimeNsec = 0;

    bool operator==(const Identity &o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtimeSec == o.mtimeSec
            && mtimeNsec == o.mtimeNsec;
    }
};

Identity identityOf(const QByteArray &nativePath)
{
    Identity id;
    struct stat st { };
    if (::stat(nativePath.constData(), &st) != 0)
        return id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeSec = st.st_mtim.tv_sec;
    id.mtimeNsec = st.st_mtim.tv_nsec;
    return id;
}

// Whether a new file can be placed beside the target and the target replaced.
bool canWrite(const QByteArray &nativePath, bool exists)
{
    const QByteArray target = LinkTarget(nativePath);
    const QByteArray folder = FolderOfPath(target);
    struct stat st { };
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return ::access(folder.constData(), W_OK | X_OK) == 0
        && (!exists || ::access(target.constData(), W_OK) == 0);
}

} // namespace

struct IniFile::Impl {
    QString path;
    QByteArray native;
    QByteArray source; // the bytes read
    std::vector<Line> lines;
    std::vector<Entry> entries;
    std::vector<Section> sections;
    QHash<QString, int> sectionIndex; // folded name -> section
    QByteArray newline = "\n";
    bool open = false;
    bool tooLarge = false;
    bool writeFailed = false;
    int updateDepth = 0;
    bool dirty = false;
    // The file on the disk holds exactly what the profile holds.
    bool inSync = false;
    Identity disk;

    Section *find(const QString &name)
    {
        const auto it = sectionIndex.constFind(folded(name));
        return it == sectionIndex.constEnd() ? nullptr : &sections[size_t(*it)];
    }
    const Section *find(const QString &name) const { return const_cast<Impl *>(this)->find(name); }

    Section &sectionFor(const QString &name)
    {
        if (Section *s = find(name))
            return *s;
        sectionIndex.insert(folded(name), int(sections.size()));
        sections.push_back({name, {}, {}, {}, false});
        return sections.back();
    }

    Entry *findKey(const Section *s, const QString &key)
    {
        if (!s)
            return nullptr;
        const auto it = s->index.constFind(folded(key));
        return it == s->index.constEnd() ? nullptr : &entries[size_t(*it)];
    }
    const Entry *findKey(const QString &section, const QString &key) const
    {
        return const_cast<Impl *>(this)->findKey(find(section), key);
    }

    int addEntry(Section &s, Entry e)
    {
        const int i = int(entries.size());
        s.index.insert(folded(e.key), i);
        s.entries.push_back(i);
        entries.push_back(std::move(e));
        return i;
    }

    QByteArrayView textOf(const Line &line) const
    {
        return QByteArrayView(source).sliced(line.begin, line.length);
    }
    QByteArrayView endOf(const Line &line) const
    {
        return QByteArrayView(source).sliced(line.begin + line.length, line.endLength);
    }

    static bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static std::string_view view(QByteArrayView v) { return std::string_view(v.data(), size_t(v.size())); }

    // Most lines are entries whose key is plain ASCII; they are taken without
    // decoding the whole line first. False when the line needs the full rules
    // (a header, a comment, blanks beyond ASCII around the key, no "=").
    bool parseAsciiEntry(QByteArrayView raw, int index, Section &s)
    {
        const qsizetype eq = raw.indexOf('=');
        if (eq < 0)
            return false;
        qsizetype begin = 0;
        while (begin < eq && isBlank(raw[begin]))
            ++begin;
        qsizetype end = eq;
        while (end > begin && isBlank(raw[end - 1]))
            --end;
        if (begin == end)
            return false;
        const char first = raw[begin];
        if (first == ';' || first == '[' || (first & 0x80) || (raw[end - 1] & 0x80))
            return false;
        const QString key = NameText(view(raw.sliced(begin, end - begin)));
        if (!findKey(&s, key))
            lines[size_t(index)].entry
                = addEntry(s, {key, NameText(view(raw.sliced(eq + 1))), index, int(eq) + 1});
        return true;
    }

    // A line that holds no "=" and no "[" is nothing to the reader.
    static bool mayMatter(QByteArrayView raw) { return raw.contains('=') || raw.contains('['); }

    void parse()
    {
        const QByteArray &bytes = source;
        int current = -1;
        // The last line of each section: its added keys follow it.
        std::vector<int> anchors;
        qsizetype pos = 0;
        while (pos < bytes.size()) {
            qsizetype next = bytes.indexOf('\n', pos);
            Line line;
            line.begin = pos;
            if (next < 0) {
                line.length = int(bytes.size() - pos);
                next = bytes.size();
            } else {
                line.length = int(next - pos);
                line.endLength = 1;
                ++next;
            }
            pos = next;
            if (line.length > 0 && bytes.at(line.begin + line.length - 1) == '\r') {
                --line.length;
                ++line.endLength;
            }
            if (lines.empty() && line.endLength > 0)
                newline = endOf(line).toByteArray();
            const int index = int(lines.size());
            lines.push_back(line);
            // The value is kept as written, blanks included: a search text may
            // begin or end with one.
            const QByteArrayView raw = textOf(line);
            if (current >= 0 && parseAsciiEntry(raw, index, sections[size_t(current)])) {
                anchors[size_t(current)] = index;
                continue;
            }
            if (!mayMatter(raw))
                continue;
            const QString text = NameText(view(raw));
            const QString head = text.trimmed();
            if (head.isEmpty() || head.startsWith(QLatin1Char(';')))
                continue;
            if (head.startsWith(QLatin1Char('['))) {
                const int close = head.indexOf(QLatin1Char(']'));
                if (close < 0)
                    continue;
                Section &s = sectionFor(head.mid(1, close - 1).trimmed());
                s.inFile = true;
                current = int(&s - sections.data());
                anchors.resize(sections.size(), -1);
                anchors[size_t(current)] = index;
                continue;
            }
            const int eq = text.indexOf(QLatin1Char('='));
            const QString key = text.left(eq).trimmed();
            if (eq < 0 || key.isEmpty() || current < 0)
                continue;
            Section &s = sections[size_t(current)];
            if (findKey(&s, key))
                continue;
            const int headLength = int(raw.indexOf('=')) + 1;
            lines.back().entry = addEntry(s, {key, text.mid(eq + 1), index, headLength});
            anchors[size_t(current)] = index;
        }
        // A section that occurs more than once gets its added keys after the
        // last line of its last occurrence.
        for (size_t i = 0; i < anchors.size(); ++i)
            if (anchors[i] >= 0)
                lines[size_t(anchors[i])].anchorOf = int(i);
    }

    static void appendEntry(QByteArray &out, const Entry &e, const QByteArray &end)
    {
        out += NativeName(e.key) + '=' + NativeName(e.value) + end;
    }

    QByteArray toBytes() const
    {
        QByteArray out;
        out.reserve(source.size() + 4096);
        for (const Line &line : lines) {
            if (line.entry < 0) {
                out += textOf(line);
            } else {
                const Entry &e = entries[size_t(line.entry)];
                if (e.erased)
                    continue;
                if (e.changed) {
                    out += textOf(line).first(e.headLength);
                    out += NativeName(e.value);
                } else
                    out += textOf(line);
            }
            out += endOf(line);
            if (line.anchorOf < 0)
                continue;
            const Section &s = sections[size_t(line.anchorOf)];
            // Added lines end as the line before them (the file's first line
            // end after a last line without one).
            const QByteArray end = line.endLength == 0 ? newline : endOf(line).toByteArray();
            if (!s.added.empty() && line.endLength == 0)
                out += end;
            for (const int i : s.added)
                if (!entries[size_t(i)].erased)
                    appendEntry(out, entries[size_t(i)], end);
        }
        for (const Section &s : sections) {
            if (s.inFile)
                continue;
            if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r'))
                out += newline;
            out += '[' + NativeName(s.name) + ']' + newline;
            for (const int i : s.entries)
                if (!entries[size_t(i)].erased)
                    appendEntry(out, entries[size_t(i)], newline);
            out += newline;
        }
        return out;
    }

    bool save()
    {
        if (updateDepth > 0) {
            dirty = true;
            return true;
        }
        if (!dirty && inSync && identityOf(native) == disk)
            return true;
        if (!ReplaceWholeFile(native, toBytes())) {
            // Nothing on the disk changed; the next write tries again.
            dirty = true;
            inSync = false;
            writeFailed = true;
            return false;
        }
        dirty = false;
        inSync = true;
        writeFailed = false;
        disk = identityOf(native);
        return true;
    }
};

IniFile::IniFile(const QString &path, qint64 readLimit)
    : d(std::make_unique<Impl>())
{
    d->path = path;
    d->native = NativeName(path);
    switch (ReadWholeFile(d->native, readLimit, &d->source)) {
    case ReadResult::Read:
        d->parse();
        d->disk = identityOf(d->native);
        d->inSync = true;
        d->open = canWrite(d->native, true);
        return;
    case ReadResult::Missing:
        d->open = canWrite(d->native, false);
        return;
    case ReadResult::TooLarge:
        d->tooLarge = true;
        return;
    case ReadResult::CannotOpen:
        return;
    }
}

IniFile::~IniFile()
{
    if (d->dirty && d->open)
        d->save();
}

const QString &IniFile::path() const
{
    return d->path;
}
bool IniFile::isOpen() const
{
    return d->open;
}
bool IniFile::tooLarge() const
{
    return d->tooLarge;
}
bool IniFile::writeFailed() const
{
    return d->writeFailed;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return d->findKey(section, key) != nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Entry *e = d->findKey(section, key);
    return e ? e->value : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    return ok ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any non-zero number means set.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = d->find(section))
        for (const int i : s->entries)
            out << d->entries[size_t(i)].key;
    return out;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (!d->open)
        return false;
    const QString clean = oneLine(value);
    Section &s = d->sectionFor(oneLine(section));
    if (Entry *e = d->findKey(&s, key)) {
        if (e->value != clean) {
            e->value = clean;
            e->changed = true;
            d->dirty = true;
        }
    } else {
        const int i = d->addEntry(s, {oneLine(key), clean, -1, 0});
        if (s.inFile)
            s.added.push_back(i);
        d->dirty = true;
    }
    return d->save();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::eraseKey(const QString &section, const QString &key)
{
    Section *s = d->find(section);
    if (!s || !d->open)
        return false;
    const auto it = s->index.constFind(folded(key));
    if (it == s->index.constEnd())
        return true;
    const int i = *it;
    d->entries[size_t(i)].erased = true;
    s->index.erase(it);
    s->entries.erase(std::find(s->entries.begin(), s->entries.end(), i));
    d->dirty = true;
    return d->save();
}

void IniFile::beginUpdate()
{
    ++d->updateDepth;
}

bool IniFile::endUpdate()
{
    // The end of a group writes whenever the file does not hold exactly the
    // profile, even when no value changed.
    if (d->updateDepth > 0 && --d->updateDepth == 0 && d->open)
        return d->save();
    return !d->writeFailed;
}

} // namespace platform
