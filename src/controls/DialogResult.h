#pragma once

#include <QVariantMap>
#include <QtGlobal>

// The answer a dialog window leaves for the code that opened it: which command closed it and the
// values it returns. The dialog fills it while it is open; the caller reads it afterwards.
class DialogResult
{
public:
    static constexpr qint64 CommandOK = 1;
    static constexpr qint64 CommandCancel = 2;

    DialogResult() = default;

    // 0 until a command sets it.
    qint64 getCommandID() const { return mCommandID; }
    void setCommandID(qint64 commandID) { mCommandID = commandID; }

    // The returned values by key; read and written directly by the dialog and the caller.
    QVariantMap mParams;

private:
    qint64 mCommandID = 0;
};
