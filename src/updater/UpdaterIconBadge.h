#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

// The application icon of the updater's windows, scaled into the whole badge; nothing when there
// is none.
class UpdaterIconBadge : public QWidget
{
public:
    using Source = std::function<QPixmap()>;
    UpdaterIconBadge(Source source, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Source mSource;
};
