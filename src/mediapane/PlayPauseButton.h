#pragma once

#include "controls/LayeredButton.h"

#include <QImage>

// The large play button of the on-screen remote: a play glyph while the media stands still and a
// pause glyph while it plays, each one tile of a picture of four rows (rest, hover, held,
// disabled) and two columns (play, pause) chosen by the mouse state. It sends nothing itself: its
// owner acts on Action.
class PlayPauseButton : public LayeredButton
{
    Q_OBJECT
public:
    explicit PlayPauseButton(QWidget* parent = nullptr);

    void showPauseIcon();
    void showPlayIcon();
    bool showsPause() const { return mShowPause; }

    // The tile row for a button state: while the media plays, the pause glyph rests on the row the
    // play glyph shows while held, and shows the rest row while held.
    static int tileRow(bool enabled, qint64 mouseState, bool pressed, bool showPause);
    // The tile drawn now: column 1 for the pause glyph.
    int currentRow() const;
    int currentColumn() const { return mShowPause ? 1 : 0; }

protected:
    void config() override;
    void customPaint(QPainter& painter) override;

private:
    bool mShowPause = false;
    QImage mTiles;
};
