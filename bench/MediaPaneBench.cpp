// Figures of the media pane's video while a 720p video plays at 1x: GUI-thread time per frame of
// the software picture and of OpenGL (render plus paint, median and 99th percentile), frames shown
// and dropped per second, processor time per second of playback, and how long a key press waits
// on the GUI thread while the video plays. OpenGL is measured only under a real X server
// (QT_QPA_PLATFORM=xcb, e.g. through xvfb-run); elsewhere it skips itself.
#include "BenchMediaFile.h"
#include "mediapane/OpenGLVideoView.h"
#include "mediapane/SoftwareVideoView.h"
#include "mediapane/VideoSurfaceChooser.h"
#include "platform/MpvOpenGLRenderer.h"
#include "platform/MpvPlayer.h"
#include "platform/MpvSoftwareRenderer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

BenchMediaFile& video720p()
{
    static BenchMediaFile media(QStringLiteral("pane-bench-720p.mp4"),
                                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc2=s=1280x720:r=30:d=20"), QStringLiteral("-c:v"),
                                 QStringLiteral("libx264"), QStringLiteral("-preset"),
                                 QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"),
                                 QStringLiteral("yuv420p")});
    return media;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Posts a key press to a text field every 5 ms and records how long each waited for delivery.
class KeyLatencyProbe : public QObject
{
public:
    explicit KeyLatencyProbe(QPlainTextEdit* field) : mField(field)
    {
        field->installEventFilter(this);
        mTimer.setInterval(5);
        connect(&mTimer, &QTimer::timeout, this, [this] {
            // A tick that comes late shows the loop was busy (a key pressed then waits as long).
            if (mTicks.isValid())
                lateness.push_back(std::max(0.0, double(mTicks.nsecsElapsed()) / 1e6 - 5.0));
            mTicks.start();
            mSent.start();
            mWaiting = true;
            QCoreApplication::postEvent(
                mField, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        });
    }
    void start() { mTimer.start(); }
    void stop() { mTimer.stop(); }
    std::vector<double> waits;
    std::vector<double> lateness;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == mField && event->type() == QEvent::KeyPress && mWaiting) {
            waits.push_back(double(mSent.nsecsElapsed()) / 1e6);
            mWaiting = false;
        }
        return false;
    }

private:
    QPlainTextEdit* mField;
    QTimer mTimer;
    QElapsedTimer mSent;
    QElapsedTimer mTicks;
    bool mWaiting = false;
};

struct Figures
{
    std::vector<double> frameMs;
    double shownPerSecond = 0;
    double droppedPerSecond = 0;
    double cpuPerSecond = 0;
    std::vector<double> keyWaits;
    std::vector<double> loopLateness;
};

// A window as the transcript window is: the video in its column beside a text field.
struct PaneWindow
{
    QWidget window;
    QPlainTextEdit* field = nullptr;
    explicit PaneWindow(QWidget* video)
    {
        auto* layout = new QVBoxLayout(&window);
        video->setFixedSize(640, 360);
        layout->addWidget(video);
        field = new QPlainTextEdit(&window);
        layout->addWidget(field);
        window.resize(680, 600);
        window.show();
    }
};

