#pragma once

#include <QPointer>
#include <QString>

class MenuModel;
class TranscriptField;

// The user's find and replace settings, and every find and replace operation on the transcript
// field they are bound to. The application keeps one for the whole run; the settings are never
// saved. A caller binds the field (setField) and then runs one operation.
//
// The operations work on the field's text in its own unit (UTF-16), so a found range selects
// exactly the found characters whatever lies before it; searchString answers character positions
// for callers that count in characters. An empty find text finds nothing and changes nothing.
class SearchOptions
{
public:
    // Finds and selects the next occurrence; false when none was selected.
    bool doFindNext();
    // Replaces the selection when it is the find text (by the case rule in force).
    void doReplace();
    // Replaces every occurrence as one undoable step and reports the count.
    void doReplaceAll();
    void doReplaceAndFind();
    // Enables Find Next, and the replace items when writable, while there is a find text.
    void enableFindMenus(MenuModel& menus, bool writable) const;

    // The character position of the first occurrence of find at or after start, or -1.
    qint64 searchString(const QString& text, const QString& find, qint64 start) const;

    // The text with every occurrence of find replaced, without overlap, searching on after each
    // one; count receives their number. An empty find text changes nothing.
    static QString replaceAllIn(const QString& text, const QString& find, const QString& replace,
                                Qt::CaseSensitivity sensitivity, qint64& count);

    bool getCaseSensitive() const { return mCaseSensitive; }
    void setCaseSensitive(bool on) { mCaseSensitive = on; }
    TranscriptField* getField() const { return mField.data(); }
    void setField(TranscriptField* field) { mField = field; }
    const QString& getFindString() const { return mFind; }
    void setFindString(const QString& text) { mFind = text; }
    const QString& getReplaceString() const { return mReplace; }
    void setReplaceString(const QString& text) { mReplace = text; }
    bool getStartAtTop() const { return mStartAtTop; }
    void setStartAtTop(bool on) { mStartAtTop = on; }
    bool getWrap() const { return mWrap; }
    void setWrap(bool on) { mWrap = on; }

private:
    Qt::CaseSensitivity sensitivity() const
    {
        return mCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    }

    bool mCaseSensitive = false;
    QPointer<TranscriptField> mField;
    QString mFind;
    QString mReplace;
    bool mStartAtTop = false;
    bool mWrap = false;
};
