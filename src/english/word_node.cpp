// Word nodes and sentence lists: the queries through which analysis and
// generation read a word's grammar, and the release of a sentence.
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "dict/dict.h"
#include "english/english.h"

namespace ej {

char* copy_text(const char* text, std::size_t length) {
    char* copy = static_cast<char*>(checked_alloc(length + 1));
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

Sense* make_sense(const char* key) {
    Sense* sense = static_cast<Sense*>(checked_alloc(sizeof(Sense)));
    sense->key = copy_text(key, std::strlen(key));
    sense->dict = no_dict;
    sense->block = no_block;
    sense->slot = no_block;
    sense->entry = nullptr;
    sense->senses = nullptr;
    return sense;
}

void free_sense(Sense* sense) {
    if (sense == nullptr) return;
    std::free(sense->key);
    std::free(sense->entry);
    if (sense->senses != nullptr) {
        std::free(sense->senses->places);
        std::free(sense->senses->entries);
        std::free(sense->senses);
    }
    std::free(sense);
}

namespace {

const DictEntry* expression_entry(const WordNode* word) {
    if (word->expression == nullptr || word->expression->sense == nullptr) return nullptr;
    return word->expression->sense->entry;
}

const DictEntry* sense_entry(const Sense* sense) {
    return sense == nullptr ? nullptr : sense->entry;
}

int take_codes(const DictEntry* entry, std::uint16_t* codes, int count) {
    if (entry == nullptr) return count;
    for (std::uint8_t code : entry->codes) {
        if (code != 0) codes[count++] = code;
    }
    return count;
}

}  // namespace

int has_pos(const WordNode* word, int pos) {
    if (word == nullptr) return 0;
    if (word->expression != nullptr) {
        const DictEntry* entry = expression_entry(word);
        return entry != nullptr && entry->pos == pos;
    }
    const DictEntry* suffix = sense_entry(word->suffix);
    if (suffix != nullptr && suffix->pos == pos) return 1;
    const DictEntry* own = sense_entry(word->sense);
    return own != nullptr && own->pos == pos;
}

int collect_codes(const WordNode* word, std::uint16_t* codes) {
    if (word == nullptr) return 0;
    if (word->expression != nullptr && (word->flags & own_sense) == 0) {
        return take_codes(expression_entry(word), codes, 0);
    }
    int count = take_codes(sense_entry(word->suffix), codes, 0);
    return take_codes(sense_entry(word->sense), codes, count);
}

namespace {

// Whether the entry's code bytes hold the code (an empty byte never matches).
bool entry_has_code(const DictEntry* entry, int code) {
    if (entry == nullptr) return false;
    for (std::uint8_t c : entry->codes) {
        if (c != 0 && c == code) return true;
    }
    return false;
}

}  // namespace

int has_code(const WordNode* word, int code) {
    // The entries collect_codes reads, tested where they are.
    if (word == nullptr) return 0;
    if (word->expression != nullptr && (word->flags & own_sense) == 0)
        return entry_has_code(expression_entry(word), code) ? 1 : 0;
    return entry_has_code(sense_entry(word->suffix), code) ||
                   entry_has_code(sense_entry(word->sense), code)
               ? 1
               : 0;
}

const char* japanese_text(const WordNode* word) {
    if (word == nullptr) return nullptr;
    if (word->expression != nullptr) {
        const DictEntry* entry = expression_entry(word);
        return entry == nullptr ? nullptr : entry->japanese;
    }
    if (word->sense->dict == no_dict || (word->flags & literal) != 0) return nullptr;
    const DictEntry* entry = word->sense->entry;
    return entry == nullptr ? nullptr : entry->japanese;
}

WordNode* expression_end(WordNode* word, int selector) {
    if (word == nullptr || word->expression == nullptr) return word;
    return selector == -1 ? word->expression->first : word->expression->last;
}

void free_words(WordNode* first) {
    // The spans are gathered while every pointer is still valid, each once,
    // and released after the nodes: a span shared by several words is
    // released exactly once.
    ExpressionSpan** spans = nullptr;
    int span_count = 0;
    for (WordNode* word = first; word != nullptr; word = word->next) {
        ExpressionSpan* span = word->expression;
        if (span == nullptr) continue;
        bool seen = false;
        for (int i = 0; i < span_count && !seen; i++) seen = spans[i] == span;
        if (seen) continue;
        spans = static_cast<ExpressionSpan**>(
            checked_realloc(spans, sizeof(ExpressionSpan*) * (span_count + 1)));
        spans[span_count++] = span;
    }
    for (WordNode* word = first; word != nullptr;) {
        WordNode* next = word->next;
        std::free(word->text);
        free_sense(word->sense);
        free_sense(word->suffix);
        std::free(word);
        word = next;
    }
    for (int i = 0; i < span_count; i++) {
        free_sense(spans[i]->sense);
        std::free(spans[i]);
    }
    std::free(spans);
}

}  // namespace ej
