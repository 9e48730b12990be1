#pragma once

#include <QString>
#include <QStringList>

// Follows the cursor of a CEA-608 decoder through the code words of the captions, in file order,
// to tell which captions hold more than a row's 32 columns: a decoder leaves out every character
// past the last column. A row code (preamble) puts the cursor at its indent, a carriage return at
// the start of a row; a tab offset moves it right and a backspace left; a character, a special
// character and a mid-row code (shown as a space) take one column each, and an extended character
// takes the place of the one before it. A control code sent twice in a row counts once, as
// decoders skip the repeat.
class SCCRowLayout
{
public:
    static constexpr int kColumns = 32;

    // Places one caption's words after those placed before; false when a character fell past the
    // last column.
    bool place(const QStringList& words);

private:
    bool put();
    bool control(int first, int second);

    int mColumn = 0;
    QString mLastControl;
};
