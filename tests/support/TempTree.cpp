#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempTree::TempTree() = default;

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
