/*
 * Handles two ways in which normal running is interrupted: exceptions that escape an event
 * handler, and termination signals. TApplication::notify catches the exception, asks the user and
 * either goes on or ends the process through EndAfterError. InstallCloseSignals passes a signal
 * through a socket pair into the event loop, where the window gets an ordinary close request.
 */
#include "app/ErrorFrames.h"

#include "app/Kestrune.h"
#include "platform/gui/MessageBox.h"

#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Shows the low 32 bits as eight digits, so a longer address is cut: 0x7F00001A2B3C becomes
// $001A2B3C.
QString hexAddress(quintptr address)
{
    return QStringLiteral("$")
        + QStringLiteral("%1").arg(quint32(address), 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString EventErrorText(const QString &message, quintptr address)
{
    return message + QStringLiteral(" at ") + hexAddress(address) + QStringLiteral(" !\nProgramm beenden ?");
}

bool AskEndProgram(const QString &message, quintptr address)
{
    return platform::MessageBoxTyped(EventErrorText(message, address), platform::MsgKind::Critical,
               platform::MsgYes | platform::MsgNo)
        == platform::MsgResult::Yes;
}

QString FatalErrorText(const QString &message, quintptr address, bool addressKnown)
{
    QString text = QStringLiteral("Exception occured: ") + message;
    if (addressKnown)
        text += QStringLiteral(" at ") + hexAddress(address);
    return text + QStringLiteral("\nProgram is terminated.");
}

void ShowFatalError(const QString &message, quintptr address, bool addressKnown)
{
    platform::MessageBoxTitled(FatalErrorText(message, address, addressKnown),
        QStringLiteral("Exception occured"), platform::MsgKind::Critical, platform::MsgOk);
}

void EndAfterError(const QString &message, quintptr address, bool addressKnown)
{
    ShowFatalError(message, address, addressKnown);
    // _Exit runs no destructors and no exit handlers and need not flush streams, so buffered
    // output is written out first.
    std::fflush(nullptr);
    std::_Exit(0);
}

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown exception");
    }
    // The receiver stands in for the address where the error was raised.
    const auto address = reinterpret_cast<quintptr>(receiver);
    if (AskEndProgram(message, address))
        EndAfterError(message, address, true);
    // The interrupted handler's work is lost; a modal dialog's loop also ends
    // that dialog's show.
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        dialog->reject();
    return false;
}

namespace {

// The value -1 marks a pair not yet created; a later call finds it open and reuses it.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt must not be called. write() is allowed there, and one byte is
// enough to wake the notifier.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

} // namespace

void InstallCloseSignals(TKestrune *window)
{
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char buf[16];
        // Empties up to 16 bytes at once, so several signals in quick succession can lead to a
        // single close request. Left unread, the byte would fire the notifier again and again.
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], buf, sizeof buf);
        window->RequestClose();
    });
    // The handlers are installed last, when the socket pair and the notifier already exist.
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // System calls interrupted by the signal are restarted where possible instead of failing with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}
