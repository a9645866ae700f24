// Word lookup: every word of a sentence is linked to dictionary keys (as
// written, an all-capital word in small letters, with its first letter
// lowered, split into stem and ending or into two words, with the stem
// respelled, as written or lowered; an adverb's stem as its adjective) or to the placeholder
// "$$$$$"; then its entries are loaded. Sense selection switches a word between the entries
// registered under one key.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/base.h"
#include "dict/dict.h"
#include "dict/grammar_codes.h"
#include "english/english.h"
#include "english/expressions.h"
#include "english/sense_choice.h"
#include "platform/platform.h"

namespace ej {

namespace {

constexpr const char* placeholder_key = "$$$$$";

// Frees the entries read under a sense's key.
void drop_senses(Sense* sense) {
    if (sense->senses == nullptr) return;
    std::free(sense->senses->places);
    std::free(sense->senses->entries);
    std::free(sense->senses);
    sense->senses = nullptr;
}

// The key search across the dictionaries into a Sense: 1 with its position
// set (and any entries read under its former key dropped), 0 with the
// position unchanged.
int look_up(const char* text, Sense* sense) {
    DictPosition position{sense->dict, sense->block, sense->slot};
    if (find_key(text, &position) == 0) return 0;
    drop_senses(sense);
    sense->dict = position.dict;
    sense->block = position.block;
    sense->slot = position.slot;
    return 1;
}

bool is_upper(char byte) {
    return byte >= 'A' && byte <= 'Z';
}
char to_lower(char byte) {
    return static_cast<char>(byte - 'A' + 'a');
}
char to_upper(char byte) {
    return static_cast<char>(byte - 'a' + 'A');
}

// The key with its first letter lowered: 1 when found; on failure the letter
// is turned back unless `keep_lower`.
int look_up_lowered(Sense* sense, bool keep_lower) {
    char* key = sense->key;
    if (!is_upper(key[0])) return 0;
    key[0] = to_lower(key[0]);
    if (look_up(key, sense) != 0) return 1;
    if (!keep_lower) key[0] = to_upper(key[0]);
    return 0;
}

// A word in capitals (THE, WARRANTY, IT'S): two capital letters or more, no
// small letter and no double-byte character (whose second byte may look like
// a letter).
bool all_capitals(const char* key) {
    int capitals = 0;
    for (const char* c = key; *c != 0; c++) {
        if (static_cast<unsigned char>(*c) >= 0x80) return false;
        if (*c >= 'a' && *c <= 'z') return false;
        if (is_upper(*c)) capitals++;
    }
    return capitals >= 2;
}

// An all-capital key that no dictionary holds as written: looked up in small
// letters, then with its first letter capital (WARRANTY: warranty, then
// Warranty). On failure the key stays in small letters, so that the ending
// rules and the contractions can still take it apart (RUNS: run + s).
int look_up_capitals(Sense* sense) {
    char* key = sense->key;
    if (!all_capitals(key)) return 0;
    for (char* c = key; *c != 0; c++) {
        if (is_upper(*c)) *c = to_lower(*c);
    }
    if (look_up(key, sense) != 0) return 1;
    if (key[0] >= 'a' && key[0] <= 'z') {
        key[0] = to_upper(key[0]);
        if (look_up(key, sense) != 0) return 1;
        key[0] = to_lower(key[0]);
    }
    return 0;
}

// A zeroed record: what a read that finds nothing leaves behind, and the
// entry of a sense that no dictionary holds.
DictEntry* new_entry() {
    DictEntry* entry = static_cast<DictEntry*>(checked_alloc(sizeof(DictEntry)));
    std::memset(entry, 0, sizeof(DictEntry));
    return entry;
}

// Reads the record of a sense's slot into its entry (allocated when absent).
// A sense without a dictionary position gets an empty entry.
void load_sense(Sense* sense) {
    if (sense->entry == nullptr) sense->entry = new_entry();
    if (sense->dict == no_dict) return;
    select_dictionary(sense->dict);
    std::uint32_t offset = position_offset(IndexPosition{sense->block, sense->slot});
    read_entry(sense->dict, offset, sense->entry);
}

// True when the entries read under the sense's key still hold its position.
[[gnu::always_inline]] inline bool senses_valid(const Sense* sense) {
    const SenseList* list = sense->senses;
    if (list == nullptr || list->dict != sense->dict) return false;
    if (list->current < 0 || list->current >= list->count) return false;
    const SensePlace& place = list->places[list->current];
    return place.block == sense->block && place.slot == sense->slot;
}

// Set by show_later_senses for the rest of the sentence's translation.
bool later_senses_shown = false;

bool later_sense(const DictEntry& entry) {
    for (std::uint8_t code : entry.codes)
        if (code == code_later_sense) return true;
    return false;
}

// Reads the entries under the sense's key once: one walk back from its
// position to the first slot of the key, then forward over the slots that
// hold the same key, each record read once. The current dictionary must be
// the sense's.
SenseList* read_senses(Sense* sense) {
    drop_senses(sense);
    IndexPosition cursor{sense->block, sense->slot};
    IndexPosition first = cursor;
    int steps_back = 0;
    while (prev_position(&cursor) != 0 && compare_keys(position_key(cursor), sense->key) == 0) {
        first = cursor;
        ++steps_back;
    }
    int capacity = steps_back + 4;
    auto* places = static_cast<SensePlace*>(checked_alloc(sizeof(SensePlace) * capacity));
    int count = 0;
    places[count++] = SensePlace{first.block, first.slot};
    cursor = first;
    while (next_position(&cursor) != 0 && compare_keys(position_key(cursor), sense->key) == 0) {
        if (count == capacity) {
            capacity *= 2;
            places =
                static_cast<SensePlace*>(checked_realloc(places, sizeof(SensePlace) * capacity));
        }
        places[count++] = SensePlace{cursor.block, cursor.slot};
    }
    auto* entries = static_cast<DictEntry*>(checked_alloc(sizeof(DictEntry) * count));
    std::memset(entries, 0, sizeof(DictEntry) * count);
    for (int i = 0; i < count; ++i) {
        read_entry(sense->dict, position_offset(IndexPosition{places[i].block, places[i].slot}),
                   &entries[i]);
    }
    // The key's own senses come first; the later ones stay out of the count
    // (unless the lookup's own slot is one of them).
    int own = 1;
    while (own < count && !later_sense(entries[own])) ++own;
    if (later_senses_shown || steps_back >= own) own = count;
    auto* list = static_cast<SenseList*>(checked_alloc(sizeof(SenseList)));
    *list = SenseList{sense->dict, own, steps_back, places, entries, count};
    sense->senses = list;
    return list;
}

// Interactive selection: walks the index and reads the record each time, so
// that entries changed during the run are seen.
int select_by_walk(Sense* target, int n) {
    IndexPosition cursor{target->block, target->slot};
    IndexPosition first = cursor;
    bool moved = false;
    while (prev_position(&cursor) != 0 && compare_keys(position_key(cursor), target->key) == 0) {
        first = cursor;
        moved = true;
    }
    if (target->entry == nullptr) target->entry = new_entry();
    if (n > 0) {
        cursor = first;
        for (int i = 0; i < n; i++) {
            if (next_position(&cursor) == 0) return 0;
        }
        if (compare_keys(position_key(cursor), target->key) != 0) return 0;
        read_entry(target->dict, position_offset(cursor), target->entry);
        target->block = cursor.block;
        target->slot = cursor.slot;
        return 1;
    }
    if (moved) {
        target->block = first.block;
        target->slot = first.slot;
        read_entry(target->dict, position_offset(first), target->entry);
    }
    return 1;
}

bool is_vowel(char byte) {
    return byte == 'a' || byte == 'e' || byte == 'i' || byte == 'o' || byte == 'u' || byte == 'y';
}

// The adjective of an adverb whose stem is not the adjective as it stands:
// -ically from -ic (organically: organic), and -ly that replaced the -le of
// an adjective after a consonant (incurably: incurable, gently: gentle).
bool respell_adverb_stem(Sense* sense) {
    char* key = sense->key;
    std::size_t length = std::strlen(key);
    if (length >= 4 && std::strcmp(key + length - 4, "ical") == 0) {
        key[length - 2] = 0;
        return true;
    }
    // The consonants before -le: -ble after any letter (possible, soluble),
    // the others after a consonant (simple, gentle, single, ample).
    char last = length >= 2 ? key[length - 1] : 0;
    if (last != 0 && std::strchr("bcdfgkptz", last) != nullptr &&
        (last == 'b' || !is_vowel(key[length - 2]))) {
        sense->key = append_text(sense->key, "le");
        return true;
    }
    return false;
}

}  // namespace

int respell_stem(WordNode* word) {
    if (word->suffix == nullptr) return 0;
    Sense* sense = word->sense;
    std::size_t length = std::strlen(sense->key);
    if (std::strcmp(word->suffix->key, "ly") == 0 && respell_adverb_stem(sense)) return 1;
    if (length > 0 && sense->key[length - 1] == 'i') {
        sense->key[length - 1] = 'y';
    } else if (length >= 2 && sense->key[length - 1] == sense->key[length - 2]) {
        sense->key[length - 1] = 0;
    } else {
        sense->key = append_text(sense->key, "e");
    }
    return 1;
}

namespace {

bool function_word_pos(int pos) {
    return pos == pos_article || pos == pos_pronoun || pos == pos_auxiliary ||
           pos == pos_conjunction || pos == pos_preposition;
}

// The key looked up in small letters (every letter, or the first only) is
// kept when it finds a function word, or with `be_too` a form of be;
// otherwise the key and its lookup are as they were.
void prefer_small_letters(Sense* sense, bool every_letter, bool be_too) {
    char* key = sense->key;
    const std::size_t length = std::strlen(key);
    const std::string written(key, length);
    for (std::size_t i = 0; i < (every_letter ? length : 1); ++i)
        if (is_upper(key[i])) key[i] = to_lower(key[i]);
    if (look_up(key, sense) != 0) {
        load_sense(sense);
        const DictEntry* entry = sense->entry;
        if (function_word_pos(entry->pos) ||
            (be_too && entry->pos == pos_verb && entry->codes[0] == code_be))
            return;
    }
    std::memcpy(key, written.data(), length);
    look_up(key, sense);
}

// A capitalised word opening a sentence that is also written with a small
// letter as a function word reads as that word: A man came is the article,
// not the letter Ａ; May I come? the modal, not the month. Other such words
// keep the entry found as written (China, Turkey).
void prefer_function_word(Sense* sense) {
    const char* key = sense->key;
    if (!is_upper(key[0])) return;
    for (const char* c = key + 1; *c != '\0'; ++c)
        if (is_upper(*c)) return;
    prefer_small_letters(sense, false, false);
}

// True when the sentence is written in capitals (a heading, a disclaimer):
// at least three words of two capitals or more, and no more than a quarter
// of its words with a small letter.
bool written_in_capitals(const Sentence* sentence) {
    int capitals = 0, small = 0;
    for (const WordNode* w = sentence->first; w != nullptr; w = w->next) {
        if (w->text == nullptr) continue;
        if (all_capitals(w->text)) {
            ++capitals;
            continue;
        }
        for (const char* c = w->text; *c != '\0'; ++c) {
            if (*c >= 'a' && *c <= 'z') {
                ++small;
                break;
            }
        }
    }
    return capitals >= 3 && small * 3 <= capitals;
}

}  // namespace

void look_up_word(Sentence* sentence, WordNode* word) {
    Sense* sense = word->sense;
    if ((word->flags & literal) != 0) {
        look_up(placeholder_key, sense);
        return;
    }
    // A double quote that closes a word stays on the word as read (you"),
    // but is no part of the word looked up.
    std::size_t length = sense->key != nullptr ? std::strlen(sense->key) : 0;
    while (length > 1 && sense->key[length - 1] == '"') sense->key[--length] = '\0';
    if (look_up(sense->key, sense) != 0) {
        // The spell check needs only that the word is registered.
        if (program.run_mode == spell_check) return;
        if (word == sentence->first) prefer_function_word(sense);
        // In a sentence written in capitals, a word whose small letters are a
        // function word or a form of be reads as that word though a key of its
        // capitals exists: OR is or, not ＯＲ; WHO who, not 世界保健機関; FOR,
        // IS; the article A too (FOR A PARTICULAR PURPOSE), one letter.
        if ((all_capitals(sense->key) || std::strcmp(sense->key, "A") == 0) &&
            written_in_capitals(sentence))
            prefer_small_letters(sense, true, true);
        return;
    }
    if (look_up_capitals(sense) != 0) return;
    if (look_up_lowered(sense, false) != 0) return;
    if (split_word(sentence, word) != 0 && word->suffix != nullptr) {
        if (look_up(word->suffix->key, word->suffix) == 0) {
            con_printf("\n%s は未登録です.", word->suffix->key);
        }
    }
    if (look_up(sense->key, sense) != 0) return;
    if (look_up_lowered(sense, word == sentence->first) != 0) return;
    if (look_up(word->text, sense) != 0) {
        std::free(sense->key);
        sense->key = copy_text(word->text, std::strlen(word->text));
        return;
    }
    // The respelled stem, also with its first letter lowered: Copies in
    // mid-sentence is Copi + es, respelled Copy, found as copy.
    if (respell_stem(word) != 0 &&
        (look_up(sense->key, sense) != 0 || look_up_lowered(sense, false) != 0)) {
        return;
    }
    look_up(placeholder_key, sense);
    word->flags |= literal | unregistered;
}

namespace {

// A key registered more than once may be found at any of its slots (in a
// two-level index the root's slot may hold it between equal slots of its
// children): the sense is moved to the key's first slot, so that a word
// first reads as its first sense wherever the blocks happen to split.
void to_first_slot(Sense* sense) {
    if (sense->dict == no_dict) return;
    if (dict_state.current != sense->dict) select_dictionary(sense->dict);
    IndexPosition cursor{sense->block, sense->slot};
    IndexPosition first = cursor;
    while (prev_position(&cursor) != 0 && compare_keys(position_key(cursor), sense->key) == 0)
        first = cursor;
    sense->block = first.block;
    sense->slot = first.slot;
}

}  // namespace

void load_entries(WordNode* word) {
    Sense* sense = word->sense;
    to_first_slot(sense);
    if (word->suffix != nullptr) to_first_slot(word->suffix);
    if (program.run_mode == interactive && sense->dict != no_dict) {
        select_dictionary(sense->dict);
        IndexPosition cursor{sense->block, sense->slot};
        if (next_position(&cursor) != 0 && compare_keys(position_key(cursor), sense->key) == 0) {
            word->marks |= more_senses;
        }
    }
    load_sense(sense);
    if (word->suffix != nullptr) load_sense(word->suffix);
}

void look_up_sentence(Sentence* sentence) {
    later_senses_shown = false;
    for (WordNode* word = sentence->first; word != nullptr; word = word->next) {
        look_up_word(sentence, word);
        if (program.run_mode != spell_check) load_entries(word);
    }
    if (program.run_mode != spell_check) find_expressions(sentence);
}

int show_later_senses(Sentence* sentence) {
    if (program.run_mode == interactive) return 0;
    int shown = 0;
    for (WordNode* word = sentence->first; word != nullptr; word = word->next) {
        Sense* sense = word->sense;
        if (sense == nullptr || sense->dict == no_dict || (word->flags & literal) != 0) continue;
        // Lists read from now on hold them all; one not read yet is read
        // here to tell whether it has any.
        later_senses_shown = true;
        if (!senses_valid(sense)) {
            select_dictionary(sense->dict);
            read_senses(sense);
        }
        SenseList* list = sense->senses;
        if (list->count < list->stored) {
            list->count = list->stored;
            shown = 1;
        }
    }
    return shown;
}

void withdraw_later_past_verbs(Sentence* sentence) {
    for (WordNode* word = sentence->first; word != nullptr; word = word->next) {
        Sense* sense = word->sense;
        if (sense == nullptr || !senses_valid(sense)) continue;
        SenseList* list = sense->senses;
        int own = 0;
        while (own < list->stored && !later_sense(list->entries[own])) ++own;
        if (own == 0 || own >= list->count) continue;
        bool own_verb = false;
        for (int n = 0; n < own; ++n) own_verb = own_verb || list->entries[n].pos == pos_verb;
        bool past_verbs = true;
        for (int n = own; n < list->count; ++n) {
            const DictEntry& entry = list->entries[n];
            bool past = false;
            for (std::uint8_t code : entry.codes)
                past = past || code == code_past_form || code == code_present_participle;
            past_verbs = past_verbs && entry.pos == pos_verb && past;
        }
        if (own_verb || !past_verbs) continue;
        if (list->current >= own) select_sense(word, 0);
        list->count = own;
    }
}

int select_sense(WordNode* word, int n) {
    if (word == nullptr) return 0;
    if (program.run_mode == interactive && n != 0) return 0;
    Sense* target = word->sense;
    if (word->expression != nullptr && (word->flags & own_sense) == 0) {
        target = word->expression->sense;
    }
    // A sense linked to no dictionary (no placeholder entry anywhere) has
    // only the entry it holds.
    if (target->dict == no_dict) return n == 0 ? 1 : 0;
    if (program.run_mode == interactive) {
        select_dictionary(target->dict);
        return select_by_walk(target, n);
    }
    if (n < 0) n = 0;  // as the walk takes it: the first entry
    // The sense's dictionary is left current as a walk would leave it; its
    // memory is looked for again only when the index is read.
    SenseList* list = target->senses;
    if (senses_valid(target)) {
        if (dict_state.current != target->dict) select_dictionary(target->dict);
    } else {
        select_dictionary(target->dict);
        list = read_senses(target);
    }
    if (target->entry == nullptr) target->entry = new_entry();
    return select_listed_sense(target, list, n);
}

}  // namespace ej
