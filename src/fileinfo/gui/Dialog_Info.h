#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TDialog_Info : public QDialog {
    Q_OBJECT

public:
    explicit TDialog_Info(QWidget *parent = nullptr);

    QPlainTextEdit *Memo = nullptr;
    QPushButton *Button_zurueck = nullptr;
    QString FileName;
    bool EAListed = false;
};
