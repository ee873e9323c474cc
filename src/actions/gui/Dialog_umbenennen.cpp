/*
 * Asks for a new name and hands back a path; the renaming itself is left to the caller. The caller
 * sets OldPath and NewPath before showing the dialog, each show fills the fields from them, and ok
 * writes the result to NewPath. After a cancel NewPath is as it was.
 */
#include "actions/gui/Dialog_umbenennen.h"

#include "actions/DirectoryTools.h"
#include "app/FormBuilder.h"
#include "platform/NamedFiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 415;
constexpr int kClientHeight = 152;
constexpr int kButtonHeight = 30;
constexpr int kLineHeight = 22;

void setBold(QWidget *w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

} // namespace

TDialog_umbenennen::TDialog_umbenennen(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_umbenennen"));
    BuildForm();
}

void TDialog_umbenennen::BuildForm()
{
    setWindowTitle(QStringLiteral("Umbenennen"));
    setFixedSize(kClientWidth, kClientHeight);
    const int h = kClientHeight;
    Label_alt = Make<QLabel>(this, "Label_alt", h, 10, 99, 88, 21);
    Label_alt->setText(QStringLiteral("alter Name"));
    Label_neu = Make<QLabel>(this, "Label_neu", h, 10, 65, 87, 21);
    Label_neu->setText(QStringLiteral("neuer Name"));
    Edit_Name_alt = Make<QLineEdit>(this, "Edit_Name_alt", h, 101, 99, 308, kLineHeight);
    // Shown for comparison only; the text is never read back.
    Edit_Name_alt->setReadOnly(true);
    setBold(Edit_Name_alt);
    Edit_Name_neu = Make<QLineEdit>(this, "Edit_Name_neu", h, 100, 65, 309, kLineHeight);
    setBold(Edit_Name_neu);
    Button_ok = Make<QPushButton>(this, "Button_ok", h, 5, 5, 100, kButtonHeight);
    SetCaption(Button_ok, QStringLiteral("ok"));
    Button_ok->setDefault(true);
    connect(Button_ok, &QPushButton::clicked, this, &TDialog_umbenennen::Button_okOnClick);
    Button_abbrechen = Make<QPushButton>(this, "Button_abbrechen", h, 113, 6, 100, kButtonHeight);
    SetCaption(Button_abbrechen, QStringLiteral("abbrechen"));
    connect(Button_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(Edit_Name_alt, Edit_Name_neu);
    setTabOrder(Edit_Name_neu, Button_ok);
    setTabOrder(Button_ok, Button_abbrechen);
}

void TDialog_umbenennen::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    DialogOnActivate();
}

void TDialog_umbenennen::DialogOnActivate()
{
    // The fields show the names as the list does; what the user leaves as
    // shown keeps the name's own bytes when it is taken back.
    Edit_Name_alt->setText(platform::LineName(actions::PathNamePart(OldPath)));
    // Only the name part of NewPath is proposed; its folder plays no role.
    Edit_Name_neu->setText(platform::LineName(actions::PathNamePart(NewPath)));
    // The old name comes first in the tab order, so the focus has to be set to the field for
    // typing.
    Edit_Name_neu->setFocus();
}

// The folder comes from OldPath, the name from the field: with "/a/b.txt", typing "c.txt" gives
// "/a/c.txt" and "sub/c.txt" gives "/a/sub/c.txt".
void TDialog_umbenennen::Button_okOnClick()
{
    // Taken as typed: a name with "/" moves the entry relative to its folder.
    NewPath = actions::PathDirPart(OldPath)
        + actions::EditedName(actions::PathNamePart(NewPath), Edit_Name_neu->text());
    // Closes last, so NewPath is complete when the caller sees the accepted result.
    accept();
}
