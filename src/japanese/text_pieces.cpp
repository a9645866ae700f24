// Small helpers of the generator for texts that live in dictionary entries.
#include "japanese/text_pieces.h"

#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "dict/dict.h"

namespace ej {

char* append_bytes(char* s, const char* t, std::size_t length) {
    char piece[entry_text_limit + 1];
    if (length > entry_text_limit) {
        // Longer pieces do not come from entries; append them through a
        // temporary copy of exactly the bytes asked for.
        char* copy = static_cast<char*>(checked_alloc(length + 1));
        std::memcpy(copy, t, length);
        copy[length] = '\0';
        s = append_text(s, copy);
        std::free(copy);
        return s;
    }
    std::memcpy(piece, t, length);
    piece[length] = '\0';
    return append_text(s, piece);
}

char* append_entry_text(char* s, const char* t) {
    if (t == nullptr) return append_text(s, "");
    return append_bytes(s, t, strnlen(t, entry_text_limit));
}

const char* entry_japanese(const DictEntry* entry) {
    return entry != nullptr ? entry->japanese : nullptr;
}

}  // namespace ej
