/*
 * Shows either the timecode frame rate or the text field's width in a window's footer, with a
 * context menu to switch between them. Choosing an entry goes through contextualMenuAction to
 * setState, which stores the state and has updateLabel read the values from the window again. The
 * label does not watch those values, so whoever changes them has to call updateLabel.
 */
#include "window/TranscriptFooterLabel.h"

#include "editing/TranscriptField.h"
#include "timecode/TimeCode.h"
#include "window/TranscriptWindow.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>

TranscriptFooterLabel::TranscriptFooterLabel(TranscriptWindow& window, QWidget* parent)
    : QLabel(parent), mWindow(window)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(11);
    setFont(font);
    // This text stands until updateLabel first runs and puts the window's own values in its place.
    setText(QStringLiteral("29.97 fps DF (media uses 30 fps)"));
    setToolTip(
        QStringLiteral("Timecodes will be inserted using this frame rate. Use the Transcript > Set Timecode "
                       "Frame Rate... menu to change this setting."));
}

void TranscriptFooterLabel::setState(qint64 state)
{
    // Setting the state already held refreshes nothing; new values in the same state need
    // updateLabel itself.
    if (state == mState)
        return;
    mState = state;
    updateLabel();
}

void TranscriptFooterLabel::updateLabel()
{
    QString shown;
    if (mState == StateFrameRate) {
        const qint64 rate = mWindow.getFPS();
        shown = TimeCode::frameRateAsString(rate);
        // A window whose pane or provider does not exist yet (or never will) knows no media rate.
        const qint64 mediaRate = mWindow.mediaFPSIfKnown();
        const QString notHeld = mWindow.mediaRateNotHeld();
        // The media rate, with -1 for unknown, is added only when it differs from the timecode
        // rate. When it is unknown, the window's text for a rate not held is shown in its place,
        // if there is one.
        if (mediaRate != -1 && mediaRate != rate)
            shown += QStringLiteral(" (media uses ") + TimeCode::frameRateAsString(mediaRate) +
                     QStringLiteral(")");
        else if (mediaRate == -1 && !notHeld.isEmpty())
            shown += QStringLiteral(" (media uses ") + notHeld + QStringLiteral(")");
        setToolTip(
            QStringLiteral("Timecodes will be inserted using this frame rate. Open Transcript Settings to "
                           "change this value."));
    } else if (mState == StateWidth) {
        shown = QString::number(mWindow.transcriptField()->width()) + QStringLiteral("px");
        setToolTip(QStringLiteral("The current width of the transcript in pixels"));
    }
    // An unchanged text is not set again, so a live resize does not redraw the label each time.
    if (shown != text())
        setText(shown);
}

bool TranscriptFooterLabel::contextualMenuAction(const QString& caption)
{
    const QStringList captions = contextualMenuCaptions();
    // Captions are matched by their place in the list, so it must hold at least two, the frame
    // rate first and the width second.
    if (caption.compare(captions.at(0), Qt::CaseInsensitive) == 0)
        setState(StateFrameRate);
    else if (caption.compare(captions.at(1), Qt::CaseInsensitive) == 0)
        setState(StateWidth);
    // The result is false also after a match, so it does not tell a caller whether the state
    // changed.
    return false;
}

void TranscriptFooterLabel::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const QStringList captions = contextualMenuCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        QAction* action = menu.addAction(captions.at(i));
        action->setCheckable(true);
        // Entry 0 is checked in state 1 and entry 1 in state 2, so the state values must follow
        // the order of the captions.
        action->setChecked(mState == i + 1);
    }
    // Closing the menu without a choice gives null and leaves the state alone.
    if (QAction* chosen = menu.exec(event->globalPos()))
        contextualMenuAction(chosen->text());
    event->accept();
}
