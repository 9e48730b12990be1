#include "controls/ZanLabel.h"

#include "transcript/StringCounter.h"

#include <QFontMetricsF>
#include <QMouseEvent>

ZanLabel::ZanLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void ZanLabel::beClickable(const QColor& defaultColor, const QColor& hoverColor)
{
    mCanClick = true;
    mDefaultColor = defaultColor;
    mHoverColor = hoverColor;
    setTextColor(mDefaultColor);
}

void ZanLabel::beStatic()
{
    mCanClick = false;
    mPressed = false;
}

QColor ZanLabel::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void ZanLabel::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void ZanLabel::setCompleteText(const QString& text)
{
    mCompleteText = text;
    update();
}

void ZanLabel::setTextMeasurer(TextMeasurer measurer)
{
    mMeasurer = std::move(measurer);
}

qreal ZanLabel::measure(const QString& text) const
{
    // The label's family, size, weight and slant; underline does not change the width.
    QFont f = font();
    f.setUnderline(false);
    if (mMeasurer)
        return mMeasurer(text, f);
    return QFontMetricsF(f).horizontalAdvance(text);
}

void ZanLabel::update()
{
    const QString& s = mCompleteText;
    const qreal available = width();
    if (measure(s) <= available) {
        setText(s);
        return;
    }
    static const QString ellipsis = QStringLiteral("...");
    // Cut whole characters (code points), never half of a surrogate pair.
    const StringCounter counter(s);
    for (qint64 n = counter.lengthChars() - 1; n >= 0; --n) {
        const QString t = s.left(counter.characterToCodepoint(n)) + ellipsis;
        if (available >= measure(t)) {
            setText(t);
            return;
        }
    }
    setText(ellipsis);
}

void ZanLabel::mousePressEvent(QMouseEvent* event)
{
    if (!mCanClick) {
        mPressed = false;
        event->ignore();
        return;
    }
    // Claiming the press makes the release come here, wherever the pointer is by then.
    mPressed = true;
    event->accept();
}

void ZanLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (mPressed)
        event->accept();
    else
        event->ignore();
}

void ZanLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mPressed) {
        event->ignore();
        return;
    }
    mPressed = false;
    event->accept();
    // The release position is not tested: a press released outside still counts as a click.
    Q_EMIT action();
}

void ZanLabel::enterEvent(QEnterEvent* event)
{
    if (mCanClick)
        setTextColor(mHoverColor);
    event->accept();
}

void ZanLabel::leaveEvent(QEvent* event)
{
    if (mCanClick)
        setTextColor(mDefaultColor);
    event->accept();
}
