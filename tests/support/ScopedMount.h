#pragma once

// A mount on a folder for the time of a test: a tmpfs, or the folder itself
// bound read-only. It goes when the test ends, also when the test fails; the
// test programs run in a mount namespace of their own when they are the
// super-user (see support/PrivateMounts.h), so nothing outlives a crash.

#include "platform/Names.h"

#include <QByteArray>
#include <QString>

#include <sys/mount.h>

class ScopedMount {
public:
    enum Kind { Tmpfs, ReadOnlyBind };

    explicit ScopedMount(const QString &dir, Kind kind = Tmpfs)
        : m_dir(platform::NativeName(dir))
    {
        const char *d = m_dir.constData();
        if (kind == Tmpfs)
            m_ok = ::mount("none", d, "tmpfs", 0, nullptr) == 0;
        else
            m_ok = ::mount(d, d, nullptr, MS_BIND, nullptr) == 0
                && ::mount(nullptr, d, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~ScopedMount()
    {
        if (m_ok)
            ::umount2(m_dir.constData(), MNT_DETACH);
    }
    ScopedMount(const ScopedMount &) = delete;
    ScopedMount &operator=(const ScopedMount &) = delete;
    bool ok() const { return m_ok; }

private:
    QByteArray m_dir;
    bool m_ok = false;
};
