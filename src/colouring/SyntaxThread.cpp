#include "colouring/SyntaxThread.h"

#include "colouring/SyntaxManager.h"

#include <chrono>
#include <utility>

SyntaxThread::SyntaxThread(SyntaxManager& manager) : mManager(manager)
{
    mHasLines = manager.currentLines(mLines);
    if (!mHasLines)
        mContents = manager.getContents();
}

SyntaxThread::~SyntaxThread()
{
    stopAndJoin();
}

void SyntaxThread::start()
{
    mRunning.store(true, std::memory_order_release);
    mThread = std::thread([this] { run(); });
}

void SyntaxThread::run()
{
    bool stopped = false;
    if (debugDelay > 0) {
        std::unique_lock lock(mMutex);
        stopped = mWake.wait_for(lock, std::chrono::milliseconds(debugDelay), [this] { return mStop; });
    }
    // The lines are shared with the list the main thread keeps up to date: copying them here makes
    // that list its own again, so the main thread's next edit changes it in place instead of
    // copying a million lines while a key waits for its paint.
    if (mHasLines && !stopped)
        mLines.detach();
    if (stopped)
        mManager.abandonParse();
    else
        mHasLines ? mManager.parseFieldLines(std::move(mLines))
                  : mManager.parseFieldThread(std::move(mContents));
    mRunning.store(false, std::memory_order_release);
}

void SyntaxThread::stopAndJoin()
{
    {
        std::lock_guard lock(mMutex);
        mStop = true;
    }
    mWake.notify_all();
    join();
}

void SyntaxThread::join()
{
    if (mThread.joinable())
        mThread.join();
}
