#pragma once

#include <QDialog>

class TDialog_speichern : public QDialog {
    Q_OBJECT

public:
    explicit TDialog_speichern(QWidget *parent = nullptr);
};
