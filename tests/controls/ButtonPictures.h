#pragma once

#include <QApplication>
#include <QColor>
#include <QEnterEvent>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QWidget>

// Small pictures made in code for the button tests, and helpers to look at what a widget paints.
namespace buttonpictures {

inline QColor rowColour(int row, int column = 0)
{
    static const QList<QColor> colours = {QColor(200, 0, 0),   QColor(0, 200, 0),   QColor(0, 0, 200),
                                          QColor(200, 200, 0), QColor(0, 200, 200), QColor(200, 0, 200)};
    const QColor base = colours.at(row % colours.size());
    return QColor(base.red(), base.green(), std::min(255, base.blue() + 20 * column));
}

// A strip of rows x columns solid tiles, each tileWidth x tileHeight, in rowColour(row, column);
// extraRows pixel rows of black are added at the bottom.
inline QImage strip(int rows, int columns, int tileWidth, int tileHeight, int extraRows = 0)
{
    QImage image(columns * tileWidth, rows * tileHeight + extraRows, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            painter.fillRect(c * tileWidth, r * tileHeight, tileWidth, tileHeight, rowColour(r, c));
    return image;
}

inline const QColor& background()
{
    static const QColor white(255, 255, 255);
    return white;
}

// What the widget paints on a white ground, at device pixel ratio 1.
inline QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    image.fill(background());
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// True when every pixel of the image has the colour.
inline bool allPixels(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != colour)
                return false;
    return true;
}

inline void sendEnter(QWidget& widget)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget.mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(&widget, &event);
}

inline void sendLeave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

} // namespace buttonpictures
