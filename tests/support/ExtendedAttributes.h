#pragma once

// Reads and sets one extended attribute of an entry itself (a link is not
// followed), as the tests that check what a copy carries along need.

#include "platform/Names.h"

#include <QByteArray>
#include <QString>

#include <sys/xattr.h>

inline bool setAttribute(const QString &path, const char *name, const QByteArray &value)
{
    return ::lsetxattr(
               platform::NativeName(path).constData(), name, value.constData(), size_t(value.size()), 0)
        == 0;
}

// The attribute's value, or "<none>" where the entry has none by that name.
inline QByteArray attribute(const QString &path, const char *name)
{
    char buf[256];
    const ssize_t n = ::lgetxattr(platform::NativeName(path).constData(), name, buf, sizeof buf);
    return n < 0 ? QByteArray("<none>") : QByteArray(buf, int(n));
}
