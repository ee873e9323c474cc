/*
 * Drives the window's drive page on a mount table written by the tests, so drive letters, kinds
 * and mount points are known in advance. Each fixture creates folders, writes the table, makes the
 * platform layer read it and only then builds the window. The tests then act on the drive boxes,
 * the drive combo box and the directory list, and check that these agree with each other and with
 * the path label. A second fixture repeats the set-up with mount point names that are hard to show
 * on one line.
 */
#include "app/Kestrune.h"

#include "platform/Drives.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"
#include "search/gui/DriveWidgets.h"
#include "support/NativeFiles.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// A window on a stand-in mount table: "/" and, in this order, a fixed disk,
// a CD, a RAM disk, a network share and a fixed disk whose mount point is
// gone (its attachment query fails).
class DrivePage : public ::testing::Test {
protected:
    // The table has to be in use before the window is built, or the window would start with the
    // machine's own drives. Letters follow the order of the table from C on: "/" is C, a_fixed D,
    // b_cd E, c_ram F, d_net G and e_gone H.
    DrivePage()
    {
        m_table = m_mounts.path(QStringLiteral("mounts"));
        for (const char *name : {"a_fixed/sub/deep", "a_fixed/other", "b_cd", "c_ram", "d_net"})
            m_mounts.dir(QString::fromLatin1(name));
        writeTable(true);
        platform::UseMountTable(m_table, m_mounts.path(QStringLiteral("nosys")));
        m_window = std::make_unique<WindowFixture>();
    }
    ~DrivePage() override { platform::UseMountTable(QString()); }

    // The cleaned path has no trailing slash, so it can be compared as a string with what the
    // widgets report.
    QString point(const char *name) const
    {
        return QDir::cleanPath(m_mounts.path(QString::fromLatin1(name)));
    }

    // Replaces the whole table; false leaves out a_fixed, as if that disk had been unmounted. The
    // folder e_gone is listed but never created, which is what makes its drive fail. Paths go in
    // without escapes, so the temporary folder's path must hold no blank or backslash.
    void writeTable(bool withFixed)
    {
        QByteArray text = "/dev/sda1 / ext4 rw 0 0\n";
        if (withFixed)
            text += "/dev/sdx1 " + point("a_fixed").toUtf8() + " ext4 rw 0 0\n";
        text += "/dev/sr0 " + point("b_cd").toUtf8() + " iso9660 ro 0 0\n";
        text += "tmpfs " + point("c_ram").toUtf8() + " tmpfs rw 0 0\n";
        text += "srv:/x " + point("d_net").toUtf8() + " nfs4 rw 0 0\n";
        text += "/dev/sdy1 " + point("e_gone").toUtf8() + " ext4 rw 0 0\n";
        QFile f(m_table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
    }

    TKestrune &w() { return m_window->window(); }
    // Takes upper case letters from A to Z only; the letter is used as an index without a check.
    QCheckBox *box(char letter) { return w().CB_Drive[size_t(letter - 'A')]; }

    TempTree m_mounts;
    QString m_table;
    std::unique_ptr<WindowFixture> m_window;
};

} // namespace

TEST_F(DrivePage, ResetShowsKindsCaptionsHintsAndAttachment)
{
    // Ticks set beforehand show that an update with 1 clears them.
    box('A')->setChecked(true);
    box('D')->setChecked(true);
    w().UpdateDriveCheckBoxes(1);
    const struct {
        char letter;
        bool shown;
        bool enabled;
        QString caption;
        const char *hint;
    } cases[] = {
        {'A', true, true, QStringLiteral("A:"), ""},
        {'C', true, true, QStringLiteral("/"), "fixed"},
        {'D', true, true, point("a_fixed"), "fixed"},
        {'E', true, true, QStringLiteral(" CD ") + point("b_cd"), " CD/DVD "},
        {'F', true, true, point("c_ram"), ""},
        {'G', true, true, point("d_net"), "remote"},
        {'H', true, false, point("e_gone"), "fixed"},
        {'I', false, false, QStringLiteral("I:"), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(!box(c.letter)->isHidden(), c.shown);
        EXPECT_FALSE(box(c.letter)->isChecked());
        // For a hidden box only the hiding and the missing tick count; the caption and hint in its
        // case are not compared.
        if (!c.shown)
            continue;
        EXPECT_EQ(box(c.letter)->isEnabled(), c.enabled);
        EXPECT_EQ(box(c.letter)->text(), c.caption);
        EXPECT_EQ(box(c.letter)->toolTip(), QLatin1String(c.hint));
    }
}

TEST_F(DrivePage, AllFixedDisksTicksExactlyTheFixedOnes)
{
    // A and E are not fixed disks; their ticks must be gone afterwards, so the handler sets the
    // whole selection instead of adding to it.
    box('A')->setChecked(true);
    box('E')->setChecked(true);
    w().CB_alle_LW->setChecked(true);
    // setChecked() emits no clicked signal, so the click handler is called directly.
    w().CB_alle_LWOnClick();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const bool fixed
            = letter == 'C' || letter == 'D' || letter == 'H'; // H: disabled, ticked all the same
        EXPECT_EQ(box(letter)->isChecked(), fixed) << letter;
    }
    w().CB_alle_LW->setChecked(false);
    w().CB_alle_LWOnClick();
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        EXPECT_FALSE(box(letter)->isChecked()) << letter;
}

