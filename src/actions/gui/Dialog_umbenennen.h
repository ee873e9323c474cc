#pragma once

#include <QDialog>

class TDialog_umbenennen : public QDialog {
    Q_OBJECT

public:
    explicit TDialog_umbenennen(QWidget *parent = nullptr);
};
