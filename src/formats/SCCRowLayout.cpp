#include "formats/SCCRowLayout.h"

#include <algorithm>

bool SCCRowLayout::place(const QStringList& words)
{
    bool fits = true;
    for (const QString& word : words) {
        bool hex = false;
        const int value = word.toInt(&hex, 16);
        if (!hex || word.size() != 4) {
            mLastControl.clear();
            continue;
        }
        // Without the parity bits.
        const int first = (value >> 8) & 0x7F;
        const int second = value & 0x7F;
        if (first >= 0x10 && first <= 0x1F) {
            if (word.compare(mLastControl, Qt::CaseInsensitive) == 0) {
                mLastControl.clear();
                continue;
            }
            mLastControl = word;
            // The channel bit (0x08) changes nothing of the layout.
            fits = control(first & 0x17, second) && fits;
            continue;
        }
        mLastControl.clear();
        if (first >= 0x20)
            fits = put() && fits;
        if (second >= 0x20)
            fits = put() && fits;
    }
    return fits;
}

bool SCCRowLayout::put()
{
    if (mColumn >= kColumns)
        return false;
    ++mColumn;
    return true;
}

bool SCCRowLayout::control(int first, int second)
{
    if (second >= 0x40) {
        // A row code: its indent (in steps of four columns) when it has one, else the row's start.
        mColumn = (second & 0x10) != 0 ? ((second & 0x0E) >> 1) * 4 : 0;
        return true;
    }
    if (second < 0x20)
        return true;
    if (first == 0x11)
        return put(); // a mid-row code (0x20-0x2f) or a special character (0x30-0x3f)
    if (first == 0x12 || first == 0x13) {
        mColumn = std::max(0, mColumn - 1);
        return put();
    }
    if (first == 0x14 || first == 0x15) {
        if (second == 0x21)
            mColumn = std::max(0, mColumn - 1); // backspace
        else if (second == 0x2D)
            mColumn = 0; // carriage return: a new row
        return true;
    }
    if (first == 0x17 && second >= 0x21 && second <= 0x23)
        mColumn = std::min(kColumns - 1, mColumn + second - 0x20); // tab offset
    return true;
}
