// The settings screen: dictionaries, their expanded-memory units and the
// default file names of translation runs started from the menu.
#pragma once

#include "base/base.h"

namespace ej {

// Edits `config` in place. Return writes it to "CONFIG.EJ"; Escape restores
// it as it was when the screen opened and writes nothing.
void settings_screen(Config* config);

}  // namespace ej
