#pragma once

#include <QImage>
#include <QObject>

// Pictures of a playing video for a plain widget that paints images (and for tests): the latest
// frame, announced by frameChanged() on the main thread. A renderer that draws with OpenGL into a
// widget's framebuffer does not go through this interface; it renders when its widget paints.
class VideoFrameSource : public QObject
{
    Q_OBJECT
public:
    explicit VideoFrameSource(QObject* parent = nullptr) : QObject(parent) {}
    ~VideoFrameSource() override = default;

    // Null until the first frame has been rendered.
    virtual QImage latestFrame() const = 0;
    virtual qint64 renderedFrameCount() const = 0;

Q_SIGNALS:
    void frameChanged();
};
