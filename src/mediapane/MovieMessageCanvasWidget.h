#pragma once

#include "controls/Canvas.h"
#include "controls/TextBox.h"
#include "media/MediaListener.h"
#include "media/MovieMessageCanvas.h"

#include <QImage>
#include <QString>

#include <memory>

// The panel the media pane shows in place of a video picture: a blue vertical gradient with an
// optional icon and a short, centred, wrapped message under it. The providers write into it
// through MovieMessageCanvas; the pane handles a press on it (pressed()), the canvas itself does
// nothing with the mouse.
class MovieMessageCanvasWidget : public Canvas, public MovieMessageCanvas, public MediaListener
{
    Q_OBJECT
public:
    explicit MovieMessageCanvasWidget(QWidget* parent = nullptr);
    ~MovieMessageCanvasWidget() override;

    // ---- MovieMessageCanvas ----
    void setMessage(const QString& message) override;
    void setIcon(const QImage& icon) override;
    void setCanvasVisible(bool visible) override { setVisible(visible); }
    bool isCanvasVisible() const override { return isVisible(); }

    // ---- MediaListener: code 1 takes the provider's message and icon ----
    void providerEvent(MediaProvider& provider, qint64 code) override;

    QString message() const { return mMessage; }
    QImage icon() const { return mIcon; }
    bool hasMessage() const { return !mMessage.isEmpty(); }

    // The gradient strip, 1 pixel wide and as tall as the canvas, rebuilt only when the height
    // changes.
    const QImage& getGradient();
    static QImage makeGradient(int height);
    // The side margin and the width the message wraps to, for a canvas width.
    static int sideMargin(int width) { return width / 6; }
    static int textWidth(int width) { return std::max(32, width - 2 * sideMargin(width)); }

    // Where a message does not fit under its icon at the designed sizes: the side margin it may
    // narrow to, and the smallest type it may take.
    static constexpr int kNarrowMargin = 6;
    static constexpr int kSmallestTextSize = 11;

    // Draws the canvas as a paint would.
    void doPaint(QPainter& painter);

Q_SIGNALS:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateMessage(MediaProvider& provider);

    QString mMessage;
    QImage mIcon;
    TextBox mBox;
    QImage mGradient;
};
