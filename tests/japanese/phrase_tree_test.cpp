// The phrase tree records and the work-list operations.
#include "japanese/phrase_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"

namespace ej {
namespace {

// Nodes made like the analysis makes them, each with a one-letter text so a
// test can name them.
PhraseNode* node(const char* name) {
    // The list is only scaffolding for append_word_node. It goes out of scope on return while the
    // node lives on, so the caller owns the node and must release it, alone or as part of a larger
    // tree.
    NodeList list;
    PhraseNode* n = append_word_node(nullptr, &list);
    n->text = append_text(nullptr, name);
    return n;
}

// Every text reachable from n (children first, then the node, then siblings).
void collect(const PhraseNode* n, std::string* out) {
    // Siblings are walked by the loop and children by recursion, so starting in the middle of a
    // chain leaves out the siblings before n. For H with children A and B, where A has C and D and
    // C has E, the result is "ECDABH".
    for (; n != nullptr; n = n->next) {
        collect(n->first_child, out);
        collect(n->second_child, out);
        *out += n->text ? n->text : "?";
    }
}
std::string reading(const PhraseNode* n) {
    std::string out;
    collect(n, &out);
    return out;
}

// The sibling chain from n, checking every back link on the way.
std::string chain(const PhraseNode* n) {
    std::string out;
    // Seeded with the start node's own prev, so the first comparison holds whatever that link is.
    // A test that needs n to be the true head must check prev for null itself.
    const PhraseNode* before = n ? n->prev : nullptr;
    for (; n != nullptr; n = n->next) {
        EXPECT_EQ(n->prev, before) << "back link of " << n->text;
        // Each node in the chain needs a text here; unlike collect, there is no substitute for
        // null.
        out += n->text;
        before = n;
    }
    return out;
}

TEST(AddChild, NullParentReturnsTheSubtree) {
    PhraseNode* a = node("A");
    // With no parent the subtree itself becomes the root, so a caller can start from null and keep
    // assigning the result.
    EXPECT_EQ(add_child(nullptr, a), a);
    free_phrase_tree(a);
}

TEST(AddChild, FillsFirstThenSecondThenDescendsIntoTheFirst) {
    PhraseNode* h = node("H");
    PhraseNode* a = node("A");
    PhraseNode* b = node("B");
    PhraseNode* c = node("C");
    PhraseNode* d = node("D");
    PhraseNode* e = node("E");
    EXPECT_EQ(add_child(h, a), h);
    EXPECT_EQ(h->first_child, a);
    EXPECT_EQ(h->second_child, nullptr);
    EXPECT_EQ(add_child(h, b), h);
    EXPECT_EQ(h->second_child, b);
    // The third dependent goes under the first child, the fourth too, the
    // fifth under the first child's first child.
    EXPECT_EQ(add_child(h, c), h);
    EXPECT_EQ(h->first_child, a);
    EXPECT_EQ(a->first_child, c);
    add_child(h, d);
    EXPECT_EQ(a->second_child, d);
    add_child(h, e);
    EXPECT_EQ(c->first_child, e);
    // The later dependents went down the first child's side only; the second child keeps its place
    // and gets nothing below it.
    EXPECT_EQ(h->second_child, b);
    // Nothing was dropped.
    EXPECT_EQ(reading(h), "ECDABH");
    free_phrase_tree(h);
}

TEST(AppendWordNode, BuildsADoublyLinkedChain) {
    NodeList list;
    int words[3];  // stand-ins for word addresses; never dereferenced
    std::vector<PhraseNode*> made;
    // The loop variable must be a reference: its address is then that of the array element, which
    // gives three distinct pointers to compare. A copy could have the same address on every pass.
    for (int& w : words) {
        PhraseNode* n = append_word_node(reinterpret_cast<WordNode*>(&w), &list);
        made.push_back(n);
        EXPECT_EQ(list.tail, n);
        EXPECT_EQ(list.current, n);
        EXPECT_EQ(n->word, reinterpret_cast<WordNode*>(&w));
        EXPECT_EQ(n->category, 0);
        EXPECT_EQ(n->text, nullptr);
        EXPECT_EQ(n->first_child, nullptr);
        EXPECT_EQ(n->second_child, nullptr);
        EXPECT_EQ(n->next, nullptr);
    }
    EXPECT_EQ(list.head, made[0]);
    EXPECT_EQ(made[0]->prev, nullptr);
    EXPECT_EQ(made[0]->next, made[1]);
    EXPECT_EQ(made[1]->prev, made[0]);
    EXPECT_EQ(made[1]->next, made[2]);
    EXPECT_EQ(made[2]->prev, made[1]);
    // Freeing the head is enough, because the other two nodes are reached through next.
    free_phrase_tree(list.head);
}

TEST(AppendLink, BuildsADoublyLinkedListOfFreshLinks) {
    LinkList list;
    PhraseNode* a = node("A");
    PhraseNode* b = node("B");
    PhraseLink* first = append_link(a, &list);
    EXPECT_EQ(list.head, first);
    EXPECT_EQ(list.tail, first);
    EXPECT_EQ(list.current, first);
    PhraseLink* second = append_link(b, &list);
    EXPECT_EQ(list.head, first);
    EXPECT_EQ(list.tail, second);
    EXPECT_EQ(list.current, second);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->prev, first);
    EXPECT_EQ(first->prev, nullptr);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(second->node, b);
    EXPECT_EQ(second->slot, 0);
    EXPECT_EQ(second->pair_number, 0);
    free_link_list(&list);
    // All three pointers are reset, so none is left pointing at a released link.
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.current, nullptr);
}

