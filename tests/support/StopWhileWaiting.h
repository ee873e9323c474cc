#pragma once

// Presses a stop button once a walk waits for the slow drive answer of
// SlowAttachment.h, then counts the window's turns. A wait that the press
// ended gives none; one that goes on would run to its limit, so the answer
// is let come after kReleaseTurns turns.

#include "support/SlowAttachment.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>

class StopWhileWaiting {
public:
    static constexpr int kReleaseTurns = 50;

    explicit StopWhileWaiting(QAbstractButton *stopButton)
    {
        m_turns.setInterval(1);
        QObject::connect(&m_turns, &QTimer::timeout, [this, stopButton] {
            if (m_turnsAfterStop >= 0) {
                if (++m_turnsAfterStop == kReleaseTurns)
                    SlowProbe::release();
            } else if (SlowProbe::waiting()) {
                m_turnsAfterStop = 0;
                QTest::mouseClick(stopButton, Qt::LeftButton);
            }
        });
        m_turns.start();
    }
    StopWhileWaiting(const StopWhileWaiting &) = delete;
    StopWhileWaiting &operator=(const StopWhileWaiting &) = delete;

    void stop() { m_turns.stop(); }
    // -1 while the button was not pressed.
    int turnsAfterStop() const { return m_turnsAfterStop; }

private:
    QTimer m_turns;
    int m_turnsAfterStop = -1;
};
