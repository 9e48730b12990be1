// Figures of the transcript window on a long transcript: 1,000,000 timecodes (about 30 MB) with the
// colouring done and a video playing. Key press to the text changed and painted (median and p99;
// the goal is a p99 of at most 16 ms), the Insert Current Time command to the timecode painted (also
// right after a key press), a click on a timecode to the seek issued, and the commands by time
// (Ctrl+K, Go to Next Timecode) right after a key and first after opening. VERBEXA_BENCH_TIMECODES sets
// another count; VERBEXA_BENCH_NO_EVENTS types without letting the timers run between keys.
#include "BenchMediaFile.h"
#include "BenchSamples.h"
#include "colouring/TranscriptColouring.h"
#include "colouring/TranscriptSyntaxManager.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "editing/TranscriptField.h"
#include "media/MediaProvider.h"
#include "media/RemoteCommand.h"
#include "media/RemoteCommandIds.h"
#include "mediapane/MediaContainer.h"
#include "mediapane/VideoSurfaceChooser.h"
#include "platform/MpvPlayer.h"
#include "transcript/TranscriptContent.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptDOMHolder.h"
#include "window/TimecodePointer.h"
#include "window/TranscriptWindow.h"
#include "window/WindowRemoteCommands.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

int timecodeCount()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VERBEXA_BENCH_TIMECODES", &ok);
    return ok && count > 0 ? count : 1000000;
}

