#pragma once

#include <QColor>
#include <QLabel>

#include <functional>

// A label that can act as a link (a hover colour and an action() signal on click) and shows a
// long text cut at its end with "..." so that it fits its width. The owner calls update() after
// changing the label's width; the label does not refit itself on resize.
class ZanLabel : public QLabel
{
    Q_OBJECT
public:
    // The width of a text in a font, in pixels. Replaceable so layout can be tested without fonts.
    using TextMeasurer = std::function<qreal(const QString& text, const QFont& font)>;

    explicit ZanLabel(QWidget* parent = nullptr);

    void beClickable(const QColor& defaultColor, const QColor& hoverColor);
    void beStatic();
    bool canClick() const { return mCanClick; }
    QColor defaultColor() const { return mDefaultColor; }
    QColor hoverColor() const { return mHoverColor; }
    QColor textColor() const;

    QString completeText() const { return mCompleteText; }
    // Stores the full text and refits the shown text, also when it is unchanged.
    void setCompleteText(const QString& text);

    // Refits the shown text to the label's current width.
    using QLabel::update;
    void update();

    void setTextMeasurer(TextMeasurer measurer);

Q_SIGNALS:
    void action();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setTextColor(const QColor& color);
    qreal measure(const QString& text) const;

    bool mCanClick = false;
    bool mPressed = false;
    QColor mDefaultColor = QColor(0, 0, 0);
    QColor mHoverColor = QColor(0, 0, 0);
    QString mCompleteText;
    TextMeasurer mMeasurer;
};
