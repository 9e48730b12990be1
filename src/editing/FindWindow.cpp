/*
 * Lays out the find and replace controls at fixed places and turns clicks and keys into calls on
 * the SearchOptions given to setOptions, which carries out the searching and replacing. Data goes
 * round in a circle: setOptions fills the controls from the options, and saveOptions writes them
 * back before a search or replacement starts, so the options act on what is on screen. The find
 * and replace buttons are recomputed by enableFindButtons when options are set and when either
 * text changes.
 */
#include "editing/FindWindow.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogControls.h"
#include "editing/SearchOptions.h"
#include "editing/TranscriptField.h"
#include "editing/ZanTextArea.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

ZanTextArea* makeTextArea(QWidget* parent, const QRect& place, const QString& tip)
{
    auto* area = new ZanTextArea(parent);
    area->setGeometry(place);
    // Tab moves on to the next control, so it cannot be used to type a tab character into the
    // field.
    area->setTabChangesFocus(true);
    area->setToolTip(tip);
    return area;
}

} // namespace

FindWindow::FindWindow(QWidget* parent) : FindWindowInterface(parent)
{
    setWindowTitle(QStringLiteral("Find and Replace"));
    setFixedSize(480, 238);
    // CustomizeWindowHint turns off the default title bar hints, and only the title itself is
    // asked for again.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    mFindText = makeTextArea(
        this, QRect(94, 14, 254, 52),
        QStringLiteral("The text to search for. Press alt-return to enter a new line character."));
    mReplaceText = makeTextArea(
        this, QRect(94, 78, 254, 52),
        QStringLiteral("The text that will replace the found phrase. Press alt-return to enter a new line "
                       "character."));
    mCaseSensitive = DialogControls::check(this, QStringLiteral("&Case Sensitive"), QRect(94, 145, 141, 20));
    mStartAtTop = DialogControls::check(this, QStringLiteral("&Start at Top"), QRect(94, 172, 141, 20));
    mWrapAround = DialogControls::check(this, QStringLiteral("&Wrap Around"), QRect(94, 198, 141, 20));
    mFindNextButton = DialogControls::button(this, QStringLiteral("&Find Next"), QRect(360, 14, 100, 20));
    mFindNextButton->setDefault(true);
    mReplaceButton = DialogControls::button(this, QStringLiteral("&Replace"), QRect(360, 46, 100, 20));
    mReplaceAllButton = DialogControls::button(this, QStringLiteral("Replace &All"), QRect(360, 78, 100, 20));
    mCancelButton = DialogControls::button(this, QStringLiteral("Cancel"), QRect(360, 166, 100, 20));
    mCancelButton->setToolTip(
        QStringLiteral("Closes the dialog without preserving the current search settings"));
    mCloseButton = DialogControls::button(this, QStringLiteral("Close"), QRect(360, 198, 100, 20));
    mCloseButton->setToolTip(QStringLiteral("Closes the dialog and preserves the current search settings"));
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd:"), this);
    findLabel->setGeometry(20, 16, 62, 20);
    findLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    findLabel->setBuddy(mFindText);
    auto* replaceLabel = new QLabel(QStringLiteral("Re&place:"), this);
    replaceLabel->setGeometry(20, 78, 62, 20);
    replaceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    replaceLabel->setBuddy(mReplaceText);
    // These stay disabled until enableFindButtons finds a field to search and a text to search
    // for.
    for (QPushButton* button : {mFindNextButton, mReplaceButton, mReplaceAllButton})
        button->setEnabled(false);
    // A label's letter would only move the focus to its field: what is typed next must replace
    // the old text, not go in front of it.
    mLabelFields = {{findLabel, mFindText}, {replaceLabel, mReplaceText}};
    // A label's letter arrives as a Shortcut event at the label, not at its field, so the filter
    // has to sit on the labels.
    findLabel->installEventFilter(this);
    replaceLabel->installEventFilter(this);

    for (ZanTextArea* area : {mFindText, mReplaceText}) {
        area->setKeyDownHandler([this, area](QKeyEvent* event) { return textKeyDown(area, event); });
        connect(area, &ModeAwareTextArea::subTextChange, this, &FindWindow::enableFindButtons);
    }
    connect(mFindNextButton, &QPushButton::clicked, this, &FindWindow::doFindNext);
    // Replace leaves the window open, whereas Replace All hides it whatever doReplaceAll achieved.
    connect(mReplaceButton, &QPushButton::clicked, this, [this] {
        saveOptions();
        mOptions->doReplace();
    });
    connect(mReplaceAllButton, &QPushButton::clicked, this, [this] {
        saveOptions();
        mOptions->doReplaceAll();
        hide();
    });
    // Skips saveOptions, yet settings already written by an earlier Replace or unsuccessful Find
    // Next stay in the options.
    connect(mCancelButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(mCloseButton, &QPushButton::clicked, this, [this] {
        saveOptions();
        hide();
    });
}

