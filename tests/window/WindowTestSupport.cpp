/*
 * Opens transcript windows for tests and waits for their media. Loading and seeking finish some
 * time after the call that starts them, so the helpers poll through waitUntil and return false on
 * time-out; a test should check that result before it relies on the media.
 */
#include "WindowTestSupport.h"

#include "DialogTestSupport.h"
#include "MediaFilesSupport.h"

#include "core/DialogResponder.h"
#include "editing/TranscriptField.h"
#include "media/MediaProvider.h"
#include "media/SystemBeep.h"
#include "mediapane/MediaContainer.h"
#include "transcript/TranscriptContent.h"

#include <QFile>
#include <QFontMetrics>
#include <QTextBlock>

#include <cmath>

std::unique_ptr<TranscriptWindow> newWindow(std::unique_ptr<TranscriptDocument> document, bool show)
{
    TranscriptWindow::Options options;
    options.media.player.audioOutput = false;
    auto window = std::make_unique<TranscriptWindow>(std::move(document), options);
    if (show) {
        window->show();
        window->activateWindow();
    }
    return window;
}

std::unique_ptr<TranscriptWindow> openWindow(const QString& path, bool show)
{
    return newWindow(TranscriptDocument::openFile(FileUtilities::Item(path)), show);
}

bool waitLoaded(TranscriptWindow& window)
{
    return verbexa::test::waitUntil(
        [&] {
            // Looked up anew at each poll, as pane and provider may appear only while the window
            // loads.
            MediaContainer* pane = window.mediaContainer();
            return pane && pane->getProvider() && !pane->loading() &&
                   pane->getProvider()->loadState() == MediaProvider::LoadStateReady;
        },
        20000);
}

double mediaSeconds(const TranscriptWindow& window)
{
    return window.getCurrentTime().getSeconds();
}

bool seekTo(TranscriptWindow& window, double seconds)
{
    window.setCurrentTime(TimeCode::fromSeconds(seconds));
    // One frame at 25 fps is 0.040 s; the extra 0.001 allows for rounding.
    return verbexa::test::waitUntil([&] { return std::abs(mediaSeconds(window) - seconds) <= 0.041; }, 15000);
}

QPoint pointOfCharacter(TranscriptWindow& window, qint64 character)
{
    // Calls the overload for the field, not itself.
    return pointOfCharacter(*window.transcriptField(), character);
}

void MediaWindowTest::SetUp()
{
    DialogResponder::install(responder);
    SystemBeep::setBeeper([] {});
    video = folder.file(QStringLiteral("clip.mp4"));
    // A fatal failure here keeps the test body from running without its media.
    ASSERT_TRUE(MediaFiles::makeVideo(video, 3.0));
    tone = folder.file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(MediaFiles::makeTone(tone, 2.0));
}
