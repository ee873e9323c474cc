#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The rename dialog: the old name, read-only, and the new name to type.
class TDialog_umbenennen : public QDialog {
    Q_OBJECT

public:
    explicit TDialog_umbenennen(QWidget *parent = nullptr);

    QLabel *Label_alt = nullptr;
    QLabel *Label_neu = nullptr;
    QLineEdit *Edit_Name_alt = nullptr;
    QLineEdit *Edit_Name_neu = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_abbrechen = nullptr;

    QString OldPath;
    QString NewPath;

    void DialogOnActivate();
    void Button_okOnClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuildForm();
};
