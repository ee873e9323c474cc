#include "search/gui/DriveWidgets.h"

#include <QDir>

TDriveComboBox::TDriveComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

TDirectoryListBox::TDirectoryListBox(QWidget *parent)
    : QListWidget(parent)
    , m_directory(QDir::currentPath())
{
}

QString TDirectoryListBox::directory() const
{
    return m_directory;
}

void TDirectoryListBox::setDirectory(const QString &path)
{
    m_directory = path;
    emit directoryChanged();
}
