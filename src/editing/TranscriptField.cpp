#include "editing/TranscriptField.h"

#include "controls/MenuItemNames.h"
#include "controls/ZDK_Controls.h"
#include "editing/SpellingMarks.h"
#include "editing/TranscriptFieldMenus.h"
#include "media/SystemBeep.h"
#include "menus/MenuDispatcher.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"
#include "platform/SpellChecker.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"
#include "settings/MyColors.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The transcript's text colour in the light and the dark appearance.
const ColorPair kTranscriptText{QColor(0x00, 0x00, 0x00), QColor(0xDD, 0xDD, 0xDD)};

} // namespace

TranscriptField::TranscriptField(QWidget* parent)
    : ModeAwareTextArea(parent), mMenus(TranscriptFieldMenus::rows(*this))
{
    setUnicodeMode(ModePoints);
    mSpellChecking = InstalledPreferences::get().autoSpellCheck();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    setFont(defaultFont());
    document()->setDocumentMargin(TextInset);
    applyColours();
    mSpelling = new SpellingMarks(*this);
    mSpelling->setEnabled(mSpellChecking);
    connect(document(), &QTextDocument::undoCommandAdded, this, &TranscriptField::undoStepAdded);
    // Any other edit of the view clears the break: the typing it belongs to is already apart.
    // Formats laid over the text (colouring) change no characters and leave it set.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (!mInsideNamedStep && (removed > 0 || added > 0))
            mBreakCoalescing = false;
    });
}

QFont TranscriptField::defaultFont()
{
    QFont font(QStringLiteral("Courier"), 12);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

void TranscriptField::setTranscriptFont(const QFont& font)
{
    setFont(font);
}

void TranscriptField::applyColours()
{
    QPalette colours = palette();
    const QColor text = kTranscriptText.color();
    colours.setColor(QPalette::Text, text);
    // The selection shows only while the field has the focus.
    colours.setColor(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    setPalette(colours);
}

void TranscriptField::setSpellCheckingEnabled(bool on)
{
    if (mSpellChecking == on)
        return;
    mSpellChecking = on;
    mSpelling->setEnabled(on);
    Q_EMIT spellCheckingChanged(on);
}

void TranscriptField::insert(const QString& text)
{
    insertWithAction(text, QStringLiteral("Insert"));
}

void TranscriptField::insertWithAction(const QString& text, const QString& actionName)
{
    if (isReadOnly()) {
        SystemBeep::beep();
        return;
    }
    QTextCursor cursor = textCursor();
    if (text.isEmpty() && !cursor.hasSelection())
        return;
    // An edit block is one step of the view's undo, and the view never merges typing before it
    // into it; typing after it is kept apart by mBreakCoalescing.
    mInsideNamedStep = true;
    cursor.beginEditBlock();
    if (text.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(text);
    cursor.endEditBlock();
    mInsideNamedStep = false;
    setTextCursor(cursor);
    mStepNames.insert(document()->availableUndoSteps(), actionName);
    mBreakCoalescing = true;
}

void TranscriptField::replaceRange(qint64 start, qint64 length, int mode, const QString& text,
                                   const QString& actionName)
{
    setSelection(start, length, mode);
    insertWithAction(text, actionName);
}

void TranscriptField::pastePlainText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data && data->hasText())
        insertWithAction(data->text(), QStringLiteral("Paste"));
}

void TranscriptField::doSelectAll()
{
    selectPoints(0, getCounter().lengthPoints());
}

void TranscriptField::scrollToSelection()
{
    ZDK_Controls::makeSelectionVisible(this);
}

void TranscriptField::undoStepAdded()
{
    // A new step takes the place of every step after the last one done.
    const int count = document()->availableUndoSteps();
    mStepNames.erase(mStepNames.lowerBound(count), mStepNames.end());
}

QString TranscriptField::undoActionName() const
{
    if (!document()->isUndoAvailable())
        return QString();
    return mStepNames.value(document()->availableUndoSteps());
}

QString TranscriptField::redoActionName() const
{
    if (!document()->isRedoAvailable())
        return QString();
    return mStepNames.value(document()->availableUndoSteps() + 1);
}

template <typename Edit> void TranscriptField::afterNamedStep(Edit edit)
{
    if (!mBreakCoalescing) {
        edit();
        return;
    }
    // Typing right after a named step would join its last insertion; inside an edit block of its
    // own it starts a step of its own, which later typing joins as usual.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    edit();
    cursor.endEditBlock();
}

void TranscriptField::keyPressEvent(QKeyEvent* event)
{
    // A key that types nothing (a modifier, a movement) joins no step, and an empty edit block
    // would still report a change of the text: the document would count as edited.
    if (event->text().isEmpty()) {
        ModeAwareTextArea::keyPressEvent(event);
        return;
    }
    afterNamedStep([this, event] { ModeAwareTextArea::keyPressEvent(event); });
}

void TranscriptField::inputMethodEvent(QInputMethodEvent* event)
{
    // Composing (a preedit only) commits nothing yet.
    if (event->commitString().isEmpty() && event->replacementLength() == 0) {
        ModeAwareTextArea::inputMethodEvent(event);
        return;
    }
    afterNamedStep([this, event] { ModeAwareTextArea::inputMethodEvent(event); });
}

std::unique_ptr<QMenu> TranscriptField::createContextMenu(const QPoint& position)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    qint64 start = 0;
    qint64 length = 0;
    const qint64 at = cursorForPosition(position).position();
    if (!mSpellChecking || !mSpelling->misspeltWordAt(at, start, length))
        return menu;
    QTextCursor span(document());
    span.setPosition(static_cast<int>(start));
    span.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
    const QString word = span.selectedText();
    const auto checker = SpellChecker::current();
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    QList<QAction*> items;
    const QStringList suggestions = checker ? checker->suggest(word).mid(0, 6) : QStringList();
    for (const QString& suggestion : suggestions) {
        auto* action = new QAction(suggestion, menu.get());
        connect(action, &QAction::triggered, this, [this, start, length, suggestion] {
            replaceRange(start, length, ModePoints, suggestion, QStringLiteral("Spelling Correction"));
        });
        items << action;
    }
    if (suggestions.isEmpty()) {
        auto* none = new QAction(QStringLiteral("No Guesses Found"), menu.get());
        none->setEnabled(false);
        items << none;
    }
    auto* add = new QAction(QStringLiteral("Add to Dictionary"), menu.get());
    connect(add, &QAction::triggered, this, [this, word] {
        if (const auto current = SpellChecker::current())
            current->addToPersonal(word);
        mSpelling->forgetCheckedWords();
    });
    items << add;
    menu->insertActions(first, items);
    if (first != nullptr)
        menu->insertSeparator(first);
    return menu;
}

void TranscriptField::contextMenuEvent(QContextMenuEvent* event)
{
    const auto menu = createContextMenu(event->pos());
    menu->exec(event->globalPos());
}

bool TranscriptField::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void TranscriptField::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText())
        insertWithAction(source->text(), QStringLiteral("Paste"));
}

void TranscriptField::enableMenuItems(MenuModel& menus)
{
    MenuDispatcher::setItemStates(mMenus, menus);
    if (MenuItem* item = menus.item(MenuItemNames::EditUndo); item && !undoActionName().isEmpty())
        item->setText(item->definedCaption() + QLatin1Char(' ') + undoActionName());
    if (MenuItem* item = menus.item(MenuItemNames::EditRedo); item && !redoActionName().isEmpty())
        item->setText(item->definedCaption() + QLatin1Char(' ') + redoActionName());
}
