#include "platform/FileSearch.h"

#include "platform/Attributes.h"

#include <QFile>

#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

namespace platform {
namespace {

constexpr int kNoMoreFiles = 18;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;

bool matchFrom(const QChar *p, const QChar *pe, const QChar *n, const QChar *ne)
{
    // Iterative glob with one back-track point for the last "*".
    const QChar *starP = nullptr;
    const QChar *starN = nullptr;
    while (n < ne) {
        if (p < pe && *p == QLatin1Char('*')) {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pe && (*p == QLatin1Char('?') || p->toCaseFolded() == n->toCaseFolded())) {
            ++p;
            ++n;
            continue;
        }
        if (!starP)
            return false;
        p = starP;
        n = ++starN;
    }
    while (p < pe && *p == QLatin1Char('*'))
        ++p;
    return p == pe;
}

} // namespace

bool WildcardMatch(const QString &pattern, const QString &name)
{
    const QChar *p = pattern.constData();
    const QChar *pe = p + pattern.size();
    const QChar *n = name.constData();
    const QChar *ne = n + name.size();
    if (matchFrom(p, pe, n, ne))
        return true;
    // "x.*" also matches "x": the dot and the star stand for nothing.
    if (pattern.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')))
        return matchFrom(p, pe - 2, n, ne);
    return false;
}

struct FileSearch::Impl {
    DIR *dir = nullptr;
    QString folder;
    QString pattern;
    unsigned mask = 0;
    bool matchAll = false;

    ~Impl() { close(); }
    void close()
    {
        if (dir)
            ::closedir(dir);
        dir = nullptr;
    }

    int read(SearchRec &rec)
    {
        if (!dir)
            return kNoMoreFiles;
        const unsigned allowed = mask & 0xFF;
        const unsigned required = (mask >> 8) & 0xFF;
        while (const dirent *e = ::readdir(dir)) {
            const char *n = e->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            const QString name = QFile::decodeName(n);
            if (!matchAll && !WildcardMatch(pattern, name))
                continue;

            unsigned char type = e->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st;
                const QByteArray full = QFile::encodeName(folder + name);
                if (::lstat(full.constData(), &st) != 0)
                    continue;
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
            }
            unsigned attr = 0;
            if (type == DT_DIR)
                attr |= faDirectory;
            if (n[0] == '.')
                attr |= faHidden;
            // System and archive cost an extra call per entry: read them only
            // where the answer matters.
            const unsigned stored = faSysFile | faArchive;
            if ((~allowed & faSysFile) || (required & stored))
                attr |= StoredDosAttr(folder + name);
            if ((required & faReadOnly) || (required & ~stored & ~(faDirectory | faHidden))) {
                const int full = FileGetAttr(folder + name);
                if (full >= 0)
                    attr |= unsigned(full);
            }

            if (attr & (faHidden | faSysFile | faDirectory) & ~allowed)
                continue;
            if ((attr & required) != required)
                continue;
            rec.name = name;
            rec.attr = attr;
            rec.isLink = type == DT_LNK;
            return 0;
        }
        return kNoMoreFiles;
    }
};

FileSearch::FileSearch()
    : d(std::make_unique<Impl>())
{
}

FileSearch::~FileSearch() = default;

int FileSearch::first(const QString &pattern, unsigned mask, SearchRec &rec)
{
    d->close();
    const int slash = pattern.lastIndexOf(QLatin1Char('/'));
    d->folder = slash >= 0 ? pattern.left(slash + 1) : QString();
    d->pattern = pattern.mid(slash + 1);
    d->mask = mask;
    d->matchAll = d->pattern == QLatin1String("*") || d->pattern == QLatin1String("*.*");
    const QByteArray native = QFile::encodeName(d->folder.isEmpty() ? QStringLiteral(".") : d->folder);
    d->dir = ::opendir(native.constData());
    if (!d->dir)
        return errno == EACCES ? kAccessDenied : kPathNotFound;
    return d->read(rec);
}

int FileSearch::next(SearchRec &rec)
{
    return d->read(rec);
}

void FileSearch::end()
{
    d->close();
}

} // namespace platform
