#pragma once

#include "settings/TypedDictionary.h"

#include <QString>

#include <optional>

// One run of a document's transcript text. Its stored form is a typed dictionary holding the
// text under the single key "t".
class TranscriptRun
{
public:
    QString runText;

    // A new dictionary with the run's text under "t".
    virtual TypedDictionary toDict() const;

    // A run with the dictionary's text under "t" (empty when missing or not text); none for a
    // missing dictionary. Other keys are ignored.
    static std::optional<TranscriptRun> fromDict(const TypedDictionary* dict);
    static TranscriptRun fromDict(const TypedDictionary& dict);

    TranscriptRun() = default;
    TranscriptRun(const TranscriptRun&) = default;
    TranscriptRun& operator=(const TranscriptRun&) = default;
    virtual ~TranscriptRun() = default;
};
