// Colouring a transcript of 30 MB with 1,000,000 timecodes in a shown field: the time from the
// text's arrival to the lines on show coloured, to the first pass of the whole parse and to a fully
// coloured text, the longest single step (each has the restyle timer's budget of 200 ms), one
// budgeted step on its own, the memory the colours take per coloured line (resident memory after
// colouring minus before, over the lines, and the line model's own bytes), a key press to its paint
// while the worker parses, the index made current after an edit (what the navigation commands wait
// for), a command by time after an edit beside a yardstick in the same rounds, and the lines on
// show coloured after an edit and after a jump; and the main thread's share of making the
// colouring over a field that already holds a long text.
#include "BenchSamples.h"
#include "colouring/LineMirror.h"
#include "colouring/TranscriptColouring.h"
#include "colouring/TranscriptSyntaxHost.h"
#include "colouring/TranscriptSyntaxManager.h"
#include "document/TranscriptDocument.h"
#include "timecode/TimeCode.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptDOMHolder.h"
#include "transcript/TranscriptParser.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1000000;

class BenchHost : public TranscriptSyntaxHost
{
public:
    const TranscriptDocument& getDocument() const override { return document; }
    std::shared_ptr<TranscriptDOMHolder> domHolder() const override { return holder; }

    TranscriptDocument document;
    std::shared_ptr<TranscriptDOMHolder> holder = std::make_shared<TranscriptDOMHolder>();
};

// About 30 bytes a line, one timecode at its start.
QString transcript()
{
    QString text;
    text.reserve(kLines * 31);
    for (int i = 0; i < kLines; ++i) {
        const int seconds = i % 216000;
        text += QStringLiteral("[%1:%2:%3.%4] word%5 text\n")
                    .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                    .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 30, 2, 10, QLatin1Char('0'))
                    .arg(i % 1000, 3, 10, QLatin1Char('0'));
    }
    return text;
}

// Resident memory now, in bytes.
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 : 0;
}

std::unique_ptr<QPlainTextEdit> shownField(const QString& text)
{
    auto field = std::make_unique<QPlainTextEdit>();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    field->setFont(font);
    field->setLineWrapMode(QPlainTextEdit::NoWrap);
    field->setFixedSize(800, 600);
    field->setPlainText(text);
    field->show();
    QApplication::processEvents();
    return field;
}

// A shown field with its colouring, given the text as the window gives it a document's text: the
// colouring follows the field first, so that its lines share the text.
struct ColouredField
{
    explicit ColouredField(const QString& text) : field(shownField(QString())), colouring(*field, host)
    {
        colouring.expectText(text);
        field->setPlainText(text);
        QApplication::processEvents();
    }

    std::unique_ptr<QPlainTextEdit> field;
    BenchHost host;
    TranscriptColouring colouring;
};

