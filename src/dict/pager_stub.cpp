// Placeholder until the dictionary store lands.
#include "dict/dict.h"

namespace ej {
PagerState pager;
void release_memory() {}
void load_dictionaries(char (*)[32], char (*)[32], const Config*) {}
}  // namespace ej
