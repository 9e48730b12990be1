#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The small help icon beside timecode entry fields: a click opens the help page on the ways of
// entering times ("timecodefields") in the browser.
class TimeCodeFieldHelp : public QWidget
{
    Q_OBJECT

public:
    static inline const QString LinkKey = QStringLiteral("timecodefields");

    explicit TimeCodeFieldHelp(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The help picture, loaded on first use and shared by every icon.
    static const QImage& picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
