/*
 * Paints FootPedalIcon into an off-screen image through doPaint() and compares single pixels with
 * expected colour names, which checks highlight and layout without showing a window. The last test
 * shows a real widget instead and counts the paint events it receives.
 */
#include "TestSupport.h"

#include "pedalui/FootPedalIcon.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage render(const FootPedalIcon& icon, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A pixel the icon leaves unpainted stays white and reads back as #ffffff, which is how the
    // corners are told from the plate.
    image.fill(Qt::white);
    QPainter painter(&image);
    icon.doPaint(painter, width, height);
    // The painter has to let go of the image before the image is returned.
    painter.end();
    return image;
}

QString at(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y)).name();
}

TEST(FootPedalIcon, EachHighlightLightsOnlyItsPedal)
{
    const char* grey = "#888888";
    const char* lit = "#ffff00";
    const struct
    {
        // Values 1 to 3 each light one pedal; 7 and -1 name no pedal and must light nothing, just
        // like 0.
        qint64 highlight;
        const char* left;
        const char* center;
        const char* ridge;
        const char* right;
    } cases[] = {
        {0, grey, grey, "#636363", grey}, {1, lit, grey, "#636363", grey},  {2, grey, lit, "#ccce0a", grey},
        {3, grey, grey, "#636363", lit},  {7, grey, grey, "#636363", grey}, {-1, grey, grey, "#636363", grey},
    };
    for (const auto& c : cases) {
        FootPedalIcon icon;
        icon.setHighlight(c.highlight);
        const QImage image = render(icon, 100, 80);
        EXPECT_EQ(at(image, 15, 40), c.left) << c.highlight;
        EXPECT_EQ(at(image, 50, 42), c.center) << c.highlight;
        // The ridges cross the centre pedal every five rows from 45 to 65, while rows 42 and 47
        // miss them and show the pedal's own colour.
        for (const int y : {45, 50, 55, 60, 65})
            EXPECT_EQ(at(image, 50, y), c.ridge) << c.highlight << " ridge " << y;
        EXPECT_EQ(at(image, 36, 47), c.center) << c.highlight << " between ridges";
        EXPECT_EQ(at(image, 85, 40), c.right) << c.highlight;
        // The plate round the pedals, and the window showing through outside its corners.
        EXPECT_EQ(at(image, 50, 20), "#bbbbbb") << c.highlight;
        EXPECT_EQ(at(image, 25, 40), "#bbbbbb") << c.highlight;
        EXPECT_EQ(at(image, 95, 75), "#bbbbbb") << c.highlight;
        EXPECT_EQ(at(image, 0, 0), "#ffffff") << c.highlight;
        EXPECT_EQ(at(image, 99, 79), "#ffffff") << c.highlight;
    }
}

TEST(FootPedalIcon, GeometryFollowsTheWidthInWholeUnits)
{
    FootPedalIcon icon;
    icon.setHighlight(FootPedalIcon::RightPedal);
    // 105 wide keeps the unit of 10: the right pedal stays two units from the right edge.
    const QImage wide = render(icon, 105, 80);
    // The pedal starts at 105 - 2 * 10 = 85, so column 84 is still plate and column 86 is lit.
    EXPECT_EQ(at(wide, 84, 40), "#bbbbbb");
    EXPECT_EQ(at(wide, 86, 40), "#ffff00");
    EXPECT_EQ(at(wide, 15, 40), "#888888");
    // Under 10 wide there is no unit: the plate alone, with square corners.
    const QImage narrow = render(icon, 9, 80);
    for (const QPoint point : {QPoint(0, 0), QPoint(4, 40), QPoint(8, 79)})
        EXPECT_EQ(at(narrow, point.x(), point.y()), "#bbbbbb") << point.x() << "," << point.y();
}

TEST(FootPedalIcon, RepaintsOnlyWhenTheLitPedalChanges)
{
    struct Counter : QObject
    {
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Paint events are only counted; returning false passes them on, so the icon still
            // draws itself.
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
        int paints = 0;
    } counter;
    FootPedalIcon icon;
    icon.resize(100, 80);
    icon.installEventFilter(&counter);
    icon.show();
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return counter.paints > 0; }));
    // Paints still pending from show() are used up here, before the count restarts from zero.
    QCoreApplication::processEvents();
    counter.paints = 0;
    // Nothing was lit before, so this call changes nothing and must not cause a repaint.
    icon.setHighlight(FootPedalIcon::NoPedal);
    // A repaint requested with update() arrives only through the event loop, so a count of zero
    // means something only after this.
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(icon.highlight(), FootPedalIcon::NoPedal);
    icon.setHighlight(FootPedalIcon::LeftPedal);
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return counter.paints > 0; }));
    EXPECT_EQ(QColor(icon.grab().toImage().pixel(15, 40)).name(), "#ffff00");
}

} // namespace
