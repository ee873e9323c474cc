#include "app/Kestrune.h"
#include "lang/Language.h"
#include "platform/NamedFiles.h"
#include "platform/System.h"
#include "search/CommandLineRequest.h"
#include "search/gui/DriveWidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

void TKestrune::ProcessCommandLine()
{
    const CommandLineRequest r = ParseCommandLine(CommandLineParameters(), platform::CurrentDir());
    const QString paramError = Err[4] + QStringLiteral(": ");
    switch (r.outcome) {
    case CommandLineRequest::NoParameters:
        return;
    case CommandLineRequest::DirectoryMissing:
        // The folder as given, on its one line.
        Label_Msg->setText(paramError + FormatMessage(Text[24], {platform::LineName(r.givenDirectory)}));
        return;
    default:
        break;
    }
    // The directory part: the list goes there, the drive box shows its drive.
    if (!r.directory.isEmpty()) {
        DirectoryListBox->setDirectory(r.directory);
        DirectoryListBox->Rebuild();
        const QSignalBlocker blocker(DriveComboBox);
        DriveComboBox->SelectDrive(DirectoryListBox->DriveLetter());
    }
    if (r.outcome == CommandLineRequest::InvalidFilter)
        Label_Msg->setText(paramError + Err[6]);
    if (r.outcome != CommandLineRequest::Complete)
        return;
    // The name part, or the whole first parameter when it names a directory.
    Edit_Filter->setText(r.filter);
    if (!r.ownDirectory.isEmpty())
        DirectoryListBox->setDirectory(r.ownDirectory);
    Edit_Text1->setText(r.words);
    Edit_Text2->clear();
    CB_inSubDirs->setChecked(r.subDirs);
    CB_gr_kl_beachten->setChecked(r.caseSensitive);
    if (r.run) {
        show();
        Button_suchen_OnClick();
    }
}
