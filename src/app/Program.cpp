/*
 * Runs the program from its command line to its exit code. The words after the program's name are
 * stored first, then the main window and the other forms are made, the message loop runs, and the
 * forms go before the main window. An error that nothing inside has settled ends in the one
 * handler of RunProgram.
 */
#include "app/Program.h"

#include "app/ErrorFrames.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "platform/Names.h"

#include <exception>

namespace {

QStringList &arguments()
{
    static QStringList words;
    return words;
}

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
        // Yes rethrows the same exception to RunProgram, which skips the forms and the message
        // loop.
        if (AskEndProgram(message, 0))
            throw;
        return nullptr;
    }
}

} // namespace

QStringList ProgramArguments()
{
    return arguments();
}

int RunProgram(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        arguments().append(platform::NameText(argv[i]));
    // Qt keeps references to these two, so they have to outlive app.
    int qtArgc = argc > 0 ? 1 : 0;
    char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    TApplication app(qtArgc, qtArgv);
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
