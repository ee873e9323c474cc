#pragma once

// A stand-in mount table for the time of a test: "/" and the given mount
// points with their file-system types.

#include "platform/Drives.h"
#include "support/TempTree.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

// A stand-in mount table for the time of a test.
class StandInMounts {
public:
    explicit StandInMounts(const QList<QPair<QString, QString>> &pointsAndTypes)
    {
        QFile f(m_dir.path("mounts"));
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write("/dev/sda1 / ext4 rw 0 0\n");
        for (const auto &pt : pointsAndTypes)
            f.write("none " + QFile::encodeName(pt.first) + ' ' + pt.second.toUtf8() + " rw 0 0\n");
        f.close();
        platform::UseMountTable(m_dir.path("mounts"), m_dir.path("nosys"));
    }
    ~StandInMounts() { platform::UseMountTable(QString()); }

private:
    TempTree m_dir;
};
