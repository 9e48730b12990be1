#pragma once

#include "controls/DialogWindows.h"

#include <utility>
#include <vector>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class ZanTextArea;

// The modal "Find and Replace" window. It keeps no settings of its own: it shows the search
// options when they are set and writes its controls back into them before every action it starts
// and when the user leaves with Close; Cancel writes nothing.
class FindWindow : public FindWindowInterface
{
    Q_OBJECT

public:
    explicit FindWindow(QWidget* parent = nullptr);

    // Makes the launcher open this window.
    static void registerWindow();

    void setOptions(SearchOptions* options) override;
    void saveOptions();
    void enableFindButtons();
    void doFindNext();

    ZanTextArea* findText() const { return mFindText; }
    ZanTextArea* replaceText() const { return mReplaceText; }
    QCheckBox* caseSensitive() const { return mCaseSensitive; }
    QCheckBox* startAtTop() const { return mStartAtTop; }
    QCheckBox* wrapAround() const { return mWrapAround; }
    QPushButton* findNextButton() const { return mFindNextButton; }
    QPushButton* replaceButton() const { return mReplaceButton; }
    QPushButton* replaceAllButton() const { return mReplaceAllButton; }
    QPushButton* cancelButton() const { return mCancelButton; }
    QPushButton* closeButton() const { return mCloseButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool textKeyDown(ZanTextArea* area, QKeyEvent* event);

    SearchOptions* mOptions = nullptr;
    ZanTextArea* mFindText;
    ZanTextArea* mReplaceText;
    QCheckBox* mCaseSensitive;
    QCheckBox* mStartAtTop;
    QCheckBox* mWrapAround;
    QPushButton* mFindNextButton;
    QPushButton* mReplaceButton;
    QPushButton* mReplaceAllButton;
    QPushButton* mCancelButton;
    QPushButton* mCloseButton;
    std::vector<std::pair<QLabel*, ZanTextArea*>> mLabelFields;
};
