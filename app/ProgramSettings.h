#pragma once
// The program's one settings accessor, made by the start-up module (basMain): it lives from
// Main's second step to the program's end.

#include "settings/IniAccess.h"

#include <memory>

extern std::unique_ptr<IniAccess> gIni;
