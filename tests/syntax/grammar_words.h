// Hand-built sentences for the matcher and action tests: words whose entries
// carry chosen parts of speech, codes, attributes and Japanese text, each
// registered under a key of its own in a small dictionary held in memory, so
// that sense selection reads the index as in a run; and a readable dump of
// the phrases built over them.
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
#include "platform/ems.h"
#include "platform/platform.h"
#include "support/entry_spec.h"
#include "support/memory_dictionary.h"
#include "support/state.h"
#include "syntax/syntax.h"

namespace ej::testing {

// One entry of a word: part of speech, codes, Japanese text, attribute.
using test::entry_of;
using test::EntrySpec;

inline Sense* make_sense(const char* key, const EntrySpec& wanted) {
    auto* sense = static_cast<Sense*>(checked_alloc(sizeof(Sense)));
    sense->key = append_text(nullptr, key);
    sense->dict = -4;
    sense->block = -4;
    sense->slot = -4;
    sense->entry = static_cast<DictEntry*>(checked_alloc(sizeof(DictEntry)));
    *sense->entry = entry_of(wanted);
    sense->senses = nullptr;
    return sense;
}

// Dictionary 0 in emulated expanded memory with an anonymous data file, the
// program in batch mode, the syntax state fresh and the console captured.
class GrammarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::reset_all_state();
        program.run_mode = batch;
        ASSERT_NO_FATAL_FAILURE(test::open_memory_dictionary(0, 16));
        console_capture(&console);
    }
    void TearDown() override {
        console_capture(nullptr);
        test::reset_all_state();
    }
    std::string console;
    ClauseFlags flags;
};

// A sentence of words registered in the test dictionary, freed with the
// object.
struct Words {
    Sentence sentence{};

    Words() = default;
    Words(const Words&) = delete;
    Words& operator=(const Words&) = delete;
    ~Words() { free_words(sentence.first); }

    // A word with one entry.
    WordNode* add(const char* text, int pos, std::initializer_list<int> codes = {},
                  const char* japanese = "", std::uint16_t attr = 0) {
        return add_senses(text, {EntrySpec{pos, codes, japanese, attr}});
    }

    // A word with several entries under its key, sense 0 first; sense 0 is
    // selected.
    WordNode* add_senses(const char* text, const std::vector<EntrySpec>& senses) {
        // Every word gets a key of its own, so that equal texts in one
        // sentence keep their own entries.
        const std::string key =
            std::string(text) + "#" + std::to_string(dict_state.header[0].word_count);
        select_dictionary(0);
        // A new slot goes in front of equal keys: register the last sense first.
        for (auto it = senses.rbegin(); it != senses.rend(); ++it) {
            DictEntry entry = entry_of(*it);
            register_entry(key.c_str(), &entry);
            ++dict_state.header[0].word_count;
        }
        append_word(text, static_cast<int>(std::strlen(text)), &sentence);
        WordNode* w = sentence.last;
        std::free(w->sense->key);
        w->sense->key = append_text(nullptr, key.c_str());
        // A new key moves the slots after it: every word's position is
        // looked up again, and each word starts on its first sense.
        for (WordNode* v = sentence.first; v != nullptr; v = v->next) {
            DictPosition found{-4, -4, -4};
            EXPECT_EQ(find_key(v->sense->key, &found), 1) << v->sense->key;
            v->sense->dict = found.dict;
            v->sense->block = found.block;
            v->sense->slot = found.slot;
            load_entries(v);
            EXPECT_EQ(select_sense(v, 0), 1) << v->sense->key;
        }
        return w;
    }

    // A split-off ending: its entry is read before the word's own.
    static void add_suffix(WordNode* w, const char* ending, int pos,
                           std::initializer_list<int> codes, const char* japanese = "") {
        w->suffix = make_sense(ending, EntrySpec{pos, codes, japanese, 0});
    }

    // Makes first..last one registered expression with the given entry.
    static void make_expression(WordNode* first, WordNode* last, int pos,
                                std::initializer_list<int> codes, const char* japanese,
                                std::uint16_t attr = 0) {
        auto* span = static_cast<ExpressionSpan*>(checked_alloc(sizeof(ExpressionSpan)));
        span->first = first;
        span->last = last;
        span->sense = make_sense("expression", EntrySpec{pos, codes, japanese, attr});
        for (WordNode* w = first;; w = w->next) {
            w->expression = span;
            if (w == last) break;
        }
    }
};

inline std::string utf8(const char* sjis) {
    return sjis ? sjis_to_utf8(sjis) : std::string();
}

// One line per phrase chain, in Shift-JIS like the literals of the tests:
// each node as its English word, then ="text" when it has its own text,
// :category when it has one, and its children in parentheses
// ("first | second"), siblings separated by blanks.
inline std::string dump(const PhraseNode* node) {
    std::string out;
    for (const PhraseNode* n = node; n != nullptr; n = n->next) {
        if (!out.empty()) out += ' ';
        out += n->word ? n->word->text : "?";
        if (n->text) out += std::string("=\"") + n->text + "\"";
        if (n->category) out += ":" + std::to_string(n->category);
        if (n->first_child || n->second_child) {
            out += "(" + dump(n->first_child);
            if (n->second_child) out += " | " + dump(n->second_child);
            out += ")";
        }
    }
    return out;
}

// Compares a dump with the expected Shift-JIS text; a failure shows both
// readably.
inline ::testing::AssertionResult dumps_as(const PhraseNode* node, const char* expected) {
    const std::string actual = dump(node);
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "phrase is  " << utf8(actual.c_str()) << "\nexpected   " << utf8(expected);
}

// Owns a phrase returned by the matcher (never MATCHED).
struct Phrase {
    PhraseNode* node = nullptr;
    explicit Phrase(PhraseNode* n) : node(n) {}
    Phrase(const Phrase&) = delete;
    Phrase& operator=(const Phrase&) = delete;
    ~Phrase() {
        if (node != nullptr && node != MATCHED) free_phrase_tree(node);
    }
};

// match_category at `start` with the request, up to `stop`.
inline PhraseNode* request(WordNode* start, int mode, int category, ClauseFlags* flags,
                           WordNode* stop = nullptr) {
    syntax.rule_start = start;
    WordRange range{start, stop};
    CategoryRequest r;
    r.mode = static_cast<std::int16_t>(mode);
    r.category = static_cast<std::int16_t>(category);
    return match_category(&range, r, flags);
}

}  // namespace ej::testing
