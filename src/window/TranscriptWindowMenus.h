#pragma once

#include "controls/MenuHandlerTable.h"

#include <vector>

class TranscriptWindow;

// The menu items a transcript window answers, one row each: the item's name, its handler, and
// whether the enabling step enables and checks it while the window is in front. Each name is
// typed once, here.
class TranscriptWindowMenus
{
public:
    static std::vector<MenuHandlerTable::Row> rows(TranscriptWindow& window);
};
