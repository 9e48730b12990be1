/*
 * Times the start-up by filtering the application's expose events and matching the exposed window
 * to a top-level widget. The splash is reported at most once and the watch goes on; the first
 * document window ends it, whether or not a splash came before.
 */
#include "FirstWindowReporter.h"

#include "app/DocumentWindowInterface.h"
#include "infowin/AboutWindow.h"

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
    // An expose event also comes when a window stops being visible; isExposed() tells the two
    // apart.
    if (!window || !window->isExposed())
        return false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() != window)
            continue;
        const bool splash = !mSplashSeen && qobject_cast<AboutWindow*>(widget);
        if (!splash && !DocumentWindowInterface::of(widget))
            continue;
        // The window draws itself and hands the picture to the screen as it takes this event:
        // delivered here, so that the time is taken once the picture is there.
        watched->event(event);
        if (splash) {
            mSplashSeen = true;
            report("splash");
        } else {
            mSeen = true;
            QCoreApplication::instance()->removeEventFilter(this);
            report("first transcript window");
        }
        // The event was already delivered by hand above; returning false would deliver it a second
        // time.
        return true;
    }
    return false;
}

void FirstWindowReporter::report(const char* what)
{
    std::fprintf(stderr, "Verbexa: %s shown after %lld ms\n", what,
                 static_cast<long long>(mSinceEntry.elapsed()));
    std::fflush(stderr);
}
