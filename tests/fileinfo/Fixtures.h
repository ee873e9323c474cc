#pragma once

// Helpers shared by the file-information tests.

#include "support/TempTree.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <initializer_list>

// Sets an environment variable for the lifetime of the object.
class EnvGuard {
public:
    EnvGuard(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvGuard(const EnvGuard &) = delete;
    EnvGuard &operator=(const EnvGuard &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

inline QByteArray Bytes(std::initializer_list<unsigned char> bytes)
{
    QByteArray b;
    for (unsigned char c : bytes)
        b.append(char(c));
    return b;
}

// An executable shell script standing in for an outside program.
inline QString StandInProgram(TempTree &tree, const QString &relative, const QByteArray &script)
{
    const QString path = tree.file(relative, "#!/bin/sh\n" + script);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}
