#pragma once

#include "controls/DialogWindows.h"

#include <QHash>
#include <QSize>
#include <QVariant>

#include <memory>

class CP_Slider;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RemoteDefinition;
class ScrollingContent;
class ShortcutListBox;
class ShortcutManager;
class VX_Shortcut;
class ZanTextArea;
class ZanTextField;

// "Edit Shortcuts and Snippets": lists the command shortcuts or the snippets of the application's
// one shortcut set, adds, removes and resets entries, and edits the selected one on its right
// (title, trigger, command and parameter, or snippet text). Edits reach the live set at once and
// are announced at once, so every shortcut list follows them key by key; Done writes the set to
// its file when anything changed, and stays open, still holding the changes, when that fails.
class EditShortcuts2Dialog : public EditShortcutsDialogInterface
{
    Q_OBJECT

public:
    explicit EditShortcuts2Dialog(QWidget* parent = nullptr);
    ~EditShortcuts2Dialog() override;

    static void registerWindow();
    // The snippet variables offered by "Insert Snippet Variable...", in menu order.
    static QStringList snippetVariableNames();

    void displaySet(qint64 set) override;
    void selectShortcut(VX_Shortcut* shortcut) override;

    void addNewShortcut();
    void deleteSelection();
    // The confirmation, skipped while Option is held, then deleteSelection.
    void removeSelectedWithConfirmation();
    void resetToDefaults();
    void dismiss();
    bool isDirty() const { return mDirty; }
    VX_Shortcut* currentItem() const { return mCurrentItem.get(); }
    void setCurrentItem(const std::shared_ptr<VX_Shortcut>& item);
    std::shared_ptr<RemoteDefinition> getCurrentAction() const;
    bool isCommandDisplay() const;
    QVariant paramSliderAsValue(const QString& kind) const;
    void defineTrigger();
    void clearTrigger();
    void insertSnippetVariable(const QString& entry);
    QMenu* snippetVariableMenu() const { return mSnippetVariableMenu; }

    QComboBox* ShortcutFilterPopup = nullptr;
    ShortcutListBox* ShortcutList = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* UseDefaultsButton = nullptr;
    QPushButton* DoneButton = nullptr;
    QGroupBox* EditBox = nullptr;
    QLabel* NameLabel = nullptr;
    ZanTextField* NameField = nullptr;
    QLabel* NameHint = nullptr;
    QLabel* TriggerLabel = nullptr;
    QLabel* TriggerDescription = nullptr;
    QPushButton* DefineTriggerButton = nullptr;
    QPushButton* ClearTriggerButton = nullptr;
    QStackedWidget* EditPanel = nullptr;
    QLabel* StaticText3 = nullptr;
    QComboBox* ActionPopup = nullptr;
    QLabel* CommandHelp = nullptr;
    QLabel* ParamTitle = nullptr;
    CP_Slider* ParamSlider = nullptr;
    ZanTextField* ParamField = nullptr;
    QLabel* ParamLabel = nullptr;
    QLabel* StaticText4 = nullptr;
    ZanTextArea* SnippetField = nullptr;
    QLabel* StaticText2 = nullptr;
    QToolButton* SnippetVariableSelector = nullptr;

protected:
    void reject() override;

private:
    // Laid out for 760 by 520; the list narrows with the window down to this, below which the
    // content scrolls (the snippet page's last control needs the height).
    static constexpr QSize kLeastSize{620, 500};

    void createControls();
    // Lays the list, the edit box and the buttons out for the content's size.
    void placeControls(const QSize& size);
    void setEditControlVisibility(bool visible);
    void setCommandPopup(qint64 id);
    void setCommandSubControls();
    void updateTriggerDescription();
    void currentItemUpdated();
    // The parameter of the item shown, written back and kept for its command in this window.
    void storeParam(qint64 commandId, const QVariant& value);
    void xableListButtons();
    // Converts the older shortcuts into a set of their own first; the current set is replaced
    // only when that worked.
    bool resetToOlderShortcuts();

    void onFilterChange();
    void onListChange();
    void onActionChange();
    void onSliderValueChanged();
    void onParamFieldChange();
    void onNameChange();
    void onSnippetChange();

    ShortcutManager* mManager = nullptr;
    std::shared_ptr<VX_Shortcut> mCurrentItem;
    bool mDirty = false;
    bool fBlockUpdates = false;
    QHash<qint64, QVariant> cachedParams;
    QMenu* mSnippetVariableMenu = nullptr;
    ScrollingContent* mScrolling = nullptr;
};
