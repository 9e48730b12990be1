/*
 * Exercises four small widgets: a label that shortens text to its width, a countdown disc with a
 * wedge, a slider with its own wheel handling, and a push button with an extra alignment field.
 * Text width is replaced by a fixed measure and the disc is rendered to an image, so most results
 * don't hang on fonts or the screen. Enter, leave and wheel events are sent straight to the
 * widget, which handles them before the helper returns.
 */
#include "controls/CP_PushButton.h"
#include "controls/CP_Slider.h"
#include "controls/CountdownSpinner.h"
#include "controls/ZanLabel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Ten pixels a character (a code point), whatever the font.
qreal tenPerCharacter(const QString& text, const QFont&)
{
    // toUcs4 joins surrogate pairs, so an emoji stored as two QChars measures 10 and not 20.
    return 10.0 * text.toUcs4().size();
}

void enter(QWidget* w)
{
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &e);
}

void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

} // namespace

// ---- ZanLabel ----

TEST(ZanLabel, TruncationTable)
{
    // At width 59, "abc..." would need 60, so "ab..." with 50 is the longest fit. Five emoji need
    // 50 and miss 49; one emoji with the dots takes 40, two would take 50. The dots are shown even
    // where they are wider than the label.
    const struct
    {
        QString text;
        int width;
        QString shown;
    } cases[] = {
        {"", 0, ""},
        {"abcdef", 60, "abcdef"}, // fits exactly
        {"abcdef", 59, "ab..."},  // one pixel too wide: cut until prefix + "..." fits
        {"abcdef", 80, "abcdef"},
        {"ab cdef", 60, "ab ..."}, // a space before the cut stays
        {"abcdef", 29, "..."},     // narrower than "..." alone
        {"a", 9, "..."},           // one character that does not fit
        {"a", 0, "..."},
        {QString::fromUcs4(U"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"), 49,
         QString::fromUcs4(U"\U0001F600...")},
    };
    for (const auto& c : cases) {
        ZanLabel label;
        // Measurer and width come before the text, because the text is fitted when it is set and a
        // later resize does not fit it again.
        label.setTextMeasurer(tenPerCharacter);
        label.resize(c.width, 20);
        label.setCompleteText(c.text);
        EXPECT_EQ(label.text(), c.shown) << c.text.toStdString() << " at " << c.width;
        EXPECT_EQ(label.completeText(), c.text);
    }
}

// 13 characters need 130, so at width 100 seven of them plus three dots fill it exactly. At 200
// the full text would fit, but it returns only with the update call.
TEST(ZanLabel, RefitsOnlyWhenAsked)
{
    ZanLabel label;
    label.setTextMeasurer(tenPerCharacter);
    label.resize(100, 20);
    label.setCompleteText("0123456789ABC");
    EXPECT_EQ(label.text(), "0123456...");
    label.resize(200, 20);
    EXPECT_EQ(label.text(), "0123456...");
    label.update();
    EXPECT_EQ(label.text(), "0123456789ABC");
}

// Uses the label's own measure. Fonts differ between machines, so the test checks the ending and
// the width, not the exact cut.
TEST(ZanLabel, RealFontMeasureFitsTheWidth)
{
    ZanLabel label;
    label.resize(80, 20);
    label.setCompleteText("A rather long media file name.mov");
    const QString shown = label.text();
    EXPECT_TRUE(shown.endsWith("..."));
    EXPECT_LE(QFontMetricsF(label.font()).horizontalAdvance(shown), 80.0);
}

