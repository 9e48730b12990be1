#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class VideoFrameSource;

// The video picture of the media pane drawn from frames the software renderer leaves in a
// QImage: works on every platform, offscreen too. The picture keeps its proportions inside the
// widget, or is stretched to fill it when the user forces an aspect ratio.
class SoftwareVideoView : public QWidget
{
    Q_OBJECT
public:
    explicit SoftwareVideoView(VideoFrameSource* source, QWidget* parent = nullptr);

    void setKeepAspect(bool keep);
    bool keepAspect() const { return mKeepAspect; }
    // The picture as the widget shows it now (black where no frame covers it).
    QImage shownPicture() const;
    qint64 paintedFrames() const { return mPaintedFrames; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void draw(QPainter& painter) const;

    QPointer<VideoFrameSource> mSource;
    bool mKeepAspect = true;
    qint64 mPaintedFrames = 0;
};
