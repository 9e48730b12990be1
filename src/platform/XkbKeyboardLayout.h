#pragma once

#include "platform/KeyboardLayout.h"

#include <QString>

#include <memory>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// The keyboard layout as xkbcommon compiles it from its names (rules, model, layout, variant,
// options). The names of the session come from the XKB_DEFAULT_* variables, then from the system's
// keyboard configuration (/etc/default/keyboard), then the US layout; tests name a layout directly.
// No keyboard device is opened and nothing is grabbed: only the layout description is read.
class XkbKeyboardLayout : public KeyboardLayout
{
public:
    struct Names
    {
        QString rules;
        QString model;
        QString layout;
        QString variant;
        QString options;
    };

    explicit XkbKeyboardLayout(const Names& names);
    ~XkbKeyboardLayout() override;
    XkbKeyboardLayout(const XkbKeyboardLayout&) = delete;
    XkbKeyboardLayout& operator=(const XkbKeyboardLayout&) = delete;

    // False when xkbcommon could not compile the names; every key then types nothing.
    bool isValid() const { return mState != nullptr; }
    QString unmodifiedText(int evdevCode) const override;

    static Names sessionNames();
    static std::shared_ptr<XkbKeyboardLayout> named(const QString& layout,
                                                    const QString& variant = QString());

private:
    xkb_context* mContext = nullptr;
    xkb_keymap* mKeymap = nullptr;
    xkb_state* mState = nullptr;
};
