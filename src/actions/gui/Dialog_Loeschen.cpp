#include "actions/gui/Dialog_Loeschen.h"

TDialog_Loeschen::TDialog_Loeschen(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_Loeschen"));
}
