#pragma once

#include "core/DialogRequest.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The few modal messages the core services show (the exception dialog, the self-check summary).
// An alert is a notice with the standard OK button, asked through the installed DialogResponder
// like every other question the program puts. Without a responder the message goes to the Qt
// warning output, never to the log, which reports its own failures through alerts.
namespace CoreAlert {

using Icon = DialogRequest::Icon;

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

// The notice that shows the alert.
DialogRequest request(const Alert& alert);
// Shows the alert modally; returns when the user has closed it.
void show(const Alert& alert);

} // namespace CoreAlert
