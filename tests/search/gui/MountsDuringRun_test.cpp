// A file system mounted while the program runs, met in the directory list of
// the search page and of the copy-target dialog: the drive box follows into
// it, and the drive it is mounted on goes back to its own last folder.
#include "actions/gui/Dialog_speichern.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "platform/Drives.h"
#include "search/gui/DriveWidgets.h"
#include "support/PrivateMounts.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <sys/mount.h>

namespace {

struct Place {
    const char *what;
    std::function<TDriveComboBox &()> box;
    std::function<TDirectoryListBox &()> list;
    std::function<void()> open;
    std::function<void()> close;
};

class MountsDuringRun : public ::testing::Test {
protected:
    MountsDuringRun()
    {
        m_here = QDir::cleanPath(m_tree.dir(QStringLiteral("here")));
        m_stick = QDir::cleanPath(m_tree.dir(QStringLiteral("here/stick")));
        m_tree.dir(QStringLiteral("here/other"));
        m_source = m_tree.file(QStringLiteral("x.txt"), "x");
        m_window.activate();
    }

    // Where the list is and what the box shows: "H" for the folder that gets
    // the mount, "D" for the mount point of its drive.
    std::string seen(Place &place)
    {
        const auto name = [&](const QString &path) {
            if (path == m_driveOfHere)
                return std::string("D");
            if (path.startsWith(m_here))
                return "H" + path.mid(m_here.size()).toStdString();
            return path.toStdString();
        };
        return name(place.list().directory()) + " @ " + name(place.box().currentData().toString()) + "\n";
    }

    // Picks a drive from the box's list, as a person does.
    static void pick(TDriveComboBox &box, const QString &mountPoint)
    {
        // Opening the list reads the drives again, as it does for a person.
        static_cast<QComboBox &>(box).showPopup();
        QAbstractItemView *view = box.view();
        const int row = box.findData(mountPoint);
        if (row < 0) {
            box.hidePopup();
            return;
        }
        view->setCurrentIndex(view->model()->index(row, 0));
        QTest::keyClick(view, Qt::Key_Return);
    }

    // Opens the folder of the list, as a person does with Enter.
    static void enter(TDirectoryListBox &list, const QString &path)
    {
        for (int row = 0; row < list.count(); ++row) {
            if (list.pathAt(row) == path) {
                list.setCurrentRow(row);
                QTest::keyClick(&list, Qt::Key_Return);
                return;
            }
        }
    }

    std::string walk(Place &place)
    {
        if (::mount("tmpfs", QFile::encodeName(m_stick).constData(), "tmpfs", 0, "size=1m") != 0)
            return "mount failed";
        if (!QDir().mkpath(m_stick + QStringLiteral("/inner")))
            return "mkdir failed";
        place.open();
        std::string out;
        place.list().setDirectory(m_here);
        out += seen(place);
        enter(place.list(), m_stick);
        out += seen(place);
        pick(place.box(), m_driveOfHere);
        out += seen(place);
        pick(place.box(), m_stick);
        out += seen(place);
        enter(place.list(), m_stick + QStringLiteral("/inner"));
        out += seen(place);
        pick(place.box(), m_driveOfHere);
        out += seen(place);
        pick(place.box(), m_stick);
        out += seen(place);
        place.close();
        return out;
    }

    TempTree m_tree;
    QString m_here;
    QString m_stick;
    QString m_source;
    QString m_driveOfHere;
    WindowFixture m_window;
};

} // namespace

TEST_F(MountsDuringRun, DriveBoxFollowsIntoTheNewMountAndEachDriveKeepsItsFolder)
{
    platform::UseMountTable(QString());
    m_driveOfHere = platform::RunDrives().mountPoint(platform::DriveOfPath(m_here));
    // C to Z: a machine with that many mounts has no letter left for one more.
    if (platform::RunDrives().letters().size() >= 24)
        GTEST_SKIP() << "no drive letter left for a new mount";
    TKestrune &w = m_window.window();
    Place places[] = {
        {"search page", [&]() -> TDriveComboBox & { return *w.DriveComboBox; },
            [&]() -> TDirectoryListBox & { return *w.DirectoryListBox; }, [] {}, [] {}},
        {"copy-target dialog", []() -> TDriveComboBox & { return *Dialog_speichern->DriveComboBox; },
            []() -> TDirectoryListBox & { return *Dialog_speichern->DirectoryListBox; },
            [&] {
                Dialog_speichern->SourcePath = m_source;
                Dialog_speichern->AllFiles = false;
                Dialog_speichern->LastDir = m_here;
                Dialog_speichern->show();
            },
            [] { Dialog_speichern->hide(); }},
    };
    for (Place &place : places) {
        SCOPED_TRACE(place.what);
        // Each in a namespace of its own: the window has known only the
        // mounts of its start so far.
        const auto outcome = privatemounts::Run([&] { return walk(place); });
        if (!outcome)
            GTEST_SKIP() << "no private mount namespace here";
        EXPECT_EQ(*outcome,
            "H @ D\n"
            "H/stick @ H/stick\n"
            "H @ D\n"
            "H/stick @ H/stick\n"
            "H/stick/inner @ H/stick\n"
            "H @ D\n"
            "H/stick/inner @ H/stick\n");
    }
}
