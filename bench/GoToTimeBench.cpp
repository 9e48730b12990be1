// Go to Time on a long transcript: about 30 MB with 508,475 timecodes, each on a line of its own
// with its words, its colouring done and its video loaded. Each round opens the dialog and takes
// the time from the command to the dialog's first paint, then cancels it; beside it, in the same
// run and by turns, the same for the Find dialog of the same window (the yardstick: a dialog
// of this window that lists nothing). VERBEXA_BENCH_TIMECODES sets another count.
#include "BenchMediaFile.h"
#include "BenchSamples.h"
#include "colouring/TranscriptColouring.h"
#include "controls/DialogUtilities.h"
#include "controls/MenuItemNames.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "editing/FindWindow.h"
#include "editing/SearchOptions.h"
#include "editing/TranscriptField.h"
#include "transcript/TranscriptContent.h"
#include "transcript/TranscriptDOM.h"
#include "window/TranscriptWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

int goToTimeCount()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VERBEXA_BENCH_TIMECODES", &ok);
    return ok && count > 0 ? count : 508475;
}

// Lines of some 60 characters, each opening with a timecode: 30 MB at the usual count.
QString goToTimeTranscript(int count)
{
    QString text;
    text.reserve(qsizetype(count) * 61);
    for (int i = 0; i < count; ++i) {
        const int seconds = (i / 3) % 360000;
        text += QStringLiteral("[%1:%2:%3.%4] Speaker %5: the words of this line run on here\n")
                    .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                    .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                    .arg((i * 7) % 30, 2, 10, QLatin1Char('0'))
                    .arg(i % 9);
    }
    return text;
}

struct GoToTimeWindow
{
    GoToTimeWindow()
    {
        if (!windowBenchVideo().ok)
            return;
        // The Find dialog as the program installs it.
        FindWindow::registerWindow();
        DialogUtilities::setSearchOptionsSource([this](TranscriptField* field) {
            search.setField(field);
            return &search;
        });
        auto document = std::make_unique<TranscriptDocument>();
        document->setTranscript(TranscriptContent::fromString(goToTimeTranscript(goToTimeCount())));
        document->setMedia(
            MediaReference::newFileReference(QFileInfo(windowBenchVideo().path), std::nullopt));
        TranscriptWindow::Options options;
        options.media.player.audioOutput = false;
        window = std::make_unique<TranscriptWindow>(std::move(document), options);
        window->show();
        QElapsedTimer waited;
        waited.start();
        while (window->colouring().styleTimer().isActive() && waited.elapsed() < 600000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        ready = true;
    }
    ~GoToTimeWindow()
    {
        // Destroyed after main, when the application is gone: the window is left to the process.
        if (!QApplication::instance())
            (void)window.release();
    }
    SearchOptions search;
    std::unique_ptr<TranscriptWindow> window;
    bool ready = false;
};

GoToTimeWindow& goToTimeWindow()
{
    static GoToTimeWindow made;
    return made;
}

// Watches for the first paint of a modal dialog while it opens; then cancels it.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer& clock) : mClock(clock) {}
    double ms = -1.0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (ms < 0.0 && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* dialog = qobject_cast<QDialog*>(static_cast<QWidget*>(watched)->window());
            if (dialog != nullptr && dialog->isModal()) {
                ms = double(mClock.nsecsElapsed()) / 1e6;
                QPointer<QDialog> shown(dialog);
                QTimer::singleShot(0, dialog, [shown] {
                    if (shown)
                        shown->reject();
                });
            }
        }
        return false;
    }

private:
    const QElapsedTimer& mClock;
};

double untilShown(const std::function<void()>& open)
{
    QElapsedTimer clock;
    FirstPaint watcher(clock);
    qApp->installEventFilter(&watcher);
    clock.start();
    open();
    qApp->removeEventFilter(&watcher);
    QApplication::processEvents(QEventLoop::AllEvents, 30);
    return watcher.ms;
}

void BM_WindowGoToTimeShows(benchmark::State& state)
{
    GoToTimeWindow& bench = goToTimeWindow();
    if (!bench.ready) {
        state.SkipWithError("no video");
        return;
    }
    TranscriptWindow& window = *bench.window;
    std::vector<double> go;
    std::vector<double> find;
    double load = 0.0;
    for (auto _ : state) {
        const double goMs = untilShown([&] { window.doGoTime(); });
        const double findMs = untilShown([&] { window.handleMenuItem(MenuItemNames::FindOpenWindow); });
        if (goMs < 0.0 || findMs < 0.0) {
            state.SkipWithError(goMs < 0.0 ? "Go to Time did not show" : "Find did not show");
            return;
        }
        go.push_back(goMs);
        find.push_back(findMs);
        state.SetIterationTime(goMs / 1000.0);
        load = std::max(load, loadAverage());
    }
    reportSamples(state, "go_to_time", go);
    reportSamples(state, "find_yardstick", find);
    std::sort(go.begin(), go.end());
    std::sort(find.begin(), find.end());
    state.counters["ratio_of_medians"] = go[go.size() / 2] / find[find.size() / 2];
    state.counters["timecodes"] = double(window.dom()->spanCount());
    state.counters["load_max"] = load;
}

} // namespace

BENCHMARK(BM_WindowGoToTimeShows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
