/*
 * Keeps a one-row table, constructed on first use, whose record exists only after Initialize has
 * built it; the accessors return pointers to a record that the table owns.
 */
#include "menus/DocFileTypes.h"

#include "menus/FileTypeModule.h"

namespace {

FileTypeModule& module()
{
    static FileTypeModule table({
        {"Verbexa Document", ".verdoc;.vdc", "", "vXb1", "", false, "public.data",
         "com.verbexa.transcript.verbexa2"},
    });
    return table;
}

} // namespace

namespace DocFileTypes {

const FileType* Vell2Transcript()
{
    return module().record(0);
}

const std::vector<const FileType*>& pAllFileTypes()
{
    return module().allFileTypes();
}

void Initialize()
{
    module().build();
}

} // namespace DocFileTypes
