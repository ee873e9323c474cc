#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// A text profile of sections with keys and values, in the program's own
// simple form ("[Section]", "key=value"). A line ends at LF, CR LF or a lone
// CR. Every write goes through to the file at once and replaces it whole and
// atomically (see ReplaceWholeFile), so a crash or a full disk never leaves
// half a profile. Section and key names are compared without case. What the
// file holds is written back byte for byte where the program did not change
// it: unknown keys, comments, each line's own end and bytes that are not
// UTF-8 (names and values are read with NameText and written with
// NativeName). A profile behind a symbolic link is rewritten where the link
// points; the link stays. A profile that cannot be read (not a regular file,
// no permission, too large) still answers with defaults and writes nothing.
class IniFile {
public:
    // A profile larger than this is not read (and so never cut by a rewrite).
    static constexpr qint64 kReadLimit = qint64(64) * 1024 * 1024;

    explicit IniFile(const QString &path, qint64 readLimit = kReadLimit);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &path() const;
    // False when the profile exists but cannot be read; a missing one is
    // open and made by the first write.
    bool isOpen() const;
    // The profile exists but was too large to read; it is left untouched.
    bool tooLarge() const;
    // The last write that had bytes to change was refused (disk full, a
    // read-only or immutable file, folder or file system, a link into a
    // missing folder); cleared once the file holds the profile again.
    bool writeFailed() const;

    bool hasKey(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    QStringList keys(const QString &section) const;

    // The key holds a name, which is stored exactly or not at all: a value
    // with CR or LF is not written there, and the key keeps what it held.
    void setNameKey(const QString &section, const QString &key);

    // A value holds no line break on the disk: CR and LF are written as
    // blanks, so no value can become a line of its own. The file is written
    // only when its bytes would differ from what it holds (a value changed,
    // an earlier write failed, or the file was removed or replaced
    // meanwhile); false when such a write is refused.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);

    // Groups many writes into one replacement of the file.
    void beginUpdate();
    bool endUpdate();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
