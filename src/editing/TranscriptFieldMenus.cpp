/*
 * Builds the table that routes menu items to a transcript field: Paste, Select All and the
 * spelling toggle act on the field and return true, while Undo and Redo return false.
 */
#include "editing/TranscriptFieldMenus.h"

#include "controls/MenuItemNames.h"
#include "editing/TranscriptField.h"

std::vector<MenuHandlerTable::Row> TranscriptFieldMenus::rows(TranscriptField& field)
{
    namespace Names = MenuItemNames;
    // The handlers keep this pointer after the function returns, so the field must outlive the
    // rows.
    TranscriptField* f = &field;
    // Undo and Redo are the field's items, but their work is the view's: the search goes on.
    const auto toTheView = [] { return false; };
    return {
        {Names::EditPaste,
         [f] {
             f->pastePlainText();
             return true;
         },
         {},
         {}},
        {Names::EditSelectAll,
         [f] {
             f->doSelectAll();
             return true;
         },
         {},
         {}},
        {Names::EditUndo, toTheView, {}, {}},
        {Names::EditRedo, toTheView, {}, {}},
        {Names::TranscriptCheckSpelling,
         [f] {
             f->setSpellCheckingEnabled(!f->spellCheckingEnabled());
             return true;
         },
         [] { return true; }, [f] { return f->spellCheckingEnabled(); }},
    };
}
