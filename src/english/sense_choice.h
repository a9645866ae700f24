// Sense selection straight from the list of entries read under a word's
// key: what a search that tries a word's senses one after another (the rule
// matcher's sense trial) uses to look at the senses before it selects the one
// it keeps. Inline, since a sentence's analysis makes over a million trials.
#pragma once

#include <cstring>

#include "base/base.h"
#include "dict/dict.h"
#include "english/english.h"

namespace ej {

// The sense that select_sense(word, n) sets and the list of entries it takes
// them from, when selecting would do nothing else (the list is read; its
// dictionary is made current, as selecting would), so that a search can look
// at the senses before selecting the one it keeps with select_listed_sense.
// Null otherwise (interactive mode, a sense of no dictionary, a list not read
// yet): select_sense is the way then.
inline SenseList* sense_choices(WordNode* word, Sense** target) {
    if (word == nullptr || program.run_mode == interactive) return nullptr;
    Sense* sense = word->sense;
    if (word->expression != nullptr && (word->flags & own_sense) == 0)
        sense = word->expression->sense;
    // The list still holds the sense's position.
    SenseList* list = sense->senses;
    if (list == nullptr || sense->entry == nullptr || sense->dict == no_dict ||
        list->dict != sense->dict)
        return nullptr;
    if (list->current < 0 || list->current >= list->count) return nullptr;
    const SensePlace& place = list->places[list->current];
    if (place.block != sense->block || place.slot != sense->slot) return nullptr;
    if (dict_state.current != sense->dict) select_dictionary(sense->dict);
    *target = sense;
    return list;
}

// Entry n of the list into the sense, as select_sense does once the list is
// valid; the entry is the one select_sense(word, n) shows (for n = 0 while
// the list is at 0, the sense's own entry as it stands). 0 when the list has
// no entry n.
inline int select_listed_sense(Sense* target, SenseList* list, int n) {
    // The first entry is copied only when the sense moves to it, so that an
    // entry that stays where it is keeps its record as it is.
    if (n >= list->count || (n == 0 && list->current == 0)) return n == 0 ? 1 : 0;
    std::memcpy(target->entry, &list->entries[n], sizeof(DictEntry));
    target->block = list->places[n].block;
    target->slot = list->places[n].slot;
    list->current = n;
    return 1;
}

}  // namespace ej
