#include "mediapane/MediaContainer.h"
#include "mediapane/MediaPaneHost.h"
#include "mediapane/MediaTimeBar.h"
#include "mediapane/MovieMessageCanvasWidget.h"
#include "mediapane/PaintedCanvas.h"
#include "mediapane/PlayPauseButton.h"
#include "mediapane/SoftwareVideoView.h"
#include "mediapane/TimelineCanvas.h"

#include "controls/CP_Slider.h"
#include "controls/FourTileButton.h"
#include "controls/FourTileStickyButton.h"
#include "controls/PictureButton.h"
#include "controls/ZanLabel.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "media/RemoteCommandIds.h"
#include "settings/VideoAspectRatio.h"

#include "HttpFileServerSupport.h"
#include "MediaFilesSupport.h"
#include "MediaPaneSupport.h"
#include "MediaTestSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWheelEvent>

#include <QLabel>
#include <QTest>
#include <cmath>

#include <gtest/gtest.h>

using verbexa::test::TempFolder;

namespace {

class RecordingHost : public MediaPaneHost
{
public:
    void providerEvent(MediaProvider&, qint64 code) override { codes.push_back(code); }
    void insertCurrentTime() override { ++inserts; }
    void doGoTime() override { ++goTimes; }
    void showDefineMedia() override { ++defines; }
    std::vector<qint64> codes;
    int inserts = 0;
    int goTimes = 0;
    int defines = 0;
};

// A window holding a pane for a file whose provider is a simulated medium.
struct FakePane
{
    explicit FakePane(FakeProvider::Capabilities capabilities = {})
    {
        MediaContainer::Options options;
        options.clock = clock;
        options.fileProviderMaker = [this, capabilities](std::shared_ptr<MediaReference>,
                                                         MovieMessageCanvas*) {
            auto made = std::make_unique<FakeProvider>(clock, capabilities);
            provider = made.get();
            return std::unique_ptr<MediaProvider>(std::move(made));
        };
        pane = new MediaContainer(
            &document, verbexa::test::mediaFileReference(QStringLiteral("/tmp/talk.mp4")), &window, options);
        pane->setHost(&host);
        window.resize(400, 800);
        window.show();
        pane->initializeAfterEmbed();
    }
    std::shared_ptr<FakeMediaClock> clock = std::make_shared<FakeMediaClock>();
    TranscriptDocument document;
    QWidget window;
    RecordingHost host;
    FakeProvider* provider = nullptr;
    MediaContainer* pane = nullptr;
};

void click(QWidget* widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseClick(widget, Qt::LeftButton, modifiers, QPoint(5, 5));
}

} // namespace

TEST(MediaPane, ANativeProviderReadyAtItsFirstCheckStillDeliversLoaded)
{
    FakePane fake;
    const auto& codes = fake.host.codes;
    EXPECT_EQ(std::count(codes.begin(), codes.end(), MediaProvider::ProviderEventLoaded), 1);
}

TEST(MediaPane, AnOfflineClockNeverDeliversLoaded)
{
    TranscriptDocument document;
    QWidget window;
    RecordingHost host;
    auto* pane = new MediaContainer(
        &document, MediaReference::newOfflineReference(MediaReference::MethodClock, std::nullopt), &window);
    pane->setHost(&host);
    pane->initializeAfterEmbed();
    EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), MediaProvider::ProviderEventLoaded), 0);
    EXPECT_FALSE(pane->loadingTimer().isActive());
    EXPECT_TRUE(pane->idleTimer().isActive());
    EXPECT_FALSE(pane->remotePlayPauseBtn()->isEnabled());
}

TEST(MediaPane, NotEmbeddedRefusesToInitialise)
{
    MediaContainer pane(nullptr, MediaReference::newUndefinedReference(std::nullopt));
    EXPECT_ANY_THROW(pane.initializeAfterEmbed());
    EXPECT_EQ(pane.getProvider(), nullptr);
}

TEST(MediaPane, StacksItsControlsAndCentresTheRemote)
{
    FakePane fake;
    MediaContainer* pane = fake.pane;
    pane->resize(320, pane->height());
    pane->resizeContainer();
    // Title 24, time bar 36, timeline 61 + 20, remote 150 + 20.
    EXPECT_EQ(pane->timeBar()->geometry(), QRect(0, 24, 320, 36));
    EXPECT_EQ(pane->timeline()->y(), 60);
    EXPECT_EQ(pane->remoteGroup()->geometry(), QRect(47, 141, 226, 150));
    EXPECT_EQ(pane->height(), 311);
    pane->handleViewTimeline();
    EXPECT_EQ(pane->height(), 311 - 81);
    pane->handleViewTimeline();
    pane->handleViewRemote();
    EXPECT_EQ(pane->height(), 311 - 170);
    pane->handleViewRemote();
    pane->resize(200, pane->height());
    pane->resizeContainer();
    EXPECT_EQ(pane->remoteGroup()->x(), -13);
}

