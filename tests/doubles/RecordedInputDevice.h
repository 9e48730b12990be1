#pragma once

#include "platform/EvdevInputNode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// A recorded event device for tests and diagnostics: it announces the codes it is given by their
// kernel names ("BTN_0", "REL_DIAL", "KEY_A") and feeds raw event records through a pipe into the
// same reader as a real node, so everything above the node is the real code.
class RecordedInputDevice
{
public:
    enum EventType { Sync = 0, Key = 1, Relative = 2, Absolute = 3 };

    RecordedInputDevice(QString name, const QStringList& keys, const QStringList& relatives = {},
                        const QStringList& absolutes = {});
    ~RecordedInputDevice();
    RecordedInputDevice(const RecordedInputDevice&) = delete;
    RecordedInputDevice& operator=(const RecordedInputDevice&) = delete;

    // The node as the device enumeration first sees it; opening it hands out the pipe's read end.
    EvdevInputNode node() const;
    // How often the node was opened: a keyboard's is never.
    int openCount() const { return *mOpens; }
    // From now on opening the node fails with that error number, as the kernel's does for a node
    // the user may not read (EACCES); 0 lets it open again.
    void failOpening(int errorNumber) { *mOpenError = errorNumber; }

    // One event record and, unless told otherwise, the report that ends its frame.
    void send(EventType type, const QString& codeName, qint64 value, bool report = true);
    void report();
    // Raw bytes, as a recording file holds them.
    void sendRaw(const QByteArray& records);
    // Records of a stream: type, code, value for each event.
    static QByteArray records(const QList<std::tuple<int, int, qint64>>& events);
    static int code(EventType type, const QString& codeName);
    // The device goes away: its stream ends.
    void unplug();
    bool plugged() const { return mWrite >= 0; }

private:
    QString mName;
    EvdevInputNode mNode;
    int mRead = -1;
    int mWrite = -1;
    std::shared_ptr<int> mOpens;
    std::shared_ptr<int> mOpenError;
};
