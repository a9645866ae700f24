// Hand-built sentences for the analysis tests: words whose one entry is
// given in the test, linked to no dictionary (so each word has exactly the
// one sense it holds), and phrase lists built from them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/base.h"
#include "dict/dict.h"
#include "english/english.h"
#include "japanese/japanese.h"
#include "platform/ems.h"
#include "platform/platform.h"
#include "support/memory_dictionary.h"
#include "support/state.h"
#include "syntax/syntax.h"

namespace ej::clause_testing {

// One entry record, all other fields zero.
struct Entry {
    int pos = 0;
    int attr = 0;  // noun attributes, or the verb type
    std::vector<int> codes;
    std::string japanese;  // UTF-8 in the source, Shift-JIS here
    int subj = 0, obj = 0, comp = 0;
};

inline DictEntry* make_entry(const Entry& e) {
    DictEntry* entry = static_cast<DictEntry*>(checked_alloc(sizeof(DictEntry)));
    std::memset(entry, 0, sizeof *entry);
    entry->pos = static_cast<std::int16_t>(e.pos);
    entry->attr = static_cast<std::uint16_t>(e.attr);
    entry->subj_attr = static_cast<std::uint16_t>(e.subj);
    entry->obj_attr = static_cast<std::uint16_t>(e.obj);
    entry->comp_attr = static_cast<std::uint16_t>(e.comp);
    for (std::size_t i = 0; i < e.codes.size() && i < 4; ++i) {
        entry->codes[i] = static_cast<std::uint8_t>(e.codes[i]);
    }
    std::strncpy(entry->japanese, e.japanese.c_str(), sizeof entry->japanese - 1);
    return entry;
}

inline char* copy_string(const char* text) {
    char* copy = static_cast<char*>(checked_alloc(std::strlen(text) + 1));
    std::strcpy(copy, text);
    return copy;
}

inline Sense* make_test_sense(const char* key, const Entry& e) {
    Sense* sense = static_cast<Sense*>(checked_alloc(sizeof(Sense)));
    sense->key = copy_string(key);
    sense->dict = no_dict;
    sense->block = no_block;
    sense->slot = no_block;
    sense->entry = make_entry(e);
    sense->senses = nullptr;
    return sense;
}

// A sentence of hand-built words, released at the end of the test.
class Words {
  public:
    Words() = default;
    Words(const Words&) = delete;
    Words& operator=(const Words&) = delete;
    ~Words() { free_words(sentence_.first); }

    WordNode* add(const char* text, const Entry& e) {
        WordNode* w = static_cast<WordNode*>(checked_alloc(sizeof(WordNode)));
        std::memset(w, 0, sizeof *w);
        w->text = copy_string(text);
        w->sense = make_test_sense(text, e);
        w->marks = from_input;
        w->prev = sentence_.last;
        if (sentence_.last != nullptr) {
            sentence_.last->next = w;
        } else {
            sentence_.first = w;
        }
        sentence_.last = w;
        if (text[0] == ',' && text[1] == '\0') w->flags |= comma;
        return w;
    }
    // Gives the word a split-off ending with its own entry.
    static void give_suffix(WordNode* w, const char* ending, const Entry& e) {
        w->suffix = make_test_sense(ending, e);
    }
    // Makes the words first..last one expression with the given entry.
    static ExpressionSpan* join(WordNode* first, WordNode* last, const char* key, const Entry& e) {
        ExpressionSpan* span = static_cast<ExpressionSpan*>(checked_alloc(sizeof(ExpressionSpan)));
        span->first = first;
        span->last = last;
        span->sense = make_test_sense(key, e);
        for (WordNode* w = first;; w = w->next) {
            w->expression = span;
            if (w == last) break;
        }
        return span;
    }

    WordNode* first() const { return sentence_.first; }
    WordNode* at(int i) const {
        WordNode* w = sentence_.first;
        while (i-- > 0) w = w->next;
        return w;
    }

