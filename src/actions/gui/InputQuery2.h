#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The one-line input dialog: a prompt of up to two lines, an entry field,
// "Ok" and "Abbruch".
class tInputQuery2Dialog : public QDialog {
    Q_OBJECT

public:
    explicit tInputQuery2Dialog(QWidget *parent = nullptr);

    QLineEdit *Edit = nullptr;
    QString Prompt;
    QString Value;
    QLabel *PromptLabel = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // Fills the controls from Prompt and Value; a prompt too wide for the
    // label gets a second line. Runs each time the dialog is shown.
    void SetupShow();

    // OK takes the typed text into Value.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void SetupComponent();
    QRect m_labelDesign;
};

// Asks for a text. True, and value replaced by the typed text, after OK;
// false and value unchanged otherwise.
bool InputQuery2(const QString &caption, const QString &prompt, QString &value);

// The typed text after OK, otherwise the default.
QString InputBox2(const QString &caption, const QString &prompt, const QString &defaultText);
