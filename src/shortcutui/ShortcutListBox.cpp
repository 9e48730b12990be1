/*
 * Shows the manager's shortcuts that pass the current filter, sorted by name, and draws each with
 * its trigger when asked to. Each item carries only the entry's address as a key into mEntries,
 * which holds the shared pointers, so rows can be sorted freely and still lead to their entries. A
 * new filter or a change message from the manager leads to update, which rebuilds the rows,
 * restores the selection and emits selectionChange once.
 */
#include "shortcutui/ShortcutListBox.h"

#include "core/MessageTypes.h"
#include "shortcutui/ShortcutUiServices.h"

#include "commands/ShortcutManager.h"
#include "commands/VX_Shortcut.h"
#include "core/Globals.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kRightMargin = 6;
constexpr int kGap = 8;

// Draws the name at the left and the entry's trigger at the right of each row, shortening them
// when the row is too narrow for both.
class TriggerDelegate : public QStyledItemDelegate
{
public:
    explicit TriggerDelegate(ShortcutListBox* list) : QStyledItemDelegate(list), mList(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (mList->fStripes && index.row() % 2 == 1)
            painter->fillRect(opt.rect, QColor(0xEE, 0xEE, 0xEE));
        if (!mList->fShowTrigger) {
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        // The row's background and selection as the style draws them, without its text, which
        // is drawn here beside the trigger.
        const QString name = opt.text;
        // The name was copied above; clearing it here keeps the style from drawing it a second
        // time.
        opt.text.clear();
        QStyle* style = opt.widget != nullptr ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const auto entry = mList->getShortcut(index.row());
        const QString trigger =
            entry && mList->manager() ? mList->manager()->getShortcutTriggerName(entry.get()) : QString();
        const QFontMetrics metrics(opt.font);
        const int x = 4;
        // The margins and gap take 18 pixels, so a row 240 wide leaves 222 for both texts.
        const auto [shownName, shownTrigger] =
            ShortcutListBox::fitRow(name, trigger, metrics, opt.rect.width() - x - kRightMargin - kGap);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                             : QPalette::Text));
        const QRect rect = opt.rect.adjusted(x, 0, -kRightMargin, 0);
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownName);
        painter->drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shownTrigger);
        painter->restore();
    }

private:
    ShortcutListBox* mList;
};

} // namespace

ShortcutListBox::ShortcutListBox(QWidget* parent) : QListWidget(parent)
{
    mManager = ShortcutUiServices::manager();
    setItemDelegate(new TriggerDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUniformItemSizes(true);
    if (mManager != nullptr)
        Globals::broadcaster().addTypeListener(this, mManager, MessageTypes::ShortcutChange);
    connect(this, &QListWidget::itemSelectionChanged, this, &ShortcutListBox::selectionChange);
}

ShortcutListBox::~ShortcutListBox()
{
    Globals::broadcaster().removeListener(this);
}

void ShortcutListBox::setFilter(qint64 filter)
{
    // An unchanged filter causes no rebuild and no signal.
    if (filter == mFilter)
        return;
    mFilter = filter;
    update();
}

void ShortcutListBox::update()
{
    // Holding the shared pointer keeps the old entry's address from being reused during the
    // rebuild, so the comparison by address below can't pick a different entry.
    const auto remembered = getSelectedShortcut();
    {
        // Silences the signals of clearing and reselecting; listeners hear only the one emitted
        // after this block.
        const QSignalBlocker blocker(this);
        clear();
        mEntries.clear();
        if (mFilter != ShortcutFilterNone && mManager != nullptr) {
            for (const auto& entry : mManager->shortcuts()) {
                if (!includeShortcut(*entry))
                    continue;
                auto* item = new QListWidgetItem(this);
                item->setData(kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry.get())));
                // Must come before updateRow, which finds the entry through this map.
                mEntries.insert(entry.get(), entry);
                updateRow(row(item));
            }
            // Sorts by item text, so the names have to be set by now.
            sortItems(Qt::AscendingOrder);
        }
        // Clears the selection if the remembered entry was removed or no longer passes the filter.
        selectShortcut(remembered.get());
    }
    Q_EMIT selectionChange();
}

