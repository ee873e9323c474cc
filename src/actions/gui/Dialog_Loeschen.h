#pragma once

#include <QDialog>

class TDialog_Loeschen : public QDialog {
    Q_OBJECT

public:
    explicit TDialog_Loeschen(QWidget *parent = nullptr);
};
