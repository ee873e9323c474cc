#include "actions/gui/Dialog_speichern.h"

TDialog_speichern::TDialog_speichern(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_speichern"));
}
