// Reading a phrase tree into text, and the sentence-wide repair of the seams
// between separately generated pieces.
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "dict/dict.h"
#include "english/english.h"
#include "japanese/fixup_table.h"
#include "japanese/japanese.h"
#include "japanese/text_pieces.h"

namespace ej {

namespace {

bool ascii_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

char* append_piece(char* s, const char* piece) {
    if (s != nullptr && piece != nullptr && s[0] != '\0' && ascii_alnum(piece[0])) {
        // The last byte of s is a single-byte character only when it does not
        // end a double-byte one; an ASCII letter may be a trail byte.
        const std::size_t length = std::strlen(s);
        std::size_t i = 0;
        bool single = false;
        while (i < length) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
            single = !lead;
            i += lead ? 2 : 1;
        }
        if (single && ascii_alnum(s[length - 1])) s = append_text(s, " ");
    }
    return append_text(s, piece);
}

char* tree_text(char* s, const PhraseNode* node) {
    for (const PhraseNode* n = node; n != nullptr; n = n->next) {
        s = tree_text(s, n->first_child);
        s = tree_text(s, n->second_child);
        // The English of a word that stays in English is kept apart from
        // English before it.
        const bool english = n->word != nullptr && (n->word->flags & literal);
        if (n->text != nullptr) {
            s = english ? append_piece(s, n->text) : append_text(s, n->text);
        } else if (english) {
            s = append_piece(s, n->word->text);
        } else if (n->word != nullptr) {
            char* many = plural_number_text(n->word);
            if (many != nullptr) {
                s = append_text(s, many);
                std::free(many);
            } else {
                // A verb read as a word loses its conjugation-class digit.
                const char* japanese = japanese_text(n->word);
                if (japanese != nullptr && has_pos(n->word, pos_verb) && japanese[0] >= '0' &&
                    japanese[0] <= '4')
                    ++japanese;
                s = append_entry_text(s, japanese);
            }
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
