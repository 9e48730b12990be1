#pragma once

#include "core/ZDK_Listener.h"

#include <QHash>
#include <QListWidget>

#include <memory>

class QFontMetrics;
class ShortcutManager;
class VX_Shortcut;

// The list of the shortcut set's entries that pass a filter (commands, snippets or entries with a
// trigger), one row per entry under its display name, sorted by name, each row able to show its
// trigger at the right. It follows the set on its own: every "shortcut.change" of the
// application's shortcut manager rebuilds it, keeping the selected entry selected. It only reads
// the set.
class ShortcutListBox : public QListWidget, public ZDK_Listener
{
    Q_OBJECT

public:
    static constexpr qint64 ShortcutFilterNone = 0;
    static constexpr qint64 ShortcutFilterCommands = 1;
    static constexpr qint64 ShortcutFilterSnippets = 2;
    static constexpr qint64 ShortcutFilterWithTrigger = 3;

    explicit ShortcutListBox(QWidget* parent = nullptr);
    ~ShortcutListBox() override;

    bool fShowTrigger = false;
    bool fStripes = false;

    qint64 filter() const { return mFilter; }
    // A new value rebuilds the list; the same value changes nothing.
    void setFilter(qint64 filter);
    void update();
    void updateRow(int row);
    std::shared_ptr<VX_Shortcut> getShortcut(int row) const;
    std::shared_ptr<VX_Shortcut> getSelectedShortcut() const;
    // The first row holding that very entry; none clears the selection.
    void selectShortcut(const VX_Shortcut* shortcut);
    bool includeShortcut(const VX_Shortcut& shortcut) const;
    ShortcutManager* manager() const { return mManager; }

    // text shortened with "..." to stay under maxWidth, keeping at least four characters.
    static QString trimStringToFit(const QString& text, const QFontMetrics& metrics, int maxWidth);
    // The name and trigger texts that fit a row of the given available width, in the order of
    // shortening: the device part of the trigger, then the name, then the whole trigger.
    static std::pair<QString, QString> fitRow(QString name, QString trigger, const QFontMetrics& metrics,
                                              int available);

    void handleMessage(const ZDK_MessagePtr& message) override;

Q_SIGNALS:
    // The selection changed, by the user or by a rebuild.
    void selectionChange();

private:
    ShortcutManager* mManager = nullptr;
    qint64 mFilter = ShortcutFilterNone;
    QHash<const VX_Shortcut*, std::shared_ptr<VX_Shortcut>> mEntries;
};
