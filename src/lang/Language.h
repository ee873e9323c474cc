#pragma once

#include "lang/MessageTable.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// Language files: plain-text INI files "QZ_VX_" + code + ".NLS" in the
// program's directory that replace the built-in German texts. Texts are kept
// byte for byte as the file holds them, so a file with odd bytes is written
// back unchanged apart from the keys the program adds.

// The longest line of a language file and the longest text taken from it.
constexpr int LangLineMax = 255;

// The text INI file of the language files, held wholly in memory. Lines may
// end with LF, CR LF or CR alone. A rewrite keeps every line that the program
// did not change byte for byte (comments, layout, line ends, bytes that are
// not UTF-8), so no line changes its meaning; added keys go after the last
// entry of their section, added sections to the end of the file.
class TAsciiIniFile {
public:
    // Reads the file. A file that cannot be read (missing, not a regular
    // file, unreadable) leaves the object empty and isLoaded() false.
    explicit TAsciiIniFile(const QString &fileName);

    bool isLoaded() const { return m_loaded; }
    bool isModified() const { return m_modified; }
    QString FileNameText() const { return m_fileName; }

    // The value of the first entry of the key in the section, or the default
    // when the section or the key is missing.
    QString QueryString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Replaces the value of the key's first entry, or adds the key at the end
    // of its section (a new section at the end of the file). Always marks the
    // file as changed. A line break in the value is stored as a blank.
    void StoreString(const QString &section, const QString &key, const QString &value);

    // Rewrites the file when it was changed (behind a symbolic link, where the
    // link points): every write and the sync are checked and the file is
    // replaced only when all of it reached the disk, so a failed write leaves
    // the former file whole. False when that failed.
    bool Save();

    // The file's text as the program writes it back.
    QByteArray toBytes() const;
    // Replaces the contents by the text of a language file.
    void parse(const QByteArray &bytes);

private:
    struct Entry {
        QByteArray key;
        QByteArray value;
        bool changed = false; // written anew instead of its line
    };
    struct Line {
        QByteArray text; // as read, without its end
        QByteArray end; // "\n", "\r\n", "\r" or nothing at the end of the file
        int entry = -1; // the entry of the section that the line holds
        int section = -1;
        int anchorOf = -1; // the section whose added entries follow this line
    };
    struct Section {
        QByteArray name;
        QList<Entry> entries;
        QHash<QByteArray, int> firstEntry; // folded key -> first entry
        QList<int> added; // entries the program added, written after the anchor
        bool inFile = false;
    };

    Section &sectionFor(const QByteArray &name);
    const Entry *find(const QByteArray &section, const QByteArray &key) const;
    int addEntry(Section &section, const QByteArray &key, const QByteArray &value);
    QByteArray entryLine(const Entry &entry) const;

    QString m_fileName;
    bool m_loaded = false;
    bool m_modified = false;
    QByteArray m_original;
    QByteArray m_newline = "\r\n";
    QList<Line> m_lines;
    QList<Section> m_sections;
    QHash<QByteArray, int> m_sectionIndex; // folded name -> section
};

// The open language file, or none.
extern std::unique_ptr<TAsciiIniFile> LangIni;

// The language file for a language code in the given directory (with a
// trailing "/"), or an empty text when there is none. The second form looks in
// the program's directory.
QString LanguageFileName(const QString &code, const QString &directory);
QString LanguageFileName(const QString &code);

// Makes the file the open language file. A file that cannot be read is
// treated like a missing one: no file is open afterwards.
void OpenLanguageFile(const QString &fileName);
// Rewrites the open file when keys were added and closes it.
void CloseLanguageFile();

// The text of the key in the open language file, or the default. A missing or
// empty key with a non-empty default is added to the file: with the default in
// a German file, empty in any other.
QString LangText(const QString &section, const QString &key, const QString &defaultValue);

// True for a German language file (its name, in upper case, holds "_DE.").
bool IsGermanLanguageFile(const QString &fileName);

// Helpers for texts and messages.

// The text cut to at most max characters, never inside a character.
QString CutText(const QString &text, int max);
// The bytes cut to at most max UTF-8 characters, never inside a sequence; a
// byte that starts no valid sequence counts as one character.
QByteArray CutUtf8(const QByteArray &bytes, int max);

// The number of non-overlapping occurrences of the pattern in the subject; 0
// when either is empty. Both are taken at most 255 characters long.
std::uint16_t CountOf(const QString &pattern, const QString &subject);

// Replaces the "%s" of the message, left to right, by the values when the
// message holds exactly as many "%s" as there are values; otherwise the
// message is returned unchanged. Nothing else in the message is interpreted.
QString FormatMessage(const QString &message, const QStringList &values);
// True when FormatMessage would fill the message with that many values.
bool PlaceholdersFit(const QString &message, int count);
// The message with " %s" appended when it holds no "%s", cut to width.
QString WithPlaceholder(const QString &message, int width);

// The four message tables: key prefix, width and German defaults (UTF-8).
struct MessageTableDefaults {
    const char *prefix; // "Err_" ...
    int width; // longest entry in characters
    int count; // entries 1 .. count
    const char *const *texts;
};

extern const MessageTableDefaults TitelDefaults;
extern const MessageTableDefaults ErrDefaults;
extern const MessageTableDefaults TextDefaults;
extern const MessageTableDefaults HintDefaults;

// The language key of entry i (from 1): prefix, "0" below 10, i.
QString MessageKey(const MessageTableDefaults &table, int i);
// The German default of entry i (from 1).
QString MessageDefault(const MessageTableDefaults &table, int i);
// Entries 1 .. count of a table as the open language file gives them in
// section "Page1", each cut to the table's width; the German default where
// the file lacks the key (which adds the key to the file).
QStringList LookUpMessageTexts(const MessageTableDefaults &table);

// Fills a message table: every entry with its German default first, then each
// from the open language file (section "Page1"), cut to the table's width.
void FillMessageTable(MessageTable &table, const MessageTableDefaults &defaults);
// Gives an entry that holds no "%s" a " %s" at its end, so a value given for
// it is always shown; the entry keeps it until the table is filled again.
void EnsurePlaceholder(MessageTable &table, int index);
