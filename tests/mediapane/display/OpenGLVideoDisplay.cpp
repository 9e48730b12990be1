// The media pane's OpenGL video under a real X server: the offscreen platform cannot show an
// OpenGL widget, so these run through tests/support/run-with-display.
#include "mediapane/MediaContainer.h"
#include "mediapane/MediaTimeBar.h"
#include "mediapane/OpenGLVideoView.h"
#include "mediapane/VideoSurfaceChooser.h"

#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "media/RemoteCommandIds.h"
#include "platform/MpvOpenGLRenderer.h"
#include "platform/MpvPlayer.h"
#include "settings/VideoAspectRatio.h"

#include "MediaFilesSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QOpenGLContext>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using verbexa::test::TempFolder;
using verbexa::test::waitUntil;

namespace {

// Skips the test where this run has no real display or no OpenGL, saying which.
#define SKIP_WITHOUT_OPENGL()                                                                                \
    do {                                                                                                     \
        if (!VideoSurfaceChooser::platformSupportsOpenGL(QGuiApplication::platformName()))                   \
            GTEST_SKIP() << "no X server for this run (platform "                                            \
                         << QGuiApplication::platformName().toStdString() << ")";                            \
        if (!VideoSurfaceChooser::openGLWorks())                                                             \
            GTEST_SKIP() << "the X server offers no working OpenGL";                                         \
    } while (false)

struct GLPane
{
    explicit GLPane(const QString& path, bool show = true)
    {
        MediaContainer::Options options;
        options.player.audioOutput = false;
        window.resize(360, 760);
        pane = new MediaContainer(&document, MediaReference::newFileReference(QFileInfo(path), std::nullopt),
                                  &window, options);
        pane->resize(320, 700);
        // As the transcript window does: the pane is initialised before its window shows.
        pane->initializeAfterEmbed();
        if (show)
            window.show();
    }
    ~GLPane() { pane->close(); }
    TranscriptDocument document;
    QWidget window;
    MediaContainer* pane = nullptr;
};

QImage shown(MediaContainer& pane)
{
    return pane.openGLVideo()->shownPicture();
}

int shownFrame(MediaContainer& pane)
{
    return MediaFiles::frameCode(shown(pane).scaled(MediaFiles::kWidth, MediaFiles::kHeight));
}

// The frame the screen shows where the video is: what the user sees, unlike a read-back of the
// widget's framebuffer, which draws the frame again first.
int frameOnScreen(MediaContainer& pane)
{
    OpenGLVideoView* view = pane.openGLVideo();
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, origin.x(), origin.y(),
                                                                      view->width(), view->height());
    return MediaFiles::frameCode(shot.toImage().scaled(MediaFiles::kWidth, MediaFiles::kHeight));
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) < 16 && qGreen(pixel) < 16 && qBlue(pixel) < 16;
}

} // namespace

// First in this program, before any test makes an OpenGL video: the application starts without
// the shared context group (making it costs start-up time) and the first OpenGL video brings it.
TEST(OpenGLVideoDisplay, TheSharedContextsComeWithTheFirstOpenGLVideo)
{
    SKIP_WITHOUT_OPENGL();
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    ASSERT_EQ(VideoSurfaceChooser::choose(VideoSurfaceChooser::Request::Automatic),
              VideoSurfaceChooser::Surface::OpenGL);
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->isValid());
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    // Made once: later surfaces join the same group.
    EXPECT_TRUE(VideoSurfaceChooser::shareContexts());
    EXPECT_EQ(QOpenGLContext::globalShareContext(), shared);
}

