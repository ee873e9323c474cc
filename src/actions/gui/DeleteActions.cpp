#include "actions/gui/DeleteActions.h"

#include "actions/AllFiles.h"
#include "actions/DeleteTree.h"
#include "actions/DirectoryTools.h"
#include "actions/OpenRules.h"
#include "actions/Wipe.h"
#include "actions/gui/CopyEngine.h"
#include "actions/gui/Dialog_Loeschen.h"
#include "actions/gui/Dialog_speichern.h"
#include "app/Boxes.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "lang/Language.h"
#include "platform/Attributes.h"
#include "platform/FileOps.h"
#include "platform/IniFile.h"
#include "platform/Names.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "search/SearchTexts.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

using actions::kNewLine;

namespace {

const QString kPlaceholder = QStringLiteral("%s");

bool AskYes(const QString &text)
{
    return AskYesNoCancel(text) == platform::MsgResult::Yes;
}

// The window's labels and stop flag as a folder deletion sees them.
class WindowDeleteSink : public actions::DeleteSink {
public:
    explicit WindowDeleteSink(TKestrune &w)
        : m_w(w)
    {
    }
    void showProgress(const QString &text) override
    {
        m_w.Label_gefunden->setText(platform::VisibleName(text));
    }
    void processMessages() override { platform::ProcessMessages(); }
    bool aborted() override { return m_w.Abort; }

private:
    TKestrune &m_w;
};

QString Framed(const QString &path)
{
    return kNewLine + kNewLine + NameInMessage(path) + kNewLine + kNewLine;
}

// Both questions must be answered Yes before a folder goes.
bool ConfirmFolder(TKestrune &w, const QString &path)
{
    QString first;
    if (!FillPlaceholders(w.Text[20] + kNewLine, {Framed(path)}, first))
        first = w.Text[20];
    if (!AskYes(first))
        return false;
    QString second;
    const QString shown = kNewLine + NameInMessage(path) + kNewLine;
    if (!FillPlaceholders(w.Text[21] + kNewLine, {shown, kNewLine + kNewLine}, second))
        second = w.Text[21];
    return AskYes(second);
}

bool ConfirmFile(TKestrune &w, const QString &path)
{
    QString question;
    if (!FillPlaceholders(w.Text[22] + kNewLine, {Framed(path)}, question))
        question = w.Text[22] + kNewLine;
    return AskYes(question);
}

// The row goes; the one that followed it takes its place and its selection.
void RemoveRow(TKestrune &w, int index)
{
    tQZMultiColumnList *list = w.NEWMULTICOLUMNLIST;
    list->deleteItem(index);
    list->setItemIndex(index < list->count() ? index : -1);
    w.Label_Anz->setText(QString::number(list->count()));
}

actions::DeleteCountTexts CountTexts(const TKestrune &w)
{
    return {w.Text[77], w.Text[76], w.Text[75], w.Text[74]};
}

// False when a stop request ended the deletion.
bool DeleteFolder(TKestrune &w, int index, const QString &path, bool wholeList)
{
    if (w.ConfirmDelete && !ConfirmFolder(w, path))
        return true;
    w.Label_Msg->setText(w.Text[7] + QStringLiteral("..."));
    if (!wholeList)
        w.LockControls();
    w.Timer->start();
    WindowDeleteSink sink(w);
    actions::TreeDelete tree(sink, wholeList);
    tree.run(path);
    w.Timer->stop();
    if (!wholeList)
        w.UnlockControls();
    // A deleted folder disappears from the directory list.
    w.DirectoryListBox->Rebuild();
    if (!platform::IsRealDirectory(path))
        RemoveRow(w, index);
    w.Label_gefunden->setText(actions::DeleteResultText(tree.files(), tree.folders(), CountTexts(w)));
    if (w.Abort) {
        w.Label_Msg->setText(w.Text[73]);
        w.DeleteDone = false;
        return false;
    }
    w.Label_Msg->clear();
    if (platform::IsRealDirectory(path)) {
        w.DeleteDone = false;
        MessageBoxError(w.Err[14] + QLatin1Char(' ') + NameInMessage(path));
    }
    return true;
}

// A mount point is never erased nor its attributes changed (they are the
// mounted file system's, which need not even answer): it fails as a file
// that cannot be erased.
void DeleteFile(TKestrune &w, int index, const QString &path, bool wholeList, bool mountPoint)
{
    if (w.ConfirmDelete && !ConfirmFile(w, path))
        return;
    // Read-only files go too in the whole-list delete; a link keeps what it
    // points to untouched. Otherwise the attributes stay as they are, so a
    // read-only file is refused.
    if (wholeList && !mountPoint)
        platform::FileSetAttr(path, platform::faArchive);
    if (mountPoint || !platform::FileErase(path)) {
        w.DeleteDone = false;
        MessageBoxError(w.Err[15] + QLatin1Char(' ') + NameInMessage(path));
        return;
    }
    RemoveRow(w, index);
}

} // namespace

