/*
 * Builds the report for the selected path and shows it modally in the shared Dialog_Info.
 */
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "fileinfo/FileInfo.h"
#include "fileinfo/gui/Dialog_Info.h"
#include "platform/System.h"
#include "search/gui/QZMultiColumnList.h"

#include <QPlainTextEdit>
#include <QPushButton>

void ShowFileInfoReport(TKestrune &window, const QString &path)
{
    Dialog_Info->Memo->clear();
    bool ok = false;
    const QStringList lines = FileInfoReport(
        path, [&window](int n) { return window.Text[n]; }, &ok);
    if (!ok)
        return;
    Dialog_Info->AddLines(lines);
    SetCaption(Dialog_Info->Button_zurueck, window.Text[33]);
    Dialog_Info->FileName = path;
    // The dialog is reused and sets this flag once it has listed, so without the reset a second
    // report would lack its extended attributes.
    Dialog_Info->EAListed = false;
    Dialog_Info->exec();
}

void TKestrune::Menu_FileInfo_OnClick()
{
    if (!CheckSelection())
        return;
    platform::ProcessMessages();
    NEWMULTICOLUMNLIST->repaint();
    ShowFileInfoReport(*this, SelectedPath());
}
