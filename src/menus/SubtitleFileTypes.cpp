/*
 * Builds one table of file types from the list of format file types and looks up its records for
 * the named accessors. The table is made on first use and shared by the functions here. A format
 * type and its record are linked by name alone, so the names must stay unique and unchanged.
 */
#include "menus/SubtitleFileTypes.h"

#include "formats/FormatFileType.h"
#include "menus/FileTypeModule.h"

#include <QByteArray>

#include <deque>

namespace {

// The formats' own file types, each a text file like any other, with "Any File" after the first.
FileTypeModule& module()
{
    static FileTypeModule table([] {
        // The rows point into these texts, which live as long as the table.
        static std::deque<QByteArray> texts;
        // Returns a raw UTF-8 pointer for a row; a deque is used because appending leaves its
        // existing elements in place.
        auto keep = [](const QString& text) { return texts.emplace_back(text.toUtf8()).constData(); };
        std::vector<FileTypeModule::Row> rows;
        for (const FormatFileType* type : FormatFileType::all()) {
            rows.push_back({keep(type->name()), keep(type->extensions()), "TEXT", "????", "", true,
                            ", public.data", nullptr});
            // The size is 1 just once, after the first type: types A, B, C give the rows A, Any
            // File, B, C. An empty type list gives no rows.
            if (rows.size() == 1)
                rows.push_back({"Any File", "", "????", "????", "", true, ", public.data", nullptr});
        }
        return rows;
    }());
    return table;
}

const FileType* recordOf(const FormatFileType& type)
{
    // The first record with an equal name wins; without one the result is null.
    for (const FileType* record : module().allFileTypes())
        if (record->name() == type.name())
            return record;
    return nullptr;
}

} // namespace

namespace SubtitleFileTypes {

const FileType* TextFile()
{
    return recordOf(FormatFileType::TextFile());
}

const FileType* AnyFile()
{
    // Relies on the row order set in module(), where Any File comes second.
    return module().record(1);
}

const FileType* HTMLFile()
{
    return recordOf(FormatFileType::HTMLFile());
}

const FileType* XMLFile()
{
    return recordOf(FormatFileType::XMLFile());
}

const FileType* SubripFile()
{
    return recordOf(FormatFileType::SubripFile());
}

const FileType* STLFile()
{
    return recordOf(FormatFileType::STLFile());
}

const FileType* SCCFile()
{
    return recordOf(FormatFileType::SCCFile());
}

const FileType* WebVTTFile()
{
    return recordOf(FormatFileType::WebVTTFile());
}

const std::vector<const FileType*>& pAllFileTypes()
{
    return module().allFileTypes();
}

void Initialize()
{
    module().build();
}

} // namespace SubtitleFileTypes