void waitForTheColouring(TranscriptWindow& window)
{
    QElapsedTimer waited;
    waited.start();
    while (window.colouring().styleTimer().isActive() && waited.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A window on the text with the benchmark video, without sound.
std::unique_ptr<TranscriptWindow>
windowOn(const QString& text, VideoSurfaceChooser::Request surface = VideoSurfaceChooser::Request::Automatic)
{
    auto document = std::make_unique<TranscriptDocument>();
    document->setTranscript(TranscriptContent::fromString(text));
    document->setMedia(MediaReference::newFileReference(QFileInfo(windowBenchVideo().path), std::nullopt));
    TranscriptWindow::Options options;
    options.media.player.audioOutput = false;
    options.media.videoSurface = surface;
    return std::make_unique<TranscriptWindow>(std::move(document), options);
}

// One window for all three figures: building it and colouring 30 MB takes a while.
struct BenchWindow
{
    BenchWindow()
    {
        if (!windowBenchVideo().ok)
            return;
        window = windowOn(windowBenchTranscript(timecodeCount()));
        window->show();
        waitForTheColouring(*window);
        // Playing while measured, as a transcriber would be.
        window->commands().doRemoteCommand(RemoteCommand(10));
        QApplication::processEvents();
        ready = true;
    }
    ~BenchWindow()
    {
        // Destroyed after main: the application, and with it every widget's world, is gone, so
        // the window is left to the end of the process.
        if (!QApplication::instance())
            (void)window.release();
    }
    std::unique_ptr<TranscriptWindow> window;
    bool ready = false;
};

BenchWindow& bench()
{
    static BenchWindow made;
    return made;
}

void report(benchmark::State& state, std::vector<double>& samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["max_ms"] = samples.back();
}

double since(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// False, with the benchmark skipped, when there is no window to measure.
bool windowReady(benchmark::State& state)
{
    if (!bench().ready) {
        state.SkipWithError("no video or window");
        return false;
    }
    return true;
}

// Each iteration runs `before`, then the timed `action`, then `after`; only the action counts, and
// the figures go to the counters at the end. An `after` that answers false has skipped the
// benchmark with its reason, and the run ends there without figures.
template <typename Before, typename Action, typename After>
void measureEach(benchmark::State& state, Before before, Action action, After after)
{
    std::vector<double> samples;
    for (auto _ : state) {
        before();
        const auto start = std::chrono::steady_clock::now();
        action();
        const double ms = since(start);
        if (!after())
            return;
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    report(state, samples);
}

void nothingBefore() {}

// The timers (colouring, media) run between measurements, as they would between a user's actions.
bool letTimersRun()
{
    QApplication::processEvents(QEventLoop::AllEvents, 30);
    return true;
}

bool nothingAfter()
{
    return true;
}

void typeKey(TranscriptField* field, Qt::Key key = Qt::Key_A, const QString& text = QStringLiteral("a"))
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}

// Between keys the timers run as they would between a typist's keys, unless told to type without.
bool letTimersRunBetweenKeys()
{
    if (!qEnvironmentVariableIsSet("VERBEXA_BENCH_NO_EVENTS"))
        QApplication::processEvents(QEventLoop::AllEvents, 30);
    return true;
}

void sendMouse(TranscriptField* field, QEvent::Type type, const QPoint& point, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, field->viewport()->mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(field->viewport(), &event);
}

void BM_WindowKeyToPaint(benchmark::State& state)
{
    if (!windowReady(state))
        return;
    TranscriptField* field = bench().window->transcriptField();
    field->moveCursor(QTextCursor::Start);
    measureEach(
        state, nothingBefore,
        [&] {
            typeKey(field);
            field->viewport()->repaint();
        },
        letTimersRunBetweenKeys);
}
BENCHMARK(BM_WindowKeyToPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1000);

// Typing at the end of the transcript, a line at a time, as a transcriber adds to it: the lines
// stay narrower than the widest one (the case above types into the widest line, whose re-wrap
// makes the text view measure every line again).
void BM_WindowKeyToPaintAtTheEnd(benchmark::State& state)
{
    if (!windowReady(state))
        return;
    TranscriptField* field = bench().window->transcriptField();
    field->moveCursor(QTextCursor::End);
    int typed = 0;
    Qt::Key key = Qt::Key_A;
    QString text;
    measureEach(
        state,
        [&] {
            const bool newLine = ++typed % 40 == 0;
            key = newLine ? Qt::Key_Return : Qt::Key_A;
            text = newLine ? QStringLiteral("\r") : QStringLiteral("a");
        },
        [&] {
            typeKey(field, key, text);
            field->viewport()->repaint();
        },
        letTimersRunBetweenKeys);
}
BENCHMARK(BM_WindowKeyToPaintAtTheEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1000);

void BM_WindowInsertTimecodeToPaint(benchmark::State& state)
{
    if (!windowReady(state))
        return;
    TranscriptWindow& window = *bench().window;
    TranscriptField* field = window.transcriptField();
    measureEach(
        state, [&] { field->moveCursor(QTextCursor::Start); },
        [&] {
            window.commands().doRemoteCommand(RemoteCommand(6));
            field->viewport()->repaint();
        },
        letTimersRun);
}
BENCHMARK(BM_WindowInsertTimecodeToPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The same command right after a key press, before the colouring has parsed the edited text.
void BM_WindowInsertTimecodeAfterAnEdit(benchmark::State& state)
{
    if (!windowReady(state))
        return;
    TranscriptWindow& window = *bench().window;
    TranscriptField* field = window.transcriptField();
    measureEach(
        state,
        [&] {
            field->moveCursor(QTextCursor::Start);
            typeKey(field);
        },
        [&] {
            window.commands().doRemoteCommand(RemoteCommand(6));
            field->viewport()->repaint();
        },
        letTimersRun);
}
BENCHMARK(BM_WindowInsertTimecodeAfterAnEdit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Select Next Timecode (60) and Go to Next Timecode (62) right after a key press in the middle of
// the text: the first answers from the lines after the selection, the second waits for an index
// of the edited text.
void selectOrGoAfterAnEdit(benchmark::State& state, int command)
{
    if (!windowReady(state))
        return;
    TranscriptWindow& window = *bench().window;
    TranscriptField* field = window.transcriptField();
    measureEach(
        state,
        [&] {
            QTextCursor cursor = field->textCursor();
            cursor.setPosition(field->document()->findBlockByNumber(500000).position() + 20);
            field->setTextCursor(cursor);
            typeKey(field);
        },
        [&] {
            window.commands().doRemoteCommand(RemoteCommand(command));
            field->viewport()->repaint();
        },
        letTimersRun);
}

void BM_WindowSelectNextTimecodeAfterAnEdit(benchmark::State& state)
{
    selectOrGoAfterAnEdit(state, 60);
}
BENCHMARK(BM_WindowSelectNextTimecodeAfterAnEdit)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

void BM_WindowGoToNextTimecodeAfterAnEdit(benchmark::State& state)
{
    selectOrGoAfterAnEdit(state, 62);
}
BENCHMARK(BM_WindowGoToNextTimecodeAfterAnEdit)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_WindowClickToSeek(benchmark::State& state)
{
    if (!windowReady(state))
        return;
    TranscriptWindow& window = *bench().window;
    TranscriptField* field = window.transcriptField();
    // A click uses the index as last built: let the colouring catch up with the edits above.
    waitForTheColouring(window);
    // A timecode in the middle of the text, scrolled into view.
    const QTextBlock block = field->document()->findBlockByNumber(field->document()->blockCount() / 2);
    QTextCursor cursor(block);
    field->setTextCursor(cursor);
    field->ensureCursorVisible();
    QApplication::processEvents();
    const QRect first = field->cursorRect(cursor);
    const QPoint point(first.x() + 20, first.center().y());
    measureEach(
        state, nothingBefore,
        [&] {
            sendMouse(field, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton);
            sendMouse(field, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
        },
        [&] {
            sendMouse(field, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
            if (!window.pointer().handShown()) {
                state.SkipWithError("no timecode under the point");
                return false;
            }
            return letTimersRun();
        });
}
BENCHMARK(BM_WindowClickToSeek)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// The window's own share of a click: the glyph under the point and its timecode in the index,
// without the seek that the media carries out.
void BM_WindowPointerOverTimecode(benchmark::State& state)
{
    if (!windowReady(state))
        return;
    TranscriptWindow& window = *bench().window;
    TranscriptField* field = window.transcriptField();
    const QRect first = field->cursorRect(field->textCursor());
    const QPoint point(first.x() + 20, first.center().y());
    measureEach(
        state, nothingBefore, [&] { sendMouse(field, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton); },
        nothingAfter);
}
BENCHMARK(BM_WindowPointerOverTimecode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

} // namespace

namespace {
void BM_WindowHitTestParts(benchmark::State& state)
{
    if (!windowReady(state))
        return;
    TranscriptWindow& window = *bench().window;
    TranscriptField* field = window.transcriptField();
    const QRect first = field->cursorRect(field->textCursor());
    const QPoint point(first.x() + 20, first.center().y());
    double gap = 0, rect = 0, convert = 0, whole = 0, lookup = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const QTextCursor cursor = field->cursorForPosition(point);
        gap += since(start);
        start = std::chrono::steady_clock::now();
        (void)field->cursorRect(cursor);
        rect += since(start);
        start = std::chrono::steady_clock::now();
        const qint64 chars =
            field->convertInternalIndexTo(cursor.position(), ModeAwareTextArea::ModeCharacters);
        convert += since(start);
        start = std::chrono::steady_clock::now();
        (void)window.pointer().characterUnderPoint(point);
        whole += since(start);
        start = std::chrono::steady_clock::now();
        (void)window.dom()->timecodeAtCharPos(chars);
        lookup += since(start);
    }
    const double n = double(state.iterations());
    state.counters["gap_ms"] = gap / n;
    state.counters["rect_ms"] = rect / n;
    state.counters["convert_ms"] = convert / n;
    state.counters["under_point_ms"] = whole / n;
    state.counters["lookup_ms"] = lookup / n;
}
BENCHMARK(BM_WindowHitTestParts)->Unit(benchmark::kMillisecond)->Iterations(50);
} // namespace

// ---- commands by time after an edit --------------------------------------------------------
//
// Sync Transcript with Current Time (Ctrl+K) and Go to Next Timecode through the window's own
// command path (the menu item's handler, the remote command), each right after one key typed in
// the words of a line anywhere in the text, Ctrl+K again without an edit, and Ctrl+K right after
// a digit typed over one in a timecode (the order by time then changes). Beside them in every
// round, the yardstick: one copy of the field's whole text, the least that any command over the
// whole text does. The load average is kept with the figures; the ratios are what compare across
// runs. Goal: every such command at most 50 ms at the median and 100 ms at the 95th percentile.

namespace {

double yardstick(TranscriptField* field)
{
    const auto start = std::chrono::steady_clock::now();
    const QString copy = field->document()->toPlainText();
    benchmark::DoNotOptimize(copy.constData());
    return since(start);
}

// One key typed in the words of a line anywhere in the text.
void typeInALine(TranscriptField* field, std::mt19937& random)
{
    const int line = std::uniform_int_distribution<int>(0, field->document()->blockCount() - 1)(random);
    QTextCursor cursor = field->textCursor();
    const QTextBlock block = field->document()->findBlockByNumber(line);
    cursor.setPosition(block.position() + std::min(20, block.length() - 1));
    field->setTextCursor(cursor);
    typeKey(field);
}

// A digit typed over the last digit of the seconds of a line's timecode: its time changes.
void typeInATimecode(TranscriptField* field, std::mt19937& random)
{
    const int line = std::uniform_int_distribution<int>(0, field->document()->blockCount() - 2)(random);
    QTextCursor cursor = field->textCursor();
    const QTextBlock block = field->document()->findBlockByNumber(line);
    cursor.setPosition(block.position() + 8);
    cursor.setPosition(block.position() + 9, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    const int digit = std::uniform_int_distribution<int>(0, 9)(random);
    typeKey(field, Qt::Key(Qt::Key_0 + digit), QString::number(digit));
}

double syncToTheMedia(TranscriptWindow& window)
{
    const auto start = std::chrono::steady_clock::now();
    window.handleMenuItem(QStringLiteral("TranscriptSyncOnce"));
    window.transcriptField()->viewport()->repaint();
    return since(start);
}

double goToNextTimecode(TranscriptWindow& window)
{
    const auto start = std::chrono::steady_clock::now();
    window.commands().doRemoteCommand(RemoteCommand(62));
    window.transcriptField()->viewport()->repaint();
    return since(start);
}

void BM_WindowTimeCommandsAfterAnEdit(benchmark::State& state)
{
    if (!windowReady(state))
        return;
    TranscriptWindow& window = *bench().window;
    TranscriptField* field = window.transcriptField();
    std::mt19937 random(17);
    std::vector<double> sync;
    std::vector<double> next;
    std::vector<double> unedited;
    std::vector<double> retimed;
    std::vector<double> ruler;
    std::vector<double> ratios;
    double load = 0;
    for (auto _ : state) {
        typeInALine(field, random);
        sync.push_back(syncToTheMedia(window));
        state.SetIterationTime(sync.back() / 1000.0);
        letTimersRun();
        unedited.push_back(syncToTheMedia(window));
        letTimersRun();
        typeInALine(field, random);
        next.push_back(goToNextTimecode(window));
        letTimersRun();
        typeInATimecode(field, random);
        retimed.push_back(syncToTheMedia(window));
        ruler.push_back(yardstick(field));
        ratios.push_back(std::max(sync.back(), next.back()) / ruler.back());
        letTimersRun();
        load = std::max(load, loadAverage());
    }
    reportSamples(state, "sync_after_edit", sync);
    reportSamples(state, "next_after_edit", next);
    reportSamples(state, "sync_unedited", unedited);
    reportSamples(state, "sync_after_timecode_edit", retimed);
    reportSamples(state, "yardstick", ruler);
    reportSamples(state, "ratio", ratios);
    state.counters["load_max"] = load;
}
BENCHMARK(BM_WindowTimeCommandsAfterAnEdit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

// The first of those commands after the window opened: a window of its own each round, measured as
// soon as its first parse has ended (its lines are still being coloured; a command while it runs
// waits for it). Even rounds
// run Ctrl+K first, odd ones a key and Go to Next Timecode; then each runs the other command after
// a key.
void BM_WindowFirstTimeCommandsAfterOpening(benchmark::State& state)
{
    if (!windowBenchVideo().ok) {
        state.SkipWithError("no video");
        return;
    }
    const QString text = windowBenchTranscript(timecodeCount());
    std::mt19937 random(23);
    std::vector<double> firstSync;
    std::vector<double> firstNext;
    std::vector<double> sync;
    std::vector<double> next;
    std::vector<double> ruler;
    double load = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TranscriptWindow> window = windowOn(text);
        window->show();
        QElapsedTimer waited;
        waited.start();
        const SyntaxManager& manager = window->colouring().manager();
        while ((manager.getThreadProcessing() || manager.state() == SyntaxManager::Invalid ||
                manager.state() == SyntaxManager::ThreadOutdated) &&
               waited.elapsed() < 600000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        window->commands().doRemoteCommand(RemoteCommand(10));
        QApplication::processEvents();
        TranscriptField* field = window->transcriptField();
        const bool syncFirst = round++ % 2 == 0;
        if (!syncFirst)
            typeInALine(field, random);
        state.ResumeTiming();
        const double first = syncFirst ? syncToTheMedia(*window) : goToNextTimecode(*window);
        (syncFirst ? firstSync : firstNext).push_back(first);
        state.SetIterationTime(first / 1000.0);
        state.PauseTiming();
        letTimersRun();
        typeInALine(field, random);
        if (syncFirst)
            next.push_back(goToNextTimecode(*window));
        else
            sync.push_back(syncToTheMedia(*window));
        ruler.push_back(yardstick(field));
        load = std::max(load, loadAverage());
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    reportSamples(state, "first_sync", firstSync);
    reportSamples(state, "first_next_after_edit", firstNext);
    reportSamples(state, "then_sync_after_edit", sync);
    reportSamples(state, "then_next_after_edit", next);
    reportSamples(state, "yardstick", ruler);
    state.counters["load_max"] = load;
}
BENCHMARK(BM_WindowFirstTimeCommandsAfterOpening)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6);

// Runs the event loop until the player sends the signal or the time is up; answers whether it did.
template <typename Signal> bool waitForPlayer(MpvPlayer& player, Signal signal, int timeoutMs = 10000)
{
    QEventLoop loop;
    bool done = false;
    const auto connection = QObject::connect(&player, signal, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return done;
}

// Go to Next Timecode during playback with the video drawn in software (0) or by OpenGL (1): from
// the command to the seek completed in the window's event loop, that is to the clock standing at
// the new time. Beside it, the same seek of a player alone (no picture drawn), the yardstick.
// OpenGL needs a display (QT_QPA_PLATFORM=xcb on an X server); without one its run is skipped.
// The goal: the software view within 1.3 times the OpenGL view.
void BM_WindowGoToNextTimecodeByVideoView(benchmark::State& state)
{
    const bool openGL = state.range(0) == 1;
    const auto surface =
        openGL ? VideoSurfaceChooser::Request::OpenGL : VideoSurfaceChooser::Request::Software;
    if (!windowBenchVideo().ok) {
        state.SkipWithError("no video");
        return;
    }
    if (VideoSurfaceChooser::choose(surface) !=
        (openGL ? VideoSurfaceChooser::Surface::OpenGL : VideoSurfaceChooser::Surface::Software)) {
        state.SkipWithError("no OpenGL here");
        return;
    }
    std::unique_ptr<TranscriptWindow> window = windowOn(windowBenchTranscript(600), surface);
    window->show();
    MpvPlayer* player = window->mediaContainer()->mpvPlayer();
    MediaProvider* provider = window->mediaContainer()->getProvider();
    QElapsedTimer waited;
    waited.start();
    while ((!provider || provider->loadState() != MediaProvider::LoadStateReady) &&
           waited.elapsed() < 30000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        provider = window->mediaContainer()->getProvider();
    }
    MpvPlayer::Options quiet;
    quiet.audioOutput = false;
    MpvPlayer alone(quiet);
    alone.loadFile(windowBenchVideo().path);
    if (!player || !provider || provider->loadState() != MediaProvider::LoadStateReady ||
        !waitForPlayer(alone, &MediaPlayer::ready, 30000)) {
        state.SkipWithError("the media did not open");
        return;
    }
    window->commands().doRemoteCommand(RemoteCommand(RemoteCommandIds::Play));
    QApplication::processEvents(QEventLoop::AllEvents, 500);
    std::vector<double> view;
    std::vector<double> yardstick;
    double load = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window->commands().doRemoteCommand(RemoteCommand(RemoteCommandIds::GoToNextTimecode));
        // While the seek runs the player reads its target.
        const std::optional<double> target = player->currentTime();
        if (!waitForPlayer(*player, &MediaPlayer::seekCompleted)) {
            state.SkipWithError("the seek did not complete");
            return;
        }
        view.push_back(since(start));
        state.SetIterationTime(view.back() / 1000.0);
        const auto aloneStart = std::chrono::steady_clock::now();
        alone.seekExact(target.value_or(0.0));
        if (!waitForPlayer(alone, &MediaPlayer::seekCompleted)) {
            state.SkipWithError("the seek of the player alone did not complete");
            return;
        }
        yardstick.push_back(since(aloneStart));
        load = std::max(load, loadAverage());
        // Playback goes on a while between commands, as a transcriber's would.
        QElapsedTimer between;
        between.start();
        while (between.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    reportSamples(state, "to_clock", view);
    reportSamples(state, "player_alone", yardstick);
    state.counters["load_max"] = load;
}
BENCHMARK(BM_WindowGoToNextTimecodeByVideoView)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);

} // namespace
