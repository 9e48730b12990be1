#pragma once

#include "settings/TypedDictionary.h"
#include "transcript/TranscriptRun.h"

#include <QList>
#include <QString>

#include <vector>

// The transcript text of a document as an ordered list of text runs. The text is the runs joined
// without separator; the stored form is a list of typed dictionaries, one per run, each with the
// run's text under "t". Content built from text always holds exactly one run; content read from
// the list form holds one run per entry.
class TranscriptContent
{
public:
    TranscriptContent();
    virtual ~TranscriptContent() = default;
    TranscriptContent(const TranscriptContent&) = default;
    TranscriptContent& operator=(const TranscriptContent&) = default;

    // Appends one run per dictionary, in order, after the runs already present.
    virtual void addJSONItems(const QList<TypedDictionary>& list);
    // The same for a list whose entries may be missing: missing entries are skipped, and a missing
    // list adds nothing.
    virtual void addJSONItems(const QList<const TypedDictionary*>* list);

    // Equal exactly when the joined texts are equal, letter case counted; how the text is split
    // into runs does not matter. A missing content is never equal.
    virtual bool equals(const TranscriptContent* other) const;
    bool equals(const TranscriptContent& other) const { return equals(&other); }

    // A new dictionary per run, in order; empty for a content without runs.
    virtual QList<TypedDictionary> toJSONList() const;
    // The texts of all runs joined with nothing between them.
    virtual QString toString() const;

    // A content of exactly one run holding the whole text (also when it is empty).
    static TranscriptContent fromString(const QString& text);

    // Text areas: a text document (anything with toRawText()), a control whose document() answers
    // one, or anything with plain-text accessors. The text is read exactly as typed: a text
    // document's plain-text form would turn no-break spaces into spaces, so its raw text is read
    // and only its paragraph separators become line feeds.
    template <typename Area> static TranscriptContent fromTextArea(const Area& area)
    {
        return fromString(textOf(area));
    }

    // Replaces the area's whole text with toString().
    template <typename Area> void toTextArea(Area& area) const { area.setPlainText(toString()); }

    int runCount() const { return static_cast<int>(mRuns.size()); }
    const TranscriptRun& runAt(int index) const { return mRuns.at(static_cast<std::size_t>(index)); }

private:
    // A text document keeps its blocks apart with paragraph separators; the transcript has line
    // feeds there.
    static QString fromRawDocumentText(QString text);

    template <typename Area> static QString textOf(const Area& area)
    {
        if constexpr (requires { area.toRawText(); }) {
            return fromRawDocumentText(area.toRawText());
        } else if constexpr (requires { area.document()->toRawText(); }) {
            return area.document() != nullptr ? fromRawDocumentText(area.document()->toRawText()) : QString();
        } else {
            return area.toPlainText();
        }
    }

    std::vector<TranscriptRun> mRuns;
};
