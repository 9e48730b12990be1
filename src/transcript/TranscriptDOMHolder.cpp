#include "transcript/TranscriptDOMHolder.h"

#include "transcript/TranscriptDOM.h"

std::shared_ptr<const TranscriptDOM> TranscriptDOMHolder::dom(qint64 frameRateIfEmpty)
{
    std::shared_ptr<const TranscriptDOM> held = mDom.load(std::memory_order_acquire);
    if (held) {
        return held;
    }
    std::shared_ptr<const TranscriptDOM> empty = std::make_shared<const TranscriptDOM>(frameRateIfEmpty);
    // Another thread may publish meanwhile; its index wins over the empty one.
    if (mDom.compare_exchange_strong(held, empty, std::memory_order_acq_rel, std::memory_order_acquire)) {
        return empty;
    }
    return held;
}

std::shared_ptr<const TranscriptDOM> TranscriptDOMHolder::current() const
{
    return mDom.load(std::memory_order_acquire);
}

void TranscriptDOMHolder::setDom(std::shared_ptr<const TranscriptDOM> dom)
{
    mDom.store(std::move(dom), std::memory_order_release);
}
