/*
 * Carries out the context menu and double-click actions on the selected list entry: opening it,
 * opening its folder or a terminal there, showing and changing its attributes, and copying its
 * name. Most handlers first call CheckSelection, which also switches the menu items, and then
 * fetch the path with SelectedPath. Opening prefers the program table and falls back on the
 * desktop. PopupOnPopup must run before an attribute is changed, because it stores the path in
 * PopupPath that the attribute handler works on.
 */
#include "actions/gui/OpenActions.h"

#include "actions/OpenRules.h"
#include "app/Boxes.h"
#include "app/Kestrune.h"
#include "platform/Attributes.h"
#include "platform/Names.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "platform/gui/Desktop.h"
#include "search/gui/QZMultiColumnList.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>

using actions::DirectoryAccessible;
using platform::MsgResult;
using platform::RunMode;

namespace {

// The items that make sense only with a selected entry. CheckSelection switches them as one group,
// so an item left out of this list keeps its state whatever is selected.
QList<QAction *> guardedItems(const TKestrune &w)
{
    return {w.Menu_oeffnen, w.Menu_oeff_mit_Editor, w.Menu_oeff_mit_erwEditor, w.Menu_Einstellungen,
        w.Menu_FileInfo, w.Menu_Folder_oeffnen, w.Menu_ecs_Fenster, w.Menu_zip, w.Menu_rename,
        w.Menu_kopieren, w.Menu_loeschen, w.Menu_vergleichen, w.Menu_Dateiname, w.Menu_Filename_kopieren,
        w.Menu_PfadFilename_kopieren, w.Menu_Attribut, w.Menu_faArchiv, w.Menu_faReadOnly, w.Menu_faSysFile,
        w.Menu_faHidden, w.Menu_alle_Dateien, w.Menu_allekopieren_nach, w.Menu_alleVerschieben_nach,
        w.Menu_alleLoeschen, w.Menu_ShowTreeSize};
}

// Unlike CheckSelection, this changes no menu item and shows no box, so its callers can drop out
// silently.
bool hasSelection(const TKestrune &w)
{
    return w.NEWMULTICOLUMNLIST->count() > 0 && w.NEWMULTICOLUMNLIST->itemIndex() >= 0;
}

// Programs get the path as one argument, so blanks never split it; the notice
// still tells the user that such names may trouble other programs.
void StartWithProgram(TKestrune &w, const QString &program, const QString &path, bool isFolder)
{
    w.Label_Msg->setText(actions::NeedsBlankNotice(path) ? w.Text[68] : QString());
    // A result of 0 counts as a failed start and falls through to the desktop, which gets the same
    // path. If that path is itself a program file, the user must say Yes first.
    if (platform::RunProgram(program, {actions::ProgramArgument(path)}, RunMode::Session) != 0)
        return;
    if (actions::IsProgramFile(path, isFolder) && AskYesNo(w.Text[67]) != MsgResult::Yes)
        return;
    OpenDesktopObject(path);
}

void OpenThroughDesktop(TKestrune &w, const QString &path, bool isFolder)
{
    // A program file would be run by opening it, so any answer but Yes ends here with nothing
    // opened.
    if (actions::IsProgramFile(path, isFolder)) {
        if (AskYesNo(w.Text[67]) == MsgResult::Yes)
            OpenDesktopObject(path);
        return;
    }
    OpenDesktopObject(path);
    if (isFolder)
        OpenDesktopObject(path);
}

void OpenInEditor(TKestrune &w, const char *editor)
{
    if (!w.CheckSelection())
        return;
    // Redraws the list at once instead of waiting for the event loop, so that it is up to date
    // before the program starts.
    w.NEWMULTICOLUMNLIST->repaint();
    platform::RunProgram(
        QLatin1String(editor), {actions::ProgramArgument(w.SelectedPath())}, RunMode::Session);
}

// The entry's own folder, or the folder that holds it.
QString SelectedFolder(const TKestrune &w)
{
    const QString path = w.SelectedPath();
    return actions::EntryFolder(path, DirectoryAccessible(path));
}

// Text can carry only what a person sees: an undecodable byte of a name goes
// as the visible replacement, as the list shows it.
void CopyToClipboard(const QString &name)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    const QString text = platform::VisibleName(name);
    // setText returns no result, so the clipboard is read back below to find out whether the text
    // arrived.
    clipboard->setText(text);
    // The note carries the program's name as its title.
    if (clipboard->text() != text)
        platform::MessageBoxTitled(QStringLiteral("Memory-Error"), platform::ProgramFileName(),
            platform::MsgKind::Information, platform::MsgOk);
}

