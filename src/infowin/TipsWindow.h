#pragma once

#include "controls/FloatingWindow.h"
#include "system/ProcessHook.h"

#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;

// A small floating window showing one of fourteen usage tips, with "< prev" and "next >" and a
// counter such as "3 / 14". It starts at a random tip; closing it only hides it, so it keeps its
// tip and its place until the application quits.
class TipsWindow : public FloatingWindow
{
    Q_OBJECT

public:
    // The fourteen tips, one per line.
    static const QString& tipText();

    // Draws an integer from low to high, both included (the application's random generator).
    static ProcessHook<std::function<int(int low, int high)>>& randomizer();
    // Places a new floating window (the application's floating-window placement).
    static ProcessHook<std::function<void(QWidget*)>>& placement();

    explicit TipsWindow(QWidget* parent = nullptr);

    void displayTip();
    void nextTip();
    void prevTip();
    int tipIndex() const { return mTipIndex; }
    const QStringList& tips() const { return mTips; }
    QLabel* myTip() const { return mMyTip; }
    QLabel* counter() const { return mCounter; }
    QPushButton* prevTipButton() const { return mPrevTipButton; }
    QPushButton* nextTipButton() const { return mNextTipButton; }

private:
    QStringList mTips;
    int mTipIndex = 0;
    QLabel* mMyTip = nullptr;
    QLabel* mCounter = nullptr;
    QPushButton* mPrevTipButton = nullptr;
    QPushButton* mNextTipButton = nullptr;
};
