#pragma once

#include <QPushButton>

// The push button of the dialogs. VerticalAlign is a layout setting that no code reads.
class CP_PushButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    qint64 VerticalAlign = 0;
};
