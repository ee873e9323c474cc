#include "actions/gui/CompareAndPack.h"

#include "actions/Pack.h"
#include "actions/TextCompare.h"
#include "actions/gui/Dialog_Datei_vergleichen.h"
#include "app/Boxes.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "platform/System.h"
#include "search/gui/QZMultiColumnList.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {

// The message with its "%s" filled when it holds exactly as many as there are
// values; otherwise unchanged.
QString formatChecked(const QString &message, const QStringList &values)
{
    return message.count(QLatin1String("%s")) == values.size() ? actions::FormatPercentS(message, values)
                                                               : message;
}

// A folder that can be entered; a symbolic link never counts as one.
bool directoryAccessible(const QString &path)
{
    return !QFileInfo(path).isSymLink() && platform::DirExists(path);
}

// The zip folder's view, opened as a folder view is: two requests in a row.
void openZipFolder(const QString &zipDir)
{
    for (int i = 0; i < 2; ++i)
        QDesktopServices::openUrl(QUrl::fromLocalFile(zipDir));
}

QString notCreatedText(const TKestrune &w, const actions::PackJob &job)
{
    const QString err30 = w.Err[30];
    const QString err31 = w.Err[31];
    if (err30.count(QLatin1String("%s")) == 2 && err31.count(QLatin1String("%s")) == 1)
        return actions::FormatPercentS(err30, {job.base, job.programDir}) + QLatin1Char('\n')
            + actions::FormatPercentS(err31, {job.name});
    return err30 + QLatin1Char('\n') + err31;
}

} // namespace

void ShowCompareDialog(TKestrune &w, const QString &path)
{
    TDialog_Datei_vergleichen &d = *Dialog_Datei_vergleichen;
    d.setWindowTitle(w.Text[34]);
    d.GroupBox1->setTitle(QLatin1Char(' ') + w.Text[35] + QStringLiteral(" 1 "));
    d.GroupBox2->setTitle(QLatin1Char(' ') + w.Text[36] + QStringLiteral(" 2 "));
    d.Button_zurueck->setText(w.Text[33]);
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
    const actions::PackJob job = actions::MakePackJob(path, directoryAccessible(path), w.ProgramDir);
    if (!actions::EnsureZipFolder(job.zipDir)) {
        MessageBoxError(formatChecked(w.Text[25], {job.zipDir}));
        return;
    }
    platform::ProcessMessages();
    const bool desktopKnowsZipFolder = QFileInfo::exists(job.zipDir);

    if (QFileInfo::exists(job.archive)) {
        if (desktopKnowsZipFolder)
            openZipFolder(job.zipDir);
        if (AskYesNo(formatChecked(w.Text[32], {job.name, job.base})) != platform::MsgResult::Yes)
            QFile::remove(job.archive);
    }

    const QString waiting = w.Text[6] + QStringLiteral("...");
    w.setCursor(Qt::WaitCursor);
    w.Label_gefunden->setText(waiting);
    actions::PackEntry(job);
    w.Label_gefunden->setText(waiting);
    w.unsetCursor();

    if (desktopKnowsZipFolder)
        openZipFolder(job.zipDir);
    if (!QFileInfo::exists(job.archive))
        InfoBox(notCreatedText(w, job));
}

void TKestrune::Datei_vergleichenOnClick()
{
    if (!Idle || !CheckSelection())
        return;
    const QString path = SelectedPath();
    NEWMULTICOLUMNLIST->repaint();
    ShowCompareDialog(*this, path);
}

void TKestrune::Menu_packen_OnClick()
{
    if (!Idle || !CheckSelection())
        return;
    PackIntoZip(*this, SelectedPath());
}
