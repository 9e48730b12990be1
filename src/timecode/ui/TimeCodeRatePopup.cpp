/*
 * Fills a combo box from one fixed table of labels and rate codes, then reads and selects rates
 * through the code stored with each row, so label wording can change without affecting them. Table
 * order becomes row order, which the default index relies on.
 */
#include "timecode/ui/TimeCodeRatePopup.h"

#include "timecode/TimeCode.h"

namespace {

struct RateRow
{
    const char* label;
    qint64 rate;
};

// The rates a document can choose, in the order they are offered.
constexpr RateRow kRows[] = {
    {"23.98 fps (same as 23.976 fps)", TimeCode::kRate23976},
    {"24 fps (Film)", TimeCode::kRate24},
    {"25 fps (PAL/SECAM)", TimeCode::kRate25},
    {"29.97 fps (NTSC)", TimeCode::kRate2997},
    {"29.97 fps (NTSC Drop-Frame)", TimeCode::kRate2997Drop},
    {"30 fps", TimeCode::kRate30},
    {"47.95 fps (same as 47.952 fps)", TimeCode::kRate47952},
    {"48 fps", TimeCode::kRate48},
    {"50 fps", TimeCode::kRate50},
    {"59.94 fps", TimeCode::kRate5994},
    {"59.94 fps (Drop-Frame)", TimeCode::kRate5994Drop},
    {"60 fps", TimeCode::kRate60},
    {"100 fps", TimeCode::kRate100},
    {"119.88 fps", TimeCode::kRate11988},
    {"120 fps", TimeCode::kRate120},
    {"1000 fps (Milliseconds)", TimeCode::kRateMilliseconds},
};

// Counted from zero in kRows: 24 fps is 1, 25 is 2, the two 29.97 rows are 3 and 4, so 30 is 5. A
// row inserted above it must raise this number.
constexpr int kDefaultRow = 5; // "30 fps"

} // namespace

TimeCodeRatePopup::TimeCodeRatePopup(QWidget* parent) : QComboBox(parent)
{
    clear();
    for (const RateRow& row : kRows)
        addItem(QString::fromUtf8(row.label), row.rate);
    setCurrentIndex(kDefaultRow);
}

void TimeCodeRatePopup::addItem(const QString& label, qint64 rate)
{
    // This overload hides the base class's addItem, so the base must be named. The code is stored
    // as qint64, the type setRate searches with.
    QComboBox::addItem(label, QVariant::fromValue(rate));
}

qint64 TimeCodeRatePopup::getRate() const
{
    const QVariant code = currentData();
    // Without a current row the variant is invalid, and toLongLong() would give 0 instead of a
    // rate.
    return code.isValid() ? code.toLongLong() : TimeCode::kDefaultRate;
}

void TimeCodeRatePopup::setRate(qint64 rate)
{
    const int row = findData(QVariant::fromValue(rate));
    // findData answers -1 for no match, and setCurrentIndex(-1) would clear the selection.
    if (row >= 0)
        setCurrentIndex(row);
}

QList<qint64> TimeCodeRatePopup::rates() const
{
    QList<qint64> codes;
    for (int row = 0; row < count(); ++row)
        codes.append(itemData(row).toLongLong());
    return codes;
}
