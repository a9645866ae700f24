// Placeholder until the menus land.
#include "maint/maint.h"

namespace ej {
void main_menu(Config) {}
}  // namespace ej
