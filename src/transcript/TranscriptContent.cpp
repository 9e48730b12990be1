/*
 * Converts transcript text between its list of runs, the stored dictionaries and one plain string;
 * equality is decided on the string from toString, not on the runs.
 */
#include "transcript/TranscriptContent.h"

TranscriptContent::TranscriptContent() = default;

void TranscriptContent::addJSONItems(const QList<TypedDictionary>& list)
{
    for (const TypedDictionary& dict : list) {
        mRuns.push_back(TranscriptRun::fromDict(dict));
    }
}

void TranscriptContent::addJSONItems(const QList<const TypedDictionary*>* list)
{
    if (list == nullptr) {
        return;
    }
    for (const TypedDictionary* dict : *list) {
        // This overload of fromDict may yield no run, so its result is tested before it is
        // dereferenced.
        if (auto run = TranscriptRun::fromDict(dict)) {
            mRuns.push_back(*run);
        }
    }
}

bool TranscriptContent::equals(const TranscriptContent* other) const
{
    if (other == nullptr) {
        return false;
    }
    // Runs "ab", "c" and runs "a", "bc" both join to "abc" and so compare equal.
    return toString().compare(other->toString(), Qt::CaseSensitive) == 0;
}

QList<TypedDictionary> TranscriptContent::toJSONList() const
{
    QList<TypedDictionary> list;
    list.reserve(static_cast<qsizetype>(mRuns.size()));
    for (const TranscriptRun& run : mRuns) {
        list.append(run.toDict());
    }
    return list;
}

QString TranscriptContent::toString() const
{
    QString text;
    for (const TranscriptRun& run : mRuns) {
        text += run.runText;
    }
    return text;
}

TranscriptContent TranscriptContent::fromString(const QString& text)
{
    TranscriptContent content;
    TranscriptRun run;
    run.runText = text;
    content.mRuns.push_back(run);
    return content;
}

QString TranscriptContent::fromRawDocumentText(QString text)
{
    // One character replaces one, so the length and every offset into the text stay the same.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}
