#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <vector>

namespace platform {
namespace {

struct Entry {
    QString key;
    QString value;
};

struct Section {
    QString name;
    std::vector<Entry> entries;
    // Entry index by folded key, so a huge profile reads in linear time.
    QHash<QString, size_t> index;

    Entry *find(const QString &key)
    {
        const auto it = index.constFind(key.toCaseFolded());
        return it == index.constEnd() ? nullptr : &entries[*it];
    }
    void add(const QString &key, const QString &value)
    {
        index.insert(key.toCaseFolded(), entries.size());
        entries.push_back({key, value});
    }
    void erase(const QString &key)
    {
        const auto it = index.constFind(key.toCaseFolded());
        if (it == index.constEnd())
            return;
        entries.erase(entries.begin() + qsizetype(*it));
        index.clear();
        for (size_t i = 0; i < entries.size(); ++i)
            index.insert(entries[i].key.toCaseFolded(), i);
    }
};

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

struct IniFile::Impl {
    QString path;
    std::vector<Section> sections;
    bool open = false;
    bool writeFailed = false;
    int updateDepth = 0;
    bool dirty = false;

    Section *find(const QString &name)
    {
        for (Section &s : sections)
            if (sameName(s.name, name))
                return &s;
        return nullptr;
    }
    const Section *find(const QString &name) const { return const_cast<Impl *>(this)->find(name); }

    static Entry *findKey(Section *s, const QString &key) { return s ? s->find(key) : nullptr; }

    void parse(const QByteArray &bytes)
    {
        Section *current = nullptr;
        for (QByteArray line : bytes.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            // The value is kept as written, blanks included: a search text may
            // begin or end with one.
            const QString text = QString::fromUtf8(line);
            const QString head = text.trimmed();
            if (head.isEmpty() || head.startsWith(QLatin1Char(';')))
                continue;
            if (head.startsWith(QLatin1Char('['))) {
                const int close = head.indexOf(QLatin1Char(']'));
                if (close < 0)
                    continue;
                const QString name = head.mid(1, close - 1).trimmed();
                current = find(name);
                if (!current) {
                    sections.push_back({name, {}, {}});
                    current = &sections.back();
                }
                continue;
            }
            const int eq = text.indexOf(QLatin1Char('='));
            const QString key = text.left(eq).trimmed();
            if (eq < 0 || key.isEmpty() || !current)
                continue;
            if (!current->find(key))
                current->add(key, text.mid(eq + 1));
        }
    }

    bool save()
    {
        if (updateDepth > 0) {
            dirty = true;
            return true;
        }
        dirty = false;
        QByteArray out;
        for (const Section &s : sections) {
            out += '[' + s.name.toUtf8() + "]\n";
            for (const Entry &e : s.entries)
                out += e.key.toUtf8() + '=' + e.value.toUtf8() + '\n';
            out += '\n';
        }
        QSaveFile file(path);
        const bool ok = file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
        writeFailed = !ok;
        return ok;
    }
};

IniFile::IniFile(const QString &path)
    : d(std::make_unique<Impl>())
{
    d->path = path;
    QFile file(path);
    const bool exists = file.exists();
    if (exists && !file.open(QIODevice::ReadOnly))
        return;
    // Profiles are small; a runaway file is read up to a sane limit.
    if (exists)
        d->parse(file.read(16 * 1024 * 1024));
    // The file is replaced through a temporary file beside it, so its folder
    // must take new files.
    const QFileInfo dir(QFileInfo(path).absolutePath());
    d->open = dir.isDir() && dir.isWritable() && (!exists || QFileInfo(path).isWritable());
}

IniFile::~IniFile()
{
    if (d->dirty)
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
bool IniFile::writeFailed() const
{
    return d->writeFailed;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return Impl::findKey(const_cast<Section *>(d->find(section)), key) != nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Entry *e = Impl::findKey(const_cast<Section *>(d->find(section)), key);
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
        for (const Entry &e : s->entries)
            out << e.key;
    return out;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (!d->open)
        return false;
    Section *s = d->find(section);
    if (!s) {
        d->sections.push_back({section, {}, {}});
        s = &d->sections.back();
    }
    if (Entry *e = Impl::findKey(s, key)) {
        if (e->value == value && !d->dirty)
            return true;
        e->value = value;
    } else {
        s->add(key, value);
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
    if (!s->find(key))
        return true;
    s->erase(key);
    return d->save();
}

void IniFile::beginUpdate()
{
    ++d->updateDepth;
}

bool IniFile::endUpdate()
{
    if (d->updateDepth > 0 && --d->updateDepth == 0 && d->dirty)
        return d->save();
    return !d->writeFailed;
}

} // namespace platform