TEST(MediaPane, PlayerHeightFollowsWidthAndRatio)
{
    FakePane fake;
    fake.provider->editableAttrs().width = 1920;
    fake.provider->editableAttrs().height = 1080;
    EXPECT_EQ(fake.pane->naturalMediaWidth(), 1920);
    // Without a player widget the pane width serves.
    fake.pane->resize(320, fake.pane->height());
    EXPECT_EQ(fake.pane->calcPlayerHeight(), 180);
    const auto& ratios = VideoAspectRatio::all();
    const int heights[] = {180, 240, 180, 136};
    for (size_t i = 0; i < ratios.size(); ++i) {
        fake.pane->updateAspectRatio(ratios[i]);
        EXPECT_EQ(fake.pane->calcPlayerHeight(), heights[i]) << ratios[i].name().toStdString();
    }
}

TEST(MediaPane, RemoteButtonsSendTheirCommands)
{
    FakePane fake;
    FakeProvider& provider = *fake.provider;
    provider.setPosition(20.0);
    click(fake.pane->remoteStepRevBtn());
    EXPECT_NEAR(provider.position(), 19.0, 1e-6);
    click(fake.pane->remoteStepBtn());
    EXPECT_NEAR(provider.position(), 20.0, 1e-6);
    click(fake.pane->remoteSkipBackBtn());
    EXPECT_NEAR(provider.position(), 15.0, 1e-6);
    click(fake.pane->remoteSkipForwardBtn());
    EXPECT_NEAR(provider.position(), 20.0, 1e-6);
    click(fake.pane->remoteEndBtn());
    EXPECT_NEAR(provider.position(), provider.endSeconds, 1e-6);
    click(fake.pane->remoteStartBtn());
    EXPECT_NEAR(provider.position(), 0.0, 1e-6);

    // Play/pause: the state and the icon change before the click returns.
    click(fake.pane->remotePlayPauseBtn());
    EXPECT_EQ(provider.state().logicalState(), MediaState::TransportPlayForward);
    EXPECT_TRUE(fake.pane->remotePlayPauseBtn()->showsPause());
    click(fake.pane->remotePlayPauseBtn());
    EXPECT_NE(provider.state().logicalState(), MediaState::TransportPlayForward);
    EXPECT_FALSE(fake.pane->remotePlayPauseBtn()->showsPause());
}

