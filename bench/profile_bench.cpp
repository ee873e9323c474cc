// Times the settings profile on profiles far larger than any real one: reads
// and rewrites a profile of 40 000 sections with 200 000 keys, and one of
// 20 MB in a single section, and prints the milliseconds of each step.
//   profile_bench [FOLDER]     the profiles are made in FOLDER (a temporary
//                              folder when none is given)

#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QByteArray manySections()
{
    QByteArray text;
    for (int s = 0; s < 40000; ++s) {
        text += "[Section" + QByteArray::number(s) + "]\n";
        for (int k = 0; k < 5; ++k)
            text += "Key" + QByteArray::number(k) + "=value " + QByteArray::number(s * 5 + k) + "\n";
    }
    return text;
}

QByteArray twentyMegabytes()
{
    QByteArray text = "[Def]\n";
    for (int i = 0; text.size() < 20 * 1024 * 1024; ++i)
        text += "Key" + QByteArray::number(i) + "=value of key " + QByteArray::number(i) + "\n";
    return text;
}

void run(const char *name, const QString &path, const QByteArray &text, const QString &section)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return;
    file.close();
    QElapsedTimer clock;
    clock.start();
    platform::IniFile ini(path);
    const qint64 read = clock.restart();
    const QString found = ini.readString(section, QStringLiteral("Key4"));
    ini.writeString(section, QStringLiteral("Added"), QStringLiteral("new"));
    const qint64 rewrite = clock.elapsed();
    std::printf("%s (%lld bytes): read %lld ms, rewrite %lld ms, last section's Key4 %s\n", name,
        static_cast<long long>(text.size()), static_cast<long long>(read), static_cast<long long>(rewrite),
        found.isEmpty() ? "missing" : "found");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    run("40000 sections, 200000 keys", folder + QStringLiteral("/many.INI"), manySections(),
        QStringLiteral("Section39999"));
    run("20 MB", folder + QStringLiteral("/big.INI"), twentyMegabytes(), QStringLiteral("Def"));
    return 0;
}