void spin(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool openAndPlay(MpvPlayer& player)
{
    if (!player.loadFile(video720p().path))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (player.loadState() == MediaPlayer::LoadState::Loading && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (player.loadState() != MediaPlayer::LoadState::Ready)
        return false;
    player.play();
    return true;
}

// Plays for the given time (after half a second to settle) and reads the figures of the whole
// stretch; the caller collects each frame's GUI-thread time meanwhile.
Figures measure(MpvPlayer& player, PaneWindow& pane, int playMs, const std::function<qint64()>& shownFrames)
{
    Figures figures;
    spin(500); // playback settles
    KeyLatencyProbe probe(pane.field);
    const qint64 shownBefore = shownFrames();
    const auto droppedBefore = player.intProperty("frame-drop-count").value_or(0) +
                               player.intProperty("decoder-frame-drop-count").value_or(0);
    const double cpuBefore = processorSeconds();
    QElapsedTimer wall;
    wall.start();
    probe.start();
    spin(playMs);
    probe.stop();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    figures.cpuPerSecond = (processorSeconds() - cpuBefore) / seconds;
    figures.shownPerSecond = double(shownFrames() - shownBefore) / seconds;
    const auto droppedAfter = player.intProperty("frame-drop-count").value_or(0) +
                              player.intProperty("decoder-frame-drop-count").value_or(0);
    figures.droppedPerSecond = double(droppedAfter - droppedBefore) / seconds;
    figures.keyWaits = probe.waits;
    figures.loopLateness = probe.lateness;
    return figures;
}

void report(benchmark::State& state, const Figures& f)
{
    state.counters["frame_ms_median"] = percentile(f.frameMs, 0.5);
    state.counters["frame_ms_p99"] = percentile(f.frameMs, 0.99);
    state.counters["shown_fps"] = f.shownPerSecond;
    state.counters["dropped_fps"] = f.droppedPerSecond;
    state.counters["cpu_s_per_s"] = f.cpuPerSecond;
    state.counters["key_wait_ms_median"] = percentile(f.keyWaits, 0.5);
    state.counters["key_wait_ms_p99"] = percentile(f.keyWaits, 0.99);
    state.counters["loop_late_ms_median"] = percentile(f.loopLateness, 0.5);
    state.counters["loop_late_ms_p99"] = percentile(f.loopLateness, 0.99);
}

std::unique_ptr<MpvPlayer> renderPlayer()
{
    MpvPlayer::Options options;
    options.video = MpvPlayer::Options::Video::Render;
    options.audioOutput = false;
    return std::make_unique<MpvPlayer>(options);
}

constexpr int kPlayMs = 6000;

void BM_PaneVideoSoftware720p(benchmark::State& state)
{
    if (!video720p().ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    for (auto _ : state) {
        auto player = renderPlayer();
        auto* renderer = new MpvSoftwareRenderer(player.get(), player.get());
        auto owned = std::make_unique<SoftwareVideoView>(renderer);
        SoftwareVideoView* view = owned.get();
        // The window takes the view; it goes before the player.
        PaneWindow pane(owned.release());
        std::vector<double> frameMs;
        // Each frame: the render call, then the paint it asks for (forced at once to time it).
        QObject::connect(renderer, &VideoFrameSource::frameChanged, view, [&] {
            QElapsedTimer paint;
            paint.start();
            view->repaint();
            frameMs.push_back(renderer->lastRenderMilliseconds() + double(paint.nsecsElapsed()) / 1e6);
        });
        if (!openAndPlay(*player)) {
            state.SkipWithError("the video did not open");
            return;
        }
        Figures f = measure(*player, pane, kPlayMs, [&] { return renderer->renderedFrameCount(); });
        f.frameMs = frameMs;
        report(state, f);
    }
}
BENCHMARK(BM_PaneVideoSoftware720p)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PaneVideoOpenGL720p(benchmark::State& state)
{
    if (VideoSurfaceChooser::choose(VideoSurfaceChooser::Request::OpenGL) !=
        VideoSurfaceChooser::Surface::OpenGL) {
        state.SkipWithError("OpenGL video needs a real X server (QT_QPA_PLATFORM=xcb)");
        return;
    }
    if (!video720p().ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    for (auto _ : state) {
        auto player = renderPlayer();
        auto owned = std::make_unique<OpenGLVideoView>(player.get());
        OpenGLVideoView* view = owned.get();
        view->setFixedSize(640, 360);
        if (!view->prepare()) {
            state.SkipWithError("the OpenGL render context was refused");
            return;
        }
        PaneWindow pane(owned.release());
        std::vector<double> frameMs;
        // Each frame: the GUI thread's time in the paint that renders it into the widget's
        // framebuffer (the window's composition of it is done by the graphics card).
        QObject::connect(view, &QOpenGLWidget::frameSwapped, view,
                         [&] { frameMs.push_back(view->lastPaintMilliseconds()); });
        if (!openAndPlay(*player)) {
            state.SkipWithError("the video did not open");
            return;
        }
        Figures f = measure(*player, pane, kPlayMs, [&] { return view->renderer()->renderedFrameCount(); });
        f.frameMs = frameMs;
        report(state, f);
    }
}
BENCHMARK(BM_PaneVideoOpenGL720p)->Iterations(1)->Unit(benchmark::kMillisecond);

// Typing with no video at all, for comparison.
void BM_PaneKeyWaitIdle(benchmark::State& state)
{
    for (auto _ : state) {
        PaneWindow pane(std::make_unique<QWidget>().release());
        KeyLatencyProbe probe(pane.field);
        probe.start();
        spin(2000);
        probe.stop();
        state.counters["key_wait_ms_median"] = percentile(probe.waits, 0.5);
        state.counters["key_wait_ms_p99"] = percentile(probe.waits, 0.99);
        state.counters["loop_late_ms_median"] = percentile(probe.lateness, 0.5);
        state.counters["loop_late_ms_p99"] = percentile(probe.lateness, 0.99);
    }
}
BENCHMARK(BM_PaneKeyWaitIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