TEST(OpenGLVideoDisplay, TheChoiceFollowsThePlatform)
{
    EXPECT_TRUE(VideoSurfaceChooser::platformSupportsOpenGL(QStringLiteral("xcb")));
    EXPECT_TRUE(VideoSurfaceChooser::platformSupportsOpenGL(QStringLiteral("wayland")));
    EXPECT_FALSE(VideoSurfaceChooser::platformSupportsOpenGL(QStringLiteral("offscreen")));
    EXPECT_FALSE(VideoSurfaceChooser::platformSupportsOpenGL(QStringLiteral("minimal")));
    EXPECT_EQ(VideoSurfaceChooser::choose(VideoSurfaceChooser::Request::Software),
              VideoSurfaceChooser::Surface::Software);
    SKIP_WITHOUT_OPENGL();
    EXPECT_EQ(VideoSurfaceChooser::choose(VideoSurfaceChooser::Request::Automatic),
              VideoSurfaceChooser::Surface::OpenGL);
}

TEST(OpenGLVideoDisplay, AVideoIsDrawnThroughOpenGL)
{
    SKIP_WITHOUT_OPENGL();
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path, 6.0));
    GLPane gl(path);
    MediaContainer& pane = *gl.pane;
    ASSERT_NE(pane.openGLVideo(), nullptr);
    EXPECT_EQ(pane.softwareVideo(), nullptr);
    EXPECT_TRUE(pane.openGLVideo()->isReady());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gl.window, 20000));
    ASSERT_TRUE(waitUntil([&] { return !pane.loading(); }, 20000));
    ASSERT_EQ(pane.getProvider()->loadState(), MediaProvider::LoadStateReady);
    ASSERT_TRUE(waitUntil([&] { return pane.player()->height() == 240; }));

    // The first frame, read back from the widget's framebuffer, right way up.
    const bool first = waitUntil([&] { return shownFrame(pane) == 0; }, 20000);
    if (!first)
        shown(pane).save(QStringLiteral("/tmp/gl-shown.png"));
    ASSERT_TRUE(first) << shownFrame(pane);
    EXPECT_GT(pane.openGLVideo()->renderer()->renderedFrameCount(), 0);

    // Playing moves the picture on.
    pane.doRemoteCommand(RemoteCommand(RemoteCommandIds::TogglePauseAndPlay));
    ASSERT_TRUE(waitUntil([&] { return shownFrame(pane) >= 25; }, 20000)) << shownFrame(pane);
    pane.doRemoteCommand(RemoteCommand(RemoteCommandIds::TogglePauseAndPlay));

    // A chosen ratio stretches the picture over the whole player, the media's own ratio puts it
    // between black bars (a 4:3 picture in a 16:9 box).
    pane.updateAspectRatio(VideoAspectRatio::all()[2]);
    ASSERT_EQ(pane.player()->height(), 180);
    const QPoint edge(5, 170);
    ASSERT_TRUE(waitUntil([&] {
        const QImage picture = shown(pane);
        return picture.height() >= 180 && !isBlack(picture.pixel(edge));
    }));
    pane.openGLVideo()->setKeepAspect(true);
    ASSERT_TRUE(waitUntil([&] {
        const QImage picture = shown(pane);
        return picture.height() >= 180 && isBlack(picture.pixel(edge));
    }));
}

// A document opened with its media: the pane is made and the media loads before the window first
// shows, and the paused picture must be on the screen at once, not only once playing starts. The
// same after the window was hidden and shown again.
TEST(OpenGLVideoDisplay, PausedMediaShowsItsFirstFrameWhenTheWindowAppearsLater)
{
    SKIP_WITHOUT_OPENGL();
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path, 6.0));
    GLPane gl(path, false);
    MediaContainer& pane = *gl.pane;
    ASSERT_NE(pane.openGLVideo(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !pane.loading(); }, 20000));
    ASSERT_EQ(pane.getProvider()->loadState(), MediaProvider::LoadStateReady);
    ASSERT_TRUE(waitUntil([&] { return pane.openGLVideo()->renderer()->renderedFrameCount() > 0; }, 20000));

    gl.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gl.window, 20000));
    EXPECT_TRUE(waitUntil([&] { return frameOnScreen(pane) == 0; }, 10000)) << frameOnScreen(pane);

    gl.window.hide();
    ASSERT_TRUE(waitUntil([&] { return !gl.window.isVisible(); }));
    gl.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gl.window, 20000));
    EXPECT_TRUE(waitUntil([&] { return frameOnScreen(pane) == 0; }, 10000)) << frameOnScreen(pane);
}

