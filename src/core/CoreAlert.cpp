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
    // An alert of one window is modal for that window only, so the others stay usable.
    notice.parent = alert.parent;
    if (alert.parent)
        notice.modality = DialogRequest::Modality::Sheet;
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
