#pragma once

#include <QString>

// What an import needs of the transcript field it fills; the window's text field implements it.
class ImportTextField
{
public:
    virtual ~ImportTextField() = default;

    virtual void selectAll() = 0;
    // Replaces the selection (at an empty one: inserts at the caret) as one undoable step "Insert".
    virtual void insert(const QString& text) = 0;
};
