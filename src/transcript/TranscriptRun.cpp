/*
 * Writes a run to a typed dictionary and reads it back; both directions share one key constant,
 * and the pointer overload only adds a null check before the other.
 */
#include "transcript/TranscriptRun.h"

namespace {

const QString kTextKey = QStringLiteral("t");

} // namespace

TypedDictionary TranscriptRun::toDict() const
{
    TypedDictionary dict;
    dict.setString(kTextKey, runText);
    return dict;
}

std::optional<TranscriptRun> TranscriptRun::fromDict(const TypedDictionary* dict)
{
    if (dict == nullptr) {
        return std::nullopt;
    }
    return fromDict(*dict);
}

TranscriptRun TranscriptRun::fromDict(const TypedDictionary& dict)
{
    TranscriptRun run;
    run.runText = dict.getString(kTextKey, QString());
    return run;
}