// Media attached to a window on the screen, as the transcript window attaches it, while the
// program is busy as the first frame comes (a window manager placing a window, a slow start): the
// paused picture shows at every attach, not only once playback starts.
TEST(OpenGLVideoDisplay, PausedMediaShowsItsFirstFrameAtEveryAttachWhileTheProgramIsBusy)
{
    SKIP_WITHOUT_OPENGL();
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path, 6.0));
    TranscriptDocument document;
    QWidget window;
    window.resize(360, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
    for (int attach = 0; attach < 4; ++attach) {
        MediaContainer::Options options;
        options.player.audioOutput = false;
        auto pane = std::make_unique<MediaContainer>(
            &document, MediaReference::newFileReference(QFileInfo(path), std::nullopt), &window, options);
        pane->resize(320, 700);
        pane->move(0, 0);
        pane->show();
        pane->initializeAfterEmbed();
        OpenGLVideoView* view = pane->openGLVideo();
        ASSERT_NE(view, nullptr);
        const qint64 painted = view->paintedFrames();
        ASSERT_TRUE(
            waitUntil([&] { return view->height() == 240 && view->paintedFrames() > painted; }, 20000));
        // Laid out and drawn; the first frame arrives while the program is busy elsewhere.
        QThread::msleep(1000);
        EXPECT_TRUE(waitUntil([&] { return frameOnScreen(*pane) == 0; }, 10000))
            << "attach " << attach << ": " << frameOnScreen(*pane);
        pane->close();
        pane.reset();
    }
}

// A pane that moves to another window keeps its OpenGL context and mpv its render context: the
// picture shows in the new window and moves on as the media plays.
TEST(OpenGLVideoDisplay, APaneMovedToAnotherWindowKeepsShowingItsVideo)
{
    SKIP_WITHOUT_OPENGL();
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path, 6.0));
    GLPane gl(path);
    MediaContainer& pane = *gl.pane;
    ASSERT_NE(pane.openGLVideo(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gl.window, 20000));
    ASSERT_TRUE(waitUntil([&] { return !pane.loading(); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return frameOnScreen(pane) == 0; }, 20000)) << frameOnScreen(pane);
    QOpenGLContext* context = pane.openGLVideo()->context();
    ASSERT_NE(context, nullptr);

    QWidget other;
    other.resize(360, 760);
    other.move(gl.window.x() + 400, gl.window.y());
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, 20000));
    pane.setParent(&other);
    pane.move(0, 0);
    pane.show();
    EXPECT_EQ(pane.openGLVideo()->context(), context);
    EXPECT_TRUE(pane.openGLVideo()->isReady());
    EXPECT_TRUE(waitUntil([&] { return frameOnScreen(pane) == 0; }, 10000)) << frameOnScreen(pane);
    pane.doRemoteCommand(RemoteCommand(RemoteCommandIds::TogglePauseAndPlay));
    EXPECT_TRUE(waitUntil([&] { return frameOnScreen(pane) >= 25; }, 20000)) << frameOnScreen(pane);
    pane.doRemoteCommand(RemoteCommand(RemoteCommandIds::TogglePauseAndPlay));
    // Back in its own window before the window goes, as the pane's owner expects.
    pane.setParent(&gl.window);
}

