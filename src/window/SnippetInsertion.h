#pragma once

#include "commands/SnippetVariableProvider.h"
#include "window/SnippetVariables.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TranscriptWindowContext;

// Expands and inserts a snippet into a transcript window's text, every variable of one snippet
// read at one moment (one media time, one clock), and opens the Snippets window for a choice.
class SnippetInsertion : public SnippetVariableProvider
{
public:
    explicit SnippetInsertion(TranscriptWindowContext& context) : mContext(context) {}

    SnippetVariables::Moment snippetMoment() const;
    QString expandSnippetVariable(const QStringList& parts) override;
    void insertSnippet(const QString& text, const QString& name);
    void doInsertSnippet();
    // What the Snippets window starts from: the transcript offers no typed prefix.
    QString getSnippetPrefix() const { return QString(); }

private:
    TranscriptWindowContext& mContext;
    // The moment of the snippet being expanded; none outside an insertion.
    std::optional<SnippetVariables> mSnippetMoment;
};
