/*
 * Checks how a TextBox breaks text into lines, measures them and draws them. The fixture gives the
 * box a painter and a fake measurer with round numbers, so expected lines and positions can be
 * worked out by hand, and a recording subclass notes each line in place of painting it. Wrapping
 * happens when a result is first asked for and is then kept until a layout setter is called. The
 * last test uses a real font and looks at the painted pixels.
 */
#include "controls/TextBox.h"
#include "controls/FontInfo.h"
#include "controls/FontMeasurer.h"
#include "core/NilObjectException.h"
#include "core/OutOfBoundsException.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Fixed measures: 10 pixels a character at 12 points, scaled by the point size; ascent 8,
// descent 3, leading 1 and line spacing 12 at 12 points. Counts the width measurements.
class FakeMeasurer : public FontMeasurer
{
public:
    // Mutable because width is const but still has to count its calls.
    mutable int widthCalls = 0;

    static qreal scale(const QFont& font) { return font.pointSizeF() / 12.0; }
    qreal width(const QString& text, const QFont& font) const override
    {
        ++widthCalls;
        // Counts code points, so a character stored as two UTF-16 units is still 10 wide.
        return 10.0 * static_cast<qreal>(text.toUcs4().size()) * scale(font);
    }
    qreal ascent(const QFont& font) const override { return 8 * scale(font); }
    qreal descent(const QFont& font) const override { return 3 * scale(font); }
    qreal leading(const QFont& font) const override { return 1 * scale(font); }
    qreal lineSpacing(const QFont& font) const override { return 12 * scale(font); }
};

struct DrawnLine
{
    qint64 x;
    qint64 y;
    QString text;
    qint64 pointSize;
    // Compares all four fields, which lets a test compare whole lists of drawn lines at once.
    bool operator==(const DrawnLine&) const = default;
};

class RecordingTextBox : public TextBox
{
public:
    std::vector<DrawnLine> drawn;

protected:
    void drawLineAt(QPainter& painter, qint64 x, qint64 y, const QString& line) override
    {
        // The base method is not called, so nothing is painted. The size is read from the painter
        // at this moment and shows which font is active while the box draws.
        drawn.push_back({x, y, line, static_cast<qint64>(painter.font().pointSize())});
    }
};

// The order of the members matters: they are destroyed in reverse, so the box goes before the
// painter it uses, and the painter ends before its image is gone.
struct Fixture
{
    QImage image{200, 200, QImage::Format_ARGB32};
    QPainter painter;
    std::shared_ptr<FakeMeasurer> measurer = std::make_shared<FakeMeasurer>();
    RecordingTextBox box;

    Fixture()
    {
        image.fill(Qt::white);
        painter.begin(&image);
        box.setGraphics(&painter);
        box.setMeasurer(measurer);
    }

    QStringList lines()
    {
        QStringList result;
        for (qint64 k = 0; k < box.countLines(); ++k)
            result << box.lineText(k);
        return result;
    }
};

} // namespace

