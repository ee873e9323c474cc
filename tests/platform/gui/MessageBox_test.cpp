#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform;

// A box shown while no window is active (the program runs in the background)
// belongs to the main window, so closing that window, as a close signal does,
// ends the box and the program instead of leaving the box behind on its own.
TEST(MessageBox, ABoxWhileNoWindowIsActiveEndsWithTheMainWindow)
{
    QMainWindow main;
    main.show();
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);

    QWidget *parent = nullptr;
    bool leftOpen = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            parent = box->parentWidget();
            main.close();
            // Runs only when closing the window left the box open.
            QTimer::singleShot(0, [&] {
                if (auto *open = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    leftOpen = true;
                    open->reject();
                }
                QApplication::quit();
            });
        });
        MessageBoxTyped(QStringLiteral("Fehler beim Löschen"), MsgKind::Error, MsgOk);
    });
    QApplication::exec();
    EXPECT_EQ(parent, &main);
    EXPECT_FALSE(leftOpen);
}
