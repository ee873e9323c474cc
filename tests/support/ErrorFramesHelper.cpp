// A small program on the application class whose event handlers fail, run by
// the tests of the error frames. The first argument names the case, the others
// answer the boxes in turn ("yes", "no"); every box and every step reached is
// printed, one line each.
#include "app/ErrorFrames.h"
#include "platform/gui/MessageBox.h"

#include <QDialog>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace {

void say(QString line)
{
    std::printf("%s\n", qPrintable(line.replace(QLatin1Char('\n'), QLatin1String("\\n"))));
    std::fflush(stdout);
}

// Its handler fails for two user events: with a standard error and with
// something else.
class Failing : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("boom");
        if (e->type() == QEvent::User + 1)
            throw 42;
        return QObject::event(e);
    }
};

} // namespace

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString scenario = args.value(0);
    QStringList answers = args.mid(1);
    platform::setMessageBoxAnswerer([&answers](const platform::MessageBoxRequest &r) {
        say(r.title + QLatin1Char('|') + r.text);
        const QString a = answers.isEmpty() ? QString() : answers.takeFirst();
        return a == QLatin1String("yes") ? platform::MsgResult::Yes
            : a == QLatin1String("no")   ? platform::MsgResult::No
                                         : platform::MsgResult::Ok;
    });
    Failing failing;
    auto fail
        = [&failing](int type) { QCoreApplication::postEvent(&failing, new QEvent(QEvent::Type(type))); };
    auto later = [&app](auto f) { QMetaObject::invokeMethod(&app, f, Qt::QueuedConnection); };

    if (scenario == QLatin1String("loop")) {
        // Fails in the main loop; the next event shows whether the loop went on.
        fail(QEvent::User);
        later([] {
            say(QStringLiteral("went on"));
            QCoreApplication::quit();
        });
    } else if (scenario == QLatin1String("dialog")) {
        // Fails inside a modal dialog's loop.
        later([&] {
            QDialog dialog;
            fail(QEvent::User);
            say(QStringLiteral("dialog ended %1").arg(dialog.exec()));
            QCoreApplication::quit();
        });
    } else if (scenario == QLatin1String("operation")) {
        // Fails while a long operation processes messages.
        later([&] {
            fail(QEvent::User + 1);
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
            say(QStringLiteral("operation finished"));
            QCoreApplication::quit();
        });
    }
    app.exec();
    say(QStringLiteral("loop ended"));
    return 0;
}