TEST_F(DrivePage, RefreshKeepsTicksAlsoOfAGoneDrive)
{
    // The update clears ticks, so it comes before they are set. D is about to lose its drive, Z
    // never had one, and E stays unticked for comparison.
    w().UpdateDriveCheckBoxes(1);
    box('D')->setChecked(true);
    box('Z')->setChecked(true);
    writeTable(false);
    w().Button_refreshOnClick();
    EXPECT_TRUE(box('D')->isHidden());
    EXPECT_TRUE(box('D')->isChecked());
    EXPECT_TRUE(box('Z')->isChecked());
    EXPECT_FALSE(box('E')->isChecked());
    // The refresh examines A and B as well: no such drives.
    EXPECT_TRUE(box('A')->isHidden());
    EXPECT_TRUE(w().Button_refresh->isEnabled());
    // The slots keep their file systems: E is still the CD.
    EXPECT_EQ(box('E')->text(), QStringLiteral(" CD ") + point("b_cd"));
}

TEST_F(DrivePage, PathLabelFollowsTheListAndThePage)
{
    TKestrune &win = w();
    win.DirectoryListBox->setDirectory(QStringLiteral("/"));
    win.DirectoryListBoxOnChange();
    EXPECT_EQ(win.Label_Pfad->text(), QStringLiteral("/"));
    // No handler is called by hand from here on: changing the list's directory must update the
    // label by itself. The label ends in one slash, and "/" alone gets no second one.
    win.DirectoryListBox->setDirectory(point("a_fixed/sub"));
    EXPECT_EQ(win.Label_Pfad->text(), point("a_fixed/sub") + QLatin1Char('/'));
    // On page 1 the list's folder is not what gets searched, so the label is empty. Going back
    // restores it from the list, which kept its directory.
    win.TabbedNotebook_Laufwerk->setCurrentIndex(1);
    EXPECT_EQ(win.Label_Pfad->text(), QString());
    win.TabbedNotebook_Laufwerk->setCurrentIndex(0);
    EXPECT_EQ(win.Label_Pfad->text(), point("a_fixed/sub") + QLatin1Char('/'));
}

TEST_F(DrivePage, DirectoryListShowsRootLevelsAndSubFolders)
{
    TDirectoryListBox &list = *w().DirectoryListBox;
    // Joins text and path of a row, so one comparison covers indent, name, order and target.
    const auto entries = [&list] {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.item(i)->text() + QStringLiteral(" = ") + list.pathAt(i);
        return out;
    };
    const QString root = point("a_fixed");
    // Each level is indented by three blanks. Sub-folders are sorted: "other" comes first although
    // "sub" was created earlier.
    list.setDirectory(root);
    EXPECT_EQ(entries(),
        (QStringList {root + " = " + root, "   other = " + root + "/other", "   sub = " + root + "/sub"}));
    // The folder lies below "/" (C) as well; the closer mount point decides.
    EXPECT_EQ(list.DriveLetter(), QLatin1Char('D'));
    // Row 2 is "sub". Once it is open its sibling "other" is gone: the list holds the path down to
    // the open folder, that folder as current row, and its sub-folders.
    emit list.itemDoubleClicked(list.item(2));
    EXPECT_EQ(list.directory(), root + "/sub");
    EXPECT_EQ(entries(),
        (QStringList {
            root + " = " + root, "   sub = " + root + "/sub", "      deep = " + root + "/sub/deep"}));
    EXPECT_EQ(list.currentRow(), 1);
    // One past the last row gives an empty path, not a failure.
    EXPECT_EQ(list.pathAt(3), QString());
    // The root of "/" lists its levels by name as well.
    list.setDirectory(root + "/sub");
    list.setDirectory(QStringLiteral("/"));
    EXPECT_EQ(list.pathAt(0), QStringLiteral("/"));
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("/"));
}

