#pragma once

#include "commands/RemoteDefinition.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class VX_Shortcut;

// The command table: the 32 commands a key, a pedal or a transport button can give, in their fixed
// order (which is not the order of the ids). Built once at start-up and read-only after it; the
// lookups build it on first use as well, so a reader never finds it empty.
class RemoteUtils
{
public:
    static void InitRemote();
    // Empties the table and appends the 32 rows again.
    static void defineRemoteActions();
    static void addRemoteDefinition(qint64 id, const QString& description, bool backgroundSafe,
                                    const QString& paramType, const QVariant& paramDefault,
                                    const QString& helpText);

    // The first row with that id, or null.
    static std::shared_ptr<RemoteDefinition> getRemoteDefinition(qint64 id);
    // Row n counted from 1; outside 1 to the count throws OutOfBoundsException.
    static std::shared_ptr<RemoteDefinition> nthRemoteDefinition(qint64 n);
    static qint64 countRemoteDefinitions();
    // The automatic title of a shortcut, or "(Unknown shortcut)" for an id the table lacks.
    static QString getRemoteDefinitionDescription(const VX_Shortcut& shortcut);

private:
    static std::vector<std::shared_ptr<RemoteDefinition>>& table();
    static void ensureBuilt();
};
