/*
 * Shows a yes-or-no question and reports the answer only through the dialog result, accepted for
 * ok and rejected for abbrechen; it deletes nothing itself.
 */
#include "actions/gui/Dialog_Loeschen.h"

#include "platform/Geometry.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 334;
constexpr int kClientHeight = 152;
constexpr int kButtonHeight = 30;

} // namespace

TDialog_Loeschen::TDialog_Loeschen(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_Loeschen"));
    setWindowTitle(QStringLiteral("Löschen"));
    setFixedSize(kClientWidth, kClientHeight);

    Button_ok = new QPushButton(QStringLiteral("ok"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(platform::PmRect(kClientHeight, 5, 5, 100, kButtonHeight));
    // Enter answers with ok unless the focus is on the other button.
    Button_ok->setDefault(true);

    Button_abbrechen = new QPushButton(QStringLiteral("abbrechen"), this);
    Button_abbrechen->setObjectName(QStringLiteral("Button_abbrechen"));
    Button_abbrechen->setGeometry(platform::PmRect(kClientHeight, 113, 5, 100, kButtonHeight));

    Label_Frage = new QLabel(QStringLiteral("Datei ... wirklich löschen ?"), this);
    Label_Frage->setObjectName(QStringLiteral("Label_Frage"));
    Label_Frage->setGeometry(platform::PmRect(kClientHeight, 10, 42, 315, 97));
    // A long question wraps within 315 by 97 pixels; its box starts at 42, above the buttons,
    // which end at 5 + 30 = 35.
    Label_Frage->setWordWrap(true);
    QFont bold = Label_Frage->font();
    bold.setBold(true);
    Label_Frage->setFont(bold);

    connect(Button_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TDialog_Loeschen::Dialog_LoeschenOnActivate()
{
    Label_Frage->setText(Question);
}

void TDialog_Loeschen::showEvent(QShowEvent *e)
{
    // The text is fetched at each show, so a reused dialog gets the current question; changing
    // Question while it is open does not alter the label.
    Dialog_LoeschenOnActivate();
    QDialog::showEvent(e);
}
