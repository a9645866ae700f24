// Sentences built by hand for the generator's tests: words with a loaded
// sense entry (and, where asked, a suffix or a shared expression), all held
// in memory. The fixture releases everything it made.
#pragma once

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/base.h"
#include "dict/dict.h"
#include "english/english.h"

namespace ej::testing {

// A loaded entry: part of speech, attributes (or verb type), codes and
// Japanese text (for verbs beginning with the class digit).
inline DictEntry* make_entry(int pos, const char* japanese, std::initializer_list<int> codes = {},
                             std::uint16_t attr = 0) {
    DictEntry* e = static_cast<DictEntry*>(checked_alloc(sizeof(DictEntry)));
    std::memset(e, 0, sizeof *e);
    e->pos = static_cast<std::int16_t>(pos);
    e->attr = attr;
    int i = 0;
    for (int c : codes) e->codes[i++] = static_cast<std::uint8_t>(c);
    std::strncpy(e->japanese, japanese, sizeof e->japanese - 1);
    return e;
}

inline Sense* make_sense(const char* key, DictEntry* entry) {
    Sense* s = static_cast<Sense*>(checked_alloc(sizeof(Sense)));
    s->key = append_text(nullptr, key);
    s->dict = entry ? 0 : -4;
    s->block = entry ? 0 : -4;
    s->slot = 0;
    s->entry = entry;
    s->senses = nullptr;
    return s;
}

class Words {
  public:
    Words() = default;
    Words(const Words&) = delete;
    Words& operator=(const Words&) = delete;
    ~Words() {
        for (WordNode* w = sentence.first; w != nullptr;) {
            WordNode* next = w->next;
            std::free(w->text);
            free_sense(w->sense);
            free_sense(w->suffix);
            std::free(w);
            w = next;
        }
        for (ExpressionSpan* span : spans_) {
            free_sense(span->sense);
            std::free(span);
        }
    }

    // Appends a word found in the dictionary with the given entry.
    WordNode* add(const char* english, int pos, const char* japanese,
                  std::initializer_list<int> codes = {}, std::uint16_t attr = 0) {
        return link(english, make_entry(pos, japanese, codes, attr));
    }
    // Appends a word with no loaded entry, flagged literal as the lookup
    // flags unregistered words and text between braces.
    WordNode* add_literal(const char* english) {
        WordNode* w = link(english, nullptr);
        w->flags |= literal;
        return w;
    }
    // Appends a word that no lookup has linked (position -4, not literal).
    WordNode* add_unlinked(const char* english) { return link(english, nullptr); }

    // Gives the word a split-off ending with its own entry.
    void add_suffix(WordNode* w, const char* ending, const char* japanese, int pos = 4) {
        w->suffix = make_sense(ending, make_entry(pos, japanese));
    }

    // Makes the words from first to last one expression with the given
    // entry; words flagged inserted do not point to it.
    ExpressionSpan* expression(WordNode* first, WordNode* last, int pos, const char* japanese,
                               std::initializer_list<int> codes = {}, std::uint16_t attr = 0) {
        ExpressionSpan* span = static_cast<ExpressionSpan*>(checked_alloc(sizeof(ExpressionSpan)));
        span->first = first;
        span->last = last;
        span->sense = make_sense("expression", make_entry(pos, japanese, codes, attr));
        spans_.push_back(span);
        for (WordNode* w = first; w != nullptr; w = w->next) {
            if (!(w->flags & inserted)) w->expression = span;
            if (w == last) break;
        }
        return span;
    }

    Sentence sentence{nullptr, nullptr};

  private:
    static void free_sense(Sense* s) {
        if (s == nullptr) return;
        std::free(s->key);
        std::free(s->entry);
        std::free(s);
    }

    WordNode* link(const char* english, DictEntry* entry) {
        WordNode* w = static_cast<WordNode*>(checked_alloc(sizeof(WordNode)));
        std::memset(w, 0, sizeof *w);
        w->text = append_text(nullptr, english);
        w->sense = make_sense(english, entry);
        w->marks = from_input;
        w->prev = sentence.last;
        if (sentence.last != nullptr) {
            sentence.last->next = w;
        } else {
            sentence.first = w;
        }
        sentence.last = w;
        return w;
    }

    std::vector<ExpressionSpan*> spans_;
};

// An owned generated string, released at the end of the scope.
struct Owned {
    explicit Owned(char* p) : text(p) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { std::free(text); }
    std::string str() const { return text ? text : "<null>"; }
    char* text;
};

}  // namespace ej::testing
