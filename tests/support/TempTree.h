#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary folder that tests fill with files and folders by relative path.
class TempTree {
public:
    TempTree();
    // Removes the tree, names that are no text included.
    ~TempTree();
    TempTree(const TempTree &) = delete;
    TempTree &operator=(const TempTree &) = delete;

    // The folder's path with a trailing "/".
    QString root() const;
    QString path(const QString &relative) const;

    // Creates the file (and its missing folders) with the given bytes.
    QString file(const QString &relative, const QByteArray &bytes = {});
    QString dir(const QString &relative);

private:
    QTemporaryDir m_dir;
};

// Every entry below a folder, hidden ones included, as paths relative to it
// and sorted; links are listed, not entered.
QStringList treeOf(const QString &root);
