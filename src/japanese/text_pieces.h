// Small helpers of the generator for texts that live in dictionary entries.
#pragma once

#include <cstddef>

namespace ej {

struct DictEntry;

// The longest text an entry's japanese field can hold, without terminator.
inline constexpr std::size_t entry_text_limit = 32;

// s (owned, may be null; consumed) followed by the entry text t (null reads
// as empty), never reading more than the japanese field holds, so a record
// without terminator is cut at the field's end.
char* append_entry_text(char* s, const char* t);
// s followed by exactly `length` bytes of t.
char* append_bytes(char* s, const char* t, std::size_t length);
// The japanese field of an entry (null entry: null).
const char* entry_japanese(const DictEntry* entry);

}  // namespace ej
