#pragma once

#include <QComboBox>
#include <QListWidget>

// The drive box: one entry per drive (mount point).
class TDriveComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TDriveComboBox(QWidget *parent = nullptr);
};

// The directory list: the root, each level of the current directory, then
// its sub-folders; choosing an entry moves there.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT

public:
    explicit TDirectoryListBox(QWidget *parent = nullptr);

    // The current directory, without a trailing "/" except for the root.
    QString directory() const;
    void setDirectory(const QString &path);

signals:
    void directoryChanged();

private:
    QString m_directory;
};
