/*
 * Shares one published transcript index between threads, along with the version and settings
 * stored with it. The mutex guards only the pointer and those two numbers; each reader leaves with
 * its own shared reference, so a replaced index lives until its last holder drops it.
 */
#include "transcript/TranscriptDOMHolder.h"

#include "transcript/TranscriptDOM.h"

#include <utility>

std::shared_ptr<const TranscriptDOM> TranscriptDOMHolder::dom(qint64 frameRateIfEmpty)
{
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        if (mDom) {
            return mDom;
        }
    }
    // Made outside the lock; another thread may publish meanwhile, and its index wins.
    auto empty = std::make_shared<const TranscriptDOM>(frameRateIfEmpty);
    const std::lock_guard<std::mutex> lock(mMutex);
    if (!mDom) {
        mDom = std::move(empty);
    }
    return mDom;
}

std::shared_ptr<const TranscriptDOM> TranscriptDOMHolder::current() const
{
    const std::lock_guard<std::mutex> lock(mMutex);
    return mDom;
}

void TranscriptDOMHolder::setDom(std::shared_ptr<const TranscriptDOM> dom)
{
    std::shared_ptr<const TranscriptDOM> old;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        old = std::exchange(mDom, std::move(dom));
        // No version is below 0, so the next versioned index is accepted whatever its number.
        mVersion = 0;
        mSettings = 0;
    }
    // The replaced index, when this was its last holder, is freed here, outside the lock.
}

void TranscriptDOMHolder::setDom(std::shared_ptr<const TranscriptDOM> dom, quint64 version, qint64 settings)
{
    std::shared_ptr<const TranscriptDOM> old;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        // Keeps a late, older index from replacing a newer one: with 7 held, 6 is dropped, while
        // 7, 8 or 0 replaces it.
        if (mDom != nullptr && version != 0 && version < mVersion) {
            old = std::move(dom);
        } else {
            old = std::exchange(mDom, std::move(dom));
            mVersion = version;
            mSettings = settings;
        }
    }
}

std::shared_ptr<const TranscriptDOM> TranscriptDOMHolder::current(quint64& version, qint64& settings) const
{
    // Read under one lock, so the version and settings match the returned index.
    const std::lock_guard<std::mutex> lock(mMutex);
    version = mVersion;
    settings = mSettings;
    return mDom;
}