  private:
    Sentence sentence_{nullptr, nullptr};
};

// A phrase node of a word with a category and (optionally) a text.
inline PhraseNode* phrase(WordNode* word, int category, const char* text = nullptr) {
    NodeList list;
    PhraseNode* node = append_word_node(word, &list);
    node->category = static_cast<std::int16_t>(category);
    if (text != nullptr) node->text = append_text(nullptr, text);
    return node;
}

// Appends a following sibling to a phrase (read after it).
inline PhraseNode* then(PhraseNode* head, PhraseNode* sibling) {
    PhraseNode* last = head;
    while (last->next != nullptr) last = last->next;
    last->next = sibling;
    sibling->prev = last;
    return head;
}

// The texts of a part list's phrases, read one by one.
inline std::vector<std::string> read_list(const LinkList& list) {
    std::vector<std::string> texts;
    for (PhraseLink* l = list.head; l != nullptr; l = l->next) {
        char* t = tree_text(nullptr, l->node);
        texts.emplace_back(t != nullptr ? t : "");
        std::free(t);
    }
    return texts;
}

inline std::vector<int> slots_of(const LinkList& list) {
    std::vector<int> slots;
    for (PhraseLink* l = list.head; l != nullptr; l = l->next) slots.push_back(l->slot);
    return slots;
}

// Shift-JIS bytes shown as UTF-8, so that failures read as Japanese.
inline std::string shown(const char* sjis) {
    return sjis_to_utf8(sjis != nullptr ? sjis : "");
}
inline std::string shown(const std::string& sjis) {
    return sjis_to_utf8(sjis);
}

// Frees both part lists with their phrases.
inline void free_parts(PartLists* parts) {
    free_link_list(&parts->list[before_verb]);
    free_link_list(&parts->list[after_verb]);
}

// A clean program-wide state for every test.
inline void reset_all_state() {
    test::reset_all_state();
    program.run_mode = batch;
}

// ---- Sentences read and looked up in a small dictionary ------------------------

// One registered entry under its key; entries of one key are its senses in
// the order given.
struct Row {
    const char* key;
    Entry entry;
};

// Dictionary 0 in emulated expanded memory with an anonymous data file,
// filled from rows; sentences are read by the program's reader and looked up
// as in a batch run.
class LexiconTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_all_state();
        ASSERT_NO_FATAL_FAILURE(test::open_memory_dictionary(0, 16));
    }
    void TearDown() override {
        console_capture(nullptr);
        keyboard_script("", false);
        free_words(sentence.first);
        sentence = Sentence{nullptr, nullptr};
        test::reset_all_state();
    }

    void build(const std::vector<Row>& rows) {
        select_dictionary(0);
        // A new slot goes in front of equal keys: register the last sense first.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            DictEntry* entry = make_entry(row->entry);
            register_entry(row->key, entry);
            std::free(entry);
            ++dict_state.header[0].word_count;
        }
        std::fflush(dict_state.data_file[0]);
    }

    // Reads and looks up one sentence (the previous one is released).
    void read(const char* text) {
        free_words(sentence.first);
        sentence = Sentence{nullptr, nullptr};
        std::FILE* file = std::tmpfile();
        std::fputs(text, file);
        std::rewind(file);
        end_mark = 0;
        read_sentence(file, &sentence, &end_mark);
        std::fclose(file);
        look_up_sentence(&sentence);
    }
    WordNode* word(int i) const {
        WordNode* w = sentence.first;
        while (w != nullptr && i-- > 0) w = w->next;
        return w;
    }

    // The analysis of the whole sentence with a fresh verb group and flags,
    // read into text as the run reads it; "" when no tree was built.
    std::string analyse(ClauseMode mode = sentence_mode) {
        group = VerbGroup{};
        flags = ClauseFlags{};
        ClauseRange range{sentence.first, nullptr, sentence.first};
        PhraseNode* tree = analyse_clause(&range, mode, &group, &flags);
        built = tree != nullptr;
        char* text = tree != nullptr ? final_fixups(tree_text(nullptr, tree)) : nullptr;
        std::string result = shown(text);
        std::free(text);
        free_phrase_tree(tree);
        return result;
    }

    Sentence sentence{nullptr, nullptr};
    char end_mark = 0;
    VerbGroup group;
    ClauseFlags flags;
    bool built = false;
};

}  // namespace ej::clause_testing
