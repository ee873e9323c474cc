#pragma once

// Guards for what a test changes in the whole process: they put it back when
// the test's scope ends, also when a failed assertion returns early.

#include <QByteArray>
#include <QDir>
#include <QString>

#include <utility>

// Sets one environment variable; restores the old value, or its absence.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name.constData(), m_old);
        else
            qunsetenv(m_name.constData());
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    QByteArray m_name;
    bool m_wasSet;
    QByteArray m_old;
};

// Makes a folder the working directory; the old one returns at the end, so a
// test never leaves the process standing in a folder it deleted.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const QString &dir)
        : m_old(QDir::currentPath())
    {
        m_entered = QDir::setCurrent(dir);
    }
    ~ScopedCurrentDir() { QDir::setCurrent(m_old); }
    bool entered() const { return m_entered; }
    ScopedCurrentDir(const ScopedCurrentDir &) = delete;
    ScopedCurrentDir &operator=(const ScopedCurrentDir &) = delete;

private:
    QString m_old;
    bool m_entered = false;
};
