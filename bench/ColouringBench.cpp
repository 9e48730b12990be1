// Colouring a transcript of 30 MB with 1,000,000 timecodes in a shown field: the time from the
// first update step to a fully coloured text, the longest single step (each has the restyle
// timer's budget of 200 ms), one budgeted step on its own, and the memory the colours take per
// coloured line (resident memory after colouring minus before, over the lines).
#include "colouring/TranscriptColouring.h"
#include "colouring/TranscriptSyntaxHost.h"
#include "colouring/TranscriptSyntaxManager.h"
#include "document/TranscriptDocument.h"
#include "transcript/TranscriptDOMHolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QPlainTextEdit>
#include <QThread>

#include <algorithm>
#include <memory>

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

void BM_ColouringFull30MB(benchmark::State& state)
{
    const QString text = transcript();
    for (auto _ : state) {
        state.PauseTiming();
        auto field = shownField(text);
        BenchHost host;
        const double before = residentBytes();
        state.ResumeTiming();

        TranscriptColouring colouring(*field, host);
        QElapsedTimer total;
        total.start();
        double longestMs = 0;
        double firstScreenMs = -1;
        int steps = 0;
        colouring.transcriptModified();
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
            if (firstScreenMs < 0 && (now == SyntaxManager::UpdatingLines || now == SyntaxManager::Complete))
                firstScreenMs = double(total.nsecsElapsed()) / 1e6;
        }
        state.counters["full_ms"] = double(total.nsecsElapsed()) / 1e6;
        state.counters["first_screen_ms"] = firstScreenMs;
        state.counters["longest_step_ms"] = longestMs;
        state.counters["steps"] = steps;

        state.PauseTiming();
        state.counters["bytes_per_line"] = (residentBytes() - before) / kLines;
        state.counters["lines"] = double(colouring.manager().lineRecords().size());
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

} // namespace
