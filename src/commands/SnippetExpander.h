#pragma once

#include <QString>
#include <QStringList>

class SnippetVariableProvider;

// Replaces the variable references of a snippet, {$NAME} or {$NAME(arguments)}, by the values a
// provider gives. A reference after a backslash stays as written, backslash included. Values are
// not searched again, so a value that holds a reference is inserted as it is.
class SnippetExpander
{
public:
    SnippetExpander() = default;

    QString expand(const QString& text, SnippetVariableProvider& provider) const;

    // Every variable a snippet may name, in the order the snippet editor offers them; a name
    // that takes arguments ends in "()".
    static QStringList variableNames();

    // The text split at every reference, keeping the references: 2n + 1 pieces for n references.
    static QStringList splitIncludingMatches(const QString& text);

private:
    static QStringList parseVariableName(const QString& match);
};
