// Placeholder until the translation run lands.
#include "run/run.h"

namespace ej {
void translate_file(const char*, const char*) {}
}  // namespace ej
