#pragma once

// Runs a step once a dialog is on screen. The handlers show their dialogs
// modally, so a test can only reach into one from the event loop it spins.

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

class WhenShown {
public:
    WhenShown(QWidget *dialog, std::function<void()> step)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, dialog, step] {
            if (!dialog->isVisible())
                return;
            m_timer.stop();
            ++m_shown;
            step();
        });
        m_timer.start(5);
    }
    int shown() const { return m_shown; }

private:
    QTimer m_timer;
    int m_shown = 0;
};
