#include "timecode/ui/TimeCodeField.h"

#include "system/ProcessHook.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>

namespace {

ProcessHook<TimeCodeField::AlertSound>& alertSound()
{
    static ProcessHook<TimeCodeField::AlertSound> hook([] { QApplication::beep(); });
    return hook;
}

void soundAlert()
{
    alertSound().get()();
}

bool clipboardHoldsText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr && !clipboard->text().isEmpty();
}

const QString kBackquote = QStringLiteral("`");

} // namespace

TimeCodeField::TimeCodeField(QWidget* parent) : QLineEdit(parent), mFormatter(TimeCode::kDefaultRate, false)
{
    // A new entry starts at time zero, rate 30, frames shown; the formatter has no templates yet,
    // so nothing is shown until the owner gives the field its formatter. The field keeps the
    // desktop's default interface font.
    mTimeEntry.currentTime = TimeCode();
    mTimeEntry.rate = mFormatter.rate();
    mTimeEntry.omitFrames = mFormatter.omit_frames();
    connect(this, &QLineEdit::textChanged, this, [this](const QString&) { textChange(); });
}

TimeCodeField::~TimeCodeField() = default;

TimeCode TimeCodeField::getTime()
{
    updateUserEntry();
    return mTimeEntry.currentTime.clone();
}

double TimeCodeField::getSeconds()
{
    return getTime().getSeconds();
}

QString TimeCodeField::getTimeString()
{
    updateUserEntry();
    return mFormatter.format(mTimeEntry.currentTime);
}

void TimeCodeField::setTime(double seconds)
{
    mTimeEntry.currentTime = TimeCode::fromSeconds(seconds);
    displayTimeCode();
}

void TimeCodeField::setTime(const QString& text)
{
    TimeCode time;
    time.setTime(text, mFormatter.rate());
    mTimeEntry.currentTime = time;
    displayTimeCode();
}

void TimeCodeField::setTime(const TimeCode& time)
{
    mTimeEntry.currentTime = time.clone();
    displayTimeCode();
}

void TimeCodeField::setFormatter(const TimeCodeFormatter& formatter)
{
    mFormatter = formatter.clone();
    mFormatter.setWrapper(QString());
    mTimeEntry.rate = mFormatter.rate();
    mTimeEntry.omitFrames = mFormatter.omit_frames();
    displayTimeCode();
}

void TimeCodeField::setAlertSound(AlertSound sound)
{
    alertSound().install(std::move(sound));
}

// ---- events -------------------------------------------------------------------------------------

void TimeCodeField::keyPressEvent(QKeyEvent* event)
{
    // The backquote converts what was typed and keeps the focus here; it is never text of an entry.
    if (event->text() == kBackquote || event->key() == Qt::Key_QuoteLeft) {
        updateUserEntry();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TimeCodeField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The focus leaves only for a moment while the context menu is open or another window is
    // active: the user has not left the field, and a half-typed entry must survive a paste.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    updateUserEntry();
}

void TimeCodeField::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    constructContextualMenu(menu);
    // However an item is chosen (mouse, keyboard, accessibility), its action runs once.
    connect(&menu, &QMenu::triggered, this,
            [this](const QAction* item) { contextualMenuAction(item->text()); });
    menu.exec(event->globalPos());
    event->accept();
}

bool TimeCodeField::constructContextualMenu(QMenu& menu)
{
    const bool selection = hasSelectedText();
    menu.addAction(QStringLiteral("Cut"))->setEnabled(selection);
    menu.addAction(QStringLiteral("Copy"))->setEnabled(selection);
    menu.addAction(QStringLiteral("Paste"))->setEnabled(clipboardHoldsText());
    return false;
}

bool TimeCodeField::contextualMenuAction(const QString& itemText)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Without a selection "Cut" and "Copy" leave the clipboard alone: emptying it would lose what
    // the user copied elsewhere.
    if (itemText == QLatin1String("Cut")) {
        if (hasSelectedText() && clipboard != nullptr) {
            clipboard->setText(selectedText());
            del();
        }
    } else if (itemText == QLatin1String("Copy")) {
        if (hasSelectedText() && clipboard != nullptr)
            clipboard->setText(selectedText());
    } else if (itemText == QLatin1String("Paste")) {
        if (clipboardHoldsText())
            insert(clipboard->text());
    } else if (itemText == QLatin1String("Delete")) {
        // Only the selection: with none, nothing is deleted.
        if (hasSelectedText())
            del();
    } else if (itemText == QLatin1String("Select All")) {
        selectAll();
    }
    return true;
}

// ---- the text and the time ----------------------------------------------------------------------

void TimeCodeField::textChange()
{
    mNeedsUpdate = true;
    updateValidationHint();
}

void TimeCodeField::updateValidationHint()
{
    const bool valid = mTimeEntry.validate(text());
    QPalette colours = palette();
    colours.setColor(QPalette::Base, valid ? ValidColor : InvalidColor);
    // The background is always light, so the text must be dark even under a dark desktop theme.
    colours.setColor(QPalette::Text, TextColor);
    setPalette(colours);
    Q_EMIT ValidationStatus(valid);
}

void TimeCodeField::updateUserEntry()
{
    if (!mNeedsUpdate)
        return;
    if (!mTimeEntry.Convert(text()))
        soundAlert();
    displayTimeCode();
}

void TimeCodeField::displayTimeCode()
{
    // setText runs the text-change steps only when the shown text really changes.
    setText(mFormatter.format(mTimeEntry.currentTime));
    mNeedsUpdate = false;
}
