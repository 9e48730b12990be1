/*
 * Helpers that let a test run real players step by step, polling with a deadline so that a load or
 * seek that never finishes ends in a return value and not in a hang.
 */
#include "RealMediaSupport.h"

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTest>

namespace RealMedia {

std::unique_ptr<MpvPlayer> quietPlayer()
{
    MpvPlayer::Options options;
    options.video = MpvPlayer::Options::Video::None;
    options.audioOutput = false;
    return std::make_unique<MpvPlayer>(options);
}

// On timeout the state returned is neither ready nor failed, so callers need to check the result.
qint64 loadUntilSettled(MediaProvider& provider, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    provider.checkLoadProgress();
    while (provider.loadState() != MediaProvider::LoadStateReady &&
           provider.loadState() != MediaProvider::LoadStateFailed && !deadline.hasExpired()) {
        QTest::qWait(20);
        provider.checkLoadProgress();
    }
    return provider.loadState();
}

int shownFrame(MpvPlayer& player)
{
    return MediaFiles::frameCode(player.grabCurrentFrame());
}

// The seek wait and the frame wait each get the full timeoutMs, so a call can take about twice
// that; on timeout the last frame read is returned.
int settledFrame(MpvMediaProvider& provider, MpvPlayer& player, int timeoutMs)
{
    verbexa::test::waitUntil([&] { return !provider.seekInProgress() && !player.isSeeking(); }, timeoutMs);
    // A frame step has no completion of its own: wait until the frame stays the same.
    int last = -2;
    int same = 0;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const int now = shownFrame(player);
        // Readings 7, 8, 8, 8, 8, 8, 8 count 0, 0, 1, 2, 3, 4, 5, so six equal readings in a row
        // end the wait.
        same = now == last ? same + 1 : 0;
        last = now;
        if (same >= 5)
            break;
        QTest::qWait(20);
    }
    return last;
}

std::shared_ptr<MediaReference> fileReference(const QString& path)
{
    return std::make_shared<MediaReference>(MediaReference::newFileReference(QFileInfo(path), std::nullopt));
}

std::shared_ptr<MediaReference> urlReference(const QString& url)
{
    return std::make_shared<MediaReference>(MediaReference::newURLReference(url, std::nullopt));
}

} // namespace RealMedia
