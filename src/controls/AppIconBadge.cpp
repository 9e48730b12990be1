/*
 * Draws the program's icon by code at whatever side length is asked for, and paints it as a
 * control. The two large pictures are cached on first use and serve both the control and the
 * window icon.
 */
#include "controls/AppIconBadge.h"

#include <QPainter>

namespace {

// The icon: a green disc holding a dark rounded square, the program's own emblem.
QPixmap drawIcon(int side)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xC4, 0xF7, 0x45));
    // Whole-number division: sides of 96 and 128 leave a margin of 2 pixels, while below 48 the
    // disc reaches the edges.
    const int inset = side / 48;
    painter.drawEllipse(QRect(inset, inset, side - 2 * inset, side - 2 * inset));
    painter.setBrush(QColor(0x32, 0x27, 0x00));
    const qreal radius = side / 16.0;
    painter.drawRoundedRect(QRectF(side * 0.3, side * 0.3, side * 0.4, side * 0.4), radius, radius);
    return picture;
}

} // namespace

AppIconBadge::AppIconBadge(QWidget* parent) : Canvas(parent) {}

const QPixmap& AppIconBadge::appIcon96()
{
    // Built on the first call, which must come after the application object exists because QPixmap
    // needs it.
    static const QPixmap picture = drawIcon(96);
    return picture;
}

const QPixmap& AppIconBadge::appIcon128()
{
    static const QPixmap picture = drawIcon(128);
    return picture;
}

QIcon AppIconBadge::applicationIcon()
{
    QIcon icon;
    // 96 and 128 are left out here because their cached pictures are added below.
    for (const int side : {16, 22, 24, 32, 48, 64, 256})
        icon.addPixmap(drawIcon(side));
    icon.addPixmap(appIcon96());
    icon.addPixmap(appIcon128());
    return icon;
}

void AppIconBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (width() == 96) {
        painter.drawPixmap(0, 0, appIcon96());
        return;
    }
    painter.drawPixmap(QRect(0, 0, width(), height()), appIcon128(), QRect(0, 0, 128, 128));
}
