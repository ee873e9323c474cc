#include "app/Program.h"

#include "app/ErrorFrames.h"
#include "app/Forms.h"
#include "app/Kestrune.h"

#include <exception>

namespace {

QString messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

// The main window; an error while it is made is asked about as in the message
// loop, and No leaves the program without it.
TKestrune *CreateMainForm()
{
    try {
        return new TKestrune;
    } catch (...) {
        const QString message = messageOf(std::current_exception());
        if (AskEndProgram(message, 0))
            throw;
        return nullptr;
    }
}

} // namespace

int RunProgram(int argc, char **argv)
{
    TApplication app(argc, argv);
    try {
        MainForm = CreateMainForm();
        CreateForms();
        if (MainForm) {
            InstallCloseSignals(MainForm);
            MainForm->show();
            app.exec();
        }
        DestroyForms();
        delete MainForm;
        MainForm = nullptr;
    } catch (...) {
        EndAfterError(messageOf(std::current_exception()), 0, false);
    }
    return 0;
}
