#pragma once

#include "controls/MenuHandler.h"
#include "editing/EditableText.h"
#include "editing/ZanKeyRouting.h"
#include "editing/ZanTextManager.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <functional>
#include <memory>

// The part that the two undoable dialog text controls share: each owns an edit manager, hands it
// every event that can change the text, and answers the Edit menu through it. Base is the Qt
// control (a QLineEdit or a text area); the control implements EditableText and the hooks below.
//
// The owner sees a key first (setKeyDownHandler): a key it takes reaches neither the manager nor
// the text. Every key binding of the Qt control that changes text (undo, redo, cut, paste, word
// and line deletion), the middle-button paste and the contextual menu go through the manager.
template <class Base> class ZanEditingControl : public Base, public MenuHandler, public EditableText
{
public:
    using KeyDownHandler = std::function<bool(QKeyEvent*)>;

    explicit ZanEditingControl(QWidget* parent)
        : Base(parent), mManager(std::make_unique<ZanTextManager>(*this))
    {
    }
    ~ZanEditingControl() override { mManager->handleClose(); }

    ZanTextManager& manager() { return *mManager; }
    const ZanTextManager& manager() const { return *mManager; }
    void setKeyDownHandler(KeyDownHandler handler) { mKeyDown = std::move(handler); }

    // The text replaces the selection as one undoable step "Insert".
    void insert(const QString& text) { mManager->handleInsert(text); }

    // The contextual menu as the control shows it: Cut, Copy and Paste through the manager.
    std::unique_ptr<QMenu> createContextMenu()
    {
        auto menu = std::make_unique<QMenu>(this);
        mManager->handleConstructContextualMenu(menu.get());
        return menu;
    }

    bool hasMenuHandler(const QString& name) const override { return ZanKeyRouting::isEditItem(name); }
    bool handleMenuItem(const QString& name) override
    {
        return ZanKeyRouting::runMenuItem(name, *mManager, hooks());
    }
    void enableMenuItems(MenuModel& menus) override { mManager->handleEnableMenuItems(menus); }

protected:
    virtual bool takesLineEnds() const = 0;
    virtual void selectEverything() = 0;
    virtual void selectForDeletion(ZanKeyRouting::Binding binding) = 0;
    virtual void placeCaretAt(const QPoint& point) = 0;

    // Called by the control when its selection or caret moved.
    void selectionMoved() { mManager->handleSelChange(); }

    bool event(QEvent* event) override
    {
        // The control's own shortcuts for these keys would edit behind the manager.
        if (event->type() == QEvent::ShortcutOverride &&
            ZanKeyRouting::bindingFor(static_cast<QKeyEvent*>(event)) != ZanKeyRouting::Binding::None) {
            event->accept();
            return true;
        }
        return Base::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (mKeyDown && mKeyDown(event)) {
            event->accept();
            return;
        }
        if (ZanKeyRouting::run(ZanKeyRouting::bindingFor(event), *mManager, hooks())) {
            event->accept();
            return;
        }
        mManager->handleKeyDown(ZanKeyRouting::managerKey(event, takesLineEnds()), event->modifiers());
        Base::keyPressEvent(event);
    }

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        if (!event->commitString().isEmpty())
            mManager->handleKeyDown(event->commitString(), Qt::NoModifier);
        Base::inputMethodEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::MiddleButton) {
            pasteSelectionAt(event->position().toPoint());
            event->accept();
            return;
        }
        mManager->handleMouseDown();
        Base::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The control would paste the primary selection here by itself.
        if (event->button() == Qt::MiddleButton) {
            event->accept();
            return;
        }
        Base::mouseReleaseEvent(event);
    }

    void enterEvent(QEnterEvent* event) override
    {
        mManager->handleMouseEnter();
        Base::enterEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        mManager->handleLostFocus();
        Base::focusOutEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        const std::unique_ptr<QMenu> menu = createContextMenu();
        menu->exec(event->globalPos());
        event->accept();
    }

private:
    ZanKeyRouting::FieldHooks hooks()
    {
        return {[this] { selectEverything(); },
                [this](ZanKeyRouting::Binding binding) { selectForDeletion(binding); }};
    }

    // The desktop's middle-button paste of the primary selection, as one step "Insert".
    void pasteSelectionAt(const QPoint& point)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection() || this->isTextReadOnly())
            return;
        const QString text = clipboard->text(QClipboard::Selection);
        if (text.isEmpty())
            return;
        mManager->finishTyping();
        placeCaretAt(point);
        mManager->handleInsert(text);
    }

    std::unique_ptr<ZanTextManager> mManager;
    KeyDownHandler mKeyDown;
};
