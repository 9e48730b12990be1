// Any text at any width and wrap setting lays out into a sound line table and draws: the table
// starts at 1, never decreases, ends one past the last character, and wrapping again gives the
// same table. Measures are fixed per character so that the rules, not a font, are exercised.
#include "controls/FontMeasurer.h"
#include "controls/TextBox.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

class FixedMeasurer : public FontMeasurer
{
public:
    qreal width(const QString& text, const QFont& /*font*/) const override
    {
        qreal sum = 0;
        for (const char32_t c : text.toUcs4())
            sum += static_cast<qreal>(c % 7) + 0.5;
        return sum;
    }
    qreal ascent(const QFont& /*font*/) const override { return 7.5; }
    qreal descent(const QFont& /*font*/) const override { return 2.25; }
    qreal leading(const QFont& /*font*/) const override { return 0; }
    qreal lineSpacing(const QFont& /*font*/) const override { return 9.75; }
};

// Keeps what would be drawn instead of rasterising it: the layout is under test, not the fonts.
class ListingTextBox : public TextBox
{
public:
    qint64 drawnLines = 0;
    qint64 lastBaseline = -1;

protected:
    void drawLineAt(QPainter& /*painter*/, qint64 /*x*/, qint64 y, const QString& /*line*/) override
    {
        ++drawnLines;
        if (y <= lastBaseline)
            std::abort(); // lines go down the page
        lastBaseline = y;
    }
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const qint64 width = data[0];
    const bool wordWrap = (data[1] & 1) != 0;
    const qint64 leading = static_cast<qint64>(data[1] >> 1) - 64;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    static QImage image(64, 64, QImage::Format_ARGB32);
    QPainter painter(&image);
    ListingTextBox box;
    box.setGraphics(&painter);
    box.setMeasurer(std::make_shared<FixedMeasurer>());
    box.setText(text);
    box.setWidth(width);
    box.setWordWrap(wordWrap);
    box.mLeading = leading;

    const qint64 lines = box.countLines();
    const QList<qint64> table = box.lineStarts();
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const qint64 length = normalised.toUcs4().size();
    check(lines >= 1 && table.size() == lines + 1);
    check(table.first() == 1 && table.last() == length + 1);
    for (qsizetype i = 1; i < table.size(); ++i)
        check(table.at(i) >= table.at(i - 1));
    QString joined;
    for (qint64 k = 0; k < lines; ++k)
        joined += box.lineText(k);
    check(joined == normalised);

    const qint64 height = box.getHeight();
    check(height >= lines);
    check(box.calcTextRange(0, height) == lines);
    check(box.getWidestLine() >= 0);
    check(box.drawTextRange(0, 0, 0, lines) == height && box.drawnLines == lines);
    box.setWidth(width); // a fresh wrap of the same input gives the same table
    check(box.countLines() == lines && box.lineStarts() == table);
    return 0;
}
