/*
 * Searches the bound field's text and selects or replaces what it finds. Positions handed to the
 * field are UTF-16 offsets, as QString counts them. The field is held through a QPointer, so each
 * operation that uses it first tests that it still exists. Replacing one occurrence relies on the
 * selection an earlier find has left, while replacing all works on the whole text and ignores the
 * selection.
 */
#include "editing/SearchOptions.h"

#include "controls/DialogUtilities.h"
#include "controls/MenuItemNames.h"
#include "editing/TranscriptField.h"
#include "menus/MenuModel.h"
#include "transcript/StringCounter.h"

bool SearchOptions::doFindNext()
{
    if (!mField || mFind.isEmpty())
        return false;
    qint64 start = 0;
    if (mStartAtTop) {
        // The flag serves one search only. It is cleared even when nothing is found, and the next
        // call goes on from the selection.
        mStartAtTop = false;
    } else {
        start = mField->getSelectionStart(ModeAwareTextArea::ModePoints);
        // Past the occurrence selected last time, whatever its letter case.
        if (mField->selectedText().compare(mFind, Qt::CaseInsensitive) == 0)
            start += mFind.size();
    }
    const QString text = mField->text();
    // With "abc" selected at 0 in "abcabc", start is 3 and the second occurrence is found. Once
    // that one is selected, start is 6, the text's size, and only mWrap leads back to 0.
    qint64 position = start < text.size() ? text.indexOf(mFind, start, sensitivity()) : -1;
    if (position < 0 && mWrap)
        position = text.indexOf(mFind, 0, sensitivity());
    if (position < 0) {
        DialogUtilities::dlgDisplayMessage(QStringLiteral("The text \"") + mFind +
                                               QStringLiteral("\" was not found."),
                                           QString(), QStringLiteral("Text Not Found"));
        return false;
    }
    mField->setSelection(position, mFind.size(), ModeAwareTextArea::ModePoints);
    mField->scrollToSelection();
    return true;
}

qint64 SearchOptions::searchString(const QString& text, const QString& find, qint64 start) const
{
    if (text.isEmpty() || find.isEmpty())
        return -1;
    const StringCounter counter(text);
    // The caller counts in characters but indexOf in UTF-16 units, so the start is converted on
    // the way in and the result on the way out.
    const qint64 from = counter.characterToCodepoint(start);
    if (start < 0 || from >= text.size())
        return -1;
    const qint64 found = text.indexOf(find, from, sensitivity());
    return found < 0 ? -1 : counter.codepointToCharacter(found);
}

void SearchOptions::doReplace()
{
    if (!mField || mFind.isEmpty())
        return;
    // The selection must be the find text by the rule the user chose.
    if (mField->selectedText().compare(mFind, sensitivity()) == 0) {
        mField->insert(mReplace);
        return;
    }
    DialogUtilities::dlgDisplayMessage(
        QStringLiteral("The selected text does not match the text to be replaced."), QString(),
        QStringLiteral("Replace Text Warning"));
}

void SearchOptions::doReplaceAndFind()
{
    // The find runs even when the replacement was refused, so the user then gets the warning first
    // and the next occurrence after it.
    doReplace();
    doFindNext();
}

QString SearchOptions::replaceAllIn(const QString& text, const QString& find, const QString& replace,
                                    Qt::CaseSensitivity sensitivity, qint64& count)
{
    count = 0;
    if (find.isEmpty())
        return text;
    QString result;
    qsizetype from = 0;
    for (qsizetype found = text.indexOf(find, 0, sensitivity); found >= 0;
         found = text.indexOf(find, from, sensitivity)) {
        if (count == 0)
            result.reserve(text.size());
        result.append(QStringView(text).mid(from, found - from));
        result.append(replace);
        // The search goes on in the source text behind the match, so inserted text is never
        // searched. Replacing "aa" by "a" in "aaa" makes one replacement and gives "aa".
        from = found + find.size();
        ++count;
    }
    if (count == 0)
        return text;
    result.append(QStringView(text).mid(from));
    return result;
}

void SearchOptions::doReplaceAll()
{
    if (!mField || mFind.isEmpty())
        return;
    qint64 count = 0;
    const QString replaced = replaceAllIn(mField->text(), mFind, mReplace, sensitivity(), count);
    // Without a match the field is left alone and gets no undo step, but the zero is still
    // reported.
    if (count > 0) {
        // One insertion of the whole new text: one edit of the view and one undo step.
        mField->doSelectAll();
        mField->insert(replaced);
    }
    DialogUtilities::dlgDisplayMessage(QStringLiteral("Replaced %1 instances.").arg(count), QString(),
                                       QStringLiteral("Replace All Results"));
}

void SearchOptions::enableFindMenus(MenuModel& menus, bool writable) const
{
    const bool canFind = !mFind.isEmpty();
    const auto set = [&menus](QLatin1String name, bool on) {
        if (MenuItem* item = menus.item(name))
            item->setEnabled(on);
    };
    set(MenuItemNames::FindNext, canFind);
    set(MenuItemNames::FindReplace, canFind && writable);
    set(MenuItemNames::FindReplaceFind, canFind && writable);
    set(MenuItemNames::FindReplaceAll, canFind && writable);
}
