#pragma once

#include <QImage>
#include <QWidget>

// A control the program draws itself: a widget with an optional backdrop picture and an open hook
// that runs once, when the control is first shown in its window. Subclasses decide whether and
// where the backdrop is painted (drawBackdropPicture).
class Canvas : public QWidget
{
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);

    const QImage& canvasBackdrop() const { return mBackdrop; }
    bool hasCanvasBackdrop() const { return !mBackdrop.isNull(); }
    void setCanvasBackdrop(const QImage& picture);
    void clearCanvasBackdrop();

    bool isOpened() const { return mOpened; }

protected:
    // Runs once before the control is first shown.
    virtual void openEvent() {}
    // Draws the backdrop at (0, 0) at its own size, when there is one.
    void drawBackdropPicture(QPainter& painter) const;

    void showEvent(QShowEvent* event) override;

private:
    QImage mBackdrop;
    bool mOpened = false;
};
