#pragma once

#include <QPushButton>

// The push button of the dialogs. VerticalAlign is a layout setting that no code reads.
class CP_PushButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // A button at a fixed place in a window laid out by hand, which Return never presses: in
    // such windows Return belongs to the capture or the field they are built around.
    static CP_PushButton* placed(const QString& text, QWidget* parent, const QRect& geometry)
    {
        auto* button = new CP_PushButton(text, parent);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setGeometry(geometry);
        return button;
    }

    qint64 VerticalAlign = 0;
};
