#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A private folder for work files, made from a path whose name ends in
// "XXXXXX" (replaced by random characters) and removed with everything in it
// when the object goes. The path keeps the bytes of every name on the way, so
// it works below a folder whose name is not UTF-8, where Qt's own temporary
// folders would be made elsewhere or not at all. Links inside are removed as
// links, never followed.
class ScratchFolder {
public:
    explicit ScratchFolder(const QString &templatePath);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isValid() const { return !m_native.isEmpty(); }
    // The folder's path without a trailing "/"; empty when it was not made.
    QString path() const { return m_path; }

private:
    QByteArray m_native;
    QString m_path;
};

} // namespace platform