bool FillPlaceholders(const QString &message, const QStringList &values, QString &out)
{
    if (!PlaceholdersFit(message, int(values.size())))
        return false;
    out = FormatMessage(message, values);
    return true;
}

void DeleteSelectedEntry(TKestrune &w, QObject *sender)
{
    const int index = w.NEWMULTICOLUMNLIST->itemIndex();
    if (index < 0)
        return;
    const QString path = w.NEWMULTICOLUMNLIST->itemPath(index);
    w.DeleteDone = true;
    const bool wholeList = sender == w.Menu_alleLoeschen;
    // Decided before the entry is looked at: that would wait for a mounted
    // file system that does not answer.
    const bool mountPoint = actions::RowIsMountPoint(path);
    // A link to a folder is deleted as the link it is.
    if (!mountPoint && platform::IsRealDirectory(path)) {
        if (!DeleteFolder(w, index, path, wholeList))
            return;
    } else {
        DeleteFile(w, index, path, wholeList, mountPoint);
    }
    if (w.NEWMULTICOLUMNLIST->itemIndex() < 0 && index < w.NEWMULTICOLUMNLIST->count())
        w.NEWMULTICOLUMNLIST->setItemIndex(index);
}

void TKestrune::Menu_loeschen_OnClick(QObject *sender)
{
    if (!Idle)
        return;
    Label_gefunden->clear();
    if (!CheckSelection())
        return;
    DeleteSelectedEntry(*this, sender);
}

