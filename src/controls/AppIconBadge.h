#pragma once

#include "controls/Canvas.h"

#include <QIcon>
#include <QPixmap>

// The application's icon as a control: at exactly 96 points wide the 96 x 96 picture is drawn at
// its own size from the top-left corner (whatever the height); at any other size the 128 x 128
// picture is drawn scaled into the whole control, its aspect ratio not kept.
class AppIconBadge : public Canvas
{
    Q_OBJECT

public:
    explicit AppIconBadge(QWidget* parent = nullptr);

    // The icon pictures, drawn once and kept for the life of the process.
    static const QPixmap& appIcon96();
    static const QPixmap& appIcon128();
    // The same picture at the sizes title bars, task bars and window switchers ask for: the
    // program's window icon.
    static QIcon applicationIcon();

protected:
    void paintEvent(QPaintEvent* event) override;
};
