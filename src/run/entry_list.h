// The entry list: every entry registered under one key, in a red box, and the
// choice of one of them by number.
#pragma once

#include "dict/dict.h"

namespace ej {

// Lists the entries of the current dictionary from `position` on while the
// key there equals `key` (the position's block must be resident; the caller's
// position is not changed), then asks for a number with the label (18 bytes)
// as prompt. Returns the number typed, 1 to the count of entries listed; a
// number outside that range is asked again. -1 when the user pressed Escape.
int entry_list(const char* label, const char* key, IndexPosition position);

// The part-of-speech name of the entry ("名　詞", "自動詞", "その他", ...),
// copied into buffer (at least 7 bytes).
void pos_name(const DictEntry* entry, char* buffer);

}  // namespace ej
