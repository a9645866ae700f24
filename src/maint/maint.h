// Menus and dictionary maintenance.
#pragma once

#include "shell/shell.h"

namespace ej {

// The main menu, working on its own copy of the configuration; returns when
// the user quits.
void main_menu(Config config);

}  // namespace ej