void ShortcutListBox::updateRow(int row)
{
    QListWidgetItem* rowItem = item(row);
    if (rowItem == nullptr || mManager == nullptr)
        return;
    const auto entry = getShortcut(row);
    rowItem->setText(mManager->getShortcutName(entry.get()));
    if (fShowTrigger)
        rowItem->setToolTip(mManager->getShortcutTriggerName(entry.get()));
}

std::shared_ptr<VX_Shortcut> ShortcutListBox::getShortcut(int row) const
{
    const QListWidgetItem* rowItem = item(row);
    if (rowItem == nullptr)
        return nullptr;
    const auto* key = reinterpret_cast<const VX_Shortcut*>(rowItem->data(kDataRole).value<quintptr>());
    // An address that is not in the map gives a null pointer.
    return mEntries.value(key);
}

std::shared_ptr<VX_Shortcut> ShortcutListBox::getSelectedShortcut() const
{
    const auto selected = selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return getShortcut(row(selected.first()));
}

void ShortcutListBox::selectShortcut(const VX_Shortcut* shortcut)
{
    // Compares by identity, not by name. A null shortcut skips the loop and so clears the
    // selection.
    for (int n = 0; shortcut != nullptr && n < count(); ++n) {
        if (getShortcut(n).get() == shortcut) {
            setCurrentRow(n, QItemSelectionModel::ClearAndSelect);
            scrollToItem(item(n));
            return;
        }
    }
    clearSelection();
    setCurrentRow(-1, QItemSelectionModel::Clear);
}

bool ShortcutListBox::includeShortcut(const VX_Shortcut& shortcut) const
{
    switch (mFilter) {
    case ShortcutFilterCommands:
        return shortcut.isCommand();
    case ShortcutFilterSnippets:
        return shortcut.isSnippet();
    case ShortcutFilterWithTrigger:
        return shortcut.hasTrigger();
    default:
        return false;
    }
}

QString ShortcutListBox::trimStringToFit(const QString& text, const QFontMetrics& metrics, int maxWidth)
{
    const QString ellipsis = QStringLiteral("...");
    QString t = text;
    // The ellipsis is counted from the start. At 10 pixels a character and a maxWidth of 100, a
    // text of 12 characters is cut to 6 plus "...", 90 pixels. Cutting stops at 4 characters, so
    // the result can still be wider than maxWidth.
    while (metrics.horizontalAdvance(t + ellipsis) >= maxWidth && t.size() > 4)
        t.chop(1);
    return t.size() < text.size() ? t + ellipsis : text;
}

std::pair<QString, QString> ShortcutListBox::fitRow(QString name, QString trigger,
                                                    const QFontMetrics& metrics, int available)
{
    // Each step gives up more, and the loop ends as soon as both texts fit. At 10 pixels a
    // character with 200 available, "Insert Date" and "Command-D on keypad" need 300. Step 1 makes
    // the trigger "Command-D...", for 230 in total; step 2 leaves the name 80 and makes it
    // "Inse...", for 190, which fits.
    for (int step = 1; step <= 3; ++step) {
        const int nameWidth = metrics.horizontalAdvance(name);
        const int triggerWidth = metrics.horizontalAdvance(trigger);
        if (available >= nameWidth + triggerWidth)
            break;
        if (step == 1) {
            const qsizetype on = trigger.indexOf(QStringLiteral(" on "));
            if (on >= 0)
                trigger = trigger.left(on) + QStringLiteral("...");
        } else if (step == 2) {
            // triggerWidth was measured again in this pass, so the name gains the room that step 1
            // freed.
            name = trimStringToFit(name, metrics, available - triggerWidth);
        } else {
            trigger = QStringLiteral("...");
        }
    }
    return {name, trigger};
}

void ShortcutListBox::handleMessage(const ZDK_MessagePtr&)
{
    // The message's content is not looked at: any change rebuilds all rows, since it may alter
    // names, order or what the filter admits.
    update();
}
