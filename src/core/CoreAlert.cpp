#include "core/CoreAlert.h"

#include "core/DialogResponder.h"

#include <QtGlobal>

DialogRequest CoreAlert::request(const Alert& alert)
{
    DialogRequest notice = DialogRequest::messageBox();
    notice.title = alert.title;
    notice.message = alert.message;
    notice.explanation = alert.explanation;
    notice.icon = alert.icon;
    return notice;
}

void CoreAlert::show(const Alert& alert)
{
    if (DialogResponder::installed()) {
        DialogResponder::ask(request(alert));
        return;
    }
    qWarning("%s: %s %s", qUtf8Printable(alert.title), qUtf8Printable(alert.message),
             qUtf8Printable(alert.explanation));
}
