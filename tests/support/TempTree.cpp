#include "support/TempTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <ftw.h>
#include <unistd.h>

namespace {

// Removes what it can and goes on with the rest.
int removeEntry(const char *path, const struct stat *, int type, struct FTW *)
{
    if (type == FTW_DP)
        ::rmdir(path);
    else
        ::unlink(path);
    return 0;
}

} // namespace

TempTree::TempTree() = default;

// QTemporaryDir's own removal goes by text names and leaves behind entries
// whose bytes are no UTF-8; this walk goes by bytes, follows no link and
// enters no file system mounted inside the tree.
TempTree::~TempTree()
{
    if (!m_dir.isValid())
        return;
    const QByteArray root = QFile::encodeName(m_dir.path());
    ::nftw(root.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

QString TempTree::root() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TempTree::path(const QString &relative) const
{
    return root() + relative;
}

QString TempTree::file(const QString &relative, const QByteArray &bytes)
{
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return p;
}

QString TempTree::dir(const QString &relative)
{
    const QString p = path(relative);
    QDir().mkpath(p);
    return p;
}

QStringList treeOf(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}
