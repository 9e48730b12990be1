#pragma once

#include "media/RemoteCommandIds.h"

#include <QVariant>
#include <QVariantList>
#include <QtGlobal>

// A request to the media or the transcript: a command id (RemoteCommandIds) and its parameters,
// index 0 first. A small value object: whoever builds one owns it and hands it on.
class RemoteCommand
{
public:
    explicit RemoteCommand(qint64 id = RemoteCommandIds::NoCommand) : mCommand(id) {}
    virtual ~RemoteCommand() = default;
    RemoteCommand(const RemoteCommand&) = default;
    RemoteCommand& operator=(const RemoteCommand&) = default;

    virtual void addParam(const QVariant& value);
    virtual qint64 getCommand() const { return mCommand; }
    // The parameter at a 0-based index; the empty text beyond the last one. A negative index
    // throws OutOfBoundsException.
    virtual QVariant getParam(qint64 index) const;
    // The parameter as a number: numbers unchanged, texts read in the en-US form ("1.5"); the
    // empty text, and anything that is not a finite number, gives 0.
    virtual double getParamAsNumber(qint64 index) const;
    // True for the commands that last while their trigger is held (Play until Released, Cue, Review).
    virtual bool isTemporary() const;
    // Replaces the parameter at the index, padding the list with empty texts first.
    virtual void setParam(qint64 index, const QVariant& value);

    qint64 countParams() const { return mParams.size(); }
    const QVariantList& params() const { return mParams; }

private:
    static double numberOf(const QVariant& value);

    qint64 mCommand = RemoteCommandIds::NoCommand;
    QVariantList mParams;
};
