#include "fileinfo/gui/Dialog_Info.h"

#include <QPlainTextEdit>
#include <QPushButton>

TDialog_Info::TDialog_Info(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_Info"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Button_zurueck = new QPushButton(this);
    Button_zurueck->setObjectName(QStringLiteral("Button_zurueck"));
}
