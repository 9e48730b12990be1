#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

// Holds back the launch events (the program was opened, documents to open, a new document is
// wanted) for one tick of a 200 ms timer and then replays them in a fixed order: appOpen, one
// appOpenDocument per document in arrival order, at most one appNewDocument, appOpenComplete.
// Later requests pass straight through. On this system the launch events are the command-line
// arguments, handed over once the event loop runs. While collecting, quitting when the last
// window closes is switched off.
// Also called ZDK_Application.
class LaunchEventQueue : public QObject
{
    Q_OBJECT

public:
    enum State { Idle = 0, Collecting = 100, Replayed = 102 };
    static constexpr int LaunchTickMs = 200;

    explicit LaunchEventQueue(QObject* parent = nullptr);
    ~LaunchEventQueue() override;

    // The platform's launch events.
    void platformOpen();
    void platformOpenDocument(const QString& path);
    void platformNewDocument();

    int launchState() const { return mState; }

protected:
    virtual void appOpen() = 0;
    virtual void appOpenDocument(const QString& path) = 0;
    virtual void appNewDocument() = 0;
    virtual void appOpenComplete() = 0;

private:
    void checkLaunchStatus();
    void timerTrigger();
    void finishLaunching();
    void dispatchEvents();

    int mState = Idle;
    QStringList mOpenDocuments;
    bool fNewDocumentRequested = false;
    std::unique_ptr<QTimer> mLaunchTimer;
    bool mOriginalAutoQuit = true;
};
