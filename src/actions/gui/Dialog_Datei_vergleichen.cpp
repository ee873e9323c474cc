#include "actions/gui/Dialog_Datei_vergleichen.h"

TDialog_Datei_vergleichen::TDialog_Datei_vergleichen(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_Datei_vergleichen"));
}
