#include "FirstWindowReporter.h"

#include "app/DocumentWindowInterface.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>

FirstWindowReporter::FirstWindowReporter(const QElapsedTimer& sinceEntry, QObject* parent)
    : QObject(parent), mSinceEntry(sinceEntry)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstWindowReporter::eventFilter(QObject* watched, QEvent* event)
{
    if (mSeen || event->type() != QEvent::Expose)
        return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || !window->isExposed())
        return false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window && DocumentWindowInterface::of(widget)) {
            mSeen = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // The window draws itself and hands the picture to the screen as it takes this event:
            // delivered here, so that the time is taken once the picture is there.
            watched->event(event);
            report();
            return true;
        }
    }
    return false;
}

void FirstWindowReporter::report()
{
    std::fprintf(stderr, "Verbexa: first transcript window shown after %lld ms\n",
                 static_cast<long long>(mSinceEntry.elapsed()));
    std::fflush(stderr);
}
