#include "menus/SubtitleFileTypes.h"

#include "menus/FileTypeModule.h"

namespace {

FileTypeModule& module()
{
    static FileTypeModule table({
        {"Text File", ".txt;.ascii;.text", "TEXT", "????", "", true, ", public.data", nullptr},
        {"Any File", "", "????", "????", "", true, ", public.data", nullptr},
        {"HTML Files", ".html;.htm", "TEXT", "????", "", true, ", public.data", nullptr},
        {"XML Files", ".xml", "TEXT", "????", "", true, ", public.data", nullptr},
        {"Subrip Files", ".srt", "TEXT", "????", "", true, ", public.data", nullptr},
        {"STL Files", ".stl", "TEXT", "????", "", true, ", public.data", nullptr},
        {"SCC Files", ".scc", "TEXT", "????", "", true, ", public.data", nullptr},
        {"WebVTT Files", ".vtt", "TEXT", "????", "", true, ", public.data", nullptr},
    });
    return table;
}

} // namespace

namespace SubtitleFileTypes {

const FileType* TextFile()
{
    return module().record(0);
}

const FileType* AnyFile()
{
    return module().record(1);
}

const FileType* HTMLFile()
{
    return module().record(2);
}

const FileType* XMLFile()
{
    return module().record(3);
}

const FileType* SubripFile()
{
    return module().record(4);
}

const FileType* STLFile()
{
    return module().record(5);
}

const FileType* SCCFile()
{
    return module().record(6);
}

const FileType* WebVTTFile()
{
    return module().record(7);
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