namespace {

// The result list as the whole-list copy sees it.
class WindowRows : public actions::RowList {
public:
    explicit WindowRows(TKestrune &w)
        : m_w(w)
    {
    }
    int count() const override { return m_w.NEWMULTICOLUMNLIST->count(); }
    QString pathAt(int row) const override { return m_w.NEWMULTICOLUMNLIST->itemPath(row); }
    void removeAt(int row) override { m_w.NEWMULTICOLUMNLIST->deleteItem(row); }
    void select(int row) override { m_w.NEWMULTICOLUMNLIST->setItemIndex(row); }
    void showCount(int rows) override
    {
        m_w.Label_Anz->setText(QString::number(rows));
        m_w.Label_Anz->repaint();
    }

private:
    TKestrune &m_w;
};

// The window's labels, stop flag and copy engine as the transfer sees them.
class WindowTransferSink : public actions::TransferSink {
public:
    explicit WindowTransferSink(TKestrune &w)
        : m_w(w)
    {
    }
    void showProgress(const QString &text) override
    {
        m_w.Label_gefunden->setText(platform::VisibleName(text));
        m_w.Label_gefunden->repaint();
    }
    void showStatus(const QString &text) override
    {
        m_w.Label_Msg->setText(platform::VisibleName(text));
        m_w.Label_Msg->repaint();
    }
    void processMessages() override { platform::ProcessMessages(); }
    bool aborted() override { return m_w.Abort; }
    bool copyFile(const QString &source, const QString &target) override
    {
        return CopyOneFile(source, target);
    }
    bool copyFileAt(const CopyEnds &ends) override { return CopyOneFileAt(ends); }
    void folderFailed(unsigned rc, const QString &source, const QString &target) override
    {
        ShowFolderFailure(rc, source, target);
    }
    void createDirectoryPath(const QString &path) override { CreateDirectoryPath(path); }
    void setCopyAbort() override { CopyAbort = true; }
    bool copyAbort() override { return CopyAbort; }

private:
    TKestrune &m_w;
};

// The first "%s" takes the value; any further one stays empty, so the
// question is shown whatever a translation holds.
QString FillFirst(const QString &message, const QString &value)
{
    const int at = message.indexOf(kPlaceholder);
    if (at < 0)
        return message;
    QString rest = message.mid(at + kPlaceholder.size());
    rest.remove(kPlaceholder);
    return message.left(at) + value + rest;
}

// From the target dialog to the end texts; returns early where the user says no.
void CopyAllRows(TKestrune &w, actions::RowList &rows, int confirmIndex)
{
    TDialog_speichern *d = Dialog_speichern;
    if (d->exec() != QDialog::Accepted)
        return;
    const QString target = d->LastDir;
    const QString question = QLatin1Char(' ')
        + FillFirst(
            w.Text[confirmIndex] + kNewLine, kNewLine + QLatin1Char(' ') + NameInMessage(target) + kNewLine);
    if (!AskYes(question))
        return;
    w.DefaultTargetDir = target;
    w.ProgramIniFile()->writeString(QStringLiteral("Def"), QStringLiteral("Vorgabe_ZielDirectory"), target);

    bool overwriteAll = false;
    if (actions::FirstExistingTarget(rows, target) >= 0) {
        const platform::MsgResult answer = AskYesNoCancel(w.Text[17]);
        if (answer != platform::MsgResult::Yes && answer != platform::MsgResult::No)
            return;
        overwriteAll = answer == platform::MsgResult::Yes;
    }

    w.Label_Msg->setText(w.Text[16] + QStringLiteral("..."));
    w.LockControls();
    w.Gauge->setValue(0);
    w.Timer->start();
    const std::uint32_t t0 = platform::MsCount();
    WindowTransferSink sink(w);
    actions::ListTransfer transfer(rows, sink, w.MoveMode);
    {
        // The stop button is answered during an outside program's copy too.
        const platform::WaitStop stop(w.Button_abbrechen, [&w] { return w.Abort; });
        transfer.run(
            target, overwriteAll, w.Text[69] + QStringLiteral("   ") + w.Text[6] + QStringLiteral("..."));
    }
    w.Timer->stop();
    w.UnlockControls();
    const std::uint32_t t1 = platform::MsCount();

    const QString done = QString::number(transfer.count()) + QStringLiteral("  ") + w.Text[15];
    if (w.Abort) {
        w.Label_Msg->setText(w.Text[69]);
        w.Label_gefunden->setText(w.Label_gefunden->text() + kNewLine + done);
    } else {
        w.Label_Msg->clear();
        w.Label_gefunden->setText(done);
    }
    platform::ProcessMessages();
    w.Label_gefunden->setText(w.Label_gefunden->text() + search::ElapsedSuffix(t0, t1));
    w.Gauge->setValue(w.Gauge->maximum());
}

} // namespace

