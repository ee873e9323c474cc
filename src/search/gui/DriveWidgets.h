#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>

// The drive box: one entry per present drive in letter order, shown by its
// mount point, which is also the entry's data.
class TDriveComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TDriveComboBox(QWidget *parent = nullptr);

    // The selected drive's letter, a null QChar when none.
    QChar Drive() const;
    // Makes the drive the selected entry; an unknown drive changes nothing.
    void SelectDrive(QChar letter);
    // Reads the drives again, keeping the selected one where it still exists.
    void Refresh();

protected:
    void showPopup() override;
};

// The directory list: the root of the current directory's drive, each level
// down to the current directory, then its sub-folders. Each entry shows the
// folder's name as a person reads it, indented by its level, and holds its
// full path without loss. A click selects an entry; a double click or Enter
// moves there. Typed letters find a folder by its name, and a screen reader
// is given the name without the indent.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT

public:
    explicit TDirectoryListBox(QWidget *parent = nullptr);

    // The current directory, without a trailing "/" except for the root.
    QString directory() const;
    // Moves to the directory when it can be entered (relative paths are taken
    // from the current one) and reports the change; otherwise stays.
    void setDirectory(const QString &path);
    // The letter of the current directory's drive.
    QChar DriveLetter() const;
    // Moves to the current directory of the drive; nothing happens when the
    // drive is gone or that directory cannot be read.
    void SelectDrive(QChar letter);
    // Reads the current directory's entries again.
    void Rebuild();
    // The full path of an entry, empty beyond the last.
    QString pathAt(int row) const;

    // Makes the next folder whose name begins with the typed text the
    // current one; letters typed in quick succession make one text, and the
    // same letter again steps on to the next folder that begins with it.
    void keyboardSearch(const QString &search) override;

signals:
    void directoryChanged();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void addFolder(const QString &name, const QString &path, int depth, bool open);
    void moveTo(const QString &dir);
    void openItem(QListWidgetItem *item);

    QString m_directory;
    QString m_typed;
    QElapsedTimer m_typedAt;
};
