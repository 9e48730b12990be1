#pragma once

#include "controls/LayeredButton.h"

#include <QColor>
#include <QString>

// A small captioned button of the time bar's rate panel ("0.5", "1x", "+", ...): a four-tile
// background with the caption drawn over it in a colour that follows the mouse state. Its owner
// acts on Action.
class PlayRateButton : public LayeredButton
{
    Q_OBJECT
public:
    explicit PlayRateButton(const QString& caption = QString(), QWidget* parent = nullptr);

    QString caption() const { return mCaption; }
    void setCaption(const QString& caption);

    // The caption colour of a button state.
    static QColor captionColor(bool enabled, qint64 mouseState, bool pressed);
    QColor captionColor() const { return captionColor(isEnabled(), mouseState(), pressed()); }
    // The caption's point size and the point it is centred on, in a button of that size: "+" and
    // "-" are larger and one pixel higher.
    static int captionSize(const QString& caption);
    static QPointF captionCentre(const QString& caption, QSizeF size);

protected:
    void config() override;
    void customPaint(QPainter& painter) override;

private:
    QString mCaption;
};
