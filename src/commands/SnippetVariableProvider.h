#pragma once

#include <QString>
#include <QStringList>

// Whoever knows the values of snippet variables (the transcript window): given the variable name as
// written, then its arguments, answers the text that replaces the reference.
class SnippetVariableProvider
{
public:
    virtual ~SnippetVariableProvider() = default;
    virtual QString expandSnippetVariable(const QStringList& parts) = 0;
};
