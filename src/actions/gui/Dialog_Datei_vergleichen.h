#pragma once

#include <QDialog>

class TDialog_Datei_vergleichen : public QDialog {
    Q_OBJECT

public:
    explicit TDialog_Datei_vergleichen(QWidget *parent = nullptr);
};
