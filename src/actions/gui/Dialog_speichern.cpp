#include "actions/gui/Dialog_speichern.h"

#include "actions/DirectoryTools.h"
#include "app/FormBuilder.h"
#include "platform/NamedFiles.h"
#include "search/gui/DriveWidgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int kClientWidth = 382;
constexpr int kClientHeight = 508;
constexpr int kBoxNachHeight = 395;
constexpr int kBoxVonHeight = 62;
constexpr int kButtonHeight = 30;
constexpr int kLineHeight = 22;

void setColours(QWidget *w, const QColor &background, const QColor &text)
{
    QPalette pal = w->palette();
    if (background.isValid()) {
        pal.setColor(QPalette::Base, background);
        pal.setColor(QPalette::Window, background);
    }
    if (text.isValid())
        pal.setColor(QPalette::Text, text);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void setBold(QWidget *w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// A folder without its trailing "/", the root "/" kept.
QString withoutTrailingDelimiter(QString dir)
{
    if (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

} // namespace

TDialog_speichern::TDialog_speichern(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_speichern"));
    BuildForm();
}

void TDialog_speichern::BuildForm()
{
    setWindowTitle(QStringLiteral("Kopieren"));
    setFixedSize(kClientWidth, kClientHeight);
    const int h = kClientHeight;
    Button_ok1 = Make<QPushButton>(this, "Button_ok1", h, 4, 6, 100, kButtonHeight);
    SetCaption(Button_ok1, QStringLiteral("ok"));
    Button_ok1->setDefault(true);
    connect(Button_ok1, &QPushButton::clicked, this, &TDialog_speichern::Button_ok1OnClick);
    Button_abbrechen = Make<QPushButton>(this, "Button_abbrechen", h, 119, 6, 100, kButtonHeight);
    SetCaption(Button_abbrechen, QStringLiteral("abbrechen"));
    connect(Button_abbrechen, &QPushButton::clicked, this, &QDialog::reject);

    Box_nach = Make<QGroupBox>(this, "Box_nach", h, 4, 46, 370, kBoxNachHeight);
    SetCaption(Box_nach, QStringLiteral(" nach "));
    Edit_Ziel = Make<QLineEdit>(Box_nach, "Edit_Ziel", kBoxNachHeight, 10, 14, 350, kLineHeight);
    Edit_Ziel->setReadOnly(true);
    setBold(Edit_Ziel);
    setColours(Edit_Ziel, QColor(173, 216, 230), QColor(0, 0, 139));
    DirectoryListBox
        = Make<TDirectoryListBox>(Box_nach, "DirectoryListBox", kBoxNachHeight, 10, 41, 350, 297);
    connect(DirectoryListBox, &TDirectoryListBox::directoryChanged, this,
        &TDialog_speichern::DirectoryListBoxOnChange);
    DriveComboBox
        = Make<TDriveComboBox>(Box_nach, "DriveComboBox", kBoxNachHeight, 10, 343, 350, kLineHeight);
    DriveComboBox->setMaxVisibleItems(18);
    connect(DriveComboBox, &QComboBox::activated, this, &TDialog_speichern::DriveComboBoxOnChange);

    Box_von = Make<QGroupBox>(this, "Box_von", h, 5, 439, 370, kBoxVonHeight);
    SetCaption(Box_von, QStringLiteral(" von "));
    Edit_Name = Make<QLineEdit>(Box_von, "Edit_Name", kBoxVonHeight, 10, 10, 350, kLineHeight);
    Edit_Name->setReadOnly(true);

    Label_Info = Make<QLabel>(this, "Label_Info", h, 225, 13, 148, 20);
    Label_Info->setText(QStringLiteral("alle Dateien kopieren "));
    Label_Info->setAlignment(Qt::AlignCenter);
    setBold(Label_Info);
    SetDesignedColours(Label_Info, QColor(), QColor(255, 255, 224));
    Label_Info->setVisible(false);

    setTabOrder(Button_ok1, Button_abbrechen);
    setTabOrder(Button_abbrechen, DriveComboBox);
    setTabOrder(DriveComboBox, DirectoryListBox);
}

void TDialog_speichern::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Dialog_speichernOnActivate();
}

QString TDialog_speichern::TargetFor(const QString &dir) const
{
    return AllFiles ? dir : actions::JoinPath(dir, actions::PathNamePart(SourcePath));
}

void TDialog_speichern::Dialog_speichernOnActivate()
{
    // 1. Open the list at the proposed folder, else at the source's folder.
    const QString start = LastDir.isEmpty() ? actions::PathDirPart(SourcePath) : LastDir;
    DirectoryListBox->setDirectory(withoutTrailingDelimiter(start));
    // The folder shown is the answer until the user picks another, also when
    // the list stayed where it was (no proposal, or a folder that is gone).
    const QString dir = DirectoryListBox->directory();
    LastDir = dir;
    // 2. The drive box shows the drive of that folder.
    ShowListDrive();
    // 3.-5. The fields of the mode.
    Edit_Name->setText(platform::LineName(SourcePath));
    Edit_Ziel->setText(platform::LineName(TargetFor(dir)));
    if (AllFiles) {
        Box_von->setVisible(false);
        // Its upper edge at 60 from the form's lower edge.
        const int height = Label_Info->height();
        Label_Info->setGeometry(platform::PmRect(kClientHeight, 5, 60 - height, Box_von->width(), height));
        Label_Info->setVisible(true);
        repaint();
    }
}

void TDialog_speichern::DirectoryListBoxOnChange()
{
    LastDir = DirectoryListBox->directory();
    Edit_Ziel->setText(platform::LineName(TargetFor(LastDir)));
    // A folder on another mount changes the drive as well.
    ShowListDrive();
}

void TDialog_speichern::ShowListDrive()
{
    const QSignalBlocker blocker(DriveComboBox);
    DriveComboBox->SelectDrive(DirectoryListBox->DriveLetter());
}

// A drive opens at the folder last chosen on it, as on the search page; one
// that cannot be entered leaves the list where it was.
void TDialog_speichern::DriveComboBoxOnChange()
{
    const QChar drive = DriveComboBox->Drive();
    if (!drive.isNull())
        DirectoryListBox->SelectDrive(drive);
    if (DirectoryListBox->DriveLetter() != drive)
        ShowListDrive();
}

void TDialog_speichern::Button_ok1OnClick()
{
    // The field shows the target as a person reads it; the path keeps its bytes.
    TargetPath = TargetFor(LastDir);
    accept();
}