TEST(RemoveLastLink, OneElementListBecomesEmpty) {
    LinkList list;
    PhraseNode* a = node("A");
    append_link(a, &list);
    remove_last_link(&list);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.current, nullptr);
    // The phrase is not freed with its link: it can still be read and freed.
    EXPECT_STREQ(a->text, "A");
    free_phrase_tree(a);
    // On an empty list nothing happens.
    remove_last_link(&list);
    EXPECT_EQ(list.head, nullptr);
}

TEST(RemoveLastLink, PreviousLinkBecomesTailAndCurrent) {
    LinkList list;
    PhraseNode* a = node("A");
    PhraseNode* b = node("B");
    PhraseLink* first = append_link(a, &list);
    append_link(b, &list);
    remove_last_link(&list);
    EXPECT_EQ(list.head, first);
    EXPECT_EQ(list.tail, first);
    EXPECT_EQ(list.current, first);
    // The remaining link must drop its pointer to the released one, or a walk from head would run
    // into freed memory.
    EXPECT_EQ(first->next, nullptr);
    // A link appended afterwards follows the first one.
    PhraseNode* c = node("C");
    PhraseLink* third = append_link(c, &list);
    EXPECT_EQ(first->next, third);
    EXPECT_EQ(third->prev, first);
    // b lost its link above, so the list no longer reaches it and it needs its own release; a and
    // c are still linked.
    free_phrase_tree(b);
    free_link_list(&list);
}

TEST(AttachMargins, JoinsFrontAndBackChainsToTheClause) {
    struct Case {
        const char* front;  // names of the front chain, "" for none
        const char* back;
        const char* expected;
    };
    // Chains longer than one show that the clause joins the end of the front chain, not its head:
    // "FGH" and "BC" around K must give F G H K B C.
    const Case cases[] = {
        {"", "", "K"},   {"F", "", "FK"},   {"FG", "", "FGK"},
        {"", "B", "KB"}, {"", "BC", "KBC"}, {"FGH", "BC", "FGHKBC"},
    };
    for (const Case& c : cases) {
        MarginPair margins;
        NodeList front, back;
        for (const char* p = c.front; *p; ++p) {
            char name[2] = {*p, 0};
            append_word_node(nullptr, &front)->text = append_text(nullptr, name);
        }
        for (const char* p = c.back; *p; ++p) {
            char name[2] = {*p, 0};
            append_word_node(nullptr, &back)->text = append_text(nullptr, name);
        }
        // Only the heads are handed over. An empty name string never enters its loop, so that
        // margin stays null.
        margins.front = front.head;
        margins.back = back.head;
        PhraseNode* clause = node("K");
        PhraseNode* joined = attach_margins(&margins, clause);
        EXPECT_EQ(chain(joined), c.expected) << c.front << "/" << c.back;
        // chain cannot detect a stray link before its start node, so the head is checked
        // separately.
        EXPECT_EQ(joined->prev, nullptr);
        // The margins are now siblings of the clause, so this one call releases them too.
        free_phrase_tree(joined);
    }
}

