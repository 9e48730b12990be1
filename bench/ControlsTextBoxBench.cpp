// Wrapping and drawing a printed transcript body: the box measures the growing start of each line
// once per character, so the cost follows the square of the line length.
#include "controls/FontInfo.h"
#include "controls/TextBox.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <benchmark/benchmark.h>

namespace {

// Each paragraph is five copies of the 102-character sentence and one line feed, 511 characters,
// so 20 paragraphs give 10,220. The only line feed ends the paragraph, which leaves the breaks
// inside it to the wrapping.
QString transcriptText(int paragraphs)
{
    const QString sentence =
        QStringLiteral("[00:01:23.15] Well, I think the well-known answer is that we simply "
                       "don't know yet, and that is fine. ");
    QString text;
    for (int p = 0; p < paragraphs; ++p) {
        for (int s = 0; s < 5; ++s)
            text += sentence;
        text += QLatin1Char('\n');
    }
    return text;
}

void BM_TextBoxWrapPrintedBody(benchmark::State& state)
{
    const QString text = transcriptText(static_cast<int>(state.range(0)));
    QImage page(600, 800, QImage::Format_ARGB32);
    // Declared after the image so that it is destroyed first: a QPainter must end before its paint
    // device goes away.
    QPainter painter(&page);
    FontInfo font;
    font.mName = QStringLiteral("DejaVu Sans");
    font.mSize = 12;
    for (auto _ : state) {
        // A new box each round carries no lines over from the round before.
        TextBox box;
        box.setGraphics(&painter);
        box.setFontInfo(font);
        box.setWidth(500);
        box.setText(text);
        benchmark::DoNotOptimize(box.countLines());
    }
    // QString counts UTF-16 units of two bytes, so one paragraph is 1,022 bytes a round.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_TextBoxWrapPrintedBody)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_TextBoxDrawPage(benchmark::State& state)
{
    const QString text = transcriptText(20);
    QImage page(600, 800, QImage::Format_ARGB32);
    QPainter painter(&page);
    TextBox box;
    box.setGraphics(&painter);
    box.setWidth(500);
    box.setText(text);
    // Worked out once, ahead of the loop, so that the timing covers only the drawing call.
    const qint64 lines = box.calcTextRange(0, 780);
    for (auto _ : state)
        benchmark::DoNotOptimize(box.drawTextRange(10, 50, 0, lines));
}
BENCHMARK(BM_TextBoxDrawPage)->Unit(benchmark::kMillisecond);

} // namespace
