// The copy-target dialog's drive box and directory list, used with keys and
// clicks on a stand-in mount table.
#include "actions/gui/Dialog_speichern.h"

#include "app/Forms.h"
#include "platform/Drives.h"
#include "search/gui/DriveWidgets.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Gives readable failure messages. It stands outside the unnamed namespace because GoogleTest
// finds it by argument-dependent lookup, which for QString searches the global namespace.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// "/" and two fixed disks mounted in a temporary folder; the first holds the
// second's mount point, so the list can walk from one into the other.
class CopyTargetDialog : public ::testing::Test {
protected:
    // Builds the folders, then the mount table, then the window, and shows the dialog last, when
    // its fields are filled. The checks are EXPECT because the fatal ones return from the
    // function, which a constructor does not allow.
    CopyTargetDialog()
    {
        for (const char *name : {"one/sub/deep", "one/two/inner", "one/other", "src"})
            m_mounts.dir(QString::fromLatin1(name));
        m_source = m_mounts.file(QStringLiteral("src/x.txt"), "x");
        const QString table = m_mounts.path(QStringLiteral("mounts"));
        QFile f(table);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("/dev/sda1 / ext4 rw 0 0\n");
        f.write("/dev/sdx1 " + at("one").toUtf8() + " ext4 rw 0 0\n");
        // This mount point lies inside the one above, so a path such as one/two/inner is below all
        // three mounts and has to count for the deepest.
        f.write("/dev/sdy1 " + at("one/two").toUtf8() + " ext4 rw 0 0\n");
        f.close();
        // Comes before the window is built, so that its drive box never starts from the machine's
        // own mounts.
        platform::UseMountTable(table, m_mounts.path(QStringLiteral("nosys")));
        m_window = std::make_unique<WindowFixture>();
        d().SourcePath = m_source;
        d().AllFiles = false;
        d().LastDir = at("one/sub");
        // Shown without a loop of its own, so the tests can send keys and then read the state
        // directly.
        d().show();
    }
    ~CopyTargetDialog() override
    {
        // Undone in reverse order: the table is switched only when the window that used it is
        // gone.
        d().hide();
        m_window.reset();
        platform::UseMountTable(QString());
    }

    TDialog_speichern &d() { return *Dialog_speichern; }
    QString at(const char *relative) const
    {
        // Cleaned, because the tests compare paths as plain strings.
        return QDir::cleanPath(m_mounts.path(QString::fromLatin1(relative)));
    }
    QChar drive(const char *relative) const { return platform::DriveOfPath(at(relative)); }

    // Picks a drive from the box with the arrow keys, as a person can.
    void pickDrive(QChar letter)
    {
        TDriveComboBox &box = *d().DriveComboBox;
        box.setFocus();
        const int target = box.findData(platform::RunDrives().mountPoint(letter));
        // findData gives -1 for a drive that is not in the box, and the loop below would then
        // never end. The assertion leaves this helper only, not the test that called it.
        ASSERT_GE(target, 0);
        // Each key moves one entry, so the drives in between are selected on the way: from index 0
        // to 2 takes two Down keys and passes 1.
        while (box.currentIndex() != target)
            QTest::keyClick(&box, box.currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }
    void doubleClick(const QString &path)
    {
        TDirectoryListBox &list = *d().DirectoryListBox;
        for (int row = 0; row < list.count(); ++row) {
            if (list.pathAt(row) != path)
                continue;
            const QPoint p = list.visualItemRect(list.item(row)).center();
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, p);
            QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, p);
            // Leaves the loop at once, since opening the folder changes the rows being walked.
            return;
        }
        ADD_FAILURE() << "not listed: " << path.toStdString();
    }

    TempTree m_mounts;
    QString m_source;
    std::unique_ptr<WindowFixture> m_window;
};

} // namespace

TEST_F(CopyTargetDialog, DriveBoxReturnsToTheFolderLastChosenOnThatDrive)
{
    ASSERT_EQ(d().DirectoryListBox->directory(), at("one/sub"));
    ASSERT_EQ(d().DriveComboBox->Drive(), drive("one"));
    // Another drive opens at its folder last chosen, at first its root.
    pickDrive(QLatin1Char('C'));
    EXPECT_EQ(d().DirectoryListBox->directory(), QStringLiteral("/"));
    // src lies outside both fixed disks, so it belongs to drive C and becomes the folder
    // remembered for it.
    d().DirectoryListBox->setDirectory(at("src"));
    EXPECT_EQ(d().Edit_Ziel->text(), at("src") + QStringLiteral("/x.txt"));
    // Back on the first drive: the folder chosen there, not its root.
    pickDrive(drive("one"));
    EXPECT_EQ(d().DirectoryListBox->directory(), at("one/sub"));
    EXPECT_EQ(d().Edit_Ziel->text(), at("one/sub") + QStringLiteral("/x.txt"));
    pickDrive(QLatin1Char('C'));
    EXPECT_EQ(d().DirectoryListBox->directory(), at("src"));
    EXPECT_EQ(d().LastDir, at("src"));
}

TEST_F(CopyTargetDialog, ListIntoAnotherMountMovesTheDriveBoxAtOnce)
{
    d().DirectoryListBox->setDirectory(at("one"));
    doubleClick(at("one/two"));
    EXPECT_EQ(d().DirectoryListBox->directory(), at("one/two"));
    EXPECT_EQ(d().DriveComboBox->Drive(), drive("one/two"));
    // With one letter for both mounts, the check above would pass without the box having moved.
    EXPECT_NE(drive("one/two"), drive("one"));
    doubleClick(at("one/two/inner"));
    EXPECT_EQ(d().DriveComboBox->Drive(), drive("one/two"));
    EXPECT_EQ(d().Edit_Ziel->text(), at("one/two/inner") + QStringLiteral("/x.txt"));
}

TEST_F(CopyTargetDialog, EnterOpensAFolderInTheListAndOkOnlyFromElsewhere)
{
    TDirectoryListBox &list = *d().DirectoryListBox;
    list.setFocus();
    // Down goes to the row of deep, the one subfolder of one/sub, and Return opens it.
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.directory(), at("one/sub/deep"));
    EXPECT_TRUE(d().isVisible());
    // Elsewhere Enter is the OK button.
    QTest::keyClick(d().DriveComboBox, Qt::Key_Return);
    EXPECT_FALSE(d().isVisible());
    EXPECT_EQ(d().result(), QDialog::Accepted);
    // The target is the chosen folder plus the source's file name.
    EXPECT_EQ(d().TargetPath, at("one/sub/deep") + QStringLiteral("/x.txt"));
}
