#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace actions {
class TextComparison;
}

// A memo that takes whole lines, as the comparison writes them; an empty first
// line is kept as a line of its own.
class tCompareMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit tCompareMemo(QWidget *parent = nullptr);

    void AddString(const QString &line);
    void RemoveAll();
    QStringList Lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// Compares the selected file with a second one: first byte for byte, then, if
// the user wants, line by line, pausing at each pair of lines that differ.
class TDialog_Datei_vergleichen : public QDialog {
    Q_OBJECT
public:
    explicit TDialog_Datei_vergleichen(QWidget *parent = nullptr);
    ~TDialog_Datei_vergleichen() override;

    QPushButton *Button_start = nullptr;
    tCompareMemo *Memo1 = nullptr;
    tCompareMemo *Memo2 = nullptr;
    QPushButton *Button_zurueck = nullptr;
    QLabel *Label_Info1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label_info = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLineEdit *Edit_Datei = nullptr;
    QLabel *Label_Datei1 = nullptr;
    QLabel *Label_Datei2 = nullptr;
    QGroupBox *GroupBox = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button6 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;

    QString File1;
    QString File2;
    int FormLeft = 0;
    int FormTop = 0;
    unsigned char ContinueRequested = 0;
    unsigned char StopRequested = 0;
    unsigned char Skip1Requested = 0;
    unsigned char Skip2Requested = 0;

    static constexpr int kNarrowWidth = 533;
    static constexpr int kWideWidth = 764;

    void Dialog_Datei_vergleichenOnCreate();
    void Dialog_vergleichenOnActivate();
    void Button1OnClick();
    void Button2OnClick() { Skip1Requested = Skip2Requested = 1; }
    void Button3OnClick() { Skip2Requested = 1; }
    void Button4OnClick() { StopRequested = 1; }
    void Button5OnClick() { ContinueRequested = 1; }
    void Button6OnClick() { Skip1Requested = 1; }

    // True while the comparison waits at a pair of different lines.
    bool waitingAtDifference() const { return m_waiting; }

    // Closing the dialog while it compares ends the comparison as Stop does.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    bool checkFilesBeforeComparing();
    void compareLineByLine();
    bool runComparison(actions::TextComparison &cmp);
    bool waitAtDifference(actions::TextComparison &cmp);
    void stepFile(actions::TextComparison &cmp, int file);
    void ShowLineStatus(const actions::TextComparison &cmp);
    void addToBoth(const QString &line);
    void clearMemos();
    void setFormWidth(int width);
    void reportOpenFailure(const QString &error);
    QString endLine(const actions::TextComparison &cmp, bool stopped) const;

    bool m_running = false;
    bool m_waiting = false;
};
