#include "actions/gui/Dialog_umbenennen.h"

TDialog_umbenennen::TDialog_umbenennen(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_umbenennen"));
}