void BM_ColouringFull30MB(benchmark::State& state)
{
    const QString text = transcript();
    for (auto _ : state) {
        state.PauseTiming();
        auto field = shownField(text);
        BenchHost host;
        const double before = residentBytes();
        state.ResumeTiming();

        QElapsedTimer total;
        total.start();
        // The text has arrived: the colouring is made over it, hears of it, and paints the lines on
        // show as soon as the event loop runs.
        TranscriptColouring colouring(*field, host);
        colouring.transcriptModified();
        QApplication::processEvents();
        const double firstScreenMs = double(total.nsecsElapsed()) / 1e6;
        const QTextBlock top = field->cursorForPosition(QPoint(0, 0)).block();
        state.counters["first_screen_coloured"] = top.layout()->formats().isEmpty() ? 0 : 1;
        double longestMs = 0;
        double firstPassMs = -1;
        int steps = 0;
        while (!colouring.manager().updateComplete() && total.elapsed() < 300000) {
            // While the worker parses, a step does nothing; the loop waits for it as the timer would.
            if (colouring.manager().getThreadProcessing()) {
                QThread::usleep(100);
                continue;
            }
            QElapsedTimer step;
            step.start();
            colouring.styleTick();
            longestMs = std::max(longestMs, double(step.nsecsElapsed()) / 1e6);
            ++steps;
            const qint64 now = colouring.manager().state();
            if (firstPassMs < 0 && (now == SyntaxManager::UpdatingLines || now == SyntaxManager::Complete))
                firstPassMs = double(total.nsecsElapsed()) / 1e6;
        }
        state.counters["full_ms"] = double(total.nsecsElapsed()) / 1e6;
        state.counters["first_screen_ms"] = firstScreenMs;
        state.counters["first_pass_ms"] = firstPassMs;
        state.counters["longest_step_ms"] = longestMs;
        state.counters["steps"] = steps;

        state.PauseTiming();
        state.counters["bytes_per_line"] = (residentBytes() - before) / kLines;
        state.counters["lines"] = double(colouring.manager().lineRecords().size());
        // The colouring's own state: the line model of the parse.
        state.counters["model_bytes_per_line"] = double(colouring.manager().lineRecords().bytes()) /
                                                 double(colouring.manager().lineRecords().size());
        state.counters["complete"] = colouring.manager().updateComplete() ? 1 : 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColouringFull30MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// One step of the restyle timer on that transcript after the parse: a slice of pending lines
// painted within the 200 ms budget.
void BM_ColouringOneBudgetedStep(benchmark::State& state)
{
    const QString text = transcript();
    auto field = shownField(text);
    BenchHost host;
    for (auto _ : state) {
        state.PauseTiming();
        // Made and dropped outside the timing: dropping a million line records is not the step's.
        auto made = std::make_unique<TranscriptColouring>(*field, host);
        TranscriptColouring& colouring = *made;
        colouring.transcriptStyleModified();
        // Parse until lines are pending, untimed.
        for (int i = 0; i < 10000 && colouring.manager().state() != SyntaxManager::UpdatingLines &&
                        !colouring.manager().updateComplete();
             ++i) {
            colouring.manager().parseImmediately();
            colouring.manager().updateField(1);
        }
        state.ResumeTiming();
        colouring.styleTick();
        state.PauseTiming();
        made.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColouringOneBudgetedStep)->Iterations(3)->Unit(benchmark::kMillisecond);

void report(benchmark::State& state, std::vector<double>& samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["samples"] = double(samples.size());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["max_ms"] = samples.back();
}

// A key press in the middle of the view to its paint, while the worker parses the text (each key
// makes the running parse outdated, so parses follow one another as the restyle timer ticks).
void BM_ColouringKeyToPaintWhileParsing(benchmark::State& state)
{
    const QString text = transcript();
    auto field = shownField(text);
    BenchHost host;
    TranscriptColouring colouring(*field, host);
    colouring.transcriptModified();
    QApplication::processEvents();
    field->setTextCursor(field->cursorForPosition(QPoint(200, 300)));
    std::vector<double> samples;
    for (auto _ : state) {
        // A parse runs under every key.
        if (!colouring.manager().getThreadProcessing())
            colouring.styleTick();
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(field.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(field.get(), &release);
        field->viewport()->repaint();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        QApplication::processEvents(QEventLoop::AllEvents, 30);
    }
    report(state, samples);
}
BENCHMARK(BM_ColouringKeyToPaintWhileParsing)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);

// The navigation commands wait for an index of the current text: a one-key edit of the fully
// coloured transcript, then the index made current.
void BM_ColouringIndexAfterAnEdit(benchmark::State& state)
{
    const QString text = transcript();
    ColouredField opened(text);
    const auto& field = opened.field;
    TranscriptColouring& colouring = opened.colouring;
    colouring.transcriptModified();
    colouring.updateDOM();
    QTextCursor cursor(field->document());
    cursor.setPosition(500 * 31);
    std::vector<double> samples;
    for (auto _ : state) {
        state.PauseTiming();
        cursor.insertText(QStringLiteral("a"));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        colouring.updateDOM();
        samples.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    report(state, samples);
}
BENCHMARK(BM_ColouringIndexAfterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(5);

// A command by time right after an edit of the fully coloured transcript (Go to Next Timecode,
// scrolling or syncing to a time, the timecode list): a one-key edit, the index made current, the
// first span after a time, and the times in time order as the timecode list takes them. The index
// of the text before the edit was already asked for its order by time, as it is once any such
// command ran. Each round also times the edit itself (the field's lines are kept in step with it),
// the order by time of an index built alone from the same lines, which reads every timecode's
// text, the launch of the next parse on the main thread (what it takes of the text before its
// worker starts), and the yardstick: one copy of the field's whole text, the least that any
// command over the whole text does. They are measured in turns, so that all see the same load; the
// ratios are what compare across runs.
void BM_ColouringTimeCommandAfterAnEdit(benchmark::State& state)
{
    const QString text = transcript();
    ColouredField opened(text);
    const auto& field = opened.field;
    BenchHost& host = opened.host;
    TranscriptColouring& colouring = opened.colouring;
    colouring.transcriptModified();
    colouring.updateDOM();
    const qint64 rate = host.document.timecodeFPS();
    host.holder->dom(rate)->spansByTime();
    QTextCursor cursor(field->document());
    const TimeCode probe = TimeCode::fromSeconds(100000.5);
    std::mt19937 random(37);
    std::vector<double> edit;
    std::vector<double> command;
    std::vector<double> byTime;
    std::vector<double> list;
    std::vector<double> alone;
    std::vector<double> launch;
    std::vector<double> yardstick;
    std::vector<double> ratios;
    double load = 0;
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        // Typing in the words of a line anywhere in the text.
        const int line = std::uniform_int_distribution<int>(0, kLines - 1)(random);
        cursor.setPosition(field->document()->findBlockByNumber(line).position() + 20);
        auto start = std::chrono::steady_clock::now();
        cursor.insertText(QStringLiteral("a"));
        colouring.transcriptModified();
        edit.push_back(since(start));

        start = std::chrono::steady_clock::now();
        colouring.updateDOM();
        const std::shared_ptr<const TranscriptDOM> dom = host.holder->dom(rate);
        const auto orderStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(dom->spanAfter(probe));
        byTime.push_back(since(orderStart));
        command.push_back(since(start));
        state.SetIterationTime(command.back() / 1000.0);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(dom->timesByTime().size());
        list.push_back(since(start));

        start = std::chrono::steady_clock::now();
        const QString copy = field->document()->toPlainText();
        benchmark::DoNotOptimize(copy.constData());
        yardstick.push_back(since(start));
        ratios.push_back(command.back() / yardstick.back());

        TranscriptParser parser;
        parser.frameRate = rate;
        parser.recognizeUnbracketedTimeCodes = host.document.timecodeAllowUnbracketed();
        parser.parseTextRuns = true;
        const std::shared_ptr<TranscriptDOM> fresh =
            parser.parseDOM(copy.split(QLatin1Char('\n')), QStringLiteral("\n"));
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(fresh->spanAfter(probe));
        alone.push_back(since(start));

        // The restyle timer's tick that launches the parse of the edited text, then its worker's
        // whole run, untimed.
        start = std::chrono::steady_clock::now();
        colouring.styleTick();
        launch.push_back(since(start));
        while (colouring.manager().getThreadProcessing())
            QThread::msleep(5);
        load = std::max(load, loadAverage());
    }
    reportSamples(state, "edit", edit);
    reportSamples(state, "command", command);
    reportSamples(state, "order_after_edit", byTime);
    reportSamples(state, "times_list", list);
    reportSamples(state, "order_alone", alone);
    reportSamples(state, "launch", launch);
    reportSamples(state, "yardstick", yardstick);
    reportSamples(state, "ratio", ratios);
    state.counters["load_max"] = load;
}
BENCHMARK(BM_ColouringTimeCommandAfterAnEdit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// Whether the block's text at the position holds a colour laid over it.
bool colouredAt(const QTextBlock& block, int position)
{
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (range.format.hasProperty(QTextFormat::ForegroundBrush) && range.start <= position &&
            position < range.start + range.length)
            return true;
    }
    return false;
}

// The lines on show coloured right after an edit, in the state a window is in soon after opening
// the transcript (its first parse and first pass done, most lines not yet painted by the passes):
// a timecode typed at the start of a line on show, until it has its colour; then a jump to a line
// anywhere in the text, until the first line on show has its timecode's colour. The event loop
// runs meanwhile as in the program (the restyle timer may launch the parse of the edited text).
// Beside them in each round, the yardstick: one copy of the field's whole text.
void BM_ColouringShownAfterAnEditAndAJump(benchmark::State& state)
{
    const QString text = transcript();
    ColouredField opened(text);
    const auto& field = opened.field;
    TranscriptColouring& colouring = opened.colouring;
    QApplication::processEvents();
    colouring.styleTick();
    while (colouring.manager().getThreadProcessing())
        QThread::msleep(5);
    colouring.styleTick();
    std::mt19937 random(100);
    std::vector<double> edited;
    std::vector<double> jumped;
    std::vector<double> yardstick;
    double load = 0;
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    const auto waitFor = [&](const auto& done) {
        const auto start = std::chrono::steady_clock::now();
        while (!done() && since(start) < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        return since(start);
    };
    for (auto _ : state) {
        const QTextBlock shown = field->cursorForPosition(QPoint(0, 0)).block();
        QTextCursor cursor(shown);
        const auto start = std::chrono::steady_clock::now();
        cursor.insertText(QStringLiteral("[12:00:00.00] "));
        const double typed = since(start);
        edited.push_back(typed + waitFor([&] {
                             return colouredAt(field->document()->findBlockByNumber(shown.blockNumber()), 0);
                         }));
        state.SetIterationTime(edited.back() / 1000.0);

        QScrollBar* bar = field->verticalScrollBar();
        const int to = std::uniform_int_distribution<int>(bar->maximum() / 10, bar->maximum())(random);
        const auto jump = std::chrono::steady_clock::now();
        bar->setValue(to);
        const double moved = since(jump);
        jumped.push_back(
            moved + waitFor([&] { return colouredAt(field->cursorForPosition(QPoint(0, 0)).block(), 1); }));

        const auto copyStart = std::chrono::steady_clock::now();
        const QString copy = field->document()->toPlainText();
        benchmark::DoNotOptimize(copy.constData());
        yardstick.push_back(since(copyStart));
        load = std::max(load, loadAverage());
    }
    reportSamples(state, "edited_line", edited);
    reportSamples(state, "jump", jumped);
    reportSamples(state, "yardstick", yardstick);
    state.counters["load_max"] = load;
}
BENCHMARK(BM_ColouringShownAfterAnEditAndAJump)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

// The colouring made over a field that already holds a long text (10 or 30 MB, 1,000,000 lines at
// 30 MB), and the same colouring when a text is set into the field from outside: the main thread's
// time in making the colouring (made) and in the colouring's share of the text's arrival (set,
// between two handlers of the document's change, one before the colouring's and one after), the
// time until the colouring's lines of the text are ready (lines, read meanwhile on a worker), and
// the yardstick: one copy of the field's whole text, in the same rounds.
void BM_ColouringOverAFieldThatHoldsText(benchmark::State& state)
{
    const QString whole = transcript();
    const qsizetype cut = whole.lastIndexOf(QLatin1Char('\n'), whole.size() * state.range(0) / 30);
    const QString text = whole.left(cut);
    auto field = shownField(text);
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    std::chrono::steady_clock::time_point changeStart;
    double changeMs = 0;
    QObject::connect(field->document(), &QTextDocument::contentsChange, field.get(),
                     [&] { changeStart = std::chrono::steady_clock::now(); });
    std::vector<double> made;
    std::vector<double> set;
    std::vector<double> lines;
    std::vector<double> yardstick;
    double load = 0;
    const auto waitForLines = [&](TranscriptColouring& colouring) {
        const auto start = std::chrono::steady_clock::now();
        while (!colouring.lineMirror().valid() && since(start) < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
    };
    for (auto _ : state) {
        BenchHost host;
        auto start = std::chrono::steady_clock::now();
        auto colouring = std::make_unique<TranscriptColouring>(*field, host);
        made.push_back(since(start));
        state.SetIterationTime(made.back() / 1000.0);
        waitForLines(*colouring);
        lines.push_back(since(start));

        // The handler after the colouring's ends the time of its share.
        const QMetaObject::Connection after =
            QObject::connect(field->document(), &QTextDocument::contentsChange, field.get(),
                             [&] { changeMs = since(changeStart); });
        field->setPlainText(text);
        set.push_back(changeMs);
        waitForLines(*colouring);
        QObject::disconnect(after);
        colouring.reset();

        start = std::chrono::steady_clock::now();
        const QString copy = field->document()->toPlainText();
        benchmark::DoNotOptimize(copy.constData());
        yardstick.push_back(since(start));
        load = std::max(load, loadAverage());
    }
    reportSamples(state, "made", made);
    reportSamples(state, "set", set);
    reportSamples(state, "lines", lines);
    reportSamples(state, "yardstick", yardstick);
    state.counters["load_max"] = load;
}
BENCHMARK(BM_ColouringOverAFieldThatHoldsText)
    ->Arg(10)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

} // namespace
