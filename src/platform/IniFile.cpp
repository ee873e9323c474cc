#include "platform/IniFile.h"

#include "platform/Names.h"
#include "platform/WholeFile.h"

#include <QHash>
#include <QSet>

#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString folded(const QString &name)
{
    return name.toCaseFolded();
}

bool holdsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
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
    int endLength = 0; // "\n", "\r\n", a lone "\r", or nothing at the end of the file
    int entry = -1; // the entry the line holds, if any
    int anchorOf = -1; // the section whose added keys follow this line
};

struct Entry {
    QString key;
    QString value;
    int line = -1; // -1 for a key the program added
    int headLength = 0; // the line's bytes up to and including "="
    bool changed = false;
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

// A file that its owner made read-only (or that is immutable, or on a
// read-only file system) is not replaced, though its folder would let the
// rename through. Asked at every write: the answer may change while the
// program runs.
bool mayReplace(const QByteArray &nativePath, const Identity &now)
{
    return !now.exists || ::faccessat(AT_FDCWD, LinkTarget(nativePath).constData(), W_OK, AT_EACCESS) == 0;
}

QString nameKeyOf(const QString &section, const QString &key)
{
    return folded(section) + QLatin1Char('\n') + folded(key);
}

} // namespace

struct IniFile::Impl {
    QString path;
    QByteArray native;
    qint64 readLimit = kReadLimit;
    QByteArray source; // the bytes read
    QByteArray onDisk; // what the file held when last read or written
    std::vector<Line> lines;
    std::vector<Entry> entries;
    std::vector<Section> sections;
    QHash<QString, int> sectionIndex; // folded name -> section
    QByteArray newline = "\n";
    bool open = false;
    bool tooLarge = false;
    bool writeFailed = false;
    int updateDepth = 0;
    // A value changed since the file last held the profile.
    bool dirty = false;
    Identity disk; // the file that holds onDisk
    QSet<QString> nameKeys;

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

    // Where the line that begins at pos ends. The next LF and the next CR are
    // kept between calls, so a file with only one kind of end is not searched
    // again for the other at every line.
    struct EndFinder {
        const QByteArray &bytes;
        qsizetype nextLf = -1;
        qsizetype nextCr = -1;

        qsizetype next(char c, qsizetype &cached, qsizetype pos) const
        {
            if (cached < pos) {
                cached = bytes.indexOf(c, pos);
                if (cached < 0)
                    cached = bytes.size();
            }
            return cached;
        }

        // A line ends at LF, CR LF or a lone CR, as in the language files.
        Line lineAt(qsizetype pos)
        {
            const qsizetype lf = next('\n', nextLf, pos);
            const qsizetype cr = next('\r', nextCr, pos);
            Line line;
            line.begin = pos;
            if (cr < lf) {
                line.length = int(cr - pos);
                line.endLength = cr + 1 == lf && lf < bytes.size() ? 2 : 1;
            } else {
                line.length = int(lf - pos);
                line.endLength = lf < bytes.size() ? 1 : 0;
            }
            return line;
        }
    };