TEST(FreePhraseTree, FreesEverySiblingAndSubtree) {
    // Run under the leak checker: every node, text and subtree of a chain of
    // three must go. Null is allowed.
    NodeList list;
    for (const char* name : {"A", "B", "C"}) {
        PhraseNode* n = append_word_node(nullptr, &list);
        n->text = append_text(nullptr, name);
        add_child(n, node("x"));
        add_child(n, node("y"));
        // x and y fill both child slots, so z goes below x. Each letter therefore reads as z, x, y
        // and then itself, "zxyA" for the first.
        add_child(n, node("z"));
    }
    EXPECT_EQ(reading(list.head), "zxyAzxyBzxyC");
    free_phrase_tree(list.head);
    free_phrase_tree(nullptr);
}

TEST(SegmentStack, PushPopAndFree) {
    SegmentStack stack;
    int words[3];
    WordNode* w0 = reinterpret_cast<WordNode*>(&words[0]);
    WordNode* w1 = reinterpret_cast<WordNode*>(&words[1]);
    push_frame(&stack, 0, w0);
    push_frame(&stack, 3, w1);
    // ASSERT stops the test here, since the next lines dereference the pointer.
    ASSERT_NE(stack.top, nullptr);
    EXPECT_EQ(stack.top->next_sense, 3);
    EXPECT_EQ(stack.top->start, w1);
    ASSERT_NE(stack.top->below, nullptr);
    EXPECT_EQ(stack.top->below->start, w0);
    EXPECT_EQ(stack.top->below->below, nullptr);
    pop_frame(&stack);
    // The two frames were pushed with different values, 0 and 3, so this shows that the older one
    // is on top again.
    EXPECT_EQ(stack.top->next_sense, 0);
    EXPECT_EQ(stack.top->start, w0);
    pop_frame(&stack);
    EXPECT_EQ(stack.top, nullptr);
    pop_frame(&stack);  // an empty stack stays empty
    EXPECT_EQ(stack.top, nullptr);
    // Several frames are stacked so that free_stack has to follow the whole chain of below
    // pointers, not just release the top.
    for (int i = 0; i < 5; ++i) push_frame(&stack, static_cast<std::int16_t>(i), w0);
    free_stack(&stack);
    EXPECT_EQ(stack.top, nullptr);
}

TEST(ClauseMode, CombinesAndClearsBits) {
    EXPECT_EQ(subject_expected | object_expected, sentence_mode);
    EXPECT_EQ(static_cast<unsigned>(sentence_mode), 0x0300u);
    EXPECT_EQ(static_cast<unsigned>(nested), 0x0002u);
    ClauseMode mode = sentence_mode;
    // Clearing one bit must leave exactly the other, which holds only if the two flags share no
    // bit.
    mode &= ~subject_expected;
    EXPECT_EQ(mode, object_expected);
    // Declared without an initializer, so the zeros must come from the type itself. Code that sets
    // just one of the fields relies on the other starting at 0.
    ClauseFlags fresh;
    EXPECT_EQ(fresh.verb_flags, 0);
    EXPECT_EQ(fresh.clause_flags, 0);
}

}  // namespace
}  // namespace ej
