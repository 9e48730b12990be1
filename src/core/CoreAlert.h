#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// The few modal messages the core services show (the exception dialog, the self-check summary).
// The core cannot draw; the user interface installs a presenter at start-up, and tests install
// their own. Without a presenter the message goes to the Qt warning output.
namespace CoreAlert {

enum class Icon { Note, Caution, Stop };

struct Alert
{
    QString title;       // window title, may be empty
    QString message;     // main text
    QString explanation; // explanatory text
    Icon icon = Icon::Note;
    // The window the alert belongs to: it is then modal for that window only and shown over it.
    // Null: modal for the whole application.
    QPointer<QObject> parent = nullptr;
};

using Presenter = std::function<void(const Alert&)>;

void setPresenter(Presenter presenter);
// Shows the alert modally; returns when the user has closed it.
void show(const Alert& alert);

} // namespace CoreAlert