void FindWindow::registerWindow()
{
    // Installing only hands over a maker; a window is built when that maker is called.
    DialogFactory<FindWindowInterface>::make.install(
        [](QWidget* parent) -> std::unique_ptr<FindWindowInterface> {
            return std::make_unique<FindWindow>(parent);
        });
}

void FindWindow::setOptions(SearchOptions* options)
{
    mOptions = options;
    if (!options)
        return;
    // Setting the text raises subTextChange and so runs enableFindButtons at once; mOptions is
    // assigned first so that it judges by the new options.
    mFindText->setText(options->getFindString());
    mReplaceText->setText(options->getReplaceString());
    mCaseSensitive->setChecked(options->getCaseSensitive());
    mStartAtTop->setChecked(options->getStartAtTop());
    mWrapAround->setChecked(options->getWrap());
    // With the old search text selected and focused, typing replaces it.
    mFindText->SelectAll();
    mFindText->setFocus();
    enableFindButtons();
}

void FindWindow::saveOptions()
{
    if (!mOptions)
        return;
    mOptions->setFindString(mFindText->text());
    mOptions->setReplaceString(mReplaceText->text());
    mOptions->setCaseSensitive(mCaseSensitive->isChecked());
    mOptions->setStartAtTop(mStartAtTop->isChecked());
    mOptions->setWrap(mWrapAround->isChecked());
}

// Replacing needs all that finding needs plus a writable field. With "cat" to find in a read-only
// field, Find Next is enabled and both replace buttons are not; with an empty find text all three
// are disabled. The read-only test comes after canFind because getField() may give null.
void FindWindow::enableFindButtons()
{
    const bool canFind = mOptions && mOptions->getField() && !mFindText->text().isEmpty();
    const bool canReplace = canFind && !mOptions->getField()->isReadOnly();
    mFindNextButton->setEnabled(canFind);
    mReplaceButton->setEnabled(canReplace);
    mReplaceAllButton->setEnabled(canReplace);
}

// Return in a text field also leads here, without passing through the button's enabled state,
// hence the separate check for options.
void FindWindow::doFindNext()
{
    if (!mOptions)
        return;
    saveOptions();
    // The window stays open when doFindNext answers false, so the search can be changed and tried
    // again.
    if (mOptions->doFindNext())
        hide();
}

bool FindWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        for (const auto& [label, field] : mLabelFields) {
            if (label == watched) {
                field->setFocus(Qt::ShortcutFocusReason);
                field->SelectAll();
                // Ends the event here; otherwise the label would go on to handle its own shortcut.
                return true;
            }
        }
    }
    return FindWindowInterface::eventFilter(watched, event);
}

// Return and the keypad's Enter are taken over in both fields; other keys answer false. Alt-Return
// with the caret after "ab" gives "ab" and a new line, while Return without Alt starts a search
// even from the replace field.
bool FindWindow::textKeyDown(ZanTextArea* area, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (event->modifiers() & Qt::AltModifier) {
        // The line end is one undoable step of the field, which also ends its typing run.
        area->insert(QStringLiteral("\n"));
    } else {
        doFindNext();
    }
    return true;
}
