// Reading a phrase tree into text, and the sentence-wide repair of the seams
// between separately generated pieces.
#include <cstring>

#include "base/base.h"
#include "english/english.h"
#include "japanese/fixup_table.h"
#include "japanese/japanese.h"
#include "japanese/text_pieces.h"

namespace ej {

char* tree_text(char* s, const PhraseNode* node) {
    for (const PhraseNode* n = node; n != nullptr; n = n->next) {
        s = tree_text(s, n->first_child);
        s = tree_text(s, n->second_child);
        if (n->text != nullptr) {
            s = append_text(s, n->text);
        } else if (n->word != nullptr && (n->word->flags & literal)) {
            s = append_text(s, n->word->text);
        } else if (n->word != nullptr) {
            s = append_entry_text(s, japanese_text(n->word));
        } else {
            s = append_text(s, "");
        }
    }
    return s;
}

char* final_fixups(char* text) {
    if (text == nullptr) return text;
    for (const FixupPair& pair : fixup_table) {
        char* found = std::strstr(text, pair.pattern);
        if (found == nullptr) continue;
        const std::size_t pattern_length = std::strlen(pair.pattern);
        const std::size_t replacement_length = std::strlen(pair.replacement);
        std::memcpy(found, pair.replacement, replacement_length);
        char* rest = found + pattern_length;
        std::memmove(found + replacement_length, rest, std::strlen(rest) + 1);
        break;
    }
    return text;
}

}  // namespace ej
