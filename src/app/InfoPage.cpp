#include "app/InfoPage.h"

#include "app/Kestrune.h"
#include "platform/Names.h"
#include "platform/System.h"
#include "platform/WholeFile.h"
#include "platform/gui/Desktop.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Kept in the program file even though nothing reads it at run time, so that
// build-level readers find the version. The date is padded to 31 characters.
[[gnu::used]] const char kBldLevel[] = "@#Kestrune Project:2.2    #@##1## "
                                       "07 Sept 2015                   "
                                       "::::::@@Kestruner - file search for Linux, by the Kestrune Project";

// An info text beyond this is no text to show.
constexpr qint64 kInfoTextLimit = qint64(16) * 1024 * 1024;

const char kAuthors[] = "Kestrune Project\n"
                        "Dateisuche für Linux-Desktops\n"
                        "frei verwendbar";

} // namespace

const char *const kWebSite1 = "https://kestrune.example.org/";
const char *const kWebSite2 = "https://kestrune.example.org/download/";

const char *BldLevelSignature()
{
    return kBldLevel;
}

void TKestrune::CB_Extended_MenuOnClick()
{
    if (CB_Extended_Menu->isChecked())
        CreateDesktopEntry();
    else
        RemoveDesktopEntry();
}

void TKestrune::CreateDesktopEntry()
{
    const QString location = QStringLiteral("<XWP_CONFIG>");
    if (platform::WinQueryObject(location) == 0)
        return;
    // The setup "TITLE=Kestruner;EXENAME=<program>;OBJECTID=<QZ_Kestruner>;",
    // handed over as its values: the program's folder may hold ";" or "=".
    platform::ProgramSetup setup;
    setup.title = QStringLiteral("Kestruner");
    setup.exeName
        = (ProgramDir.isEmpty() ? platform::ProgramDir() : ProgramDir) + platform::ProgramFileName();
    setup.objectId = QStringLiteral("<QZ_Kestruner>");
    platform::WinCreateObject(QStringLiteral("WPProgram"), QStringLiteral("QZ_Kestruner"), setup, location,
        platform::CreateReplace);
}

void TKestrune::RemoveDesktopEntry()
{
    const platform::ObjectHandle handle = platform::WinQueryObject(QStringLiteral("<QZ_Kestruner>"));
    if (handle != 0)
        platform::WinDestroyObject(handle);
}

void TKestrune::SpeedButton1OnClick()
{
    platform::OpenWebAddress(QString::fromLatin1(kWebSite1));
}

void TKestrune::SpeedButton2OnClick()
{
    platform::OpenWebAddress(QString::fromLatin1(kWebSite2));
}

void TKestrune::InfoTexts()
{
    Label_01->setText(QString::fromUtf8(kAuthors));
    Label_02->setText(QStringLiteral("Qt %1, C++17").arg(QLatin1String(QT_VERSION_STR)));
    SpeedButton1->setText(QStringLiteral("kestrune.example.org"));
    SpeedButton2->setText(QStringLiteral("Download"));
}

void TKestrune::LoadInfoText()
{
    // Only a regular file is read, so a pipe of that name cannot hold the start.
    QByteArray bytes;
    const QByteArray path = platform::NativeName(ProgramDir + QStringLiteral("qz_vx.txt"));
    switch (platform::ReadWholeFile(path, kInfoTextLimit, &bytes)) {
    case platform::ReadResult::Missing:
        Memo_Info->hide();
        return;
    case platform::ReadResult::Read:
        bytes.replace("\r\n", "\n");
        Memo_Info->setPlainText(QString::fromUtf8(bytes));
        return;
    default:
        // The memo keeps what it had.
        return;
    }
}
