// Reading a given-up sentence in pieces. Long sentences of real text are
// given up far more often than short ones (the analysis budget, one unknown
// construction anywhere), and word by word they lose every particle and the
// Japanese order. Cut at the punctuation that separates their parts, most of
// their pieces are ordinary clauses or noun phrases that the analysis takes.
#include "run/sentence_pieces.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/base.h"
#include "dict/dict.h"
#include "dict/grammar_codes.h"
#include "english/english.h"
#include "japanese/japanese.h"
#include "japanese/trace.h"
#include "syntax/analysis.h"
#include "syntax/match_memo.h"

namespace ej {

namespace {

// A word the sentence is cut at: it is not part of either piece. A comma
// between two modifiers of one noun (a traveled, educated man) is no cut.
bool is_cut(const WordNode* w) {
    if (w->expression != nullptr || w->text == nullptr) return false;
    if (w->flags & comma) {
        return w->prev == nullptr || w->next == nullptr || !modifier_word(w->prev) ||
               !modifier_word(w->next);
    }
    return std::strcmp(w->text, ";") == 0 || std::strcmp(w->text, ":") == 0;
}

bool ends_in_comma(const char* text) {
    static const char mark[] = "、";
    const std::size_t n = std::strlen(text), m = sizeof mark - 1;
    return n >= m && std::strcmp(text + n - m, mark) == 0;
}

int length(WordNode* first, WordNode* stop) {
    int n = 0;
    for (WordNode* w = first; w != nullptr && w != stop; w = w->next) ++n;
    return n;
}

// All the pieces of a sentence share one work budget, a tenth of the one the
// whole sentence had, however many commas it has: pieces are short, and most
// that can be analysed at all are analysed well within it (on a licence text
// a larger share changed 1 sentence in 70 that the pieces mend), while a
// unit of a fresh piece costs more than one of the whole sentence, whose
// requests the memo answers again and again.
constexpr int piece_share = 10;
struct PieceBudget {
    std::int32_t limit = 0;  // the work limit the program runs with (0: default)
    std::int32_t left = 0;
    std::int32_t cap = 0;  // when above 0, the most one analysis may spend
};

// Before an analysis of a piece: false when the budget is spent.
bool begin_piece_analysis(const PieceBudget* budget) {
    if (budget->left <= 0) return false;
    analysis.work_limit =
        budget->cap > 0 && budget->cap < budget->left ? budget->cap : budget->left;
    return true;
}

void end_piece_analysis(PieceBudget* budget) {
    budget->left -= analysis.work > 0 ? analysis.work : 1;
    analysis.work_limit = budget->limit;
}

struct PieceText {
    char* text = nullptr;  // owned
};

// The Japanese of a tree, which is freed; null for no tree.
char* tree_japanese(PhraseNode* tree) {
    if (tree == nullptr) return nullptr;
    char* text = final_fixups(tree_text(nullptr, tree));
    free_phrase_tree(tree);
    return text;
}

// The Japanese of the words from `first` up to `stop` analysed as a clause
// or as a noun phrase, or null (the words may be left on other senses, and
// `group` holds the verb group the clause analysis tried last).
char* analysed_text(WordNode* first, WordNode* stop, VerbGroup* group, PieceBudget* budget) {
    ClauseRange range{first, stop, first};
    *group = VerbGroup{};
    ClauseFlags flags;
    if (!begin_piece_analysis(budget)) return nullptr;
    PhraseNode* tree = analyse_clause(&range, sentence_mode, group, &flags);
    if (tree == nullptr) tree = analyse_fragment(&range);
    end_piece_analysis(budget);
    return tree_japanese(tree);
}

// The words from first to stop analysed as one clause within the pieces'
// budget; null when they make none or the budget is spent.
PhraseNode* piece_clause(WordNode* first, WordNode* stop, ClauseMode mode, PieceBudget* budget) {
    if (!begin_piece_analysis(budget)) return nullptr;
    ClauseRange range{first, stop, first};
    VerbGroup group;
    ClauseFlags flags;
    PhraseNode* tree = analyse_clause(&range, mode, &group, &flags);
    end_piece_analysis(budget);
    return tree;
}

// A piece led by a subordinating conjunction (If you convey a work, ...)
// whose main clause is not in reach: the clause after the conjunction read
// as a subordinate clause (its subject in が, not the topic は), then the
// conjunction's subordinating sense.
char* subordinate_text(WordNode* first, WordNode* stop, PieceBudget* budget) {
    WordNode* rest = first->next;
    if (rest == nullptr || rest == stop) return nullptr;
    // A nested clause ends at its first comma: the words after one would be
    // left out.
    for (WordNode* w = rest; w != nullptr && w != stop; w = w->next) {
        if (w->flags & comma) return nullptr;
    }
    const char* own = adverbial_sense(first);
    if (own == nullptr) return nullptr;
    char* after = append_text(nullptr, own);
    reset_analysis_state();
    char* text = tree_japanese(piece_clause(rest, stop, sentence_mode | nested, budget));
    if (text != nullptr) {
        text = append_text(text, after);
        adverbial_sense(first);
    }
    std::free(after);
    return text;
}

// True when the word may open the subject of a clause and is not governed
// by a preposition or an article before it.
bool may_open_subject(const WordNode* w) {
    if (w->prev == nullptr) return false;
    if (has_pos(w->prev, pos_preposition) || has_pos(w->prev, pos_article)) return false;
    return opens_subject(w);
}

// A subordinate clause that opens a sentence without a comma (When the test
// was stolen the professor had to ...): the main clause is looked for at the
// words after the conjunction's clause that may open a subject, the last
// first (the main clause is the shorter guess: in If you accept this License
// you may ..., "this" opens the object), the subordinate clause read before
// it and the main clause whole after it. Null when no such cut gives two
// clauses.
char* subordinate_then_main(WordNode* first, WordNode* stop, PieceBudget* budget) {
    constexpr std::size_t most_tries = 4;
    if (first->next == nullptr || first->next == stop) return nullptr;
    std::vector<WordNode*> cuts;
    for (WordNode* k = first->next->next; k != nullptr && k != stop; k = k->next)
        if (may_open_subject(k)) cuts.push_back(k);
    for (std::size_t i = 0; i < cuts.size() && i < most_tries; ++i) {
        WordNode* k = cuts[cuts.size() - 1 - i];
        char* before = subordinate_text(first, k, budget);
        if (before == nullptr) continue;
        reset_analysis_state();
        char* main_text = tree_japanese(piece_clause(k, stop, sentence_mode, budget));
        if (main_text == nullptr) {
            std::free(before);
            continue;
        }
        char* text = append_text(append_text(before, "、"), main_text);
        std::free(main_text);
        // The conjunction keeps the sense its clause was read with.
        adverbial_sense(first);
        return text;
    }
    return nullptr;
}

// The sense of the piece's first word that joins clauses as a word of its
// own (and -> そして rather than と, but -> しかし), selected; null when
// the word is no coordinating conjunction. A sense of one letter is a
// particle between nouns, taken only when there is no other.
const char* coordinating_sense(WordNode* first) {
    if (first->expression != nullptr) return nullptr;
    int chosen = -1;
    for (int m = 0; select_sense(first, m); ++m) {
        if (!has_code(first, code_coordinating_conjunction)) continue;
        const char* text = japanese_text(first);
        if (text == nullptr || text[0] == 0) continue;
        if (std::strlen(text) > 2) {
            chosen = m;
            break;
        }
        if (chosen < 0) chosen = m;
    }
    if (chosen < 0) return nullptr;
    select_sense(first, chosen);
    return japanese_text(first);
}

// A piece led by a coordinating conjunction (and you cure the violation):
// the conjunction as a word of its own, then the clause after it.
char* coordinated_text(WordNode* first, WordNode* stop, PieceBudget* budget) {
    WordNode* rest = first->next;
    if (rest == nullptr || rest == stop) return nullptr;
    if (coordinating_sense(first) == nullptr) return nullptr;
    VerbGroup group;
    char* text = analysed_text(rest, stop, &group, budget);
    if (text == nullptr) return nullptr;
    const char* own = coordinating_sense(first);
    char* joined = append_text(append_text(nullptr, own != nullptr ? own : ""), text);
    std::free(text);
    return joined;
}

// A piece led by "to" and a verb (To protect your rights, ...): what it is
// done for, the clause after "to" without a subject, then ために
// (あなたの権利を保護するために).
char* purpose_text(WordNode* first, WordNode* stop, PieceBudget* budget) {
    WordNode* rest = first->next;
    if (first->expression != nullptr || rest == nullptr || rest == stop ||
        rest->expression != nullptr)
        return nullptr;
    bool to = false;
    for (int m = 0; !to && select_sense(first, m); ++m) to = has_code(first, code_infinitive_to);
    bool verb = false;
    for (int m = 0; !verb && select_sense(rest, m); ++m)
        verb = has_pos(rest, pos_verb) && has_code(rest, code_base_form);
    if (!to || !verb) return nullptr;
    if (!begin_piece_analysis(budget)) return nullptr;
    ClauseRange range{rest, stop, rest};
    VerbGroup group;
    ClauseFlags flags;
    PhraseNode* tree = analyse_without_subject(&range, &group, &flags);
    end_piece_analysis(budget);
    char* text = tree_japanese(tree);
    return text != nullptr ? append_text(text, "ために") : nullptr;
}

// Word by word, keeping together the verb group that the failed analysis of
// the same words tried last.
char* word_by_word_text(WordNode* first, WordNode* stop, const VerbGroup& group) {
    WordRange words;
    words.start = first;
    words.stop = stop;
    first_senses_outside(words, group);
    TraceEvent fallback;
    fallback.kind = TraceKind::word_by_word;
    fallback.word = first;
    trace(fallback);
    return word_by_word(&words, &group);
}

}  // namespace

bool opens_subject(const WordNode* w) {
    return w->expression == nullptr && (has_pos(w, pos_pronoun) || has_pos(w, pos_article) ||
                                        has_code(w, code_genitive) || has_code(w, code_determiner));
}

char* piecewise_japanese(Sentence* sentence) {
    // One memo for every reading of every piece: the analyses of one piece
    // (as a clause, a noun phrase, after its conjunction, joined to the next)
    // ask the same requests at its words, and a piece that ends the sentence
    // asks what the whole sentence asked. A request is replayed only where
    // the words, particles and budget are as when it ran, whichever analysis
    // asks it.
    MemoScope scope(sentence->first);
    PieceBudget budget;
    budget.limit = analysis.work_limit;
    budget.left = (budget.limit > 0 ? budget.limit : default_work_limit) / piece_share;
    std::vector<WordNode*> starts;  // each piece's first word
    std::vector<WordNode*> stops;   // the cut after it, or null
    WordNode* start = sentence->first;
    for (WordNode* w = sentence->first; w != nullptr; w = w->next) {
        if (!is_cut(w)) continue;
        if (w != start) {
            starts.push_back(start);
            stops.push_back(w);
        }
        start = w->next;
    }
    if (start != nullptr) {
        starts.push_back(start);
        stops.push_back(nullptr);
    }
    if (starts.empty()) return nullptr;
    // A sentence of one piece was tried whole already: what is left is a
    // subordinate clause standing alone (If it rains tomorrow.), or a main
    // clause with its subordinate clause after it (These actions infringe
    // copyright if you do not accept it.).
    if (starts.size() < 2) {
        if (adverbial_sense(starts[0]) != nullptr) {
            char* text = subordinate_then_main(starts[0], stops[0], &budget);
            if (text == nullptr) text = subordinate_text(starts[0], stops[0], &budget);
            return text;
        }
        ClauseRange range{starts[0], stops[0], starts[0]};
        return tree_japanese(analyse_in_pieces(&range));
    }

    std::vector<PieceText> pieces;
    bool any = false;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        PieceText piece;
        VerbGroup group;
        bool several = length(starts[i], stops[i]) >= 2;
        // A piece led by if, when, because is no question or clause of its
        // own: with the next piece it may make a whole sentence (If you
        // convey a work, you must ...), else it is a subordinate clause.
        bool subordinate = adverbial_sense(starts[i]) != nullptr;
        if (subordinate) {
            if (i + 1 < starts.size()) {
                // The two pieces together may spend half of what is left, so
                // that the piece alone can still be read.
                VerbGroup joined;
                budget.cap = budget.left / 2;
                piece.text = analysed_text(starts[i], stops[i + 1], &joined, &budget);
                budget.cap = 0;
                if (piece.text != nullptr) {
                    several = true;
                    ++i;
                }
            }
            if (piece.text == nullptr) piece.text = subordinate_text(starts[i], stops[i], &budget);
        } else {
            piece.text = coordinated_text(starts[i], stops[i], &budget);
            if (piece.text == nullptr) piece.text = purpose_text(starts[i], stops[i], &budget);
        }
        if (piece.text == nullptr) piece.text = analysed_text(starts[i], stops[i], &group, &budget);
        if (piece.text != nullptr) {
            if (several) any = true;
        } else {
            piece.text = word_by_word_text(starts[i], stops[i], group);
        }
        pieces.push_back(piece);
    }
    char* text = nullptr;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (any) {
            // A piece read as a margin word ends in 、 already (昨日、).
            if (text != nullptr && !ends_in_comma(text)) text = append_text(text, "、");
            text = append_text(text, pieces[i].text != nullptr ? pieces[i].text : "");
        }
        std::free(pieces[i].text);
    }
    return text;
}

}  // namespace ej
