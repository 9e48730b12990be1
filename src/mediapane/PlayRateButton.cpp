/*
 * Shows a text caption over a four-tile layer. The layer is added once the button is configured,
 * and the caption is painted separately in customPaint(), with its colour worked out at that
 * moment from the button's state. Size and position depend on whether the caption is exactly "+"
 * or "-".
 */
#include "mediapane/PlayRateButton.h"

#include "controls/FourTileLayer.h"
#include "mediapane/MediaPanePictures.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

PlayRateButton::PlayRateButton(const QString& caption, QWidget* parent)
    : LayeredButton(parent), mCaption(caption)
{
    Behavior = Behaviors::Springy;
}

void PlayRateButton::setCaption(const QString& caption)
{
    mCaption = caption;
    update();
}

void PlayRateButton::config()
{
    auto layer = std::make_shared<FourTileLayer>();
    layer->tiles = MediaPanePictures::playRateTiles();
    addLayer(layer);
}

// DownOutside falls to the default and gets the resting grey, so dragging off a held button drops
// the green.
QColor PlayRateButton::captionColor(bool enabled, qint64 mouseState, bool pressed)
{
    if (!enabled)
        return QColor(109, 109, 109);
    switch (mouseState) {
    case MouseStates::Normal:
        return pressed ? QColor(119, 219, 0) : QColor(136, 136, 136);
    case MouseStates::Down:
        return QColor(119, 219, 0);
    case MouseStates::Hover:
        return QColor(150, 148, 106);
    default:
        return QColor(136, 136, 136);
    }
}

int PlayRateButton::captionSize(const QString& caption)
{
    return caption == QLatin1String("+") || caption == QLatin1String("-") ? 13 : 10;
}

// In a 30 x 20 button "+" is centred on (15, 9) and "1x" on (15, 10).
QPointF PlayRateButton::captionCentre(const QString& caption, QSizeF size)
{
    const bool sign = caption == QLatin1String("+") || caption == QLatin1String("-");
    return QPointF(size.width() / 2, size.height() / 2 - (sign ? 1 : 0));
}

void PlayRateButton::customPaint(QPainter& painter)
{
    if (mCaption.isEmpty())
        return;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(captionSize(mCaption));
    // The caption becomes an outline so that it can be centred by the bounds of its shape instead
    // of the font's line height. The outline starts on the baseline at the origin, and the shift
    // moves the centre of its bounds onto the wanted point.
    QPainterPath path;
    path.addText(0, 0, font, mCaption);
    const QRectF bounds = path.boundingRect();
    const QPointF centre = captionCentre(mCaption, size());
    path.translate(centre - bounds.center());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, captionColor());
    painter.restore();
}
