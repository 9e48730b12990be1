/*
 * Turns one strip picture into the button's looks: the strip's three rows are wrapped as providers
 * over the same picture and handed to the button together. When the control opens, a canvas
 * backdrop, if there is one, replaces a strip applied earlier.
 */
#include "controls/ThreeTileButton.h"

#include "controls/PictureButton.h"
#include "controls/TiledPictureProvider.h"
#include "core/KeyNotFoundException.h"
#include "core/NilObjectException.h"

ThreeTileButton::ThreeTileButton(QWidget* parent) : PBCanvas(parent) {}

void ThreeTileButton::requirePicture(const QImage& picture)
{
    if (picture.isNull())
        throw NilObjectException(QStringLiteral("tile button: no picture strip"));
}

void ThreeTileButton::setBackdrop(const QImage& picture, qint64 column, qint64 columns)
{
    requirePicture(picture);
    auto row = [&](qint64 r) {
        return std::make_shared<TiledPictureProvider>(picture, columns, 3, r, column, false);
    };
    auto normal = row(1);
    getButton()->beSpringy(normal, normal, row(2), row(3));
}

void ThreeTileButton::setBackdrop(const QImage& picture)
{
    setBackdrop(picture, 1, 1);
}

void ThreeTileButton::setDefaultBackdrop()
{
    // If this throws, the canvas backdrop is not cleared.
    setBackdrop(canvasBackdrop());
    clearCanvasBackdrop();
}

void ThreeTileButton::addAlternativeBackdrop(const QString& name, const QImage& picture)
{
    // A name already present gets the new picture; a null picture is accepted here and refused
    // only when it is applied.
    mBackdrops.insert(name, picture);
}

void ThreeTileButton::setAlternativeBackdrop(const QString& name)
{
    const auto found = mBackdrops.constFind(name);
    if (found == mBackdrops.constEnd())
        throw KeyNotFoundException(QStringLiteral("no backdrop named \"%1\"").arg(name));
    setBackdrop(found.value());
}

void ThreeTileButton::openEvent()
{
    if (hasCanvasBackdrop())
        setDefaultBackdrop();
    Q_EMIT opening();
}
