// Contractions and inflectional endings: a word not found as written is
// split into two words or into a stem and an ending.
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "dict/dict.h"
#include "english/english.h"

namespace ej {

namespace {

// Contractions whose second word follows the apostrophe as written.
struct ContractionRow {
    const char* after_apostrophe;
    const char* second_word;
};
// The text after the apostrophe must equal a row completely: "we'll" leaves "ll" and becomes "we"
// plus "will", while "'d" is read as "would" in every case.
constexpr ContractionRow contraction_table[] = {
    {"ll", "will"}, {"m", "am"}, {"re", "are"}, {"ve", "have"}, {"d", "would"},
};

// Words whose "'s" stands for "is".
constexpr const char* is_contractions[] = {
    "he's", "she's", "it's", "this's", "that's", "here's", "what's", "there's",
};

// Endings in the order they are tried on a key without an apostrophe.
constexpr const char* ending_table[] = {"es", "s", "ed", "ing", "ly", "er", "est"};

// The length test comes first so that the pointer never falls before the start of the key. A key
// equal to the ending also matches, which leaves an empty stem.
bool ends_with(const char* key, std::size_t length, const char* ending) {
    std::size_t ending_length = std::strlen(ending);
    return length >= ending_length && std::strcmp(key + length - ending_length, ending) == 0;
}

bool is_upper(char byte) {
    return byte >= 'A' && byte <= 'Z';
}

// Replaces the key with a shorter copy and frees the old one, so a pointer a caller took into the
// key earlier is dangling afterwards.
void cut_key(WordNode* word, int position) {
    char* old_key = word->sense->key;
    word->sense->key = copy_text(old_key, position);
    std::free(old_key);
}

// A key whose first apostrophe is followed by exactly "s".
void split_apostrophe_s(Sentence* sentence, WordNode* word, int apostrophe) {
    char* key = word->sense->key;
    bool capital = is_upper(key[0]);
    // Lowered in place so that "It's" matches the lower-case forms; the capital is put back on the
    // shortened key below.
    if (capital) key[0] = static_cast<char>(key[0] - 'A' + 'a');
    bool is_form = false;
    for (const char* form : is_contractions) is_form = is_form || std::strcmp(key, form) == 0;
    if (is_form) {
        split_off_word(sentence, word, apostrophe, "is");
    } else if (std::strcmp(key, "let's") == 0) {
        split_off_word(sentence, word, apostrophe, "us");
    } else {
        split_off_suffix(word, apostrophe, "'s");
    }
    // The split has freed the old key, so it must be fetched again before the capital is restored.
    key = word->sense->key;
    if (capital && key[0] != 0) key[0] = static_cast<char>(key[0] - 'a' + 'A');
}

// A key with an apostrophe followed by anything but exactly "s".
void split_other_apostrophe(Sentence* sentence, WordNode* word, int apostrophe) {
    const char* key = word->sense->key;
    std::size_t length = std::strlen(key);
    const char* after = key + apostrophe + 1;
    // Cuts the "s" together with the apostrophe: "dogs'" has length 5, is cut at 3 and gives "dog"
    // with the suffix "s'".
    if (ends_with(key, length, "s'")) {
        split_off_suffix(word, static_cast<int>(length) - 2, "s'");
        return;
    }
    for (const ContractionRow& row : contraction_table) {
        if (std::strcmp(after, row.after_apostrophe) == 0) {
            split_off_word(sentence, word, apostrophe, row.second_word);
            return;
        }
    }
    // The cut falls before the "n", one byte ahead of the apostrophe: "don't" has it at 3, is cut
    // at 2 and gives "do" and "not".
    if (apostrophe >= 1 && std::strcmp(key + apostrophe - 1, "n't") == 0) {
        split_off_word(sentence, word, apostrophe - 1, "not");
    }
}

}  // namespace

int split_word(Sentence* sentence, WordNode* word) {
    const char* key = word->sense->key;
    const char* apostrophe = std::strchr(key, '\'');
    if (apostrophe != nullptr) {
        int position = static_cast<int>(apostrophe - key);
        if (std::strcmp(apostrophe + 1, "s") == 0) {
            split_apostrophe_s(sentence, word, position);
        } else {
            split_other_apostrophe(sentence, word, position);
        }
        // Also returned when no contraction matched and the key is unchanged; endings are not
        // tried on such a key.
        return 1;
    }
    std::size_t length = std::strlen(key);
    // The first match wins, so "es" must stand before "s": "boxes" gives "box" and "es", not
    // "boxe" and "s".
    for (const char* ending : ending_table) {
        if (ends_with(key, length, ending)) {
            split_off_suffix(word, static_cast<int>(length - std::strlen(ending)), ending);
            return 1;
        }
    }
    return 0;
}

void split_off_word(Sentence* sentence, WordNode* word, int position, const char* second) {
    WordNode* inserted_word = static_cast<WordNode*>(checked_alloc(sizeof(WordNode)));
    inserted_word->text = copy_text(word->text, std::strlen(word->text));
    inserted_word->sense = make_sense(second);
    inserted_word->suffix = nullptr;
    inserted_word->expression = nullptr;
    inserted_word->flags = 0;
    // Without from_input the added word is not shown or reported as a second piece of input.
    inserted_word->marks = 0;
    inserted_word->prev = word;
    inserted_word->next = word->next;
    if (word->next != nullptr) word->next->prev = inserted_word;
    word->next = inserted_word;
    if (sentence != nullptr && sentence->last == word) sentence->last = inserted_word;
    cut_key(word, position);
    free_sense(word->suffix);
    word->suffix = nullptr;
}

// The ending is copied only after the old key and suffix are freed, so it must not point into
// either.
void split_off_suffix(WordNode* word, int position, const char* ending) {
    cut_key(word, position);
    free_sense(word->suffix);
    word->suffix = make_sense(ending);
}

}  // namespace ej
