/*
 * Connects the main window's compare and pack commands to their dialog and to the zip code. Both
 * handlers do nothing unless the window is idle and the selection check passes, then hand the
 * selected path on. Packing runs in a fixed order: make sure the zip folder exists, ask about an
 * existing archive, pack, show the folder, and report an archive that is still absent.
 */
#include "actions/gui/CompareAndPack.h"

#include "actions/OpenRules.h"
#include "actions/Pack.h"
#include "actions/gui/Dialog_Datei_vergleichen.h"
#include "app/Boxes.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "lang/Language.h"
#include "platform/Attributes.h"
#include "platform/NamedFiles.h"
#include "platform/System.h"
#include "platform/gui/Desktop.h"
#include "search/gui/QZMultiColumnList.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The zip folder's default view, opened as a folder view is: two requests in
// a row.
void openZipFolder(platform::ObjectHandle zipFolder)
{
    if (!zipFolder)
        return;
    platform::WinOpenObject(zipFolder, platform::OpenDefault, true);
    platform::WinOpenObject(zipFolder, platform::OpenDefault, true);
}

QString notCreatedText(const TKestrune &w, const actions::PackJob &job)
{
    const QString err30 = w.Err[30];
    const QString err31 = w.Err[31];
    // The values are filled in only if both texts have the expected placeholders, two and one;
    // otherwise both appear unformatted.
    if (PlaceholdersFit(err30, 2) && PlaceholdersFit(err31, 1))
        return FormatMessage(err30, {NameInMessage(job.base), NameInMessage(w.ProgramDir)})
            + QLatin1Char('\n') + FormatMessage(err31, {NameInMessage(job.name)});
    return err30 + QLatin1Char('\n') + err31;
}

} // namespace

void ShowCompareDialog(TKestrune &w, const QString &path)
{
    // The dialog object is shared and outlives each showing, so the captions, position, path and
    // emptied fields are set anew before every exec().
    TDialog_Datei_vergleichen &d = *Dialog_Datei_vergleichen;
    d.setWindowTitle(w.Text[34]);
    SetCaption(d.GroupBox1, QLatin1Char(' ') + w.Text[35] + QStringLiteral(" 1 "));
    SetCaption(d.GroupBox2, QLatin1Char(' ') + w.Text[36] + QStringLiteral(" 2 "));
    SetCaption(d.Button_zurueck, w.Text[33]);
    // A third of the spare width goes to the left: with a window of 1200 and a dialog of 600, it
    // starts 200 from the window's left edge. Vertically it is centred.
    d.FormLeft = w.x() + (w.width() - d.width()) / 3;
    d.FormTop = w.y() + (w.height() - d.height()) / 2;
    d.File1 = path;
    d.Edit_Datei->clear();
    d.Memo1->RemoveAll();
    d.Memo2->RemoveAll();
    d.exec();
}

void PackIntoZip(TKestrune &w, const QString &path)
{
    const actions::PackJob job = actions::MakePackJob(path, actions::DirectoryAccessible(path), w.ProgramDir);
    if (!actions::EnsureZipFolder(job.zipDir)) {
        MessageBoxError(FormatMessage(w.Text[25], {NameInMessage(job.zipDir)}));
        return;
    }
    platform::ProcessMessages();
    const platform::ObjectHandle zipFolder = platform::WinQueryObject(job.zipDir);

    if (platform::PathExists(job.archive)) {
        openZipFolder(zipFolder);
        const QStringList names {NameInMessage(job.name), NameInMessage(job.base)};
        // Yes keeps the old archive and the entry is added to it; any other answer discards it,
        // except where the archive is itself the entry being packed.
        if (AskYesNo(FormatMessage(w.Text[32], names)) != platform::MsgResult::Yes)
            actions::DiscardOldArchive(job);
    }

    const QString waiting = w.Text[6] + QStringLiteral("...");
    w.setCursor(Qt::WaitCursor);
    w.Label_gefunden->setText(waiting);
    // Returns only when zip has ended, so the wait cursor and the label text are set beforehand.
    actions::PackEntry(job);
    w.Label_gefunden->setText(waiting);
    w.unsetCursor();

    openZipFolder(zipFolder);
    // PackEntry returns no result, so the archive's presence on disk decides whether the message
    // appears.
    if (!platform::PathExists(job.archive))
        InfoBox(notCreatedText(w, job));
}

void TKestrune::Datei_vergleichenOnClick()
{
    if (!Idle || !CheckSelection())
        return;
    const QString path = SelectedPath();
    // Redraws the list at once, before the modal dialog opens over it.
    NEWMULTICOLUMNLIST->repaint();
    ShowCompareDialog(*this, path);
}

void TKestrune::Menu_packen_OnClick()
{
    if (!Idle || !CheckSelection())
        return;
    PackIntoZip(*this, SelectedPath());
}
