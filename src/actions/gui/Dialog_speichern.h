#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDirectoryListBox;
class TDriveComboBox;

// The copy-target dialog: a drive box and a directory list to choose the
// target folder. In single-file mode the target is the chosen folder + the
// source's name; in all-files mode it is the folder itself.
class TDialog_speichern : public QDialog {
    Q_OBJECT

public:
    explicit TDialog_speichern(QWidget *parent = nullptr);

    QPushButton *Button_ok1 = nullptr;
    QPushButton *Button_abbrechen = nullptr;
    QGroupBox *Box_nach = nullptr;
    QLineEdit *Edit_Ziel = nullptr;
    TDirectoryListBox *DirectoryListBox = nullptr;
    TDriveComboBox *DriveComboBox = nullptr;
    QGroupBox *Box_von = nullptr;
    QLineEdit *Edit_Name = nullptr;
    QLabel *Label_Info = nullptr;

    QString SourcePath;
    QString TargetPath;
    QString LastDir;
    bool AllFiles = false;

    void Dialog_speichernOnActivate();
    void DirectoryListBoxOnChange();
    void Button_ok1OnClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuildForm();
    void DriveComboBoxOnChange();
    void ShowListDrive();
    QString TargetFor(const QString &dir) const;
};