TEST(MediaPane, StickyCueHoldsWhilePressedAndAltStartsFastForward)
{
    FakePane fake;
    FakeProvider& provider = *fake.provider;
    provider.setPosition(10.0);
    FourTileStickyButton* cue = fake.pane->remoteFastBtn();
    QTest::mousePress(cue, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(provider.state().logicalState(), MediaState::TransportCue);
    EXPECT_TRUE(fake.pane->holdsTemporaryCommand());
    EXPECT_EQ(cue->getButton()->state(), 101);
    EXPECT_TRUE(fake.pane->scanTimer().isActive());
    QTest::mouseRelease(cue, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(fake.pane->holdsTemporaryCommand());
    EXPECT_NE(provider.state().logicalState(), MediaState::TransportCue);
    EXPECT_EQ(cue->getButton()->state(), 100);

    FourTileStickyButton* review = fake.pane->remoteFastRevBtn();
    QTest::mousePress(review, Qt::LeftButton, Qt::AltModifier, QPoint(5, 5));
    QTest::mouseRelease(review, Qt::LeftButton, Qt::AltModifier, QPoint(5, 5));
    EXPECT_EQ(provider.state().logicalState(), MediaState::TransportRewind);
    EXPECT_EQ(review->getButton()->state(), 101);
    click(fake.pane->remotePlayPauseBtn());
    EXPECT_EQ(review->getButton()->state(), 100);
}

TEST(MediaPane, AltClickStepsOneFrame)
{
    FakeProvider::Capabilities frameSteps;
    frameSteps.stepSize = 0.0;
    FakePane fake(frameSteps);
    fake.provider->setPosition(10.0);
    fake.provider->updateFrameRate(25);
    click(fake.pane->remoteStepBtn(), Qt::AltModifier);
    const double stepped = fake.provider->position();
    EXPECT_GT(stepped, 10.0);
    EXPECT_LT(stepped, 10.0 + 1.0 - 1e-6);
}

TEST(MediaPane, TimeDisplayClicksReachTheWindow)
{
    FakePane fake;
    click(fake.pane->timeBar()->timeDisplay());
    click(fake.pane->timeBar()->timeDisplay(), Qt::AltModifier);
    EXPECT_EQ(fake.host.inserts, 1);
    EXPECT_EQ(fake.host.goTimes, 1);
}

TEST(MediaPane, TitleShowsMetadataAsPlainText)
{
    TranscriptDocument document;
    QWidget window;
    auto media =
        MediaReference::newURLReference(QStringLiteral("http://127.0.0.1:1/<b>bold</b>.mp4"), std::nullopt);
    MediaContainer::Options options;
    options.fileProviderMaker = [](std::shared_ptr<MediaReference>, MovieMessageCanvas*) {
        return std::unique_ptr<MediaProvider>(
            std::make_unique<FakeProvider>(std::make_shared<FakeMediaClock>()));
    };
    auto* pane = new MediaContainer(&document, media, &window, options);
    pane->initializeAfterEmbed();
    EXPECT_EQ(pane->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(pane->timeBar()->timeDisplay()->textFormat(), Qt::PlainText);
}

// ---- real playback ----

using verbexa::test::TempFolder;

namespace {

// A real pane whose events the recording host hears.
struct RealPane
{
    explicit RealPane(const MediaReference& media) : shown(media, {}, &host), pane(shown.pane) {}
    RecordingHost host;
    verbexa::test::ShownMediaPane shown;
    MediaContainer* pane = nullptr;
};

int shownFrame(MediaContainer& pane)
{
    const QImage picture = pane.softwareVideo()->shownPicture();
    return MediaFiles::frameCode(picture.scaled(MediaFiles::kWidth, MediaFiles::kHeight));
}

} // namespace

TEST(MediaPanePlayback, PlaysAFileShowsItsFramesAndFollowsTheTime)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path, 6.0));
    RealPane real(verbexa::test::mediaFileReference(path));
    MediaContainer& pane = *real.pane;
    ASSERT_TRUE(verbexa::test::finishesLoading(pane, 15000));
    ASSERT_EQ(pane.getProvider()->loadState(), MediaProvider::LoadStateReady);
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return pane.calcPlayerHeight() > 0; }));
    // 160 x 120 in a 320 pane.
    EXPECT_EQ(pane.player()->height(), 240);
    EXPECT_EQ(pane.player()->y(), pane.titleLabel()->height());
    EXPECT_EQ(pane.timeBar()->y(), pane.player()->y() + 240);
    EXPECT_FALSE(pane.loadingTimer().isActive());
    EXPECT_EQ(std::count(real.host.codes.begin(), real.host.codes.end(), MediaProvider::ProviderEventLoaded),
              1);

    ASSERT_TRUE(verbexa::test::waitUntil([&] { return shownFrame(pane) == 0; }));
    click(pane.remotePlayPauseBtn());
    EXPECT_TRUE(pane.remotePlayPauseBtn()->showsPause());
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return shownFrame(pane) >= 25; }));
    ASSERT_TRUE(verbexa::test::waitUntil(
        [&] { return pane.timeBar()->timeDisplay()->text() != QStringLiteral("00:00:00.00"); }));
    const QString shown = pane.timeBar()->timeDisplay()->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("00:00:0"))) << shown.toStdString();

    // Volume through the slider reaches the player, and a click on the level button mutes.
    pane.timeBar()->volumeSlider()->setValue(150);
    EXPECT_EQ(pane.getProvider()->getVolume(), 50);
    EXPECT_NEAR(pane.mpvPlayer()->volume(), 50.0, 1.0);
    QTest::mouseClick(pane.timeBar()->volumeButton(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(pane.mpvPlayer()->isMuted() || pane.mpvPlayer()->volume() == 0.0);
    EXPECT_EQ(pane.timeBar()->volumeSlider()->value(), 100);
    EXPECT_EQ(pane.timeBar()->shownVolumeRow(), 3);

    // The rate preset reaches mpv's speed.
    pane.timeBar()->setRate(2.0);
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return std::abs(pane.mpvPlayer()->speed() - 2.0) < 1e-6; }));

    click(pane.remotePlayPauseBtn());
    EXPECT_FALSE(pane.remotePlayPauseBtn()->showsPause());

