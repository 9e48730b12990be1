/*
 * Holds back the open requests that arrive during startup and replays them in a fixed order. The
 * first request starts a timer, whose first tick runs the open hook, the collected documents, at
 * most one new document and the completion hook. Later document requests go straight to their
 * hooks.
 */
#include "app/ZDK_Application.h"

#include <QGuiApplication>

ZDK_Application::ZDK_Application(QObject* parent) : QObject(parent) {}

ZDK_Application::~ZDK_Application() = default;

void ZDK_Application::checkLaunchStatus()
{
    if (mState != Idle)
        return;
    mState = Collecting;
    mLaunchTimer = std::make_unique<QTimer>();
    mLaunchTimer->setInterval(LaunchTickMs);
    connect(mLaunchTimer.get(), &QTimer::timeout, this, [this] { timerTrigger(); });
    mLaunchTimer->start();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // A window closed during launch must not end the program; dispatchEvents puts the saved
        // setting back.
        mOriginalAutoQuit = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
}

void ZDK_Application::platformOpen()
{
    checkLaunchStatus();
}

void ZDK_Application::platformOpenDocument(const QString& path)
{
    checkLaunchStatus();
    if (mState == Collecting)
        mOpenDocuments.append(path);
    else if (mState == Replayed)
        appOpenDocument(path);
}

void ZDK_Application::platformNewDocument()
{
    checkLaunchStatus();
    if (mState == Replayed)
        appNewDocument();
    else
        fNewDocumentRequested = true;
}

void ZDK_Application::timerTrigger()
{
    if (mState == Collecting)
        finishLaunching();
}

void ZDK_Application::finishLaunching()
{
    dispatchEvents();
}

void ZDK_Application::dispatchEvents()
{
    // Set before the hooks run: a path queued after the list is cleared would never be opened.
    mState = Replayed;
    mLaunchTimer->stop();
    // This runs inside the timer's own timeout signal, so deletion has to wait.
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
