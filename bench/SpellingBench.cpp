// Spell checking in a transcript of 30 MB (1,000,000 lines) with the real American English
// dictionary: a key typed into a line and taken back, each with the check that follows it (the
// lines in view and the line typed into), and a scroll by a screenful with the check of the lines that come
// into view. Each with spelling off (0) and on (1): the difference is the checking's. Goal: well under a
// frame (16 ms), so a long transcript stays fluid.
#include "editing/SpellingMarks.h"
#include "editing/TranscriptField.h"
#include "platform/EnchantSpellChecker.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>

#include <memory>

namespace {

QString transcript()
{
    QString text;
    text.reserve(31 * 1000000);
    for (int i = 0; i < 1000000; ++i)
        text += QStringLiteral("[00:%1:%2.00] We recieve word%3\n")
                    .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 1000);
    return text;
}

struct SpellingScene
{
    std::unique_ptr<TranscriptField> field;
    bool ok = false;

    SpellingScene()
    {
        auto checker = std::make_shared<EnchantSpellChecker>(QStringLiteral("en_US"));
        if (!checker->isAvailable())
            return;
        SpellChecker::install(checker);
        field = std::make_unique<TranscriptField>();
        field->resize(800, 600);
        field->setPlainText(transcript());
        field->show();
        field->setSpellCheckingEnabled(true);
        QApplication::processEvents();
        field->spellingMarks().checkNow();
        ok = true;
    }
};

SpellingScene& scene()
{
    static SpellingScene made;
    return made;
}

void BM_SpellingKeyTypedIn30MB(benchmark::State& state)
{
    SpellingScene& s = scene();
    if (!s.ok) {
        state.SkipWithError("the en_US dictionary is missing");
        return;
    }
    s.field->setSpellCheckingEnabled(state.range(0) != 0);
    // A letter typed before a word of a line in view and taken back, each followed by the check.
    const int lineLength = 31;
    const int wordAt = 25;
    int line = 0;
    for (auto _ : state) {
        QTextCursor cursor(s.field->document());
        cursor.setPosition(line * lineLength + wordAt);
        s.field->setTextCursor(cursor);
        line = (line + 1) % 30;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(s.field.get(), &press);
        s.field->spellingMarks().checkNow();
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(s.field.get(), &back);
        s.field->spellingMarks().checkNow();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SpellingKeyTypedIn30MB)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SpellingScrollAScreenIn30MB(benchmark::State& state)
{
    SpellingScene& s = scene();
    if (!s.ok) {
        state.SkipWithError("the en_US dictionary is missing");
        return;
    }
    s.field->setSpellCheckingEnabled(state.range(0) != 0);
    QScrollBar* bar = s.field->verticalScrollBar();
    int at = bar->maximum() / 2;
    for (auto _ : state) {
        at += bar->pageStep();
        bar->setValue(at);
        s.field->spellingMarks().checkNow();
    }
}
BENCHMARK(BM_SpellingScrollAScreenIn30MB)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
