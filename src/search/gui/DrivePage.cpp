/*
 * Keeps the views of the drives in step: the drive box, the directory list and the check boxes,
 * one per letter. A choice in the box moves the list, and the list's directory in turn sets the
 * box and the label with the folder to search. The label carries that folder twice, as readable
 * text and as the stored path in a property, and SearchFolder decides which of them counts.
 */
#include "app/Kestrune.h"

#include "app/FormBuilder.h"
#include "platform/Drives.h"
#include "platform/NamedFiles.h"
#include "search/gui/DriveWidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

constexpr const char *kSearchFolderProperty = "searchFolder";

// How a drive box shows each kind of drive.
struct KindLook {
    int kind;
    const char *hint; // nullptr: no hint
    bool cdCaption;
};

const KindLook kKindLooks[] = {
    {platform::DriveRemovable, "removable", false},
    {platform::DriveFixed, "fixed", false},
    {platform::DriveRemote, "remote", false},
    {platform::DriveCdRom, " CD/DVD ", true},
    {platform::DriveRamDisk, nullptr, false},
};

const KindLook *lookOf(int kind)
{
    for (const KindLook &look : kKindLooks)
        if (look.kind == kind)
            return &look;
    return nullptr;
}

// The drive's mount point stands where the old program showed "X:".
QString driveCaption(QChar letter)
{
    const QString mountPoint = platform::RunDrives().mountPoint(letter);
    return mountPoint.isEmpty() ? QString(letter) + QLatin1Char(':') : platform::LineName(mountPoint);
}

void SetDriveCheckBox(QCheckBox *box, QChar letter, int mode, const platform::tcDisc &disc, bool allFixed)
{
    // Mode 1 sets the check marks anew: the mark is cleared first, A and B stay cleared and
    // otherwise untouched, and further down a fixed drive takes the state of allFixed. Mode 0,
    // which Button_refreshOnClick uses, leaves the marks as they are.
    if (mode == 1) {
        box->setChecked(false);
        if (letter == QLatin1Char('A') || letter == QLatin1Char('B'))
            return;
    }
    // Hidden first and shown again only for a kind in the table, so a letter of any other kind has
    // no visible box.
    box->hide();
    box->setToolTip(QString());
    box->setEnabled(disc.DriveAttachment(letter) == platform::kDriveAttached);
    SetCaption(box, driveCaption(letter));
    const int kind = disc.DriveKind(letter);
    if (const KindLook *look = lookOf(kind)) {
        box->show();
        if (look->hint)
            box->setToolTip(QString::fromLatin1(look->hint));
        if (look->cdCaption)
            SetCaption(box, QStringLiteral(" CD ") + driveCaption(letter));
    }
    if (mode == 1 && kind == platform::DriveFixed)
        box->setChecked(allFixed);
}

} // namespace

void TKestrune::DirectoryListBoxOnChange()
{
    // The drive box always shows the drive of the list's directory.
    {
        // Without the blocker the box would report this selection as a change of its own.
        const QSignalBlocker blocker(DriveComboBox);
        DriveComboBox->SelectDrive(DirectoryListBox->DriveLetter());
    }
    if (TabbedNotebook_Laufwerk->currentIndex() != 0) {
        Label_Pfad->clear();
        return;
    }
    const QString dir = DirectoryListBox->directory();
    ShowSearchFolder(dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'));
}

void TKestrune::ShowSearchFolder(const QString &dir)
{
    Label_Pfad->setProperty(kSearchFolderProperty, dir);
    Label_Pfad->setText(platform::LineName(dir));
}

QString TKestrune::SearchFolder() const
{
    // A text put into the label some other way is taken as it stands.
    const QString dir = Label_Pfad->property(kSearchFolderProperty).toString();
    // The label shows a readable form, so the stored path is returned while that form still
    // matches. After a clear() of the label the property keeps the old folder, the texts differ
    // and the result is empty.
    return platform::LineName(dir) == Label_Pfad->text() ? dir : Label_Pfad->text();
}

void TKestrune::DriveComboBoxOnChange()
{
    const QChar drive = DriveComboBox->Drive();
    if (drive.isNull())
        return;
    DirectoryListBox->SelectDrive(drive);
    if (DirectoryListBox->DriveLetter() != drive) {
        // The drive could not be entered: the box shows the list's drive again.
        const QSignalBlocker blocker(DriveComboBox);
        DriveComboBox->SelectDrive(DirectoryListBox->DriveLetter());
    }
}

void TKestrune::UpdateDriveCheckBoxes(int mode)
{
    const platform::tcDisc disc;
    for (int i = 0; i < 26; ++i)
        SetDriveCheckBox(CB_Drive[size_t(i)], QChar(char16_t(u'A' + i)), mode, disc, CB_alle_LW->isChecked());
}

void TKestrune::CB_alle_LWOnClick()
{
    UpdateDriveCheckBoxes(1);
}

void TKestrune::Button_refreshOnClick()
{
    Button_refresh->setEnabled(false);
    UpdateDriveCheckBoxes(0);
    Button_refresh->setEnabled(true);
}
