// The search of ticked drives through the window: each mount is walked once,
// under its own drive, and no pseudo file system is walked.

#include "app/Kestrune.h"

#include "platform/Drives.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/ScriptedAnswers.h"
#include "support/StandInMounts.h"
#include "support/TempTree.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

// Two ticked drives are nested, inner inside outer, and a mount of type proc lies in outer as
// well. Walking outer must stop at both mount points, or the files of inner would be listed twice
// and status.txt would turn up.
TEST(DriveSearch, EachMountIsListedOnceUnderItsOwnDriveAndNoPseudoOne)
{
    TempTree profile;
    TempTree tree;
    tree.file("top.txt");
    tree.file("plain/p.txt");
    tree.file("inner/i.txt");
    tree.file("inner/deeper/d.txt");
    tree.file("procfake/self/status.txt");
    // Canonical paths resolve symbolic links, so the mount points match the paths the search
    // reports.
    const QString outer = QFileInfo(tree.root()).canonicalFilePath();
    const QString inner = QFileInfo(tree.path("inner")).canonicalFilePath();
    const StandInMounts mounts(
        {{outer, "ext4"}, {inner, "ext4"}, {QFileInfo(tree.path("procfake")).canonicalFilePath(), "proc"}});

    // Set before the window is built and reset only after it is gone, so it never works on another
    // profile.
    TKestrune::setProfilePathForTests(profile.path("qz.INI"));
    auto w = std::make_unique<TKestrune>();
    ScriptedAnswers answers;
    w->Edit_Filter->setText("*.txt");
    w->CB_inSubDirs->setChecked(true);
    w->TabbedNotebook_Laufwerk->setCurrentIndex(1);
    for (QCheckBox *b : w->CB_Drive)
        if (b)
            b->setChecked(false);
    // A path belongs to its innermost mount, so the two letters must differ.
    const QChar outerDrive = platform::DriveOfPath(outer);
    const QChar innerDrive = platform::DriveOfPath(inner);
    ASSERT_NE(outerDrive, innerDrive);
    for (const QChar letter : {outerDrive, innerDrive})
        w->CB_Drive[std::size_t(letter.unicode() - u'A')]->setChecked(true);
    w->Button_suchen_OnClick();

    QStringList paths;
    for (int i = 0; i < w->NEWMULTICOLUMNLIST->count(); ++i)
        paths << w->NEWMULTICOLUMNLIST->itemPath(i);
    paths.sort();
    const QStringList expected {
        inner + "/deeper/d.txt", inner + "/i.txt", outer + "/plain/p.txt", outer + "/top.txt"};
    // Nothing removes duplicates before this, so a file found twice fails the comparison.
    EXPECT_EQ(paths, expected);
    EXPECT_TRUE(w->Idle);
    w.reset();
    TKestrune::setProfilePathForTests(QString());
}