TEST(TextBox, WrapsAtSpacesHyphensAndTheWidth)
{
    struct Case
    {
        const char* text;
        qint64 width;
        bool wordWrap;
        QStringList lines;
    };
    // A character is 10 wide, and a line breaks as soon as it would reach the width: "abcd" in 40
    // becomes "abc" and "d". Trailing spaces may hang over, so "abcd " fits in 41, and a hyphen
    // stays on its line. A tab is no place to break, so "stop" is cut after 60 pixels. In width 0
    // an empty line comes first, then at least one character a line. Without word wrap only line
    // ends break.
    const Case cases[] = {
        {"", 100, true, {""}},
        {"abc\n", 100, true, {"abc\n", ""}},
        {"one\r\ntwo", 100, true, {"one\n", "two"}},
        {"one\rtwo", 100, true, {"one\n", "two"}},
        {"one\ntwo", 100, true, {"one\n", "two"}},
        {"abcd", 40, true, {"abc", "d"}}, // exactly the width breaks
        {"abcd efgh", 41, true, {"abcd ", "efgh"}},
        {"well-known", 60, true, {"well-", "known"}},
        {"ab   cd", 45, true, {"ab   ", "cd"}},
        {"abcdefgh", 35, true, {"abc", "def", "gh"}},
        {"ab c", 0, true, {"", "a", "b ", "c"}},
        {"x\nab", 15, true, {"x\n", "a", "b"}},
        {"tab\tstop here", 65, true, {"tab\tst", "op ", "here"}},
        {"aaaa bbbb cccc", 10, false, {"aaaa bbbb cccc"}},
        {"aaaa\r\nbbbb cccc", 10, false, {"aaaa\n", "bbbb cccc"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.box.setText(QString::fromUtf8(c.text));
        f.box.setWidth(c.width);
        f.box.setWordWrap(c.wordWrap);
        EXPECT_EQ(f.lines(), c.lines) << c.text << " in " << c.width;
    }
}

TEST(TextBox, LineTableCountsCharactersNotUtf16Units)
{
    Fixture f;
    f.box.setText(QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80 x"));
    f.box.setWidth(25);
    EXPECT_EQ(f.box.countLines(), 2);
    // Starts count from 1, and a last entry marks the position after the text. The first line
    // holds three characters, so the second starts at 4 and the end is 5; in UTF-16 units this
    // would be 1, 6, 7.
    EXPECT_EQ(f.box.lineStarts(), (QList<qint64>{1, 4, 5}));
    EXPECT_EQ(f.box.lineText(0), QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80 "));

    Fixture empty;
    empty.box.setText("");
    EXPECT_EQ(empty.box.countLines(), 1);
    EXPECT_EQ(empty.box.lineStarts(), (QList<qint64>{1, 1}));
    EXPECT_EQ(empty.box.getWidestLine(), 0);
}

// "ab   " and "xyz" with its tab and space are both 50 wide as they stand. Without the white space
// at the end they are 20 and 30, so 30 is the widest.
TEST(TextBox, WidestLineIgnoresTrailingWhiteSpace)
{
    Fixture f;
    f.box.setText("ab   cd\nxyz\t \n");
    f.box.setWidth(45);
    EXPECT_EQ(f.box.getWidestLine(), 30);
}

TEST(TextBox, HeightAndFittingUseOneLinePitch)
{
    struct Case
    {
        qint64 leading;
        qint64 firstLine;
        qint64 height;
        qint64 fits;
    };
    // Each line takes 12 plus the leading, and the last line needs its leading too: 44 pixels hold
    // two lines of 15, although three would need only 42 without the last leading. A negative
    // height or a first line past the end gives 0.
    const Case cases[] = {
        {0, 0, 60, 5}, {0, 0, 59, 4}, {0, 2, 100, 3}, {0, 0, 0, 0},  {0, 6, 100, 0},
        {0, 0, -5, 0}, {3, 0, 60, 4}, {3, 0, 75, 5},  {3, 4, 15, 1}, {3, 1, 44, 2},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.box.setText("a\nb\nc\nd\ne");
        f.box.setWidth(100);
        f.box.mLeading = c.leading;
        EXPECT_EQ(f.box.getHeight(), 5 * (12 + c.leading));
        EXPECT_EQ(f.box.calcTextRange(c.firstLine, c.height), c.fits)
            << c.leading << " " << c.firstLine << " " << c.height;
    }
    // A block fits into the height getHeight gives it.
    Fixture f;
    f.box.setText("a\nb\nc");
    f.box.setWidth(100);
    f.box.mLeading = 3;
    EXPECT_EQ(f.box.calcTextRange(0, f.box.getHeight()), 3);
}

TEST(TextBox, MeasuresAndFitsWithItsOwnFontAndLeavesThePainterAsItWas)
{
    Fixture f;
    QFont big = f.painter.font();
    big.setPointSize(24);
    // The painter's font is made different from the box's, so using the wrong one would show: at
    // 24 points the text is 180 wide and would not fit in 95.
    f.painter.setFont(big);
    f.painter.setPen(QColor(1, 2, 3));
    FontInfo twelve;
    twelve.mSize = 12;
    twelve.mColor = QColor(200, 0, 0);
    f.box.setFontInfo(twelve);
    f.box.setText("abcd efgh");
    f.box.setWidth(95);
    EXPECT_EQ(f.box.countLines(), 1); // 90 pixels at 12 points; at the painter's 24 it would wrap
    EXPECT_EQ(f.box.getHeight(), 12);
    EXPECT_EQ(f.box.calcTextRange(0, 24), 1);
    f.box.drawText(0, 0);
    ASSERT_EQ(f.box.drawn.size(), 1U);
    EXPECT_EQ(f.box.drawn.at(0).pointSize, 12);
    EXPECT_EQ(f.painter.font().pointSize(), 24);
    EXPECT_EQ(f.painter.pen().color(), QColor(1, 2, 3));
}

TEST(TextBox, DrawsLinesAlignedAndSpacedByLineSpacingPlusLeading)
{
    struct Case
    {
        qint64 align;
        qint64 leading;
        std::vector<DrawnLine> expected;
        qint64 used;
    };
    // The block starts at top 10 and left 5, and y is the baseline: 10 + 8 = 18, then 12 plus the
    // leading further down. "ab" is 20 wide once its trailing spaces are dropped, so centred it
    // starts at 5 + 80 / 2 = 45 and right-aligned at 5 + 80 = 85.
    const Case cases[] = {
        {0, 0, {{5, 18, "ab", 12}, {5, 30, "cdef", 12}}, 24},
        {1, 0, {{45, 18, "ab", 12}, {35, 30, "cdef", 12}}, 24},
        {2, 3, {{85, 18, "ab", 12}, {65, 33, "cdef", 12}}, 30},
        {7, 0, {{0, 18, "ab", 12}, {0, 30, "cdef", 12}}, 24},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.box.setText("ab  \r\ncdef");
        f.box.setWidth(100);
        f.box.setAlign(c.align);
        f.box.mLeading = c.leading;
        EXPECT_EQ(f.box.drawTextRange(10, 5, 0, 2), c.used) << c.align;
        EXPECT_EQ(f.box.drawn, c.expected) << c.align;
    }
}

TEST(TextBox, DrawRangeChecksItsLinesAndNeedsAGraphicsContext)
{
    Fixture f;
    f.box.setText("a\nb");
    f.box.setWidth(100);
    EXPECT_EQ(f.box.drawTextRange(0, 0, 1, 0), 0);
    EXPECT_THROW(f.box.drawTextRange(0, 0, 1, 2), OutOfBoundsException);
    EXPECT_THROW(f.box.drawTextRange(0, 0, -1, 1), OutOfBoundsException);
    EXPECT_TRUE(f.box.drawn.empty());
    EXPECT_EQ(f.box.drawTextRange(0, 0, 1, 1), 12);
    EXPECT_EQ(f.box.drawn.at(0).text, "b");

    TextBox orphan;
    orphan.setText("x");
    // Setting the text works without a painter; the exception comes only when lines have to be
    // measured or drawn.
    EXPECT_THROW(orphan.countLines(), NilObjectException);
    EXPECT_THROW(orphan.drawText(0, 0), NilObjectException);
}

TEST(TextBox, OnlyLayoutSettersRedoTheWrap)
{
    Fixture f;
    f.box.setText("some words to wrap here");
    f.box.setWidth(60);
    f.box.countLines();
    // The countLines call above has done the wrap, so further width calls can only come from a new
    // one.
    const int afterWrap = f.measurer->widthCalls;
    f.box.setAlign(1);
    f.box.mLeading = 4;
    f.box.getFontInfo().mSize = 24; // a direct change waits for a setter
    EXPECT_EQ(f.box.countLines(), 5);
    EXPECT_EQ(f.measurer->widthCalls, afterWrap);
    // The new width causes a new wrap, in which the 23 characters fit on one line even at 24
    // points, where they take 460 pixels.
    f.box.setWidth(1000);
    EXPECT_EQ(f.box.countLines(), 1);
    EXPECT_GT(f.measurer->widthCalls, afterWrap);
}

namespace {

// The first and last pixel rows with ink, or (-1, -1) without ink.
std::pair<int, int> inkedRows(const QImage& image)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        // White is 255, so only pixels clearly darker than the background count and faint
        // smoothing at the edges of letters does not. The row is left at its first inked pixel.
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 200;
        if (ink) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return {first, last};
}

} // namespace

TEST(TextBox, RealFontLinesStayInsideTheirOwnLineHeight)
{
    if (!QFontDatabase::families().contains("DejaVu Sans"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    const QString text =
        QString::fromUtf8("gjpqy \xC3\x89\xC3\x85\xC3\x96 gjpqy\n\xC3\x89\xC3\x85\xC3\x96 hdkl gjpqy\ngjpqy");
    FontInfo font;
    font.mName = "DejaVu Sans";
    font.mSize = 14;
    const qint64 top = 10;
    qint64 pitch = 0;
    // The text mixes accented capitals with letters that hang below the baseline, the shapes most
    // likely to leave their line. Drawing each line alone shows which one does, as neighbours in
    // the full block could hide it.
    for (qint64 line = -1; line < 3; ++line) {
        // line -1 draws the whole block, the others one line each where the block puts it.
        QImage image(300, 120, QImage::Format_ARGB32);
        image.setDevicePixelRatio(1);
        image.fill(Qt::white);
        QPainter painter(&image);
        TextBox box;
        box.setGraphics(&painter);
        box.setFontInfo(font);
        box.setWidth(280);
        box.setText(text);
        // The width of 280 must leave only the two line ends as breaks, because the pitch and the
        // bands below assume three lines.
        ASSERT_EQ(box.countLines(), 3);
        pitch = box.getHeight() / 3;
        EXPECT_GE(pitch, 18); // 14 points are 18.7 pixels at 96 dots an inch
        if (line < 0) {
            box.drawText(top, 10);
        } else {
            EXPECT_EQ(box.drawTextRange(top + line * pitch, 10, line, 1), pitch);
        }
        painter.end();
        const auto [first, last] = inkedRows(image);
        ASSERT_GE(first, 0) << line;
        const qint64 bandTop = line < 0 ? top : top + line * pitch;
        // The lower bound is exclusive: it is the first row of the next line.
        const qint64 bandBottom = line < 0 ? top + 3 * pitch : bandTop + pitch;
        EXPECT_GE(first, bandTop) << "line " << line;
        EXPECT_LT(last, bandBottom) << "line " << line;
    }
}