    void parse()
    {
        const QByteArray &bytes = source;
        int current = -1;
        // The last line of each section: its added keys follow it.
        std::vector<int> anchors;
        EndFinder ends {bytes};
        qsizetype pos = 0;
        while (pos < bytes.size()) {
            const Line line = ends.lineAt(pos);
            pos += line.length + line.endLength;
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

    // A line the program adds after a line that ends so would be glued to it:
    // no end at all, or a lone CR in a file whose lines end otherwise (a CR LF
    // file cut before its last LF).
    bool needsEndBefore(QByteArrayView end) const
    {
        return end.isEmpty() || (end == "\r" && newline != "\r");
    }

    static QByteArrayView lastEndOf(const QByteArray &out)
    {
        if (out.endsWith('\n'))
            return "\n";
        return out.endsWith('\r') ? "\r" : "";
    }

    QByteArray toBytes() const
    {
        QByteArray out;
        out.reserve(source.size() + 4096);
        for (const Line &line : lines) {
            const Entry *e = line.entry < 0 ? nullptr : &entries[size_t(line.entry)];
            if (e && e->changed) {
                out += textOf(line).first(e->headLength);
                out += NativeName(e->value);
            } else {
                out += textOf(line);
            }
            out += endOf(line);
            if (line.anchorOf < 0)
                continue;
            const Section &s = sections[size_t(line.anchorOf)];
            if (s.added.empty())
                continue;
            // Added lines end as the line before them, or with the file's
            // line end where that line's own end would join them to it.
            QByteArray end = endOf(line).toByteArray();
            if (needsEndBefore(end)) {
                out += newline;
                end = newline;
            }
            for (const int i : s.added)
                appendEntry(out, entries[size_t(i)], end);
        }
        for (const Section &s : sections) {
            if (s.inFile)
                continue;
            if (!out.isEmpty() && needsEndBefore(lastEndOf(out)))
                out += newline;
            out += '[' + NativeName(s.name) + ']' + newline;
            for (const int i : s.entries)
                appendEntry(out, entries[size_t(i)], newline);
            out += newline;
        }
        return out;
    }

    // Whether the file at the path holds exactly these bytes. One that is
    // still the file last read or written is known; another is read.
    bool fileHolds(const Identity &now, const QByteArray &bytes)
    {
        // No file holds the empty profile: nothing is made for it.
        if (!now.exists)
            return bytes.isEmpty();
        if (now == disk)
            return bytes == onDisk;
        QByteArray current;
        if (ReadWholeFile(native, readLimit, &current) != ReadResult::Read || current != bytes
            || !(identityOf(native) == now))
            return false;
        onDisk = current;
        disk = now;
        return true;
    }

    bool save()
    {
        if (updateDepth > 0)
            return true;
        const Identity now = identityOf(native);
        if (!dirty && now == disk) {
            writeFailed = false;
            return true;
        }
        const QByteArray bytes = toBytes();
        if (fileHolds(now, bytes)) {
            dirty = false;
            writeFailed = false;
            return true;
        }
        if (!mayReplace(native, now) || !ReplaceWholeFile(native, bytes)) {
            // Nothing on the disk changed; the next write tries again.
            dirty = true;
            writeFailed = true;
            return false;
        }
        dirty = false;
        writeFailed = false;
        onDisk = bytes;
        disk = identityOf(native);
        return true;
    }
};

IniFile::IniFile(const QString &path, qint64 readLimit)
    : d(std::make_unique<Impl>())
{
    d->path = path;
    d->native = NativeName(path);
    d->readLimit = readLimit;
    const Identity before = identityOf(d->native);
    switch (ReadWholeFile(d->native, readLimit, &d->source)) {
    case ReadResult::Read:
        d->parse();
        d->open = true;
        d->onDisk = d->source;
        // A file that changed while it was read is not known to hold it.
        if (identityOf(d->native) == before)
            d->disk = before;
        return;
    case ReadResult::Missing:
        d->open = true;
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

void IniFile::setNameKey(const QString &section, const QString &key)
{
    d->nameKeys.insert(nameKeyOf(section, key));
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (!d->open)
        return false;
    // A name with a line break would come back as another name.
    if (holdsLineBreak(value) && d->nameKeys.contains(nameKeyOf(section, key)))
        return d->save();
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

void IniFile::beginUpdate()
{
    ++d->updateDepth;
}

bool IniFile::endUpdate()
{
    // The end of a group writes whenever the file does not hold exactly the
    // profile: also when no value changed but the file was removed, replaced
    // or an earlier write failed.
    if (d->updateDepth > 0 && --d->updateDepth == 0 && d->open)
        return d->save();
    return !d->writeFailed;
}

} // namespace platform
