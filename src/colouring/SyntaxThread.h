#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class SyntaxManager;

// The worker of one threaded parse. It takes its copy of the text on the main thread when it is
// made, so it never reads the text area, and hands it to its manager's parse on its own thread.
//
// A worker is never killed: its manager joins it before launching the next one and when the
// manager goes (its window closes). A close may cut short the test delay before the parse, and
// then the parse does not run at all; a parse that has begun always runs to its end.
class SyntaxThread
{
public:
    explicit SyntaxThread(SyntaxManager& manager);
    ~SyntaxThread();

    SyntaxThread(const SyntaxThread&) = delete;
    SyntaxThread& operator=(const SyntaxThread&) = delete;

    // Milliseconds to sleep before the parse; set before start.
    qint64 debugDelay = 0;

    void start();
    // Whether the run has not yet returned.
    bool isRunning() const { return mRunning.load(std::memory_order_acquire); }
    // Wakes the delay, skipping the parse if it has not begun, and waits for the run to return.
    void stopAndJoin();
    // Waits for the run to return.
    void join();

private:
    void run();

    SyntaxManager& mManager;
    // Handed to the parse, which lets it go once the text is split into lines.
    QString mContents;
    std::thread mThread;
    std::atomic<bool> mRunning{false};
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStop = false;
};