// The attribute bits of the items of "Dateiattribute", by position.
constexpr unsigned kAttributeBits[] = {platform::faArchive, platform::faReadOnly, platform::faSysFile,
    platform::faHidden, platform::faDirectory};

} // namespace

bool OpenDesktopObject(const QString &path)
{
    const platform::ObjectHandle handle = platform::WinQueryObject(path);
    if (handle == 0)
        return false;
    // From here on the result is true: it says that an object was found, not that its view came
    // up.
    platform::WinOpenObject(handle, platform::OpenDefault, true);
    return true;
}

QList<actions::ProgramRow> ProgramTableRows(const TKestrune &w)
{
    auto text = [&w](int row, int column) {
        // QTableWidget returns null for a cell that never got an item; such a cell counts as empty
        // text.
        const QTableWidgetItem *item = w.Grid1->item(row, column);
        return item ? item->text() : QString();
    };
    QList<actions::ProgramRow> rows;
    for (int row = 1; row < w.Grid1->rowCount(); ++row)
        rows.append({text(row, 0), text(row, 1)});
    return rows;
}

void OpenSelected(TKestrune &w)
{
    if (!hasSelection(w))
        return;
    const QString path = w.SelectedPath();
    const bool isFolder = DirectoryAccessible(path);
    // A folder skips the program table, so one named "photos.jpg" is not handed to the program for
    // jpg files.
    const QString program = isFolder ? QString() : actions::ProgramForFile(ProgramTableRows(w), path);
    if (!program.isEmpty())
        StartWithProgram(w, program, path, isFolder);
    else
        OpenThroughDesktop(w, path, isFolder);
}

// Brings the menu items in step with the list and tells the caller whether to go on. All items are
// disabled first, so both early returns leave them off: an empty list does so silently, while a
// filled list without a selected row also shows Err[1].
bool TKestrune::CheckSelection()
{
    const QList<QAction *> items = guardedItems(*this);
    for (QAction *item : items)
        item->setEnabled(false);
    if (NEWMULTICOLUMNLIST->count() == 0)
        return false;
    if (NEWMULTICOLUMNLIST->itemIndex() < 0) {
        InfoBox(Err[1]);
        return false;
    }
    for (QAction *item : items)
        item->setEnabled(true);
    return true;
}

QString TKestrune::SelectedPath() const
{
    // The index is -1 without a selected row; the empty path returned then is no usable entry, so
    // callers check the selection first.
    const int index = NEWMULTICOLUMNLIST->itemIndex();
    return index < 0 ? QString() : NEWMULTICOLUMNLIST->itemPath(index);
}

void TKestrune::PopupOnPopup()
{
    if (!CheckSelection())
        return;
    // Remembered for Menu_Attribut_aendern_OnClick, which then changes the very entry whose ticks
    // were read here.
    PopupPath = SelectedPath();
    // An entry that vanished since the search shows no ticks at all.
    const int attr = platform::FileGetAttr(PopupPath);
    // A negative result must not be converted directly: -1 would become 0xFFFFFFFF and tick every
    // item.
    const unsigned bits = attr < 0 ? 0u : unsigned(attr);
    const QList<QAction *> items = Menu_Attribut->menu()->actions();
    // Menu items and bits are paired by position alone, so reordering the menu means reordering
    // kAttributeBits. The loop stops at the shorter of the two.
    for (int i = 0; i < items.size() && i < int(std::size(kAttributeBits)); ++i)
        items[i]->setChecked((bits & kAttributeBits[i]) != 0);
    // CheckSelection has just enabled this item with the others; it applies to folders only, so it
    // is narrowed down here.
    Menu_ShowTreeSize->setEnabled(DirectoryAccessible(PopupPath));
}

