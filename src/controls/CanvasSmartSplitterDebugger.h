#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

#include <optional>

class SmartSplitter;
class QPainter;

// An overlay over a window's whole content on which a splitter in debug mode draws its geometry:
// a box around the bar, its movement range between the limits, the offset stops, labels with the
// values, and a box around each control it adjusts (crossed out when the control is hidden).
//
// The marks are drawn once into an offscreen picture the size of the screen, with a grey mask
// beside it that gives each shape its opacity (white: transparent, black: opaque); painting only
// copies the part that holds rectangles. The overlay lets every mouse event through.
class CanvasSmartSplitterDebugger : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasSmartSplitterDebugger(QWidget* parent = nullptr);

    bool alreadyWarned = false;
    qint64 boxHeight = 0;
    bool debug = false;
    qint64 lastHeight = 0;
    qint64 lastWidth = 0;
    qint64 maxXdrawn = 0;
    qint64 maxYdrawn = 0;
    qint64 minXdrawn = 0;
    qint64 minYdrawn = 0;
    std::optional<QImage> p; // the picture, RGB
    QImage mask;             // its mask, greys; the same size as p

    virtual void handleOpen();
    virtual void handlePaint(QPainter& g);
    virtual void clearP();
    virtual void markControl(const QWidget* control);
    virtual void markSplitter(const SmartSplitter* splitter, qint64 minimumLimit, qint64 maximumLimit,
                              bool vertical);

    // The font of the labels.
    static QFont labelFont();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // A new picture of size, or a null image when it cannot be made.
    virtual QImage makePicture(QSize size);
    virtual void showMessage(const QString& text);

    bool createP();
    void drawBox(const QWidget* control);
    void drawBoxedString(const QString& text, qint64 x, qint64 y, qint64 alignment);
    void drawLine(qint64 x1, qint64 y1, qint64 x2, qint64 y2);
    void drawRect(qint64 x, qint64 y, qint64 w, qint64 h);
    void drawX(const QWidget* control);

private:
    void fitToWindow();
    void stamp(QImage& image, qint64 x, qint64 y, qint64 w, qint64 h, QRgb value);
    void lineInto(QImage& image, qint64 x1, qint64 y1, qint64 x2, qint64 y2, qint64 pen, QRgb value);
    void rectInto(QImage& image, qint64 x, qint64 y, qint64 w, qint64 h, qint64 pen, QRgb value);

    QColor mForeColor;
    bool mOpened = false;
};
