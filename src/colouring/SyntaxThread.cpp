#include "colouring/SyntaxThread.h"

#include "colouring/SyntaxManager.h"

#include <chrono>
#include <utility>

SyntaxThread::SyntaxThread(SyntaxManager& manager) : mManager(manager), mContents(manager.getContents()) {}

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
    if (stopped)
        mManager.abandonParse();
    else
        mManager.parseFieldThread(std::move(mContents));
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
