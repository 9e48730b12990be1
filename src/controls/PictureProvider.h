#pragma once

#include <QImage>
#include <QtGlobal>

class QPainter;

// Draws a whole picture (a subclass draws one cell of a picture grid). A provider without a
// picture measures 0 and draws nothing.
class PictureProvider
{
public:
    explicit PictureProvider(const QImage& picture = QImage()) : mPicture(picture) {}
    virtual ~PictureProvider() = default;

    // Draws at (x, y) at the picture's own size.
    virtual void draw(QPainter& painter, qint64 x, qint64 y) const;
    // Draws scaled into the rectangle.
    virtual void drawScaled(QPainter& painter, qint64 x, qint64 y, qint64 width, qint64 height) const;
    virtual qint64 getWidth() const;
    virtual qint64 getHeight() const;

    const QImage& picture() const { return mPicture; }

protected:
    QImage mPicture;
};
