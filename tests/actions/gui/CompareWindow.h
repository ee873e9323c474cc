/*
 * Gives compare and pack tests a main window whose Err and Text tables hold fixed German wording,
 * together with a temporary file tree. The constructor fills both tables before a test can open a
 * dialog, and window() and tree() pass on what the owned fixture provides, so a CompareWindow has
 * to live as long as either is used.
 */
#pragma once

#include "app/Forms.h"
#include "app/Kestrune.h"
#include "support/WindowFixture.h"

// A main window with the German texts of the compare and pack actions and the
// dialogs created, as the program has them after its first activation.
class CompareWindow {
public:
    CompareWindow()
    {
        const struct {
            // A pointer to member picks the table, so rows for Err and Text go through one loop.
            // The %s are filled in later: text 39 with 10 and 11 becomes "Zeile 10 und 11 nicht
            // identisch".
            MessageTable TKestrune::*table;
            int index;
            const char *text;
        } texts[] = {
            {&TKestrune::Err, 30, "zip-Datei  %s.zip  konnte nicht in  %szip\\  erstellt werden."},
            {&TKestrune::Err, 31, "(%s möglicherweise gesperrt)"},
            {&TKestrune::Text, 6, "bitte warten"},
            {&TKestrune::Text, 25, "Verzeichnis %s konnte nicht erstellt werden."},
            {&TKestrune::Text, 32, "Datei %s in bereits bestehender zip-Datei %s.zip updaten/anhängen ?"},
            {&TKestrune::Text, 33, "zurück"},
            {&TKestrune::Text, 34, "vergleichen"},
            {&TKestrune::Text, 35, "vergleiche Datei"},
            {&TKestrune::Text, 36, "mit Datei"},
            {&TKestrune::Text, 37, "Datei"},
            {&TKestrune::Text, 38, "Zeile %s nicht identisch"},
            {&TKestrune::Text, 39, "Zeile %s und %s nicht identisch"},
            {&TKestrune::Text, 40, "Zeile %s identisch"},
            {&TKestrune::Text, 41, "Zeile %s und %s identisch"},
            {&TKestrune::Text, 42, "Datei nicht gefunden"},
            {&TKestrune::Text, 43, "Dateien sind identisch"},
            {&TKestrune::Text, 44, "Dateien sind NICHT identisch"},
            {&TKestrune::Text, 45, "Zeilenweise vergleichen ?"},
            {&TKestrune::Text, 46, "Datei-Grösse"},
            {&TKestrune::Text, 47, "Abbruch nach"},
            {&TKestrune::Text, 48, "Zeilen"},
            {&TKestrune::Text, 49, "bzw"},
            {&TKestrune::Text, 50, "alle Zeilen verglichen"},
            {&TKestrune::Text, 51, "keine weiteren Unterschiede gefunden."},
            {&TKestrune::Text, 52, "Vergleich beendet."},
            {&TKestrune::Text, 53, "eine Zeile weiter"},
            {&TKestrune::Text, 54, "Vergleich normal weiter"},
            {&TKestrune::Text, 55, "Datei 1 : eine Zeile weiter"},
            {&TKestrune::Text, 56, "Datei 2 : eine Zeile weiter"},
        };
        // The inner parentheses are needed because .* binds more weakly than the call to set.
        // fromUtf8 keeps umlauts such as the one in "zurück" intact.
        for (const auto &t : texts)
            (window().*(t.table)).set(t.index, QString::fromUtf8(t.text));
    }

    TKestrune &window() { return m_fixture.window(); }
    TempTree &tree() { return m_fixture.tree(); }

private:
    WindowFixture m_fixture;
};