TEST(OpenGLVideoDisplay, ThePaneGoesWhilePlaying)
{
    SKIP_WITHOUT_OPENGL();
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path, 6.0));
    for (int round = 0; round < 3; ++round) {
        auto gl = std::make_unique<GLPane>(path);
        ASSERT_NE(gl->pane->openGLVideo(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return !gl->pane->loading(); }, 20000));
        gl->pane->doRemoteCommand(RemoteCommand(RemoteCommandIds::TogglePauseAndPlay));
        ASSERT_TRUE(
            waitUntil([&] { return gl->pane->openGLVideo()->renderer()->renderedFrameCount() > 5; }, 20000));
        // The render context goes before the player's handle, with mpv still sending frames.
        gl.reset();
        QApplication::processEvents();
    }
}

TEST(OpenGLVideoDisplay, ThePlayerGoesBeforeItsView)
{
    SKIP_WITHOUT_OPENGL();
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path, 6.0));
    MpvPlayer::Options options;
    options.video = MpvPlayer::Options::Video::Render;
    options.audioOutput = false;
    auto player = std::make_unique<MpvPlayer>(options);
    QWidget window;
    auto* view = new OpenGLVideoView(player.get(), &window);
    view->setGeometry(0, 0, 320, 240);
    ASSERT_TRUE(view->prepare());
    window.show();
    ASSERT_TRUE(player->loadFile(path));
    ASSERT_TRUE(waitUntil([&] { return player->loadState() == MediaPlayer::LoadState::Ready; }, 20000));
    player->play();
    ASSERT_TRUE(waitUntil([&] { return view->renderer()->renderedFrameCount() > 5; }, 20000));
    // The player's handle goes first: the view's render context is freed before it, and the view
    // draws black from then on.
    player.reset();
    EXPECT_FALSE(view->isReady());
    const QImage after = view->shownPicture();
    ASSERT_FALSE(after.isNull());
    EXPECT_EQ(after.pixel(160, 120) & 0xFFFFFF, 0u);
}

// The time display names the frame the OpenGL view puts on the screen, wherever the clock stands
// in it, and a frame step moves both by one.
TEST(OpenGLVideoDisplay, TheTimeDisplayNamesTheFrameOnTheScreen)
{
    SKIP_WITHOUT_OPENGL();
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("numbered.mp4"));
    ASSERT_TRUE(MediaFiles::makeNumberedVideo(path, QStringLiteral("25"), 3.0));
    GLPane gl(path);
    gl.document.setTimecodeFPS(TimeCode::kRate25);
    MediaContainer& pane = *gl.pane;
    ASSERT_NE(pane.openGLVideo(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gl.window, 20000));
    ASSERT_TRUE(waitUntil([&] { return !pane.loading(); }, 20000));
    MediaProvider& provider = *pane.getProvider();
    const auto display = [&] {
        pane.timeBar()->idleTick();
        return pane.timeBar()->findChild<QLabel*>(QStringLiteral("CurrentTimeDisplay"))->text().toStdString();
    };
    const auto settlesOn = [&](qint64 frame) {
        return waitUntil(
            [&] {
                return !provider.seekInProgress() && frameOnScreen(pane) == MediaFiles::frameCodeOf(frame);
            },
            15000);
    };
    const auto labelOf = [](qint64 frame) {
        return TimeCode(frame, 25).toString(TimeCode::kRate25).toStdString();
    };
    for (const double at : {12.6, 41.95, 60.5}) {
        const qint64 frame = qint64(at);
        SCOPED_TRACE(frame);
        pane.setAdjustedCurrentTime(TimeCode::fromSeconds(at / 25.0));
        ASSERT_TRUE(settlesOn(frame)) << frameOnScreen(pane);
        EXPECT_EQ(display(), labelOf(frame));
        pane.doRemoteCommand(RemoteCommand(RemoteCommandIds::AdvanceOneFrame));
        ASSERT_TRUE(settlesOn(frame + 1)) << frameOnScreen(pane);
        EXPECT_EQ(display(), labelOf(frame + 1));
        pane.doRemoteCommand(RemoteCommand(RemoteCommandIds::RewindOneFrame));
        ASSERT_TRUE(settlesOn(frame)) << frameOnScreen(pane);
        EXPECT_EQ(display(), labelOf(frame));
    }
}
