#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

// The report dialog: the file-information report and the copy log. Callers
// fill Memo, set FileName and EAListed and show it modally; when it comes up
// with EAListed false, the extended attributes of FileName are appended once.
class TDialog_Info : public QDialog {
    Q_OBJECT

public:
    explicit TDialog_Info(QWidget *parent = nullptr);

    QPlainTextEdit *Memo = nullptr;
    QPushButton *Button_zurueck = nullptr;
    QString FileName;
    bool EAListed = false;

    void Dialog_InfoOnCreate();
    void Dialog_InfoOnActivate();
    void Button1OnClick();
    void AppendExtendedAttributes();

    // Appends the lines to Memo, one paragraph each.
    void AddLines(const QStringList &lines);

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    // True while the listing runs: events go on meanwhile, and an activation
    // among them must not list again.
    bool m_listing = false;
};

class TKestrune;

// Fills Dialog_Info with the file-information report for path and shows it;
// shows nothing when the path's status cannot be read.
void ShowFileInfoReport(TKestrune &window, const QString &path);
