#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <QtGlobal>

// The popup of frame-rate codes under readable labels, "30 fps" selected when it is made. Each
// row's code is its item data. The owner handles currentIndexChanged.
class TimeCodeRatePopup : public QComboBox
{
    Q_OBJECT

public:
    explicit TimeCodeRatePopup(QWidget* parent = nullptr);

    // The code of the selected row; 30 when no row is selected.
    qint64 getRate() const;
    // Selects the first row with the code; a code that no row has leaves the selection as it was.
    void setRate(qint64 rate);

    // The codes of the rows, in row order.
    QList<qint64> rates() const;

private:
    void addItem(const QString& label, qint64 rate);
};
