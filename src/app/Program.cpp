#include "app/Program.h"

#include <QApplication>
#include <QMainWindow>

int RunProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setObjectName(QStringLiteral("Kestrune"));
    window.resize(850, 723);
    window.show();
    app.exec();
    return 0;
}
