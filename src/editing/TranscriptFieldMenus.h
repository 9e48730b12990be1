#pragma once

#include "controls/MenuHandlerTable.h"

#include <vector>

class TranscriptField;

// The menu items a transcript field answers while it has the focus, one row each: the item's
// name, its handler, and whether the enabling step enables and checks it. Each name is typed
// once, here.
class TranscriptFieldMenus
{
public:
    static std::vector<MenuHandlerTable::Row> rows(TranscriptField& field);
};
