/*
 * Polls a test's callback every 10 ms from the event loop, so it can act while a modal dialog
 * blocks the test.
 */
#include "ControlsTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace verbexa::test {

void pollForWidget(std::function<bool()> tryOnce, int timeoutMs)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tryOnce, clock, timeoutMs]() {
        // The callback goes first, so even a late tick tries once.
        if (tryOnce() || clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace verbexa::test
