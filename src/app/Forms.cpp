/*
 * Keeps the shared pointers through which the program reaches its main window and dialogs;
 * CreateForms fills the dialog pointers and DestroyForms empties them, while both leave MainForm
 * as it is.
 */
#include "app/Forms.h"

#include "actions/gui/Dialog_Datei_vergleichen.h"
#include "actions/gui/Dialog_Loeschen.h"
#include "actions/gui/Dialog_speichern.h"
#include "actions/gui/Dialog_umbenennen.h"
#include "app/FormBuilder.h"
#include "app/Kestrune.h"
#include "fileinfo/gui/Dialog_Info.h"

TKestrune *MainForm = nullptr;
TDialog_umbenennen *Dialog_umbenennen = nullptr;
TDialog_Loeschen *Dialog_Loeschen = nullptr;
TDialog_speichern *Dialog_speichern = nullptr;
TDialog_Info *Dialog_Info = nullptr;
TDialog_Datei_vergleichen *Dialog_Datei_vergleichen = nullptr;

void CreateForms()
{
    // MainForm is read once here, so it must be set before the call for the dialogs to get it as
    // owner.
    QWidget *owner = MainForm;
    // A dialog that exists is kept, so a repeated call neither leaks it nor leaves old pointers to
    // it dangling.
    if (!Dialog_umbenennen)
        Dialog_umbenennen = new TDialog_umbenennen(owner);
    if (!Dialog_Loeschen)
        Dialog_Loeschen = new TDialog_Loeschen(owner);
    if (!Dialog_speichern)
        Dialog_speichern = new TDialog_speichern(owner);
    if (!Dialog_Info)
        Dialog_Info = new TDialog_Info(owner);
    if (!Dialog_Datei_vergleichen)
        Dialog_Datei_vergleichen = new TDialog_Datei_vergleichen(owner);
    // Their texts, translated ones included, are shown as written.
    for (QWidget *dialog : std::initializer_list<QWidget *> {
             Dialog_umbenennen, Dialog_Loeschen, Dialog_speichern, Dialog_Info, Dialog_Datei_vergleichen})
        ShowLabelsAsWritten(dialog);
}

void DestroyForms()
{
    // Runs before the main window goes, which owns the dialogs.
    auto release = [](auto *&dialog) {
        // Deleting a child also takes it off its Qt parent's list, so the main window will not
        // delete it again; a null pointer is simply skipped.
        delete dialog;
        // The parameter is a reference, so this clears the global itself and a later CreateForms
        // builds the dialog anew.
        dialog = nullptr;
    };
    release(Dialog_umbenennen);
    release(Dialog_Loeschen);
    release(Dialog_speichern);
    release(Dialog_Info);
    release(Dialog_Datei_vergleichen);
}
