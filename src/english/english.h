// English analysis: the word nodes of a sentence, the sentence reader,
// contractions and inflectional endings, word lookup and sense selection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace ej {

struct DictEntry;  // the 78-byte entry record, dict/dict.h
struct WordNode;

// ---- Word node and sentence list ---------------------------------------------

// An index position of one entry under a key.
struct SensePlace {
    std::int16_t block;
    std::int16_t slot;
};

// The entries under a sense's key, read once at the sense's first selection
// outside interactive mode: the key's first slot and the slots after it that
// hold the same key, with their records. Valid while the sense stays at
// places[current] of the dictionary.
// Senses that carry the later-sense code, after the key's own, are read but
// left out of `count` until show_later_senses adds them.
struct SenseList {
    std::int16_t dict;
    int count;  // the senses that may be selected
    int current;
    SensePlace* places;  // owned, `stored` places
    DictEntry* entries;  // owned, `stored` records
    int stored;          // every entry under the key
};

// The dictionary link of a word's base form, of a split-off ending or of a
// multi-word expression. dict, block and slot are laid out like a DictPosition
// and are -4 until a lookup succeeds; a failed lookup leaves them unchanged.
struct Sense {
    char* key;          // owned: the text looked up
    std::int16_t dict;  // 0 to 2, or -4
    std::int16_t block;
    std::int16_t slot;
    DictEntry* entry;   // owned 78-byte record, null until loaded
    SenseList* senses;  // owned, null until the first selection
};

// One matched multi-word expression, shared by all its words (not by those
// flagged `inserted`); released once by free_words.
struct ExpressionSpan {
    WordNode* first;
    WordNode* last;
    Sense* sense;  // owned; its entry is loaded when the span is made
};

// Flag bits of WordNode::flags.
enum WordFlag : std::uint8_t {
    whole_sentence = 0x01,  // the whole sentence is one registered expression
    own_sense = 0x08,       // the word's own sense and suffix apply, not its expression's
    inserted = 0x10,        // inside an expression's span but not part of it
    comma = 0x20,           // the token is a comma
    literal = 0x40,         // the English text goes to the Japanese output unchanged
    unregistered = 0x80,    // no dictionary holds the word in any tried form
};

// Mark bits of WordNode::marks.
enum WordMark : std::uint8_t {
    from_input = 0x01,   // stands for input text: shown and reported
    more_senses = 0x02,  // another entry under the same key follows the chosen one
};

// One word or punctuation token of the sentence under translation. A node
// owns its text, its sense and its suffix; the expression is shared.
struct WordNode {
    char* text;     // owned: the word as read (for a node inserted by a
                    // contraction split, a copy of the contraction as read)
    Sense* sense;   // owned, never null
    Sense* suffix;  // owned split-off ending, or null
    ExpressionSpan* expression;
    std::uint8_t flags;  // WordFlag bits
    std::uint8_t marks;  // WordMark bits
    WordNode* prev;
    WordNode* next;
};

// A sentence: its first and last word (both null for an empty list).
struct Sentence {
    WordNode* first;
    WordNode* last;
};

// A new owned copy of `length` bytes of text, zero-terminated.
char* copy_text(const char* text, std::size_t length);
// A new word node, every field still to be set (released with std::free or
// with its sentence by free_words).
WordNode* new_word_node();
// A new owned Sense for a copy of `key`: no dictionary position (-4), no entry,
// no entries read.
Sense* make_sense(const char* key);
// Releases a Sense with its key, entry and the entries read under its key.
// Null is allowed.
void free_sense(Sense* sense);

// 1 when the word's chosen entry has part of speech `pos`: the expression's
// entry when the word has one, else the suffix entry, else the sense entry.
// Null word: 0.
int has_pos(const WordNode* word, int pos);
// Fills codes (eight values) with the word's non-zero code bytes and returns
// their number: the expression entry's (unless the word is flagged
// own_sense), else the suffix entry's followed by the sense entry's.
int collect_codes(const WordNode* word, std::uint16_t* codes);
// 1 when collect_codes of the word holds the code.
int has_code(const WordNode* word, int code);
// The Japanese part of the word's chosen entry (for a verb starting with the
// conjugation-class digit), or null for an unlinked or literal word. The
// pointer is into the entry and valid until the sentence is freed.
const char* japanese_text(const WordNode* word);
// The expression's first word (selector -1) or last word (any other
// selector) when the word has an expression; otherwise the word itself.
WordNode* expression_end(WordNode* word, int selector);
// Releases every node from `first` to the end of the list, each shared
// expression span exactly once. Null is allowed.
void free_words(WordNode* first);

// ---- Sentence reader -------------------------------------------------------------

// Reads the next sentence from a file opened for reading (DOS text mode is
// applied through text_getc). The list is emptied first: the caller must have
// released the previous sentence. The end mark ("!", ".", ":", ";" or "?") is
// written to *end_mark only when one was collected. Returns 1 for a complete
// sentence (possibly with no words: a lone end mark), 0 when the input has
// ended with nothing left. Words collected when the input ends form a last
// sentence, returned with 1; when that sentence had no end mark, *end_mark
// receives 0. A word of any length is kept whole.
int read_sentence(std::FILE* file, Sentence* sentence, char* end_mark);
// Appends a node holding a copy of the length bytes of buffer (text and
// sense key), mark from_input set.
void append_word(const char* buffer, int length, Sentence* sentence);

// ---- Contractions and inflection ------------------------------------------------

// Splits a contraction into two words or cuts an ending off the sense key.
// Returns 1 when the key holds an apostrophe or an ending was split off.
int split_word(Sentence* sentence, WordNode* word);
// Inserts a word with key `second` after the word (it becomes the sentence's
// last when the word was) and cuts the word's key before `position`.
void split_off_word(Sentence* sentence, WordNode* word, int position, const char* second);
// Cuts the key before `position` and gives the word a suffix for `ending`.
void split_off_suffix(WordNode* word, int position, const char* ending);

// ---- Word lookup and sense selection ------------------------------------------

// Links every word (and the words that splits insert) to dictionary keys;
// outside spell_check mode it also loads the entries and matches multi-word
// expressions.
void look_up_sentence(Sentence* sentence);
// Lets every word of the sentence select the later senses of its key as well
// (senses with the later-sense code, which the lookup otherwise leaves out);
// 1 when some word gained a sense. Nothing changes in interactive mode.
int show_later_senses(Sentence* sentence);
// Takes back the later senses of a word whose own senses have no verb and
// whose later ones are only a verb's past or -ing form (a participle written
// as an adjective: fixed 固定した, then the verb's 修理した): outside a clause
// that reads it as its verb the adjective is the word (a fixed resistor). A
// word on such a sense goes back to its first.
void withdraw_later_past_verbs(Sentence* sentence);
// Links one word's sense and suffix, or links it to "$$$$$" and flags it
// literal and unregistered.
void look_up_word(Sentence* sentence, WordNode* word);
// Repairs the stem of a word with a suffix (studi -> study, stopp -> stop,
// mak -> make; before -ly: organical -> organic, incurab -> incurable,
// gent -> gentle); 0 when the word has no suffix.
int respell_stem(WordNode* word);
// Reads the entries of the word's sense and suffix (an empty entry where the
// sense or suffix has no dictionary position); in interactive mode marks
// more_senses when another entry follows under the same key.
void load_entries(WordNode* word);
// Moves the word's effective sense to the (n + 1)-th entry under its key.
// 0 when there is none, the word is null, or in interactive mode n is not 0.
int select_sense(WordNode* word, int n);
// sense_choice.h selects senses straight from a word's list of entries.

}  // namespace ej
