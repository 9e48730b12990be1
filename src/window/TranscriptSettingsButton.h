#pragma once

#include "controls/ThreeTileButton.h"

#include <QColor>
#include <QImage>

// The small button at the right of a transcript window's toolbar that opens the transcript
// settings. Its icon is cut from a mask in three tile colours (normal, hover, pressed), one set
// for the light and one for the dark appearance; both sets are made once and then only switched.
class TranscriptSettingsButton : public ThreeTileButton
{
    Q_OBJECT

public:
    explicit TranscriptSettingsButton(QWidget* parent = nullptr);

    void createModeTiles();
    QImage makeTiles(const QColor& normal, const QColor& hover, const QColor& pressed) const;
    // Switches to the picture set of the current appearance and redraws.
    void updateBackground();
    QString currentBackdrop() const { return mCurrent; }

    // The icon's shape: a cog of 20 x 20 pixels, opaque where the icon is.
    static QImage settingsButtonMask();

private:
    QImage mTileMask;
    QString mCurrent;
};
