// The phrase tree and the work lists of the analysis.
#include "japanese/phrase_tree.h"

#include <cstdlib>
#include <new>

#include "base/base.h"

namespace ej {

namespace {

// A fresh record of type T from the checked heap, value-initialised.
template <typename T>
T* new_record() {
    // The braces run the default member initialisers in the raw storage, so links start out null.
    // Records are released with std::free and no destructor call, so T must stay trivially
    // destructible.
    return new (checked_alloc(sizeof(T))) T{};
}

}  // namespace

PhraseNode* add_child(PhraseNode* parent, PhraseNode* subtree) {
    if (parent == nullptr) return subtree;
    if (parent->first_child == nullptr) {
        parent->first_child = subtree;
    } else if (parent->second_child == nullptr) {
        parent->second_child = subtree;
    } else {
        // With A and B already under P, a third subtree C goes under A, and the reading order
        // becomes C, A, B, P.
        parent->first_child = add_child(parent->first_child, subtree);
    }
    return parent;
}

PhraseLink* append_link(PhraseNode* phrase, LinkList* list) {
    PhraseLink* link = new_record<PhraseLink>();
    link->node = phrase;
    link->prev = list->tail;
    if (list->tail != nullptr) {
        list->tail->next = link;
    } else {
        list->head = link;
    }
    list->tail = link;
    list->current = link;
    return link;
}

// The chain runs through the nodes' own `prev` and `next`, so a node can stand in only one chain
// at a time.
PhraseNode* append_word_node(WordNode* word, NodeList* list) {
    PhraseNode* node = new_record<PhraseNode>();
    node->word = word;
    node->prev = list->tail;
    if (list->tail != nullptr) {
        list->tail->next = node;
    } else {
        list->head = node;
    }
    list->tail = node;
    list->current = node;
    return node;
}

// The pair keeps its pointers after the join, so the chains must not be freed through it as well.
// A null clause joins front directly to back; with all three null the result is null.
PhraseNode* attach_margins(MarginPair* margins, PhraseNode* clause) {
    PhraseNode* front = margins->front;
    if (front != nullptr) {
        PhraseNode* last = front;
        while (last->next != nullptr) last = last->next;
        last->next = clause;
        if (clause != nullptr) clause->prev = last;
    } else {
        front = clause;
    }
    if (margins->back != nullptr) {
        if (clause != nullptr) {
            // The back chain follows the clause and whatever already trails it.
            PhraseNode* end = clause;
            while (end->next != nullptr) end = end->next;
            end->next = margins->back;
            margins->back->prev = end;
        } else if (front != nullptr) {
            PhraseNode* end = front;
            while (end->next != nullptr) end = end->next;
            end->next = margins->back;
            margins->back->prev = end;
        } else {
            front = margins->back;
        }
    }
    return front;
}

// Recursion covers the children and the loop covers the siblings, so stack depth grows with the
// tree's depth, not with sentence length. Pointers to the node held elsewhere are not cleared.
void free_phrase_tree(PhraseNode* node) {
    while (node != nullptr) {
        PhraseNode* next = node->next;
        free_phrase_tree(node->first_child);
        free_phrase_tree(node->second_child);
        std::free(node->text);
        std::free(node);
        node = next;
    }
}

// The caller must already hold the link's phrase, or the last pointer to it goes with the record.
void remove_last_link(LinkList* list) {
    PhraseLink* link = list->tail;
    if (link == nullptr) return;
    list->tail = link->prev;
    if (list->tail != nullptr) {
        list->tail->next = nullptr;
    } else {
        list->head = nullptr;
    }
    list->current = list->tail;
    std::free(link);
}

// The link must belong to this list: a null `prev` or `next` is taken to mean its head or tail,
// which is then overwritten. The caller frees the record.
void unlink_link(LinkList* list, PhraseLink* link) {
    if (link->prev != nullptr) {
        link->prev->next = link->next;
    } else {
        list->head = link->next;
    }
    if (link->next != nullptr) {
        link->next->prev = link->prev;
    } else {
        list->tail = link->prev;
    }
    list->current = list->tail;
    link->prev = link->next = nullptr;
}

void free_link_list(LinkList* list) {
    PhraseLink* link = list->head;
    while (link != nullptr) {
        PhraseLink* next = link->next;
        // This also frees siblings chained after the phrase, so no two links may hold nodes of one
        // chain.
        free_phrase_tree(link->node);
        std::free(link);
        link = next;
    }
    list->head = list->tail = list->current = nullptr;
}

// `flags_before` starts with no bits set; flags to be restored later must be stored through
// `stack->top` after the push.
void push_frame(SegmentStack* stack, std::int16_t next_sense, WordNode* start) {
    SegmentFrame* frame = new_record<SegmentFrame>();
    frame->next_sense = next_sense;
    frame->start = start;
    frame->below = stack->top;
    stack->top = frame;
}

void pop_frame(SegmentStack* stack) {
    SegmentFrame* frame = stack->top;
    if (frame == nullptr) return;
    stack->top = frame->below;
    std::free(frame);
}

void free_stack(SegmentStack* stack) {
    while (stack->top != nullptr) pop_frame(stack);
}

}  // namespace ej
