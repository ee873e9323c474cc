#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The confirmation of the wipe command: a question and the buttons "ok" and
// "abbrechen". The caller sets Question; the dialog shows it when it opens.
class TDialog_Loeschen : public QDialog {
    Q_OBJECT

public:
    explicit TDialog_Loeschen(QWidget *parent = nullptr);

    void Dialog_LoeschenOnActivate();

    QPushButton *Button_ok = nullptr;
    QPushButton *Button_abbrechen = nullptr;
    QLabel *Label_Frage = nullptr;
    QString Question;

protected:
    void showEvent(QShowEvent *e) override;
};