TEST(ZanLabel, ClickableColoursAndAction)
{
    ZanLabel label;
    label.resize(100, 20);
    label.setCompleteText("media.mov");
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    QSignalSpy actions(&label, &ZanLabel::action);

    // The first colour is for rest, the second for the pointer being over the label.
    label.beClickable(QColor("#888888"), QColor("#DDDDFF"));
    EXPECT_EQ(label.textColor(), QColor("#888888"));
    enter(&label);
    EXPECT_EQ(label.textColor(), QColor("#DDDDFF"));
    leave(&label);
    EXPECT_EQ(label.textColor(), QColor("#888888"));

    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(actions.count(), 1);
    // Released outside the label: still a click.
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(500, 300));
    EXPECT_EQ(actions.count(), 2);

    // Turning static in mid-hover freezes the hover colour: the leave no longer restores the first
    // one, and the click adds no action, so the count stays at 2.
    enter(&label);
    label.beStatic();
    EXPECT_EQ(label.textColor(), QColor("#DDDDFF")) << "static keeps the colour it had";
    leave(&label);
    EXPECT_EQ(label.textColor(), QColor("#DDDDFF"));
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(actions.count(), 2);
}

// ---- CountdownSpinner ----

namespace {

// Counts paint events and then paints as usual, so the tests can tell a requested repaint from a
// skipped one.
class CountingSpinner : public CountdownSpinner
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        ++paints;
        CountdownSpinner::paintEvent(e);
    }
};