void TKestrune::Menu_oeffnen_OnClick()
{
    if (CheckSelection())
        OpenSelected(*this);
}

void TKestrune::Menu_oeffEditor_OnClick()
{
    OpenInEditor(*this, "E.EXE");
}

void TKestrune::Menu_oeffnErwEditor_OnClick()
{
    OpenInEditor(*this, "EPM.EXE");
}

void TKestrune::Menu_Einstellungen_OnClick()
{
    if (!CheckSelection())
        return;
    NEWMULTICOLUMNLIST->repaint();
    const platform::ObjectHandle handle = platform::WinQueryObject(SelectedPath());
    if (handle != 0)
        platform::WinOpenObject(handle, platform::OpenSettings, true);
}

void TKestrune::MultiColumnListOnDblClick()
{
    // OpenSelected checks the row itself, so a double click without one is ignored and brings up
    // no box.
    OpenSelected(*this);
}

void TKestrune::Menu_Ordner_OnClick()
{
    if (!CheckSelection())
        return;
    const platform::ObjectHandle handle = platform::WinQueryObject(SelectedFolder(*this));
    if (handle == 0)
        return;
    platform::WinOpenObject(handle, platform::OpenDefault, true);
    platform::WinOpenObject(handle, platform::OpenDefault, true);
}

void TKestrune::Menu_ECS_Fenster_OnClick()
{
    if (!CheckSelection())
        return;
    // The terminal opens in the current directory, which stays there.
    platform::ChangeDir(SelectedFolder(*this));
    platform::RunProgram(QStringLiteral("cmd.exe"), {}, RunMode::Session);
}

void TKestrune::Menu_ShowTreeSizeOnClick()
{
    if (!Idle || !hasSelection(*this))
        return;
    const QString path = SelectedPath();
    // Asked again here, since the folder may have vanished after the menu was opened.
    if (!DirectoryAccessible(path))
        return;
    const platform::ObjectHandle handle = platform::WinQueryObject(QStringLiteral("<XWP_TREESIZE>"));
    // The path is handed over as object data, so it has to be set before the object is opened. A
    // missing object or refused data ends the action without a message.
    if (handle == 0
        || !platform::WinSetObjectData(
            handle, QStringLiteral("PARAMETERS=") + actions::ProgramArgument(path)))
        return;
    platform::WinOpenObject(handle, platform::OpenDefault, true);
}

void TKestrune::Menu_Attribut_aendern_OnClick(QObject *sender)
{
    if (!CheckSelection())
        return;
    const int attr = platform::FileGetAttr(PopupPath);
    auto *item = qobject_cast<QAction *>(sender);
    if (attr < 0 || !item)
        return;
    // Negative results were turned away above; the low 16 bits are the attribute word that is
    // changed and written back.
    unsigned word = unsigned(attr) & 0xFFFFu;
    const int position = int(Menu_Attribut->menu()->actions().indexOf(item));
    // The item has already turned its tick over when the click arrives.
    const bool wasTicked = !item->isChecked();
    // Positions 0 to 3 can be changed. The directory bit at position 4 is shown by PopupOnPopup
    // but is never altered here.
    if (position >= 0 && position < 4) {
        if (wasTicked)
            word ^= kAttributeBits[position];
        else
            word |= kAttributeBits[position];
    }
    // A change the file system refuses shows nothing and changes nothing,
    // not even the tick.
    if (!platform::FileSetAttr(PopupPath, word))
        item->setChecked(wasTicked);
}

void TKestrune::Menu_Filename_kopierenOnClick()
{
    if (CheckSelection())
        CopyToClipboard(actions::EntryName(SelectedPath()));
}

void TKestrune::Menu_PfadFilename_kopierenOnClick()
{
    if (CheckSelection())
        CopyToClipboard(SelectedPath());
}
