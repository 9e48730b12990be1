/*
 * Builds the four tables behind a flag that is set last, so isInitialized turns true only after
 * the four Initialize calls have returned.
 */
#include "menus/FileTypes.h"

#include "menus/DocFileTypes.h"
#include "menus/ImageFileTypes.h"
#include "menus/MediaFileTypes.h"
#include "menus/SubtitleFileTypes.h"

namespace {
bool gBuilt = false;
}

namespace FileTypes {

void InitFileTypes()
{
    if (gBuilt)
        return;
    ImageFileTypes::Initialize();
    DocFileTypes::Initialize();
    MediaFileTypes::Initialize();
    SubtitleFileTypes::Initialize();
    gBuilt = true;
}

bool isInitialized()
{
    return gBuilt;
}

} // namespace FileTypes
