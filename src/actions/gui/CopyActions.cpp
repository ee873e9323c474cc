#include "actions/gui/CopyActions.h"

#include "actions/DirectoryTools.h"
#include "actions/OpenRules.h"
#include "actions/gui/CopyEngine.h"
#include "actions/gui/Dialog_speichern.h"
#include "actions/gui/Dialog_umbenennen.h"
#include "actions/gui/InputQuery2.h"
#include "app/Boxes.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "fileinfo/gui/Dialog_Info.h"
#include "platform/Attributes.h"
#include "platform/Copy.h"
#include "platform/FileOps.h"
#include "platform/FolderScan.h"
#include "platform/FolderWalk.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "platform/gui/Desktop.h"
#include "search/SearchTexts.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using actions::JoinPath;

namespace {

// How much the result label grows while a copy runs without the extended search.
constexpr int kLabelGrowth = 70;

// The label grows upwards, its lower edge stays.
void growLabel(QLabel *label, int by)
{
    QRect r = label->geometry();
    r.setTop(r.top() - by);
    label->setGeometry(r);
}

bool entryExists(const QString &path)
{
    return platform::FileGetAttr(path) >= 0;
}

void copyFolder(TKestrune &w, const QString &source, const QString &target)
{
    Dialog_Info->Memo->clear();
    w.Label_Msg->setText(w.Text[16] + QStringLiteral("..."));
    int count = 0;
    w.LockControls();
    {
        // The stop button is answered during an outside program's copy too.
        const platform::WaitStop stop(w.Button_abbrechen, [&w] { return w.Abort; });
        if (!actions::IsSameOrBelow(source, target))
            copyactions::CopyTree(w, source, target, count);
    }
    w.UnlockControls();
    w.Label_Msg->setText(w.Abort ? w.Err[9] : QString());
    w.Label_gefunden->setText(QString::number(count) + QLatin1Char(' ') + w.Text[15]);
    if (Dialog_Info->Memo->document()->isEmpty())
        return;
    Dialog_Info->FileName.clear();
    Dialog_Info->EAListed = false;
    Dialog_Info->exec();
}

// While one file is copied the window is not idle, so no other action
// changes files and no second copy starts before this one has returned.
void copyFile(TKestrune &w, const QString &source, const QString &target)
{
    const bool wasIdle = w.Idle;
    w.Idle = false;
    try {
        if (CopyOneFile(source, target))
            w.Label_gefunden->setText(w.Text[14]);
    } catch (...) {
        // A failure of one file copy ends only that copy.
    }
    w.Idle = wasIdle;
    platform::ProcessMessages();
}

void prepareCopyDialog(TKestrune &w, const QString &source)
{
    TDialog_speichern &d = *Dialog_speichern;
    d.setWindowTitle(w.Titel[2]);
    SetCaption(d.Box_von, QLatin1Char(' ') + w.Text[60] + QLatin1Char(' '));
    SetCaption(d.Box_nach, QLatin1Char(' ') + w.Text[62] + QLatin1Char(' '));
    SetCaption(d.Button_abbrechen, w.Text[59]);
    d.Label_Info->setText(w.Text[31]);
    d.SourcePath = source;
    d.LastDir = w.DefaultTargetDir;
    d.AllFiles = false;
}

// One file of a folder copy, with the progress text before it. Kept out of
// the recursion, whose levels stay small so that a deep tree fits the stack.
[[gnu::noinline]] void copyTreeFile(TKestrune &w, int sourceFolder, int targetFolder, const QByteArray &name,
    const QString &from, const QString &to, int count)
{
    w.Label_gefunden->setText(actions::TreeCopyProgress(count, from, to));
    w.Label_gefunden->repaint();
    CopyOneFileAt(CopyEnds {{sourceFolder, name}, {targetFolder, name}, from, to});
}

// Copies the walk's current folder, whose path is source, into the held
// target folder, whose path is target. copyRoot is the folder the copy
// began to fill: met again inside the source (the target lies in the source
// under another name, a bind mount) it is passed over, so the copy never
// copies itself.
void copyTreeIn(TKestrune &w, platform::FolderChain &chain, actions::CopyTargetFolders &targets,
    const QString &source, const QString &target, const platform::EntryId &copyRoot, int &count)
{
    platform::CopyFolderAttributesAt(chain.fd(), targets.fd());
    platform::FolderScan scan;
    if (scan.read(chain.fd()) != 0)
        return;
    // Every entry; links come as files and are copied as links, never followed.
    for (std::size_t i = 0; i < scan.count(); ++i) {
        const std::string_view native = scan.name(i);
        const QByteArray bytes(native.data(), qsizetype(native.size()));
        const QString name = platform::NameText(bytes);
        const QString from = JoinPath(source, name);
        const QString to = JoinPath(target, name);
        if (scan.entry(i).attr & platform::faDirectory) {
            if (chain.enter(native)) {
                const bool ownCopy = copyRoot == platform::EntryId {chain.device(), chain.inode()};
                const unsigned rc = ownCopy ? platform::NO_ERROR : targets.enter(bytes);
                if (rc != platform::NO_ERROR)
                    ShowFolderFailure(rc, from, to);
                platform::ProcessMessages();
                bool held = true;
                if (!ownCopy && rc == platform::NO_ERROR) {
                    if (!w.Abort)
                        copyTreeIn(w, chain, targets, from, to, copyRoot, count);
                    held = targets.leave();
                }
                // A folder moved away meanwhile cannot be walked on.
                if (!chain.leave() || !held)
                    break;
            }
        } else if (chain.mayExamine(native)) {
            // A file that is a mount point of a file system that does not
            // answer is left out, as such a folder is.
            copyTreeFile(w, chain.fd(), targets.fd(), bytes, from, to, count);
            ++count;
        }
        platform::ProcessMessages();
        if (w.Abort)
            break;
    }
}

} // namespace

