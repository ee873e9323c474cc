#pragma once

class TKestrune;
class TDialog_umbenennen;
class TDialog_Loeschen;
class TDialog_speichern;
class TDialog_Info;
class TDialog_Datei_vergleichen;

// The forms created once at start, in this order, and reused until exit.
extern TKestrune *MainForm;
extern TDialog_umbenennen *Dialog_umbenennen;
extern TDialog_Loeschen *Dialog_Loeschen;
extern TDialog_speichern *Dialog_speichern;
extern TDialog_Info *Dialog_Info;
extern TDialog_Datei_vergleichen *Dialog_Datei_vergleichen;

// Creates the dialogs (the main window already exists) and, at exit, destroys them.
void CreateForms();
void DestroyForms();
