// The phrase tree and the work lists of the analysis: the records that carry
// a sentence's structure from the syntactic analysis to the generator.
//
// A tree is read node by node along `next`; for each node first its whole
// `first_child` subtree, then its whole `second_child` subtree, then its own
// text. Dependents therefore come before the word that governs them, which
// gives Japanese head-final order.
//
// Every record here is allocated through checked_alloc, so no operation
// reports a failure.
#pragma once

#include <cstdint>

#include "dict/grammar_codes.h"

namespace ej {

struct WordNode;

// One node of the phrase tree.
// Ownership: a node owns its `text`, both child subtrees and the chain of
// siblings that follows it (`next`). `word` and `prev` are not owned; the
// sentence's word list must outlive the tree.
struct PhraseNode {
    WordNode* word = nullptr;  // never null in a built tree
    std::int16_t category = category_word;
    char* text = nullptr;  // null: the word's own text is read instead
    PhraseNode* prev = nullptr;
    PhraseNode* next = nullptr;
    PhraseNode* first_child = nullptr;
    PhraseNode* second_child = nullptr;
};

// One element of a part list (the phrases before or after a clause's verb).
// The link owns its phrase `node`.
struct PhraseLink {
    PhraseNode* node = nullptr;
    std::int16_t slot = 0;         // verb-pattern slot; 0 until assigned
    std::int16_t pair_number = 0;  // numbering of paired category-27 phrases
    PhraseLink* next = nullptr;
    PhraseLink* prev = nullptr;
};

// A list head for either kind of work list. `current` is the element appended
// most recently and equals `tail` after every operation below; an empty list
// has all three null.
template <typename Element>
struct PhraseList {
    Element* head = nullptr;
    Element* tail = nullptr;
    Element* current = nullptr;
};
using LinkList = PhraseList<PhraseLink>;  // a part list of PhraseLinks
using NodeList = PhraseList<PhraseNode>;  // a sibling chain of PhraseNodes

// Half-open word ranges: `stop` is the first word after the range; null means
// up to the end of the sentence.
struct WordRange {
    WordNode* start = nullptr;
    WordNode* stop = nullptr;
};

struct ClauseRange {
    WordNode* start = nullptr;
    WordNode* stop = nullptr;
    WordNode* search_from = nullptr;  // where the verb search begins (= start)
};

// A clause's verb group: its first and last word (auxiliaries, the verb and
// absorbed particles) and the word whose selected sense is the clause's verb.
// None of the three is owned.
struct VerbGroup {
    WordNode* first = nullptr;
    WordNode* last = nullptr;
    WordNode* verb = nullptr;
};

// The verb-form and clause bits collected for one clause and read by the
// conjugation. Cleared for every sentence and fresh for every nested clause.
struct ClauseFlags {
    // Bits of `verb_flags`.
    enum VerbBits : std::uint16_t {
        causative = 0x0001,
        passive = 0x0002,
        negative = 0x0004,
        desire = 0x4000,  // want to: 読みたい, 読みたくない
        potential = 0x0040,
        permission = 0x0080,
        obligation = 0x0100,
        possibility = 0x0200,
        certainty = 0x0400,
        advice = 0x1000,      // should: 読むべきである
        intention = 0x2000,   // be going to: 読むつもりである
        suggestion = 0x8000,  // let's: 読もう, 読まないようにしよう
    };
    // Bits of `clause_flags`.
    enum ClauseBits : std::uint16_t {
        past = 0x0002,
        imperative = 0x0004,
        inverted = 0x0200,
        extraposed = 0x0800,
    };
    std::uint16_t verb_flags = 0;
    std::uint16_t clause_flags = 0;
};

// The verb-flag bit of a modal code (82 to 88), or 0 for any other code.
inline std::uint16_t modal_flag(int code) {
    switch (code) {
        case code_potential:
            return ClauseFlags::potential;
        case code_permission:
            return ClauseFlags::permission;
        case code_obligation:
            return ClauseFlags::obligation;
        case code_possibility:
            return ClauseFlags::possibility;
        case code_certainty:
            return ClauseFlags::certainty;
        case code_advice:
            return ClauseFlags::advice;
        case code_intention:
            return ClauseFlags::intention;
        default:
            return 0;
    }
}

// The expectations handed to clause analysis, passed by value.
enum ClauseMode : std::uint16_t {
    nested = 0x0002,            // analysed for a rule element, not a sentence
    subject_expected = 0x0100,  // a subject stands before the verb
    object_expected = 0x0200,   // an object or complement follows the verb
    // Set by the analysis for its own assembly, never handed to a clause: a
    // nested clause after a coordinating conjunction, which reads as a main
    // clause of its own (its subject takes は、, not が).
    coordinated = 0x0400,
    // Likewise for assembly only: the clause goes on with an "and" clause in
    // its back margin, so its verb takes the て-form (箱を開けて、…).
    continued = 0x0800,
    // Likewise: the clause is read before 前 (before), whose clause is in
    // the non-past whatever the English tense (寝る前に).
    non_past = 0x1000,
};
// A whole sentence is analysed with this mode.
inline constexpr ClauseMode sentence_mode = static_cast<ClauseMode>(0x0300);

constexpr ClauseMode operator|(ClauseMode a, ClauseMode b) {
    return static_cast<ClauseMode>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr ClauseMode operator&(ClauseMode a, ClauseMode b) {
    return static_cast<ClauseMode>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr ClauseMode operator~(ClauseMode a) {
    return static_cast<ClauseMode>(~static_cast<unsigned>(a) & 0xFFFFu);
}
constexpr ClauseMode& operator|=(ClauseMode& a, ClauseMode b) {
    return a = a | b;
}
constexpr ClauseMode& operator&=(ClauseMode& a, ClauseMode b) {
    return a = a & b;
}

// The front and back margin chains of a clause (phrases moved out of it).
// Both chains are owned by whoever holds the pair until attach_margins joins
// them to the clause node.
struct MarginPair {
    PhraseNode* front = nullptr;
    PhraseNode* back = nullptr;
};

// The backtracking stack of the part segmenter.
struct SegmentFrame {
    std::int16_t next_sense = 0;  // sense number a retry at this phrase resumes from
    WordNode* start = nullptr;    // first word of the recorded phrase
    ClauseFlags flags_before;     // the clause's flags before the phrase was found
    SegmentFrame* below = nullptr;
};
struct SegmentStack {
    SegmentFrame* top = nullptr;  // null when empty
};

// ---- Operations -------------------------------------------------------------

// Hangs `subtree` under `parent`: into the first empty child, or, when both
// are taken, recursively under the first child. Returns the parent, or the
// subtree when the parent is null.
PhraseNode* add_child(PhraseNode* parent, PhraseNode* subtree);

// Appends a new link holding `phrase` (slot 0, pair number 0) to the list and
// returns it. The link takes ownership of the phrase.
PhraseLink* append_link(PhraseNode* phrase, LinkList* list);

// Appends a new plain node for `word` (category 0, no text, no children) to
// the sibling chain and returns it. The chain is owned by nobody until the
// caller hands `head` on.
PhraseNode* append_word_node(WordNode* word, NodeList* list);

// Joins the margin chains to both sides of `clause`: the clause follows the
// last node of the front chain, the back chain follows the clause. Returns
// the front of the joined chain, which owns everything.
PhraseNode* attach_margins(MarginPair* margins, PhraseNode* clause);

// Frees the node, its subtrees, its text and every following sibling. Null is
// allowed.
void free_phrase_tree(PhraseNode* node);

// Unlinks the tail link and frees the link record only (not its phrase).
void remove_last_link(LinkList* list);

// Takes any link out of its list without freeing anything; the link's own
// pointers are cleared and `current` is left at the tail.
void unlink_link(LinkList* list, PhraseLink* link);

// Frees every link and, with it, every phrase tree it holds; empties the list.
void free_link_list(LinkList* list);

void push_frame(SegmentStack* stack, std::int16_t next_sense, WordNode* start);
// Frees the top frame; nothing happens on an empty stack.
void pop_frame(SegmentStack* stack);
void free_stack(SegmentStack* stack);

}  // namespace ej
