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
// The outermost frame: shows its box and ends the process with exit code 0,
// at once, so no interrupted operation goes on behind it.
[[noreturn]] void EndAfterError(const QString &message, quintptr address, bool addressKnown);

// The application: an error escaping an event handler is caught where the
// event was dispatched. No goes on (a modal dialog then ends its show); Yes
// passes the error to the outermost frame.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

class TKestrune;

// Turns SIGTERM, SIGINT and SIGHUP into a close request of the main window.
void InstallCloseSignals(TKestrune *window);
