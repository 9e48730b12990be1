#include "StartupScreenshot.h"

#include "app/App.h"
#include "app/WindowList.h"

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdio>

StartupScreenshot::StartupScreenshot(const QString& path, App& app) : QObject(&app), mPath(path)
{
    QCoreApplication::instance()->installEventFilter(this);
    connect(&app, &App::startupCompleted, this, [this] {
        const QList<QWidget*> windows = WindowList::instance().windows();
        QWidget* first = nullptr;
        for (QWidget* window : windows) {
            if (window->isVisible()) {
                first = window;
                break;
            }
        }
        save(first);
    });
}

bool StartupScreenshot::eventFilter(QObject* watched, QEvent* event)
{
    if (mSaved || event->type() != QEvent::Expose)
        return false;
    auto* window = qobject_cast<QWindow*>(watched);
    QWidget* modal = QApplication::activeModalWidget();
    if (!window || !window->isExposed() || !modal || modal->windowHandle() != window)
        return false;
    // Drawn first, so that the picture is of what is on screen.
    watched->event(event);
    save(modal);
    return true;
}

// The window, else the whole screen.
void StartupScreenshot::save(QWidget* window)
{
    if (mSaved)
        return;
    mSaved = true;
    QCoreApplication::instance()->removeEventFilter(this);
    QPixmap picture;
    if (window)
        picture = window->grab();
    if (picture.isNull()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            picture = screen->grabWindow(0);
    }
    // The program goes on running after the picture (on a virtual display, where nobody sees it);
    // whoever asked for it learns how to end it.
    if (picture.save(mPath, "PNG"))
        std::fprintf(stderr,
                     "Verbexa: screenshot saved to %s\nVerbexa keeps running: Ctrl+C ends it and keeps "
                     "any unsaved work in a backup.\n",
                     qPrintable(mPath));
    else
        std::fprintf(stderr, "Verbexa: could not save a screenshot to %s\n", qPrintable(mPath));
    std::fflush(stderr);
}
