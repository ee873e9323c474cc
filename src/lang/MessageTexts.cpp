#include "lang/Language.h"

#include <iterator>

// The German defaults of the message tables, exactly as the program shows
// them; runs of blanks are part of the texts.

namespace {

const char *const TitelTexts[] = {
    "neuer Ordner erstellen", // Titel_01
    "Kopieren", // Titel_02
    "Umbenennen", // Titel_03
    "verschieben", // Titel_04
};

const char *const ErrTexts[] = {
    "keine Auswahl getroffen !", // Err_01
    "Ordner existiert bereits", // Err_02
    "Ordner konnte nicht erstellt werden", // Err_03
    "Fehler im 1.Parameter", // Err_04
    "nicht gefunden.", // Err_05
    "ungültiger Suchfilter.", // Err_06
    "konnte nicht erstellt werden.", // Err_07
    "Fehler beim Umbenennen der Datei.", // Err_08
    "Kopiervorgang abgebrochen.", // Err_09
    "ungültiger Suchbereich: Erstellungsdatum", // Err_10
    "ungültiger Suchbereich: Änderungsdatum", // Err_11
    "ungültiger Suchbereich: Dateigrösse", // Err_12
    "max. Zahl der gefundenen Einträge erreicht.", // Err_13
    "Fehler beim Löschen des Verzeichnisses", // Err_14
    "Fehler beim Löschen der Datei", // Err_15
    "Vorsicht: Auf Grund des Suchkriteriums werden identische Dateien möglicherweise mehrmals kopiert.", // Err_16
    "Fehler beim Kopieren der Datei. (rc=%s)", // Err_17
    "Zugriff verweigert (%s).", // Err_18
    "Datei oder Pfad nicht gefunden.", // Err_19
    "gesperrte Datei %s NICHT kopiert.", // Err_20
    "gesperrte Datei %s kopiert.", // Err_21
    "Datenträger-Problem.", // Err_22
    "Freigabe-Verletzung.", // Err_23
    "Ungültiger Parameter.", // Err_24
    "Laufwerk gesperrt.", // Err_25
    "Zu wenig Zielspeicher.", // Err_26
    "Dateiname oder Erweiterung zu lang.", // Err_27
    "Verzeichnis-Fehler", // Err_28
    "EAs - Fehler", // Err_29
    "zip-Datei  %s.zip  konnte nicht in  %szip/  erstellt werden.", // Err_30
    "(%s möglicherweise gesperrt)", // Err_31
    "Datei nicht gefunden.", // Err_32
    "Pfad nicht gefunden.", // Err_33
};

const char *const TextTexts[] = {
    "Dateiname", // Text_01
    "Verzeichnis", // Text_02
    "Total gefunden", // Text_03
    "Attribute : keine", // Text_04
    "Total gefunden", // Text_05
    "bitte warten", // Text_06
    "Dateien werden gelöscht", // Text_07
    "wirklich löschen ?", // Text_08
    "Alle gefundenen Dateien LÖSCHEN ?", // Text_09
    "Alle gefundenen Dateien (inkl. read-only-Dateien) wirklich löschen ?", // Text_10
    "Alle Definitionen vor Programm-Start neu einlesen ?", // Text_11
    "Dateigrösse in Byte    :", // Text_12
    "neuer Ordner in", // Text_13
    "Datei erfolgreich kopiert.", // Text_14
    "Dateien erfolgreich kopiert.", // Text_15
    "Dateien werden kopiert", // Text_16
    "Bereits existierende Datei(en) überschreiben ?", // Text_17
    "alter Name", // Text_18
    "neuer Name", // Text_19
    "gesamtes Verzeichnis : %swirklich löschen ?", // Text_20
    "gesamtes Verzeichnis %swird gelöscht %ssind Sie ganz sicher... ?", // Text_21
    "Datei : %swirklich löschen ?", // Text_22
    "Attribute :  (Attr=%s)", // Text_23
    "Verzeichnis : %s nicht gefunden", // Text_24
    "Verzeichnis %s konnte nicht erstellt werden.", // Text_25
    "Eintrag \"%s\" löschen ?", // Text_26
    "Datei : %swirklich unwiderruflich vernichten ?", // Text_27
    "Datum/Zeit Erstellung      : %s  %s", // Text_28
    "Datum/Zeit letzte Änderung : %s  %s", // Text_29
    "Datum/Zeit letzter Zugriff : %s  %s", // Text_30
    "alle Dateien kopieren", // Text_31
    "Datei %s in bereits bestehender zip-Datei %s.zip updaten/anhängen ?", // Text_32
    "zurück", // Text_33
    "vergleichen", // Text_34
    "vergleiche Datei", // Text_35
    "mit Datei", // Text_36
    "Datei", // Text_37
    "Zeile %s nicht identisch", // Text_38
    "Zeile %s und %s nicht identisch", // Text_39
    "Zeile %s identisch", // Text_40
    "Zeile %s und %s identisch", // Text_41
    "Datei nicht gefunden", // Text_42
    "Dateien sind identisch", // Text_43
    "Dateien sind NICHT identisch", // Text_44
    "Zeilenweise vergleichen ?", // Text_45
    "Datei-Grösse", // Text_46
    "Abbruch nach", // Text_47
    "Zeilen", // Text_48
    "bzw", // Text_49
    "alle Zeilen verglichen", // Text_50
    "keine weiteren Unterschiede gefunden.", // Text_51
    "Vergleich beendet.", // Text_52
    "eine Zeile weiter", // Text_53
    "Vergleich normal weiter", // Text_54
    "Datei 1 : eine Zeile weiter", // Text_55
    "Datei 2 : eine Zeile weiter", // Text_56
    "suchen", // Text_57
    "stop", // Text_58
    "abbrechen", // Text_59
    "von", // Text_60
    "bis", // Text_61
    "nach", // Text_62
    "Sprache", // Text_63
    "Pfad", // Text_64
    "Filter", // Text_65
    "Text", // Text_66
    "Programm wirklich starten ?", // Text_67
    "Verzeichnis oder Datei mit Leerschlägen können zu Problemen führen.", // Text_68
    "Vorgang abgebrochen.", // Text_69
    "Vorgang beendet.", // Text_70
    "Alle Dateien wirklich nach %s kopieren ?", // Text_71
    "Liste bereinigen ?", // Text_72
    "Löschvorgang abgebrochen.", // Text_73
    "Verzeichnisse gelöscht.", // Text_74
    "Verzeichnis gelöscht.", // Text_75
    "Dateien und", // Text_76
    "Datei und", // Text_77
    "und", // Text_78
    "oder", // Text_79
    "alle Dateien verschieben", // Text_80
    "Alle Dateien wirklich nach %s verschieben ?", // Text_81
};

const char *const HintTexts[] = {
    "Menue: rechte Maustaste", // Hint_01
    "1. Suchtext", // Hint_02
    "2. Suchtext", // Hint_03
    "Spalte sortieren", // Hint_04
};

static_assert(std::size(TitelTexts) == 4);
static_assert(std::size(ErrTexts) == 33);
static_assert(std::size(TextTexts) == 81);
static_assert(std::size(HintTexts) == 4);

} // namespace

const MessageTableDefaults TitelDefaults = {"Titel_", 60, 4, TitelTexts};
const MessageTableDefaults ErrDefaults = {"Err_", 120, 33, ErrTexts};
const MessageTableDefaults TextDefaults = {"Text_", 100, 81, TextTexts};
const MessageTableDefaults HintDefaults = {"Hint_", 60, 4, HintTexts};
