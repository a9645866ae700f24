// Multi-word expression lookup: one pass over a looked-up sentence finds the
// registered contiguous expressions ("look+after+") and separated ones
// ("look~up+", whose second part follows within eight words) and links each
// run of words to a shared ExpressionSpan.
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "dict/dict.h"
#include "english/english.h"
#include "english/expressions.h"

namespace ej {

namespace {

// The search, split and collection texts. Keys have at most 31 bytes, so a
// text that would not fit here can match no key.
constexpr std::size_t text_bytes = 64;
constexpr int second_part_window = 8;

// Appends `piece` and the one-byte `joint` to text; false (text unchanged)
// when they would not fit.
bool append_piece(char* text, const char* piece, char joint) {
    std::size_t used = std::strlen(text);
    std::size_t length = std::strlen(piece);
    if (used + length + 2 > text_bytes) return false;
    std::memcpy(text + used, piece, length);
    text[used + length] = joint;
    text[used + length + 1] = 0;
    return true;
}

const DictEntry* entry_of(const WordNode* word) {
    return word->sense->entry;
}

int pos_of(const WordNode* word) {
    const DictEntry* entry = entry_of(word);
    return entry == nullptr ? 0 : entry->pos;
}

// The entry's base form when it has one, else the word's sense key.
const char* base_or_key(const WordNode* word) {
    const DictEntry* entry = entry_of(word);
    if (entry != nullptr && entry->base_form[0] != 0) return entry->base_form;
    return word->sense->key;
}

// The form of the first word of a candidate.
const char* first_form(const WordNode* word) {
    // A word no dictionary holds is looked for as written: the first word of
    // a name (Los Angeles, Hong Kong) is often no key of its own, and the
    // ending rules may have cut its key (Lo + s).
    if ((word->flags & unregistered) && word->text != nullptr) return word->text;
    return pos_of(word) == pos_verb ? base_or_key(word) : word->sense->key;
}

// The form of a later word of a candidate.
const char* later_form(const WordNode* word, bool verb_led) {
    int pos = pos_of(word);
    if (pos == pos_verb) return verb_led ? word->text : word->sense->key;
    if (pos == pos_pronoun) return base_or_key(word);
    return word->sense->key;
}

// The form of a word of a separated expression's second part.
const char* second_part_form(const WordNode* word) {
    return pos_of(word) == pos_pronoun ? base_or_key(word) : word->sense->key;
}

IndexPosition index_position(const DictPosition* position) {
    return IndexPosition{position->block, position->slot};
}

// The key at the cursor, copied out of the window.
void cursor_key(const DictPosition* cursor, char* key) {
    std::strncpy(key, position_key(index_position(cursor)), key_bytes - 1);
    key[key_bytes - 1] = 0;
}

// Moves the cursor to the next key of its dictionary; 0 at the end.
int step_forward(DictPosition* cursor) {
    IndexPosition position = index_position(cursor);
    if (next_position(&position) == 0) return 0;
    cursor->block = position.block;
    cursor->slot = position.slot;
    return 1;
}

// Moves a cursor whose key is before the text to the first key of its
// dictionary that is not, as stepping forward key by key would; 0 when every
// key is before the text (the cursor is then at the last key).
int seek_forward(DictPosition* cursor, const char* text) {
    IndexPosition position = index_position(cursor);
    int found = seek_key(text, &position);
    cursor->block = position.block;
    cursor->slot = position.slot;
    return found;
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

bool begins_with(const char* text, const char* start) {
    return std::strncmp(text, start, std::strlen(start)) == 0;
}

// For a first word no dictionary holds, the cursor is put where an
// expression it begins would be (the first dictionary holding a key that
// begins with "word+"); it stays at the placeholder when there is none.
void seek_unregistered_start(const char* search, DictPosition* cursor) {
    for (int d = 0; d < program.dict_count && d < max_dicts && dict_state.header[d].word_count != 0;
         ++d) {
        select_dictionary(static_cast<std::int16_t>(d));
        DictPosition start{static_cast<std::int16_t>(d), 0, 0};
        if (seek_forward(&start, search) == 0) continue;
        char key[key_bytes];
        cursor_key(&start, key);
        if (!begins_with(key, search)) continue;
        *cursor = start;
        return;
    }
    select_dictionary(cursor->dict);
}

// Releases a span that no word of its former run points to any more (its
// words were all taken by a later expression).
void release_if_orphaned(ExpressionSpan* span) {
    for (WordNode* word = span->first; word != nullptr; word = word->next) {
        if (word->expression == span) return;
        if (word == span->last) break;
    }
    free_sense(span->sense);
    std::free(span);
}

// The candidate of the pass.
struct Candidate {
    char search[text_bytes];
    char split[text_bytes];
    int length;
    WordNode* first;
    WordNode* last;
    DictPosition cursor;
    DictPosition match;
    WordNode* match_last;  // the word at which the text equalled the match
    int last_result;
    bool verb_led;
    bool be_led;
};

void reset_candidate(Candidate* c) {
    c->search[0] = 0;
    c->split[0] = 0;
    c->length = 0;
    c->first = nullptr;
    c->last = nullptr;
    c->match = DictPosition{no_dict, no_block, no_block};
    c->match_last = nullptr;
    c->last_result = 1;
    c->verb_led = false;
    c->be_led = false;
}

// Ends the candidate: links its match, or tries separated expressions whose
// first part ends at `split_last` (the last word in the split text). Returns
// the word the pass goes on with: after the match or after the first word
// for a candidate of two words or more, else `single_resume`.
//
// At the end of the sentence (`at_end`) the span ends where the text last
// equalled the key (no word after it is swallowed by a longer key that the
// sentence never completed), and a match over the whole sentence sets
// whole_sentence.
WordNode* end_candidate(Candidate* c, WordNode* split_last, WordNode* single_resume,
                        const Sentence* sentence, bool at_end = false) {
    WordNode* resume = single_resume;
    if (at_end && c->match.dict != no_dict) c->last = c->match_last;
    if (c->match.dict != no_dict) {
        bool whole = at_end && c->first == sentence->first && c->last == sentence->last;
        link_expression(c->first, c->last, &c->match, whole);
    } else {
        find_split_expression(c->first, split_last, &c->cursor, c->split);
    }
    if (c->length >= 2) resume = c->match.dict != no_dict ? c->last->next : c->first->next;
    reset_candidate(c);
    return resume;
}

}  // namespace

void find_expressions(Sentence* sentence) {
    Candidate c;
    reset_candidate(&c);
    WordNode* w = sentence->first;
    for (;;) {
        if (w == nullptr) {
            // A candidate still open at the end of the sentence ends like one
            // broken by a word.
            if (c.length == 0) break;
            w = end_candidate(&c, c.last, nullptr, sentence, true);
            continue;
        }
        if (w->expression != nullptr) {
            w = w->next;
            continue;
        }
        w->flags &= static_cast<std::uint8_t>(~(own_sense | inserted));
        c.length++;
        if (c.length == 1) {
            if (w->sense->dict == no_dict) {
                // Linked to no dictionary at all: nowhere to search from.
                reset_candidate(&c);
                w = w->next;
                continue;
            }
            c.first = w;
            c.cursor = DictPosition{w->sense->dict, w->sense->block, w->sense->slot};
            select_dictionary(c.cursor.dict);
            make_resident(c.cursor.block);
        }
        if (c.verb_led) {
            w->flags |= own_sense;
            if (c.be_led && c.length == 2 && pos_of(w) == pos_adverb) {
                w->flags |= inserted;
                w = w->next;
                continue;
            }
        }
        const char* form = c.length == 1 ? first_form(w) : later_form(w, c.verb_led);
        char before[text_bytes];
        std::memcpy(before, c.search, text_bytes);
        if (!append_piece(c.search, form, '+')) {
            // Too long to match any key: the candidate ends before this word.
            // The split text still holds the words before it, so separated
            // expressions are tried from the word before.
            if (c.length == 1) {
                reset_candidate(&c);
                w = w->next;
            } else {
                w = end_candidate(&c, w->prev, w->next, sentence);
            }
            continue;
        }
        std::memcpy(c.split, before, text_bytes);
        append_piece(c.split, form, '~');
        if (c.length == 1 && (w->flags & unregistered))
            seek_unregistered_start(c.search, &c.cursor);
        const DictEntry* e = entry_of(w);
        if (c.length == 1 && e != nullptr && e->pos == pos_verb) {
            if (e->base_form[0] != 0) {
                c.be_led = std::strcmp(e->base_form, "be") == 0;
                if (find_key(e->base_form, &c.cursor) == 0) select_dictionary(c.cursor.dict);
            }
            w->flags |= own_sense;
            c.verb_led = true;
        }
        char key[key_bytes];
        cursor_key(&c.cursor, key);
        int result = compare_keys(c.search, key);
        if (result > 0) {
            seek_forward(&c.cursor, c.search);
            cursor_key(&c.cursor, key);
            result = compare_keys(c.search, key);
        }
        c.last_result = sign(result);
        if (c.last_result == 0) {
            c.match = c.cursor;
            c.match_last = w;
        }
        if (begins_with(key, c.search)) {
            c.last = w;
            w = w->next;
            continue;
        }
        w = end_candidate(&c, w, w->next, sentence);
    }
}

WordNode* find_split_expression(WordNode* first, WordNode* current, DictPosition* cursor,
                                char* split_text) {
    char key[key_bytes];
    for (;;) {
        cursor_key(cursor, key);
        if (compare_keys(split_text, key) > 0) {
            if (seek_forward(cursor, split_text) == 0) return nullptr;
            cursor_key(cursor, key);
        }
        while (std::strstr(key, split_text) != nullptr) {
            const char* rest = std::strchr(key, '~') + 1;
            char collection[text_bytes] = {0};
            WordNode* second_first = nullptr;
            // A word linked to no dictionary (a dictionary set without the
            // placeholder entry) takes part by its key like any other.
            WordNode* x = current->next;
            for (int taken = 0; x != nullptr && taken < second_part_window; taken++, x = x->next) {
                if (second_first == nullptr) second_first = x;
                if (!append_piece(collection, second_part_form(x), '+') ||
                    !begins_with(rest, collection)) {
                    collection[0] = 0;
                    second_first = nullptr;
                } else if (std::strcmp(collection, rest) == 0) {
                    link_expression(first, current, cursor, 0);
                    link_expression(second_first, x, cursor, 0);
                    return first;
                }
            }
            if (step_forward(cursor) == 0) return nullptr;
            cursor_key(cursor, key);
        }
        // The split text is shortened by its last piece and the current word
        // moves back with it. A word that is itself "+" puts more joints in the
        // text than there are words, so the walk also ends at the first word.
        char* last_plus = std::strrchr(split_text, '+');
        if (last_plus == nullptr || current == first || current->prev == nullptr) return nullptr;
        last_plus[0] = '~';
        last_plus[1] = 0;
        current = current->prev;
    }
}

void link_expression(WordNode* first, WordNode* last, const DictPosition* match,
                     int whole_sentence_wanted) {
    select_dictionary(match->dict);
    IndexPosition position = index_position(match);
    char key[key_bytes];
    std::strncpy(key, position_key(position), key_bytes - 1);
    key[key_bytes - 1] = 0;
    std::uint32_t offset = position_offset(position);

    ExpressionSpan* span = static_cast<ExpressionSpan*>(checked_alloc(sizeof(ExpressionSpan)));
    span->first = first;
    span->last = last;
    span->sense = make_sense(key);
    span->sense->dict = match->dict;
    span->sense->block = match->block;
    span->sense->slot = match->slot;
    span->sense->entry = static_cast<DictEntry*>(checked_alloc(sizeof(DictEntry)));
    std::memset(span->sense->entry, 0, sizeof(DictEntry));
    read_entry(match->dict, offset, span->sense->entry);

    ExpressionSpan** replaced = nullptr;
    int replaced_count = 0;
    for (WordNode* word = first; word != nullptr; word = word->next) {
        if ((word->flags & inserted) == 0) {
            if (whole_sentence_wanted != 0) word->flags |= whole_sentence;
            // A word no dictionary holds alone (Los of Los Angeles) is read
            // through its expression, no longer as unregistered English.
            if (word->flags & unregistered)
                word->flags &= static_cast<std::uint8_t>(~(literal | unregistered));
            ExpressionSpan* old = word->expression;
            word->expression = span;
            if (old != nullptr && old != span) {
                bool seen = false;
                for (int i = 0; i < replaced_count && !seen; i++) seen = replaced[i] == old;
                if (!seen) {
                    replaced = static_cast<ExpressionSpan**>(
                        checked_realloc(replaced, sizeof(ExpressionSpan*) * (replaced_count + 1)));
                    replaced[replaced_count++] = old;
                }
            }
        }
        if (word == last) break;
    }
    for (int i = 0; i < replaced_count; i++) release_if_orphaned(replaced[i]);
    std::free(replaced);
}

}  // namespace ej
