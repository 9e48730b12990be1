#pragma once

#include <QString>

#include <memory>

class VX_Shortcut;

// What the floating Snippets and Shortcuts windows need of the frontmost transcript window: insert
// a snippet at its caret (it expands the variables), run a shortcut as if its trigger had been
// pressed, come to the front and give its text the keyboard focus.
class FrontTranscriptWindow
{
public:
    virtual ~FrontTranscriptWindow() = default;

    virtual void insertSnippet(const QString& text, const QString& name) = 0;
    virtual void doShortcut(const std::shared_ptr<VX_Shortcut>& shortcut) = 0;
    virtual void bringToFront() = 0;
    virtual void focusText() = 0;
};
