// Word nodes and sentence lists: the queries through which analysis and
// generation read a word's grammar, and the release of a sentence.
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "dict/dict.h"
#include "english/english.h"

namespace ej {

namespace {

// A sentence's nodes, senses, words and keys are made and released together,
// sentence after sentence, a few small blocks per word. Released blocks of
// the two sizes they come in are kept for the next sentence rather than
// handed back to the allocator. A kept block is an ordinary allocation, so
// whatever frees a word's parts itself may do so; a block joins a pool only
// when it is large enough for the pool's size. With the address checker the
// blocks go back at once, so that a use after release is still caught.
struct FreeBlock {
    FreeBlock* next;
};

struct BlockPool {
    std::size_t size;
    FreeBlock* first = nullptr;
    int count = 0;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool keep_blocks = false;
#else
constexpr bool keep_blocks = true;
#endif
// Blocks kept per size at most: a long sentence's worth.
constexpr int max_kept_blocks = 4096;

BlockPool small_blocks{32};  // a Sense, a word or key of up to 31 bytes
BlockPool node_blocks{64};   // a WordNode (or a longer word's block)
// A Sense is kept for the small blocks whoever allocated it, so it must be
// exactly their size.
static_assert(sizeof(Sense) == 32 && sizeof(WordNode) <= 64);

void* take_block(BlockPool* pool) {
    if (keep_blocks && pool->first != nullptr) {
        FreeBlock* block = pool->first;
        pool->first = block->next;
        pool->count--;
        return block;
    }
    return checked_alloc(pool->size);
}

// Keeps a block for the pool whose size it is known to have (a WordNode or
// a Sense, whoever allocated it: the pool gives its blocks out only as what
// they were, or as text that fits in a Sense).
void keep_block(void* block, BlockPool* pool) {
    if (block == nullptr) return;
    if (keep_blocks && pool->count < max_kept_blocks) {
        FreeBlock* kept = static_cast<FreeBlock*>(block);
        kept->next = pool->first;
        pool->first = kept;
        pool->count++;
        return;
    }
    std::free(block);
}

// Keeps a block of text for the pool its allocated size fits, if any.
void release_block(void* block) {
    if (block == nullptr) return;
    if (keep_blocks) {
        const std::size_t usable = malloc_usable_size(block);
        // Blocks far larger than a pool's size are not kept for it.
        BlockPool* pool = nullptr;
        if (usable >= node_blocks.size && usable < 2 * node_blocks.size)
            pool = &node_blocks;
        else if (usable >= small_blocks.size && usable < node_blocks.size)
            pool = &small_blocks;
        if (pool != nullptr) {
            keep_block(block, pool);
            return;
        }
    }
    std::free(block);
}

}  // namespace

char* copy_text(const char* text, std::size_t length) {
    char* copy = length < small_blocks.size ? static_cast<char*>(take_block(&small_blocks))
                                            : static_cast<char*>(checked_alloc(length + 1));
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

WordNode* new_word_node() {
    return static_cast<WordNode*>(take_block(&node_blocks));
}

Sense* make_sense(const char* key) {
    Sense* sense = static_cast<Sense*>(take_block(&small_blocks));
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
    release_block(sense->key);
    std::free(sense->entry);
    if (sense->senses != nullptr) {
        std::free(sense->senses->places);
        std::free(sense->senses->entries);
        std::free(sense->senses);
    }
    keep_block(sense, &small_blocks);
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
        release_block(word->text);
        free_sense(word->sense);
        free_sense(word->suffix);
        keep_block(word, &node_blocks);
        word = next;
    }
    for (int i = 0; i < span_count; i++) {
        free_sense(spans[i]->sense);
        std::free(spans[i]);
    }
    std::free(spans);
}

}  // namespace ej