namespace copyactions {

void CopyEntry(TKestrune &w, const QString &source, const QString &target)
{
    w.CopyRunning = true;
    const bool small = !w.CB_erw_Suche->isChecked();
    if (small)
        growLabel(w.Label_gefunden, kLabelGrowth);
    w.Timer->start();
    platform::ProcessMessages();
    // A symbolic link is no folder here, so it is copied as a link.
    if (actions::DirectoryAccessible(source))
        copyFolder(w, source, target);
    else
        copyFile(w, source, target);
    w.Timer->stop();
    if (small) {
        growLabel(w.Label_gefunden, -kLabelGrowth);
        platform::ProcessMessages();
    }
    w.CopyRunning = false;
    platform::ProcessMessages();
}

void CopyTree(TKestrune &w, const QString &source, const QString &target, int &count)
{
    platform::ProcessMessages();
    if (w.Abort || !IsDirectoryPath(source))
        return;
    // Each folder is opened relative to its parent: never through a link,
    // never into a pseudo file system or a bind mount of a folder above. The
    // target's folders are made and held the same way, so every level of a
    // tree of any depth is copied.
    platform::FolderChain chain(platform::WalkScope::CrossMounts);
    // While a mount is asked whether it answers, the stop button is answered too.
    const auto turn = [&w] {
        platform::ProcessMessages();
        return !w.Abort;
    };
    chain.setWaitTurn(turn);
    if (!chain.openRoot(platform::NativeName(source).toStdString()))
        return;
    actions::CopyTargetFolders targets;
    targets.setWaitTurn(turn);
    if (const unsigned rc = targets.openRoot(target)) {
        ShowFolderFailure(rc, source, target);
        return;
    }
    copyTreeIn(w, chain, targets, source, target, targets.id(), count);
}

bool RenameRow(TKestrune &w, int index, const QString &newPath)
{
    const QString row = w.NEWMULTICOLUMNLIST->item(index);
    const QString path = w.NEWMULTICOLUMNLIST->itemPath(index);
    if (platform::DosMove(path, newPath) != platform::NO_ERROR) {
        MessageBoxError(w.Err[8]);
        return false;
    }
    w.NEWMULTICOLUMNLIST->setItem(index, search::RowWithPath(row, newPath), newPath);
    return true;
}

void CreateFolderIn(TKestrune &w, const QString &dir, const QString &typedName)
{
    const QString name = actions::TrimBlanks(typedName);
    if (name.isEmpty())
        return;
    const QString path = JoinPath(dir, name);
    if (IsDirectoryPath(path)) {
        // A plain note under the program's name; no beep.
        platform::MessageBoxTitled(w.Err[2] + QStringLiteral(": ") + NameInMessage(path),
            QCoreApplication::applicationName(), platform::MsgKind::Information, platform::MsgOk);
        return;
    }
    if (!CreateDirectoryPath(path)) {
        MessageBoxError(w.Err[3] + QStringLiteral(": ") + NameInMessage(path));
        return;
    }
    // The list reads its entries again and shows the new folder.
    w.DirectoryListBox->Rebuild();
}

QString SelectedFolder(const TDirectoryListBox *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    if (selected.isEmpty())
        return {};
    // Each entry shows a folder's name and holds its full path.
    return list->pathAt(list->row(selected.first()));
}

} // namespace copyactions