TEST_F(DrivePage, DriveBoxSwitchesDrivesWithTheirOwnCurrentDirectory)
{
    TKestrune &win = w();
    win.DirectoryListBox->setDirectory(point("a_fixed/sub"));
    EXPECT_EQ(win.DriveComboBox->Drive(), QLatin1Char('D'));
    // F has not been visited yet and opens at its mount point; D comes back to the sub-folder it
    // was left in.
    win.DriveComboBox->SelectDrive(QLatin1Char('F'));
    EXPECT_EQ(win.DirectoryListBox->directory(), point("c_ram"));
    EXPECT_EQ(win.Label_Pfad->text(), point("c_ram") + QLatin1Char('/'));
    win.DriveComboBox->SelectDrive(QLatin1Char('D'));
    EXPECT_EQ(win.DirectoryListBox->directory(), point("a_fixed/sub"));
}

TEST_F(DrivePage, DriveThatCannotBeEnteredLeavesEverythingAsItWas)
{
    TKestrune &win = w();
    win.DirectoryListBox->setDirectory(point("b_cd"));
    const QString label = win.Label_Pfad->text();
    // H is the drive whose mount point is missing. The combo box must fall back to E too, or it
    // would name a different drive than the list shows.
    win.DriveComboBox->SelectDrive(QLatin1Char('H'));
    EXPECT_EQ(win.DirectoryListBox->directory(), point("b_cd"));
    EXPECT_EQ(win.Label_Pfad->text(), label);
    EXPECT_EQ(win.DriveComboBox->Drive(), QLatin1Char('E'));
}

namespace {

// Mount points whose names hold what the mount table writes as escapes (a
// line break, a tab, a backslash, a blank), a bar and a byte that is not
// UTF-8: each drive shows its mount point on its one line, as the list shows
// names, and the folder the search takes stays the exact one.
const QByteArray kHostilePoints[] = {"m\nx", "t\tab", "caf\xe9", "p|q", "back\\slash", "two words"};

// Writes the four special characters as a backslash and three octal digits, as the system's mount
// table does: a blank becomes \040, a line break \012. Other bytes, such as 0xE9, pass unchanged.
QByteArray TableField(const QByteArray &path)
{
    QByteArray field;
    for (const char c : path) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            field += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
        else
            field += c;
    }
    return field;
}

class HostileDrives : public ::testing::Test {
protected:
    HostileDrives()
    {
        const QByteArray root = platform::NativeName(QDir::cleanPath(m_mounts.root()));
        QByteArray table = "/dev/sda1 / ext4 rw 0 0\n";
        // Folders are made from raw bytes because one name is not valid UTF-8. The checks are
        // EXPECT, since ASSERT returns from the function and cannot be used in a constructor.
        for (const QByteArray &name : kHostilePoints) {
            const QByteArray point = root + '/' + name;
            EXPECT_TRUE(nativefiles::MakeDir(point));
            table += "/dev/sdx1 " + TableField(point) + " ext4 rw 0 0\n";
            m_points << platform::NameText(point);
        }
        EXPECT_TRUE(nativefiles::Write(platform::NativeName(m_mounts.path(QStringLiteral("mounts"))), table));
        platform::UseMountTable(
            m_mounts.path(QStringLiteral("mounts")), m_mounts.path(QStringLiteral("nosys")));
        m_window = std::make_unique<WindowFixture>();
    }
    ~HostileDrives() override { platform::UseMountTable(QString()); }

    TKestrune &w() { return m_window->window(); }

    TempTree m_mounts;
    QStringList m_points;
    std::unique_ptr<WindowFixture> m_window;
};

} // namespace

TEST_F(HostileDrives, EachDriveShowsItsMountPointOnItsLine)
{
    TKestrune &win = w();
    win.UpdateDriveCheckBoxes(0);
    win.DriveComboBox->Refresh();
    for (const QString &point : m_points) {
        // Percent encoding keeps line breaks and raw bytes out of the test log.
        SCOPED_TRACE(platform::NativeName(point).toPercentEncoding().constData());
        const QString shown = platform::LineName(point);
        const QChar letter = platform::DriveOfPath(point);
        // "/" holds C, so a lower letter or C itself would mean the path was not matched to its
        // own mount. The check also keeps the index below in range.
        ASSERT_GE(letter, QLatin1Char('D'));
        QCheckBox *box = win.CB_Drive[size_t(letter.unicode() - u'A')];
        EXPECT_FALSE(box->isHidden());
        EXPECT_EQ(box->text(), shown);
        // The item is found by its exact path, while its text is the one-line form.
        const int item = win.DriveComboBox->findData(point);
        ASSERT_GE(item, 0);
        EXPECT_EQ(win.DriveComboBox->itemText(item), shown);

        // The drive's folder: the label as the list shows it, the search
        // folder exactly the drive's own.
        win.DriveComboBox->setCurrentIndex(item);
        EXPECT_EQ(win.DirectoryListBox->directory(), point);
        EXPECT_EQ(win.Label_Pfad->text(), shown + QLatin1Char('/'));
        EXPECT_EQ(win.SearchFolder(), point + QLatin1Char('/'));
    }
}
