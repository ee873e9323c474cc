#include "app/Program.h"

#include "app/ErrorFrames.h"
#include "app/Forms.h"
#include "app/Kestrune.h"

#include <exception>

int RunProgram(int argc, char **argv)
{
    TApplication app(argc, argv);
    try {
        try {
            MainForm = new TKestrune;
        } catch (const std::exception &e) {
            // Without a main window the dialogs are still made, and the run ends at once.
            if (AskEndProgram(QString::fromLocal8Bit(e.what()), 0))
                throw;
            MainForm = nullptr;
        }
        CreateForms();
        if (MainForm) {
            InstallCloseSignals(MainForm);
            MainForm->show();
            app.exec();
        }
        DestroyForms();
        delete MainForm;
        MainForm = nullptr;
        if (app.fatal())
            ShowFatalError(app.fatalMessage(), app.fatalAddress(), true);
    } catch (const std::exception &e) {
        ShowFatalError(QString::fromLocal8Bit(e.what()), 0, false);
    }
    return 0;
}
