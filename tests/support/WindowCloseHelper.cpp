// The program itself, whose window is closed once its first activation is
// done, the way its close button or Alt+F4 closes it (through the window
// system, not as a signal). Every message box it then shows is announced on
// the standard output, one line each, so a test knows when a box is up.
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "app/Program.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

class BoxAnnouncer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                std::printf(
                    "box: %s\n", qPrintable(box->text().replace(QLatin1Char('\n'), QLatin1Char(' '))));
                std::fflush(stdout);
            }
        return false;
    }
};

void closeAfterActivation()
{
    qApp->installEventFilter(new BoxAnnouncer(qApp));
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (!MainForm || !MainForm->Activated || !MainForm->windowHandle())
            return;
        timer->stop();
        std::printf("closing\n");
        std::fflush(stdout);
        MainForm->windowHandle()->close();
    });
    timer->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(closeAfterActivation)

int main(int argc, char **argv)
{
    return RunProgram(argc, argv);
}