#ifdef VERBEXA_SCREENSHOT_DIR
    QDir().mkpath(QStringLiteral(VERBEXA_SCREENSHOT_DIR));
    pane.timeline()->requestUpdate();
    QApplication::processEvents();
    EXPECT_TRUE(pane.grab().save(QStringLiteral(VERBEXA_SCREENSHOT_DIR "/mediapane.png")));
#endif
}

TEST(MediaPanePlayback, AWaveHasNoPictureAndDisablesNothingOfTheTransport)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(MediaFiles::makeTone(path, 3.0));
    RealPane real(verbexa::test::mediaFileReference(path));
    MediaContainer& pane = *real.pane;
    ASSERT_TRUE(verbexa::test::finishesLoading(pane, 15000));
    EXPECT_EQ(pane.calcPlayerHeight(), 0);
    EXPECT_TRUE(pane.remotePlayPauseBtn()->isEnabled());
    EXPECT_TRUE(pane.remoteSkipBackBtn()->isEnabled());
    EXPECT_TRUE(pane.timeBar()->volumeSlider()->isEnabled());
}

TEST(MediaPanePlayback, AURLFromALocalServerPlays)
{
    TempFolder folder;
    ASSERT_TRUE(MediaFiles::makeVideo(folder.file(QStringLiteral("clip.mp4")), 3.0));
    HttpFileServer server(folder.path());
    RealPane real(MediaReference::newURLReference(server.url(QStringLiteral("clip.mp4")), std::nullopt));
    MediaContainer& pane = *real.pane;
    ASSERT_TRUE(verbexa::test::finishesLoading(pane, 20000));
    ASSERT_EQ(pane.getProvider()->loadState(), MediaProvider::LoadStateReady);
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return shownFrame(pane) == 0; }));
}

// A URL may carry a password or a token (signed links of storage services): the pane names the
// medium by its path alone, on screen as in the log.
TEST(MediaPanePlayback, AURLsPasswordAndTokenNeverShowInThePane)
{
    TempFolder folder;
    ASSERT_TRUE(MediaFiles::makeTone(folder.file(QStringLiteral("clip.wav")), 2.0));
    // The server serves the name as the request writes it, query included.
    ASSERT_TRUE(QFile::rename(folder.file(QStringLiteral("clip.wav")),
                              folder.file(QStringLiteral("clip.wav?token=s3cr3t"))));
    HttpFileServer server(folder.path());
    const QString url =
        QStringLiteral("http://reader:pa55w0rd@127.0.0.1:%1/clip.wav?token=s3cr3t").arg(server.port());
    RealPane real(MediaReference::newURLReference(url, std::nullopt));
    MediaContainer& pane = *real.pane;
    ASSERT_TRUE(verbexa::test::finishesLoading(pane, 20000));
    EXPECT_EQ(pane.getProvider()->loadState(), MediaProvider::LoadStateReady);
    EXPECT_EQ(pane.titleLabel()->completeText(), QStringLiteral("/clip.wav"));
    const QStringList shown = {pane.titleLabel()->text(), pane.titleLabel()->completeText(),
                               pane.titleLabel()->toolTip(), pane.messageCanvas()->message(),
                               pane.window()->windowTitle()};
    for (const QString& text : shown) {
        for (const char* secret : {"s3cr3t", "pa55w0rd", "reader", "token"})
            EXPECT_FALSE(text.contains(QLatin1String(secret))) << text.toStdString();
    }
}

TEST(MediaPaneRate, ABurstOfWheelStepsIsThrottled)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path, 6.0));
    RealPane real(verbexa::test::mediaFileReference(path));
    MediaContainer& pane = *real.pane;
    ASSERT_TRUE(verbexa::test::finishesLoading(pane, 15000));
    int changes = 0;
    struct Counter : MediaPaneHost
    {
        int* count;
        void providerEvent(MediaProvider&, qint64 code) override { *count += code == 22 ? 1 : 0; }
        void insertCurrentTime() override {}
        void doGoTime() override {}
        void showDefineMedia() override {}
    } counter;
    counter.count = &changes;
    click(pane.remotePlayPauseBtn());
    pane.setHost(&counter);
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < 10; ++i) {
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pane.timeBar()->rateButton(), &wheel);
        QTest::qWait(30);
    }
    const qint64 burstMs = burst.elapsed();
    ASSERT_TRUE(
        verbexa::test::waitUntil([&] { return std::abs(pane.mpvPlayer()->speed() - 2.0) < 1e-6; }, 3000));
    EXPECT_LE(changes, int(std::ceil(double(burstMs) / 300.0)) + 1);
    EXPECT_NEAR(pane.getProvider()->getPlayRate(), 2.0, 1e-9);
    pane.setHost(nullptr);
}
