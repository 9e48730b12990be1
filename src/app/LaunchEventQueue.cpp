/*
 * Whichever launch call comes first starts the timer and moves the state from Idle to Collecting;
 * the first tick moves it to Replayed, where it stays. The state alone decides whether a request
 * is stored or goes straight to its handler.
 */
#include "app/LaunchEventQueue.h"

#include <QGuiApplication>

LaunchEventQueue::LaunchEventQueue(QObject* parent) : QObject(parent) {}

LaunchEventQueue::~LaunchEventQueue() = default;

void LaunchEventQueue::checkLaunchStatus()
{
    if (mState != Idle)
        return;
    mState = Collecting;
    mLaunchTimer = std::make_unique<QTimer>();
    mLaunchTimer->setInterval(LaunchTickMs);
    connect(mLaunchTimer.get(), &QTimer::timeout, this, [this] { timerTrigger(); });
    mLaunchTimer->start();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        mOriginalAutoQuit = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
}

void LaunchEventQueue::platformOpen()
{
    checkLaunchStatus();
}

void LaunchEventQueue::platformOpenDocument(const QString& path)
{
    checkLaunchStatus();
    if (mState == Collecting)
        mOpenDocuments.append(path);
    else if (mState == Replayed)
        appOpenDocument(path);
}

void LaunchEventQueue::platformNewDocument()
{
    checkLaunchStatus();
    if (mState == Replayed)
        appNewDocument();
    else
        fNewDocumentRequested = true;
}

void LaunchEventQueue::timerTrigger()
{
    if (mState == Collecting)
        finishLaunching();
}

void LaunchEventQueue::finishLaunching()
{
    dispatchEvents();
}

void LaunchEventQueue::dispatchEvents()
{
    // Set before any handler runs, so a request made from inside one goes straight through instead
    // of into the list being replayed.
    mState = Replayed;
    mLaunchTimer->stop();
    // This runs inside the timer's own timeout signal, so the timer is handed to the event loop
    // for deletion rather than destroyed here.
    mLaunchTimer.release()->deleteLater();
    appOpen();
    const QStringList documents = mOpenDocuments;
    mOpenDocuments.clear();
    for (const QString& path : documents)
        appOpenDocument(path);
    if (fNewDocumentRequested)
        appNewDocument();
    appOpenComplete();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setQuitOnLastWindowClosed(mOriginalAutoQuit);
}