QImage render(CountdownSpinner& s)
{
    QImage image(s.size(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    image.fill(Qt::white);
    // Leaving out DrawWindowBackground keeps the widget's background off the image, so the white
    // fill survives outside the disc, as the corner check needs.
    s.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A point well inside the disc at the clock hour (12 at the top), half way out.
QPoint atHour(const QSize& size, double hour)
{
    // An hour is 30 degrees clockwise from the top, while cos and sin count anticlockwise from the
    // right, hence 90 minus; y grows downwards, hence the minus before sin. For a 60 by 60 widget,
    // hour 3 gives angle 0 and r = 18, so the point (48, 30).
    const double angle = (90.0 - hour * 30.0) * M_PI / 180.0;
    const double r = size.width() * 0.3;
    return QPoint(int(size.width() / 2.0 + r * std::cos(angle)),
                  int(size.height() / 2.0 - r * std::sin(angle)));
}

} // namespace

// The wedge grows anticlockwise from 12 by value / maximum: 8 of 16 reaches back to 6, so 6.5 is
// wedge and 5.5 is disc. Sample points keep half an hour away from the wedge's edges, where
// blended pixels would match neither colour.
TEST(CountdownSpinner, WedgePixels)
{
    const QColor wedge("#FEFDAE");
    const QColor back("#CCCCCC");
    const struct
    {
        qint64 maximum, value;
        QList<double> wedgeHours; // hours covered by the wedge
        QList<double> discHours;  // hours showing the background
    } cases[] = {
        {16, 0, {}, {11.5, 10.5, 6, 1, 3}},
        {16, 4, {11.5, 10.5, 9.5}, {0.5, 3, 6, 8.5}}, // the quarter from 12 back to 9
        {16, 8, {11.5, 7, 6.5}, {0.5, 3, 5.5}},
        {16, 16, {11.5, 9, 6, 3, 0.5}, {}},
        {0, 5, {}, {11.5, 6, 3}},     // an empty range draws no wedge
        {16, 40, {11.5, 6, 0.5}, {}}, // held to a full disc
        {16, -3, {}, {11.5, 6, 0.5}},
    };
    for (const auto& c : cases) {
        CountdownSpinner s;
        s.resize(60, 60);
        s.backgroundColor = back;
        s.wedgeColor = wedge;
        s.setMaximum(c.maximum);
        s.setValue(c.value);
        const QImage image = render(s);
        for (double h : c.wedgeHours)
            EXPECT_EQ(image.pixelColor(atHour(s.size(), h)), wedge)
                << c.value << "/" << c.maximum << " at " << h;
        for (double h : c.discHours)
            EXPECT_EQ(image.pixelColor(atHour(s.size(), h)), back)
                << c.value << "/" << c.maximum << " at " << h;
        // Outside the disc nothing is painted.
        EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
        // Matters for the row with maximum 0, where a plain 5 / 0 would be infinite.
        EXPECT_TRUE(std::isfinite(s.fraction()));
    }
}

TEST(CountdownSpinner, RepaintsOnlyOnRealChanges)
{
    CountingSpinner s;
    s.resize(30, 30);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    // Repaints are posted and merged, so the event loop has to run before the paints are counted.
    auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    settle();
    // Showing the window causes paints of its own; the checks count from here.
    const int start = s.paints;

    s.setValue(0); // unchanged
    settle();
    EXPECT_EQ(s.paints, start);
    // Being a plain field, the colour can't trigger a repaint; it shows with the next paint.
    s.wedgeColor = Qt::blue; // plain field
    settle();
    EXPECT_EQ(s.paints, start);
    s.setMaximum(s.maximum()); // unchanged, still repaints
    settle();
    EXPECT_EQ(s.paints, start + 1);
    s.setValue(3);
    settle();
    EXPECT_EQ(s.paints, start + 2);
    EXPECT_EQ(s.value(), 3);
}

TEST(CountdownSpinner, StartValues)
{
    CountdownSpinner s;
    EXPECT_EQ(s.maximum(), 10);
    EXPECT_EQ(s.value(), 0);
    EXPECT_EQ(s.backgroundColor, QColor(0, 0, 0));
    EXPECT_EQ(s.wedgeColor, QColor(255, 0, 0));
}

// ---- CP_Slider ----

namespace {

// Sends one wheel event; true when the slider reported it handled (accepted).
bool wheel(QWidget* w, int angleDeltaY)
{
    // The pixel delta stays empty, so the angle delta alone moves the slider; 120 is one notch of
    // a common wheel, and negative turns towards the user.
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, angleDeltaY),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

} // namespace

// Turning towards the user raises the value by one single step a notch: 50 + 3 = 53. The page step
// of 20 is set apart so that a mix-up of the two would show.
TEST(CP_Slider, WheelStepsTheValueAndPassesTheEventOn)
{
    CP_Slider slider;
    slider.setRange(0, 100);
    slider.setSingleStep(1);
    slider.setPageStep(20);
    slider.setValue(50);
    QSignalSpy changes(&slider, &QSlider::valueChanged);

    EXPECT_FALSE(wheel(&slider, -3 * 120))
        << "not handled, so the parent gets it"; // three notches towards the user
    EXPECT_EQ(slider.value(), 53);
    wheel(&slider, 120);
    EXPECT_EQ(slider.value(), 52);
    wheel(&slider, -60); // half a notch waits for the other half
    EXPECT_EQ(slider.value(), 52);
    wheel(&slider, -60);
    EXPECT_EQ(slider.value(), 53);
    // The three changes are 53, 52 and 53 again; the first half notch must not signal.
    EXPECT_EQ(changes.count(), 3);
    // 53 + 100 would be 153 and is held at 100.
    wheel(&slider, -100 * 120); // the slider holds its range
    EXPECT_EQ(slider.value(), 100);

    slider.setEnabled(false);
    // Setting the value from code still works while disabled; the wheel alone is ignored.
    slider.setValue(50);
    wheel(&slider, -3 * 120);
    EXPECT_EQ(slider.value(), 50);
}

// With minimum equal to maximum, neither direction may move the value.
TEST(CP_Slider, EmptyRangeStaysPut)
{
    CP_Slider slider;
    slider.setRange(5, 5);
    wheel(&slider, -3 * 120);
    EXPECT_EQ(slider.value(), 5);
    wheel(&slider, 3 * 120);
    EXPECT_EQ(slider.value(), 5);
}

TEST(CP_Slider, OpenIsAnnouncedOnce)
{
    CP_Slider slider;
    // The spy must be connected before the first show, since hiding and showing again does not
    // repeat the signal.
    QSignalSpy opens(&slider, &CP_Slider::cpOpen);
    slider.show();
    slider.hide();
    slider.show();
    EXPECT_EQ(opens.count(), 1);
}

TEST(CP_PushButton, PlainButtonWithAlignmentSetting)
{
    CP_PushButton button("OK");
    EXPECT_EQ(button.VerticalAlign, 0);
    // The alignment is a plain field; changing it must not affect the click or the text checked
    // below.
    button.VerticalAlign = 2;
    QSignalSpy clicks(&button, &QPushButton::clicked);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button.text(), "OK");
}
