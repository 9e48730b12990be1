#include "mediapane/MovieMessageCanvasWidget.h"

#include "media/MediaProvider.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

MovieMessageCanvasWidget::MovieMessageCanvasWidget(QWidget* parent) : Canvas(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

MovieMessageCanvasWidget::~MovieMessageCanvasWidget() = default;

void MovieMessageCanvasWidget::setMessage(const QString& message)
{
    mMessage = message;
    update();
}

void MovieMessageCanvasWidget::setIcon(const QImage& icon)
{
    mIcon = icon;
    update();
}

void MovieMessageCanvasWidget::providerEvent(MediaProvider& provider, qint64 code)
{
    if (code == MediaProvider::ProviderEventLoadChanged)
        updateMessage(provider);
}

void MovieMessageCanvasWidget::updateMessage(MediaProvider& provider)
{
    mMessage = provider.getDisplayMessage();
    setIcon(provider.getDisplayIcon());
}

QImage MovieMessageCanvasWidget::makeGradient(int height)
{
    QImage strip(1, std::max(1, height), QImage::Format_ARGB32);
    const double start[3] = {37, 56, 221};
    const double end[3] = {41, 62, 255};
    for (int i = 0; i < strip.height(); ++i) {
        const double x = double(i) / double(strip.height());
        int channel[3];
        for (int c = 0; c < 3; ++c)
            channel[c] = int(std::trunc(start[c] * (1.0 - x) + end[c] * x));
        strip.setPixel(0, i, qRgb(channel[0], channel[1], channel[2]));
    }
    return strip;
}

const QImage& MovieMessageCanvasWidget::getGradient()
{
    if (mGradient.isNull() || mGradient.height() != height())
        mGradient = makeGradient(height());
    return mGradient;
}

void MovieMessageCanvasWidget::doPaint(QPainter& painter)
{
    const int w = width();
    const int h = height();
    painter.drawImage(QRect(0, 0, w, h), getGradient());

    FontInfo font;
    font.mName = QStringLiteral("System");
    font.mSize = 14;
    font.mColor = QColor(121, 142, 255);
    mBox.setGraphics(&painter);
    mBox.setFontInfo(font);
    mBox.mLeading = 3;
    mBox.setText(mMessage);
    mBox.setAlign(1);
    const int margin = sideMargin(w);
    mBox.setWidth(textWidth(w));
    const qint64 textHeight = mMessage.isEmpty() ? 0 : mBox.getHeight();
    if (!mIcon.isNull()) {
        const int top = int((h - (textHeight + mIcon.height() + 4)) / 2);
        painter.drawImage(QPoint((w - mIcon.width()) / 2, top), mIcon);
        if (!mMessage.isEmpty())
            mBox.drawText(top + mIcon.height() + 4, margin);
    } else if (!mMessage.isEmpty()) {
        mBox.drawText(int((h - textHeight) / 2), margin);
    }
    mBox.setGraphics(nullptr);
}

void MovieMessageCanvasWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    doPaint(painter);
}

void MovieMessageCanvasWidget::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT pressed();
    event->accept();
}