void TKestrune::Menu_alle_kopieren_OnClick()
{
    if (!Idle)
        return;
    CopyAbort = false;
    if (NEWMULTICOLUMNLIST->count() == 0)
        return;
    Label_gefunden->clear();
    TDialog_speichern *d = Dialog_speichern;
    d->AllFiles = true;
    if (!IsDirectoryPath(DefaultTargetDir))
        DefaultTargetDir.clear();
    d->LastDir = DefaultTargetDir;
    SetCaption(d->Box_nach, QLatin1Char(' ') + Text[62] + QLatin1Char(' '));
    SetCaption(d->Button_abbrechen, Text[59]);

    WindowRows rows(*this);
    platform::MsgResult nested = platform::MsgResult::Ok;
    if (!actions::FindNestedEntry(rows).isEmpty()) {
        nested = AskYesNoCancel(Err[16] + kNewLine + Text[72] + kNewLine + QLatin1Char(' '));
        if (nested == platform::MsgResult::Yes)
            actions::RemoveNestedEntries(rows);
    }
    const int confirmIndex = MoveMode ? 81 : 71;
    EnsurePlaceholder(Text, confirmIndex);
    d->Label_Info->setText(MoveMode ? Text[80] : Text[31]);
    d->setWindowTitle(MoveMode ? Titel[4] : Titel[2]);

    if (nested != platform::MsgResult::Cancel)
        CopyAllRows(*this, rows, confirmIndex);
    d->Box_von->setVisible(true);
    d->Label_Info->setVisible(false);
}

void TKestrune::Menu_alle_verschieben_OnClick()
{
    // An empty list starts no new search either.
    if (!Idle || NEWMULTICOLUMNLIST->count() == 0)
        return;
    const bool shown = isVisible();
    MoveMode = true;
    Menu_alle_kopieren_OnClick();
    MoveMode = false;
    // A window closed meanwhile (a close ends the wait for an outside copy)
    // is ending the program: no new search.
    if (shown && !isVisible())
        return;
    Button_suchen_OnClick();
}

void TKestrune::Menu_alle_loeschen_OnClick()
{
    if (!Idle)
        return;
    Abort = false;
    tQZMultiColumnList *list = NEWMULTICOLUMNLIST;
    if (list->count() == 0 || !AskYes(Text[9]) || !AskYes(Text[10]))
        return;
    Button_suchen->setEnabled(false);
    Button_abbrechen->setEnabled(true);
    // The run walks the list by its selection: clicks and the context menu
    // must not move it or start another action on the rows meanwhile.
    list->setEnabled(false);
    const std::uint32_t t0 = platform::MsCount();
    list->setItemIndex(0);
    while (list->itemIndex() >= 0 && list->count() > list->itemIndex()) {
        const int index = list->itemIndex();
        ConfirmDelete = false;
        // A delete that does not even start counts as an entry kept, so the run moves on.
        DeleteDone = false;
        Menu_loeschen_OnClick(Menu_alleLoeschen);
        ConfirmDelete = true;
        if (Abort)
            break;
        if (!DeleteDone) {
            if (index + 1 >= list->count())
                break;
            list->setItemIndex(index + 1);
        }
        if (list->count() == 0 || list->itemIndex() < 0)
            break;
    }
    const std::uint32_t t1 = platform::MsCount();
    list->setEnabled(true);
    Button_suchen->setEnabled(true);
    Button_abbrechen->setEnabled(false);
    Label_gefunden->setText(Text[70] + search::ElapsedSuffix(t0, t1));
}

void TKestrune::Menu_Vernichten_OnClick()
{
    if (!Idle || !CheckSelection())
        return;
    const QString path = NEWMULTICOLUMNLIST->itemPath(NEWMULTICOLUMNLIST->itemIndex());
    Dialog_Loeschen->setWindowTitle(CaptionText(Menu_vernichten->text()));
    SetCaption(Dialog_Loeschen->Button_abbrechen, Text[59]);
    if (!FillPlaceholders(Text[27], {Framed(path)}, Dialog_Loeschen->Question))
        Dialog_Loeschen->Question = Text[27];
    if (Dialog_Loeschen->exec() != QDialog::Accepted)
        return;
    QString error;
    if (!actions::WipeFile(path, &error))
        MessageBoxError(error);
}
