#include "controls/AppIconBadge.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// What the badge paints, at one pixel per point.
QImage painted(AppIconBadge& badge)
{
    QImage image(badge.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    badge.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The picture drawn into a rectangle of that size, the way the badge is expected to draw it.
QImage expected(const QPixmap& picture, const QRect& target, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPixmap(target, picture, picture.rect());
    return image;
}

TEST(AppIconBadge, NinetySixWideDrawsTheSmallIconAtItsOwnSizeElseTheLargeOneFillsTheBadge)
{
    ASSERT_EQ(AppIconBadge::appIcon96().size(), QSize(96, 96));
    ASSERT_EQ(AppIconBadge::appIcon128().size(), QSize(128, 128));
    const struct
    {
        QSize size;
        bool small;
    } cases[] = {
        {{96, 50}, true},   // the height plays no part
        {{96, 96}, true},   //
        {{64, 64}, false},  // reduced
        {{100, 50}, false}, // squeezed, the aspect ratio not kept
    };
    for (const auto& c : cases) {
        AppIconBadge badge;
        badge.resize(c.size);
        const QImage want = c.small ? expected(AppIconBadge::appIcon96(), QRect(0, 0, 96, 96), c.size)
                                    : expected(AppIconBadge::appIcon128(), QRect(QPoint(), c.size), c.size);
        EXPECT_EQ(painted(badge), want) << c.size.width() << "x" << c.size.height();
    }
}

} // namespace
