#pragma once

#include "window/SnippetVariables.h"

#include <QString>
#include <QStringList>

#include <optional>

class TranscriptWindow;

// Expands and inserts a snippet into a transcript window's text, every variable of one snippet
// read at one moment (one media time, one clock), and opens the Snippets window for a choice.
class SnippetInsertion
{
public:
    explicit SnippetInsertion(TranscriptWindow& window) : mWindow(window) {}

    SnippetVariables::Moment snippetMoment() const;
    QString expandSnippetVariable(const QStringList& parts);
    void insertSnippet(const QString& text, const QString& name);
    void doInsertSnippet();

private:
    TranscriptWindow& mWindow;
    // The moment of the snippet being expanded; none outside an insertion.
    std::optional<SnippetVariables> mSnippetMoment;
};