void TKestrune::Ordner_oeffnen_OnClick()
{
    const QString dir = copyactions::SelectedFolder(DirectoryListBox);
    if (dir.isEmpty()) {
        MessageBoxError(Err[1]);
        return;
    }
    // Two requests in a row, as the desktop wants them. Nothing of the desktop
    // is ever reported, not even a failure that throws.
    try {
        if (const platform::ObjectHandle handle = platform::WinQueryObject(dir)) {
            platform::WinOpenObject(handle, platform::OpenDefault, true);
            platform::WinOpenObject(handle, platform::OpenDefault, true);
        }
    } catch (...) {
    }
}

void TKestrune::neuer_Ordner_OnClick()
{
    const QString dir = copyactions::SelectedFolder(DirectoryListBox);
    if (dir.isEmpty()) {
        MessageBoxError(Err[1]);
        return;
    }
    const QString prompt = Text[13] + QLatin1Char(' ') + platform::LineName(dir) + QStringLiteral(" :");
    copyactions::CreateFolderIn(*this, dir, InputBox2(Titel[1], prompt, QString()));
}

void TKestrune::Menu_kopieren_OnClick()
{
    if (!Idle || CopyRunning || !CheckSelection())
        return;
    CopyAbort = false;
    const QString source = SelectedPath();
    prepareCopyDialog(*this, source);
    if (Dialog_speichern->exec() != QDialog::Accepted)
        return;
    DefaultTargetDir = Dialog_speichern->LastDir;
    const QString target = Dialog_speichern->TargetPath;
    if (entryExists(target) && AskYesNo(Text[17]) != platform::MsgResult::Yes) {
        platform::ProcessMessages();
        return;
    }
    copyactions::CopyEntry(*this, source, target);
}

void TKestrune::Menu_umbenennen_OnClick()
{
    if (!Idle || !CheckSelection())
        return;
    const int index = NEWMULTICOLUMNLIST->itemIndex();
    const QString path = NEWMULTICOLUMNLIST->itemPath(index);
    TDialog_umbenennen &d = *Dialog_umbenennen;
    d.setWindowTitle(Titel[3]);
    d.Label_alt->setText(Text[18]);
    d.Label_neu->setText(Text[19]);
    SetCaption(d.Button_abbrechen, Text[59]);
    d.OldPath = path;
    d.NewPath = path;
    if (d.exec() != QDialog::Accepted)
        return;
    copyactions::RenameRow(*this, index, d.NewPath);
}
