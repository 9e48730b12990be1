/*
 * Draws a cog button from tile strips: three 20 x 20 tiles stacked in one 20 x 60 image, normal on
 * top, hover in the middle, pressed at the bottom. The constructor cuts the cog out of two sets of
 * colours and registers the strips as "light" and "dark". From then on a change of appearance only
 * selects one of the two names, so createModeTiles() has to run before updateBackground().
 */
#include "window/TranscriptSettingsButton.h"

#include "settings/MyColors.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

TranscriptSettingsButton::TranscriptSettingsButton(QWidget* parent) : ThreeTileButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Open Transcript Settings"));
    setAttribute(Qt::WA_TranslucentBackground);
    createModeTiles();
    updateBackground();
}

QImage TranscriptSettingsButton::settingsButtonMask()
{
    QImage mask(20, 20, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath cog;
    constexpr int Teeth = 8;
    // Sixteen points 22.5 degrees apart alternate between the radii 8.5 and 6.5, which gives eight
    // teeth. Point 0 lies at (18.5, 10) and point 1 at about (16.0, 12.5).
    for (int i = 0; i < Teeth * 2; ++i) {
        const double angle = double(i) * std::numbers::pi / Teeth;
        const double radius = (i % 2 == 0) ? 8.5 : 6.5;
        const QPointF point(10.0 + radius * std::cos(angle), 10.0 + radius * std::sin(angle));
        if (i == 0)
            cog.moveTo(point);
        else
            cog.lineTo(point);
    }
    cog.closeSubpath();
    cog.addEllipse(QPointF(10.0, 10.0), 3.0, 3.0);
    // The inner circle lies within the outline, so under the odd-even rule it counts as outside
    // and stays a transparent hole.
    cog.setFillRule(Qt::OddEvenFill);
    painter.fillPath(cog, Qt::black);
    return mask;
}

void TranscriptSettingsButton::createModeTiles()
{
    mTileMask = QImage(20, 60, QImage::Format_ARGB32_Premultiplied);
    mTileMask.fill(Qt::transparent);
    {
        // The enclosing block ends this painter before makeTiles() draws from mTileMask.
        QPainter painter(&mTileMask);
        const QImage shape = settingsButtonMask();
        for (int row = 0; row < 3; ++row)
            painter.drawImage(0, row * 20, shape);
    }
    addAlternativeBackdrop(
        QStringLiteral("light"),
        makeTiles(QColor(0x99, 0x99, 0x99), QColor(0xD8, 0xD8, 0xD8), QColor(0x66, 0x66, 0x66)));
    addAlternativeBackdrop(
        QStringLiteral("dark"),
        makeTiles(QColor(0x64, 0x64, 0x64), QColor(0xD8, 0xD8, 0xD8), QColor(0x4A, 0x4A, 0x4A)));
}

QImage TranscriptSettingsButton::makeTiles(const QColor& normal, const QColor& hover,
                                           const QColor& pressed) const
{
    QImage tiles(20, 60, QImage::Format_ARGB32_Premultiplied);
    tiles.fill(Qt::transparent);
    QPainter painter(&tiles);
    painter.fillRect(0, 0, 20, 20, normal);
    painter.fillRect(0, 20, 20, 20, hover);
    painter.fillRect(0, 40, 20, 20, pressed);
    // Only the icon's shape keeps its colour.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // The mask repeats the cog in all three tiles, so one draw cuts all three fills. Its partly
    // opaque edge pixels keep the icon's rim smooth.
    painter.drawImage(0, 0, mTileMask);
    return tiles;
}

void TranscriptSettingsButton::updateBackground()
{
    mCurrent = MyColors::isDarkAppearance() ? QStringLiteral("dark") : QStringLiteral("light");
    setAlternativeBackdrop(mCurrent);
    update();
}
