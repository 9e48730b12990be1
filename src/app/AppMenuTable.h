#pragma once

#include "controls/MenuHandlerTable.h"

#include <vector>

class App;

// The menu items the application object answers whatever window is in front, one row each: the
// item's name, its handler, and whether the enabling step enables and checks it. Each name is
// typed once, here.
class AppMenuTable
{
public:
    static std::vector<MenuHandlerTable::Row> rows(App& app);
};
