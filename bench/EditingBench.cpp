// Replace All and the word count on a transcript of 10 MB: 100,000 lines of about 100 characters,
// each with one occurrence of the find text and a character outside the Basic Multilingual Plane.
// Each against the plain pass it must keep up with: QString::replace for Replace All, and a
// QRegularExpression("\\S+") pass for the word count. Goal: within twice each plain pass.
#include "ScriptedDialogResponder.h"
#include "core/DialogResponder.h"
#include "editing/SearchOptions.h"
#include "editing/TranscriptField.h"
#include "editing/WordCountThread.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>

#include <memory>

namespace {

constexpr int Lines = 100000;

const QString& transcript()
{
    static const QString text = [] {
        QString made;
        made.reserve(Lines * 104);
        const QString grin = QString::fromUtf8("\xF0\x9F\x98\x81");
        for (int i = 0; i < Lines; ++i)
            made += grin + QStringLiteral(
                               " [00:%1:%2.00] Interviewer: and the speaker said a few more words here, %3\n")
                               .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(i % 60, 2, 10, QLatin1Char('0'))
                               .arg(i % 1000, 3, 10, QLatin1Char('0'));
        return made;
    }();
    return text;
}

void BM_EditingReplaceAllText(benchmark::State& state)
{
    const QString& text = transcript();
    qint64 count = 0;
    for (auto _ : state) {
        QString result = SearchOptions::replaceAllIn(text, QStringLiteral("speaker"),
                                                     QStringLiteral("talker"), Qt::CaseInsensitive, count);
        benchmark::DoNotOptimize(result);
    }
    state.counters["occurrences"] = double(count);
    state.counters["utf16MB"] = double(text.size()) * 2 / 1e6;
}

void BM_EditingPlainStringReplace(benchmark::State& state)
{
    const QString& text = transcript();
    for (auto _ : state) {
        QString result = text;
        result.replace(QStringLiteral("speaker"), QStringLiteral("talker"), Qt::CaseInsensitive);
        benchmark::DoNotOptimize(result);
    }
}

// The whole command in a transcript field: the replacement and the one undoable edit.
void BM_EditingReplaceAllInField(benchmark::State& state)
{
    // The note of the count is answered at once.
    DialogResponder::Scope answers(std::make_shared<ScriptedDialogResponder>());
    TranscriptField field;
    SearchOptions options;
    options.setField(&field);
    options.setFindString(QStringLiteral("speaker"));
    options.setReplaceString(QStringLiteral("talker"));
    for (auto _ : state) {
        state.PauseTiming();
        field.setPlainText(transcript());
        state.ResumeTiming();
        options.doReplaceAll();
    }
}

void BM_EditingWordCount(benchmark::State& state)
{
    const QString& text = transcript();
    qint64 words = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(words = WordCountThread::countWords(text));
    state.counters["words"] = double(words);
}

void BM_EditingPlainRegexWordPass(benchmark::State& state)
{
    const QString& text = transcript();
    const QRegularExpression word(QStringLiteral("\\S+"));
    qint64 words = 0;
    for (auto _ : state) {
        words = 0;
        QRegularExpressionMatchIterator matches = word.globalMatch(text);
        while (matches.hasNext()) {
            matches.next();
            ++words;
        }
        benchmark::DoNotOptimize(words);
    }
    state.counters["words"] = double(words);
}

} // namespace

BENCHMARK(BM_EditingReplaceAllText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditingPlainStringReplace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditingReplaceAllInField)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditingWordCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditingPlainRegexWordPass)->Unit(benchmark::kMillisecond);
