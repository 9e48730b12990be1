#pragma once

#include <QString>

#include <optional>

// How the user ended one standard dialog (see DialogRequest).
class DialogAnswer
{
public:
    enum class Button {
        None,      // the dialog ended without any of its buttons (it was closed or torn down)
        Action,    // the default button
        Cancel,    // the cancel button
        Alternate, // the alternate button
    };

    Button button = Button::None;
    std::optional<QString> file; // file dialogs: the absolute path chosen; none when cancelled

    static DialogAnswer pressed(Button button)
    {
        DialogAnswer answer;
        answer.button = button;
        return answer;
    }
    static DialogAnswer chose(const QString& path)
    {
        DialogAnswer answer;
        answer.button = Button::Action;
        answer.file = path;
        return answer;
    }
    static DialogAnswer closed() { return DialogAnswer(); }
};
