#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// A text profile of sections with keys and values, in the program's own
// simple form ("[Section]", "key=value"). Every write goes through to the file
// at once and replaces it atomically (a temporary file renamed over it), so a
// crash or a full disk never leaves half a profile. Section and key names are
// compared without case; values are kept as written; unknown keys survive a
// rewrite. A profile that cannot be written (a read-only file or folder) still
// answers with what it holds and writes nothing.
class IniFile {
public:
    explicit IniFile(const QString &path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &path() const;
    // False when the profile cannot be read or cannot be written.
    bool isOpen() const;
    // The last write failed (disk full, no permission); cleared by a good write.
    bool writeFailed() const;

    bool hasKey(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    QStringList keys(const QString &section) const;

    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool eraseKey(const QString &section, const QString &key);

    // Groups many writes into one replacement of the file.
    void beginUpdate();
    bool endUpdate();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
