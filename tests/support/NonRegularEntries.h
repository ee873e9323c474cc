#pragma once

#include "support/TempTree.h"

#include <QFile>
#include <QString>

#include <cstring>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Entries that are no regular files, made in a test's own folder: a pipe
// without a writer, a socket, a link to a device and a link to the pipe.
// Each pair is (what it is, its path). The suffix ends every name (".gif").
inline std::vector<std::pair<const char *, QString>> MakeNonRegularEntries(
    TempTree &t, const QString &suffix = {})
{
    std::vector<std::pair<const char *, QString>> entries;
    const QString pipe = t.path("pipe" + suffix);
    if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0)
        entries.emplace_back("a pipe", pipe);
    const QByteArray socketPath = QFile::encodeName(t.path("socket" + suffix));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    if (fd >= 0 && size_t(socketPath.size()) < sizeof addr.sun_path) {
        std::memcpy(addr.sun_path, socketPath.constData(), size_t(socketPath.size()));
        if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0)
            entries.emplace_back("a socket", t.path("socket" + suffix));
    }
    if (fd >= 0)
        ::close(fd);
    if (::symlink("/dev/zero", QFile::encodeName(t.path("zero" + suffix)).constData()) == 0)
        entries.emplace_back("a link to a device", t.path("zero" + suffix));
    if (::symlink(QFile::encodeName("pipe" + suffix).constData(),
            QFile::encodeName(t.path("topipe" + suffix)).constData())
        == 0)
        entries.emplace_back("a link to a pipe", t.path("topipe" + suffix));
    return entries;
}
