#pragma once

#include <QApplication>
#include <QString>

#include <exception>

// The text of the box that reports an error escaping an event handler.
QString EventErrorText(const QString &message, quintptr address);
// Asks whether to end the program after such an error; true for Yes.
bool AskEndProgram(const QString &message, quintptr address);
// The outermost frame's box before the program ends.
void ShowFatalError(const QString &message, quintptr address, bool addressKnown);
QString FatalErrorText(const QString &message, quintptr address, bool addressKnown);

// The application: an error escaping an event handler is caught where the
// event was dispatched. No goes on; Yes ends the run through the outermost
// frame, with exit code 0.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Set once Yes was answered: the loop ends and the program shows the
    // outermost frame's box.
    bool fatal() const { return m_fatal; }
    const QString &fatalMessage() const { return m_fatalMessage; }
    quintptr fatalAddress() const { return m_fatalAddress; }

private:
    bool m_fatal = false;
    QString m_fatalMessage;
    quintptr m_fatalAddress = 0;
};

// Turns SIGTERM, SIGINT and SIGHUP into a close request of the main window.
void InstallCloseSignals(QWidget *window);
