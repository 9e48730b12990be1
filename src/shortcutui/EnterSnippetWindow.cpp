/*
 * Runs the snippet picker from key press to insertion. Keys arrive in listKeyDown through the base
 * class's event filter as short texts: Return and Enter insert, Escape dismisses, arrows go back
 * to the list, and other texts build the type-ahead prefix that selects a row. invoke notes in
 * mWasVisible whether the window was already up before showing it, and dismiss, which enterSnippet
 * also ends in, hides the window only if that flag is still false.
 */
#include "shortcutui/EnterSnippetWindow.h"

#include "shortcutui/FrontTranscriptWindow.h"
#include "shortcutui/ShortcutListBox.h"
#include "shortcutui/ShortcutUiServices.h"

#include "commands/VX_Shortcut.h"
#include "controls/DialogUtilities.h"

#include <QMoveEvent>
#include <QPushButton>

#include <chrono>

namespace {
constexpr std::chrono::milliseconds kTypeAheadPause{500};
}

EnterSnippetWindow::EnterSnippetWindow(QWidget* parent)
    : FloatingShortcutWindow(QStringLiteral("Snippets"), QStringLiteral("Insert"),
                             ShortcutListBox::ShortcutFilterSnippets, parent)
{
    setMinimumSize(64, 64);
    ListBox1->setToolTip(QStringLiteral("Insert a snippet by double-clicking or pressing return."));
    connect(ActionButton, &QPushButton::clicked, this, &EnterSnippetWindow::enterSnippet);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &EnterSnippetWindow::enterSnippet);
    // The selection is read at the click, so the pointer passed on is null when no row is
    // selected.
    connect(EditButton, &QPushButton::clicked, this,
            [this] { DialogUtilities::dlgEditSnippets(ListBox1->getSelectedShortcut().get()); });
}

bool EnterSnippetWindow::isEnterKey(const QString& key)
{
    return key == QString(QChar(3)) || key == QString(QChar(13));
}

bool EnterSnippetWindow::isCloseKey(const QString& key)
{
    return key == QString(QChar(27));
}

bool EnterSnippetWindow::isArrowKey(const QString& key)
{
    return !key.isEmpty() && key.at(0).unicode() >= 28 && key.at(0).unicode() <= 31;
}

bool EnterSnippetWindow::listKeyDown(const QString& key)
{
    if (isEnterKey(key)) {
        enterSnippet();
        return true;
    }
    if (isCloseKey(key)) {
        dismiss();
        return true;
    }
    // Left unspent so that the list itself moves its current row.
    if (isArrowKey(key))
        return false;
    typeahead(key);
    return true;
}

void EnterSnippetWindow::typeahead(const QString& key)
{
    const TickClock::Ticks now = TickClock::now();
    // The pause counts from the previous key, not the first: keys at 0 and 300 ms form one prefix,
    // while one at 900 ms starts a new one.
    if (now - mLastKey >= kTypeAheadPause)
        mTypeAhead.clear();
    mLastKey = now;
    mTypeAhead += key;
    for (int row = 0; row < ListBox1->count(); ++row) {
        // The first matching row wins, ignoring case. A name shorter than the prefix can't match,
        // and with no match the selection stays as it was.
        if (ListBox1->item(row)->text().left(mTypeAhead.size()).compare(mTypeAhead, Qt::CaseInsensitive) ==
            0) {
            ListBox1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            break;
        }
    }
}

void EnterSnippetWindow::invoke(const QString& typed)
{
    // Must be read before show(), after which it would always be true.
    mWasVisible = isVisible();
    show();
    raise();
    activateWindow();
    mPlacedGeometry = geometry();
    ListBox1->setFocus();
    // Gives Return something to insert at once, even if nothing is typed.
    if (ListBox1->getSelectedShortcut() == nullptr && ListBox1->count() > 0)
        ListBox1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    if (!typed.isEmpty()) {
        mTypeAhead.clear();
        mLastKey = TickClock::now();
        typeahead(typed);
    }
}

bool EnterSnippetWindow::isActive() const
{
    return isVisible() && ListBox1->hasFocus();
}

void EnterSnippetWindow::enterSnippet()
{
    const auto snippet = ListBox1->getSelectedShortcut();
    FrontTranscriptWindow* window = ShortcutUiServices::frontTranscriptWindow();
    if (snippet && window != nullptr) {
        window->bringToFront();
        window->insertSnippet(snippet->getParam(0).toString(), snippet->name());
    }
    // Runs even when nothing could be inserted, so the picker goes away in that case too.
    dismiss();
}

void EnterSnippetWindow::dismiss()
{
    FrontTranscriptWindow* window = ShortcutUiServices::frontTranscriptWindow();
    if (!mWasVisible)
        hide();
    if (window != nullptr)
        window->focusText();
}

void EnterSnippetWindow::noteUserGeometry()
{
    // Until invoke has recorded a geometry there is nothing to compare with. Afterwards a drag
    // from x 100 to x 120 sets the flag, and dismiss then leaves the window open.
    if (isVisible() && !mPlacedGeometry.isNull() && geometry() != mPlacedGeometry)
        mWasVisible = true;
}

void EnterSnippetWindow::moveEvent(QMoveEvent* event)
{
    FloatingShortcutWindow::moveEvent(event);
    noteUserGeometry();
}

void EnterSnippetWindow::resizeEvent(QResizeEvent* event)
{
    FloatingShortcutWindow::resizeEvent(event);
    noteUserGeometry();
}
