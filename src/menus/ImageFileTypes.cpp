/*
 * Holds three picture types in a static table made on first use. Each accessor is a fixed row
 * number, so row order and numbers must change together, and it returns null until Initialize has
 * built the records.
 */
#include "menus/ImageFileTypes.h"

#include "menus/FileTypeModule.h"

namespace {

FileTypeModule& module()
{
    static FileTypeModule table({
        {"BMP Files", ".bmp;.dib", "BMPf", "ogle", "", true, ", public.data", nullptr},
        {"PICT Files", ".pict;.pic;.pct", "PICT", "????", "", true, ", public.data", nullptr},
        {"JPEG Files", ".jpeg;.jpg;.jpe", "JPEG", "????", "", true, ", public.data", nullptr},
    });
    return table;
}

} // namespace

namespace ImageFileTypes {

const FileType* BMPFiles()
{
    return module().record(0);
}

const FileType* PICTFiles()
{
    return module().record(1);
}

const FileType* JPEGFiles()
{
    return module().record(2);
}

const std::vector<const FileType*>& pAllFileTypes()
{
    return module().allFileTypes();
}

void Initialize()
{
    module().build();
}

} // namespace ImageFileTypes
