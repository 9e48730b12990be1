#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

// What the program asks the user in one standard dialog: a message box with up to three buttons,
// or a file dialog. It is a plain description, so code below the user interface can put a
// question without knowing how it is shown, and tests can read back exactly what would have
// appeared on screen.
class DialogRequest
{
public:
    enum class Kind {
        Message,      // icon, texts and buttons; answered by a button
        OpenFile,     // choose an existing file; answered by a file or nothing
        SaveFile,     // name a new or existing file; answered by a file or nothing
        ChooseFolder, // choose an existing folder; answered by its path or nothing
    };

    // The standard icons; Default leaves the choice to the toolkit.
    enum class Icon { Default = -1, Note = 0, Caution = 1, Stop = 2 };

    // Application-modal, or attached to the parent window only (a sheet where the desktop has them).
    enum class Modality { Application, Sheet };

    struct Button
    {
        QString caption;      // empty: the toolkit's standard caption ("OK" for the action button)
        bool visible = false; // the action button is always shown, whatever this says
        bool operator==(const Button&) const = default;
    };

    Kind kind = Kind::Message;
    Icon icon = Icon::Default;
    Modality modality = Modality::Application;
    QPointer<QObject> parent; // the window a sheet belongs to; may be null

    QString title;
    QString message;     // the main text
    QString explanation; // the secondary text

    // Message buttons. The action button is the default (Return); Escape and closing the box
    // press the cancel button when it is shown, else the action button, never the alternate one.
    Button action{QString(), true};
    Button cancel;
    Button alternate;

    // File dialogs.
    QStringList filters;   // name filters such as "Verbexa Document (*.verdoc *.vdc)"
    QString initialFolder; // empty: the toolkit's default folder
    QString suggestedName; // save dialogs: the name filled in
    QString defaultSuffix; // save dialogs: the extension added to a name typed without one
    // Save dialogs: the program's own save-document dialog, asked for by code that cannot reach it.
    // The standard dialogs show it as they show every document save: starting in the folder of the
    // last document saved when no folder is given, asking again while the chosen file cannot be
    // written, and remembering the choice.
    bool documentFile = false;

    static DialogRequest messageBox() { return DialogRequest(); }
    static DialogRequest fileDialog(Kind kind)
    {
        DialogRequest request;
        request.kind = kind;
        return request;
    }
};
