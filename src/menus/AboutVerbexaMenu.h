#pragma once

#include "menus/MenuItem.h"

#include <functional>

// The About item: it opens the about window itself rather than going through a handler, and it
// keeps its own caption and enabled state.
class AboutVerbexaMenu : public MenuItem
{
    Q_OBJECT

public:
    AboutVerbexaMenu(const QString& name, const QString& caption, QObject* parent = nullptr);

    // How the about window is found or made and shown (the window already open, else a new one).
    void setAboutWindowOpener(std::function<void()> opener) { mOpener = std::move(opener); }

    bool actsByItself() const override { return true; }
    // Shows the about window, bringing it to the front; reports the choice handled.
    bool itemAction() override;
    // Sets the caption "&About Verbexa..." and enables the item.
    void itemEnableMenu() override;

private:
    std::function<void()> mOpener;
};
