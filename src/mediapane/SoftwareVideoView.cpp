/*
 * Repaints whenever the frame source reports a change, fetching the latest frame at paint time.
 * The widget and shownPicture() share draw(), so both give the same picture, but only real paint
 * events are counted.
 */
#include "mediapane/SoftwareVideoView.h"

#include "platform/VideoFrameSource.h"

#include <QPainter>

SoftwareVideoView::SoftwareVideoView(VideoFrameSource* source, QWidget* parent)
    : QWidget(parent), mSource(source)
{
    // Qt does not clear an opaque widget before painting, so draw() has to cover every pixel,
    // which its black fill does first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (source)
        connect(source, &VideoFrameSource::frameChanged, this, qOverload<>(&QWidget::update));
}

void SoftwareVideoView::setKeepAspect(bool keep)
{
    mKeepAspect = keep;
    update();
}

void SoftwareVideoView::draw(QPainter& painter) const
{
    painter.fillRect(QRect(0, 0, width(), height()), Qt::black);
    if (!mSource)
        return;
    const QImage frame = mSource->latestFrame();
    if (frame.isNull() || width() <= 0 || height() <= 0)
        return;
    QRect target(0, 0, width(), height());
    if (mKeepAspect) {
        // A 1920 x 1080 frame in an 800 x 600 widget becomes 800 x 450, with 75 black rows above
        // and below.
        const QSize fitted = frame.size().scaled(target.size(), Qt::KeepAspectRatio);
        target = QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame);
}

QImage SoftwareVideoView::shownPicture() const
{
    QImage picture(size(), QImage::Format_RGB32);
    QPainter painter(&picture);
    draw(painter);
    return picture;
}

void SoftwareVideoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter);
    ++mPaintedFrames;
}
