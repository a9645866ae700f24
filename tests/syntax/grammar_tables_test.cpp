// The grammar tables: their shape, the rules the matcher relies on, and rows
// checked field by field against the listings.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/hex.h"
#include "syntax/syntax.h"

namespace ej {
namespace {

// Returns the bytes of a string as upper-case hex, two digits each, so that particles can be
// compared and printed whatever encoding the console uses. An empty string gives an empty result.
std::string bytes_of(const char* s) {
    std::string out;
    char buf[4];
    for (const char* p = s; *p; ++p) {
        // Without the cast, a byte from 0x80 up could be sign-extended where char is signed: 0x82
        // would print as FFFFFF82 and be cut to FFF by the four-byte buffer.
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(*p));
        out += buf;
    }
    return out;
}

// Walks the headers with a running sum of their counts. Each rule has to start where the one
// before it ended, so the elements are divided among the rules without gap or overlap, and adding
// an element to one rule shifts the start of all later ones.
TEST(RuleTable, HeadersCoverTheElementTableInOrder) {
    int next = 0;
    for (int i = 0; i < rule_count; ++i) {
        SCOPED_TRACE("rule " + std::to_string(i));
        EXPECT_EQ(rule_headers[i].first, next);
        EXPECT_GT(rule_headers[i].count, 0);
        next += rule_headers[i].count;
    }
    // After the loop the sum is the end of the last rule, which has to be the end of the element
    // table as well.
    EXPECT_EQ(next, 460);
    EXPECT_EQ(rule_headers.size(), 138u);
    EXPECT_EQ(rule_elements.size(), 460u);
}

// Rules are grouped by key, and several rules may share one, so the order is ascending but not
// strict.
TEST(RuleTable, KeysAscendAndFallIntoTheirRequestRanges) {
    for (int i = 1; i < rule_count; ++i)
        EXPECT_LE(rule_headers[i - 1].key, rule_headers[i].key) << i;
    // The three rule ranges adjoin (0 to 16, 17 to 104, 105 to 137) and cover the 138 rules. Their
    // key ranges do not adjoin: no rule has a key of 18, 19 or 30 to 43.
    struct Range {
        int first_rule, last_rule, low_key, high_key;
    } ranges[] = {{0, 16, 11, 17}, {17, 104, 20, 29}, {105, 137, 44, 98}};
    for (const Range& r : ranges) {
        EXPECT_EQ(rule_headers[r.first_rule].key, r.low_key);
        EXPECT_EQ(rule_headers[r.last_rule].key, r.high_key);
        for (int i = r.first_rule; i <= r.last_rule; ++i) {
            EXPECT_GE(rule_headers[i].key, r.low_key) << i;
            EXPECT_LE(rule_headers[i].key, r.high_key) << i;
        }
    }
}

TEST(RuleTable, ElementsAreWellFormed) {
    for (int i = 0; i < rule_count; ++i) {
        const RuleHeader& rule = rule_headers[i];
        for (int j = rule.first; j < rule.first + rule.count; ++j) {
            const RuleElement& e = rule_elements[j];
            SCOPED_TRACE("rule " + std::to_string(i) + " element " + std::to_string(j));
            // The operators in the notation of the listing: ^ is -2, - is -1, : is 0, + is 1, = is
            // 2 and / is 3.
            EXPECT_GE(e.op, -2);
            EXPECT_LE(e.op, 3);
            EXPECT_TRUE(e.negate == 0 || e.negate == 1);
            EXPECT_GE(e.kind, 0);
            EXPECT_LE(e.kind, 6);
            // An element without a test can only be the bare colon that takes the cursor back to
            // the start, like the second element of rule 9.
            if (e.kind == test_none) {
                EXPECT_EQ(e.op, op_back_to_start);
            }
            // Sub-phrases and clauses are matched as a whole, and the table has no negated form of
            // them.
            if (e.kind == test_sub_phrase || e.kind == test_clause) {
                EXPECT_EQ(e.negate, 0);
            }
            if (e.kind == test_clause) {
                EXPECT_GE(e.arg, -1);
                EXPECT_LE(e.arg, 2);
            }
            // Only these four attribute numbers occur in rules, for example 6 in rule 112 and 15
            // in rule 126. A new rule that tests another one has to extend this list.
            if (e.kind == test_attribute) {
                EXPECT_TRUE(e.arg == 6 || e.arg == 10 || e.arg == 11 || e.arg == 15) << e.arg;
            }
            // A skip element is a condition for the moving element that follows it. In rule 15,
            // /p7 serves +c11 and /!c91 serves +c91. Several conditions may stand in a row, so the
            // loop below looks for the first element that is no skip.
            if (e.op == op_skip) {
                EXPECT_TRUE(e.kind == test_pos || e.kind == test_code);
                // The element the skip conditions serve moves the cursor.
                int k = j + 1;
                while (k < rule.first + rule.count && rule_elements[k].op == op_skip) ++k;
                // Fatal, because with a skip at the end of a rule the next line would read an
                // element of the following rule, or one past the table.
                ASSERT_LT(k, rule.first + rule.count);
                const int op = rule_elements[k].op;
                EXPECT_TRUE(op == op_next || op == op_previous || op == op_previous_exact) << op;
            }
        }
    }
}

// Rows of the listing in the table's own fields.
struct ElementRow {
    // The kinds in the listing's notation: 0 is no test, p is 1, c is 2, [n] is 3, {n} is 4, m is
    // 5 and $ is 6; an exclamation mark sets negate. So =!m15 becomes {2, 1, 5, 15}.
    int op, negate, kind, arg;
};
// The rule number is the index into the headers, and the key is the request the rule answers. The
// elements stand in matching order.
struct RuleCase {
    int rule, key;
    std::vector<ElementRow> elements;
};

TEST(RuleTable, RowsMatchTheListing) {
    const RuleCase cases[] = {
        // ^!$ : +c14 +p6
        {9, 13, {{-2, 1, 6, 0}, {0, 0, 0, 0}, {1, 0, 2, 14}, {1, 0, 1, 6}}},
        // /p7 +c11 /!c91 +c91 :
        {15, 17, {{3, 0, 1, 7}, {1, 0, 2, 11}, {3, 1, 2, 91}, {1, 0, 2, 91}, {0, 0, 0, 0}}},
        // -!p1 =!p6
        {14, 16, {{-1, 1, 1, 1}, {2, 1, 1, 6}}},
        // :c40 =c46 +p6 =c79 =[79]
        {23, 20, {{0, 0, 2, 40}, {2, 0, 2, 46}, {1, 0, 1, 6}, {2, 0, 2, 79}, {2, 0, 3, 79}}},
        // :c53 +p4 +c53 +{-1}
        {65, 21, {{0, 0, 2, 53}, {1, 0, 1, 4}, {1, 0, 2, 53}, {1, 0, 4, -1}}},
        // =m6 ^p1 =m6 : +{2}
        {112, 62, {{2, 0, 5, 6}, {-2, 0, 1, 1}, {2, 0, 5, 6}, {0, 0, 0, 0}, {1, 0, 4, 2}}},
        // =c61 ^p1 =!m15 :{2}
        {126, 92, {{2, 0, 2, 61}, {-2, 0, 1, 1}, {2, 1, 5, 15}, {0, 0, 4, 2}}},
        // +{1}
        {137, 98, {{1, 0, 4, 1}}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE("rule " + std::to_string(c.rule));
        const RuleHeader& h = rule_headers[c.rule];
        EXPECT_EQ(h.key, c.key);
        // Fatal, because the loop below runs to the header's count and would read past the
        // expected rows if the table had more.
        ASSERT_EQ(h.count, static_cast<int>(c.elements.size()));
        for (int j = 0; j < h.count; ++j) {
            const RuleElement& e = rule_elements[h.first + j];
            EXPECT_EQ(e.op, c.elements[j].op) << j;
            EXPECT_EQ(e.negate, c.elements[j].negate) << j;
            EXPECT_EQ(e.kind, c.elements[j].kind) << j;
            EXPECT_EQ(e.arg, c.elements[j].arg) << j;
        }
    }
    EXPECT_EQ(rule_headers[9].first, 28);  // rules 0 to 8 have 28 elements
    EXPECT_EQ(rule_headers[137].first + rule_headers[137].count, 460);
}

// Counts from the first phrase rule up to the first key above 26, which relies on the ascending
// keys. Rules 17 to 87 make 87 - 17 + 1 = 71, so together with the two key checks this also fixes
// first_phrase_rule at 17.
TEST(RuleTable, CategoryTwentySixSpansRulesSeventeenToEightySeven) {
    int n = 0;
    for (int i = first_phrase_rule; i < rule_count && rule_headers[i].key <= 26; ++i) ++n;
    EXPECT_EQ(n, 71);
    EXPECT_EQ(rule_headers[87].key, 26);
    EXPECT_EQ(rule_headers[88].key, 27);
}

// The same running-sum check as for the rules: 113 patterns share 301 slots, each pattern starting
// where the previous one ended.
TEST(PatternTable, HeadersCoverTheSlotTableInOrder) {
    int next = 0;
    for (int i = 0; i < pattern_count; ++i) {
        EXPECT_EQ(pattern_headers[i].first, next) << i;
        EXPECT_GT(pattern_headers[i].count, 0) << i;
        next += pattern_headers[i].count;
    }
    EXPECT_EQ(next, 301);
    EXPECT_EQ(pattern_headers.size(), 113u);
}

TEST(PatternTable, SlotsAreWellFormed) {
    for (int s = 0; s < pattern_slot_count; ++s) {
        const PatternSlot& slot = initial_pattern_slots[s];
        SCOPED_TRACE("slot " + std::to_string(s));
        // A position counts from the verb, negative before it and positive after it, so 0 would be
        // on neither side.
        EXPECT_NE(slot.position, 0);
        EXPECT_GE(slot.position, -3);
        EXPECT_LE(slot.position, 3);
        const std::size_t n = std::strlen(slot.particle);
        // A particle is either empty or one two-byte Shift-JIS character.
        EXPECT_TRUE(n == 0 || n == 2) << n;
    }
    // Within a pattern the before-verb slots come first.
    for (int p = 0; p < pattern_count; ++p) {
        const PatternHeader& h = pattern_headers[p];
        // Starts at the second slot so that only slots of one pattern are compared; from one
        // pattern to the next, a step from positive back to negative is normal. The order within
        // each side of the verb is not checked here.
        for (int s = h.first + 1; s < h.first + h.count; ++s)
            EXPECT_FALSE(initial_pattern_slots[s - 1].position > 0 &&
                         initial_pattern_slots[s].position < 0)
                << "pattern " << p;
    }
}

TEST(PatternTable, PatternFortySixMatchesTheListing) {
    // 108: -3 22 +2 に ; 109: -2 25 -2 ; 110: -1 20 -1 は ; 111: +1 24 +1
    const PatternHeader& h = pattern_headers[46];
    EXPECT_EQ(h.first, 108);
    ASSERT_EQ(h.count, 4);
    struct Row {
        int position, category, order;
        const char* particle_hex;
    } rows[] = {{-3, 22, 2, "82C9"}, {-2, 25, -2, ""}, {-1, 20, -1, "82CD"}, {1, 24, 1, ""}};
    for (int i = 0; i < 4; ++i) {
        const PatternSlot& slot = initial_pattern_slots[h.first + i];
        EXPECT_EQ(slot.position, rows[i].position) << i;
        EXPECT_EQ(slot.category, rows[i].category) << i;
        EXPECT_EQ(slot.order, rows[i].order) << i;
        EXPECT_EQ(bytes_of(slot.particle), rows[i].particle_hex) << i;
    }
}

TEST(PatternTable, ParticlesAreShiftJisAndWhereTheListingPutsThem) {
    // Shift-JIS bytes of the five particles.
    const std::map<std::string, std::string> name_of = {
        {"82CD", "wa"}, {"82AA", "ga"}, {"82CC", "no"}, {"82C9", "ni"}, {"82F0", "wo"}, {"", "-"}};
    std::map<std::string, std::vector<int>> slots_of;
    for (int s = 0; s < pattern_slot_count; ++s) {
        const std::string hex = bytes_of(initial_pattern_slots[s].particle);
        // Fatal, because name_of.at below throws for bytes that are not in the map.
        ASSERT_TRUE(name_of.count(hex)) << "slot " << s << " holds " << hex;
        slots_of[name_of.at(hex)].push_back(s);
    }
    EXPECT_EQ(slots_of["ga"], (std::vector<int>{34, 41, 44, 126, 127, 129, 209, 257}));
    EXPECT_EQ(slots_of["no"], (std::vector<int>{36, 43}));
    // Slot 108 is the first slot of pattern 46, which the test above checks with the same
    // particle.
    EXPECT_EQ(slots_of["ni"],
              (std::vector<int>{108, 243, 246, 248, 263, 269, 275, 281, 284, 294, 298}));
    EXPECT_EQ(slots_of["wo"], (std::vector<int>{93,  242, 245, 249, 251, 254, 258, 260, 264, 266,
                                                270, 273, 276, 279, 282, 285, 288, 290, 295, 299}));
    // The slots with this particle are too many to list, so their number and the two ends of the
    // list stand for them. Slots were collected in ascending order, so front and back are the
    // lowest and the highest.
    EXPECT_EQ(slots_of["wa"].size(), 106u);
    EXPECT_EQ(slots_of["wa"].front(), 0);
    EXPECT_EQ(slots_of["wa"].back(), 297);
    // The literal in the source compiles to the same bytes.
    EXPECT_STREQ(initial_pattern_slots[0].particle, "は");
}

// The syntax state works on its own copy of the slots. Writing a particle there must leave the
// initial table alone, because a reset restores the copy to that table's values.
TEST(PatternTable, SlotParticlesAreWritableAndReset) {
    reset_syntax_state();
    EXPECT_STREQ(syntax.pattern_slots[1].particle, "");
    // Three bytes are the two of the Shift-JIS character and the terminating zero. Slot 1 starts
    // empty and slot 0 filled, so both cases of overwriting are covered.
    std::memcpy(syntax.pattern_slots[1].particle, "で", 3);
    std::memcpy(syntax.pattern_slots[0].particle, "を", 3);
    EXPECT_STREQ(syntax.pattern_slots[1].particle, "で");
    EXPECT_STREQ(initial_pattern_slots[1].particle, "");
    reset_syntax_state();
    for (int s = 0; s < pattern_slot_count; ++s)
        EXPECT_STREQ(syntax.pattern_slots[s].particle, initial_pattern_slots[s].particle) << s;
}

// Entries 1 to 14 are single bits, entry i being 1 << (i - 1): entry 7 is 0x0040. The two ends are
// combinations: entry 0 joins entries 1 and 7, and entry 15 joins 6, 10 and 11 (0x0020 + 0x0200 +
// 0x0400).
TEST(AttributeMasks, EntriesAsListed) {
    const std::uint16_t expected[16] = {0x0041, 0x0001, 0x0002, 0x0004, 0x0008, 0x0010,
                                        0x0020, 0x0040, 0x0080, 0x0100, 0x0200, 0x0400,
                                        0x0800, 0x1000, 0x2000, 0x0620};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(attribute_masks[i], expected[i]) << i << ": " << test::hex(attribute_masks[i])
                                                   << " instead of " << test::hex(expected[i]);
}

// The five ranges adjoin and together cover patterns 0 to 112, so a pattern inserted for one type
// moves the ranges of the types after it.
TEST(TypeRanges, EveryVerbTypeHasItsPatterns) {
    struct Row {
        int type, first, last;
    } rows[] = {{1, 0, 30}, {2, 31, 57}, {3, 58, 93}, {4, 94, 100}, {5, 101, 112}};
    for (const Row& r : rows) {
        const TypeRange* range = type_range(r.type);
        ASSERT_NE(range, nullptr) << r.type;
        EXPECT_EQ(range->verb_type, r.type);
        EXPECT_EQ(range->first, r.first);
        EXPECT_EQ(range->last, r.last);
    }
    // A number that is no verb type gives null, so a caller with an unchecked type has to test the
    // result before using it.
    for (int bad : {0, 6, -1, 0x0020}) EXPECT_EQ(type_range(bad), nullptr) << bad;
}

}  // namespace
// Every rule's action, as the listing names it. A rule inserted into the
// listing keeps the actions of the rules around it; this table says which
// action each rule number has today.
TEST(RuleActionsOfTheListing, EveryRuleHasItsNamedAction) {
    struct Case {
        RuleAction action;
        std::vector<int> rules;
    };
    const Case cases[] = {
        {RuleAction::group_only, {2, 10}},
        {RuleAction::group_negative, {0, 6, 9, 11}},
        {RuleAction::group_passive, {1}},
        {RuleAction::group_inverted, {3, 14}},
        {RuleAction::group_negative_past, {4, 5}},
        {RuleAction::group_past, {7, 8}},
        {RuleAction::group_negative_imperative, {12}},
        {RuleAction::group_imperative, {13}},
        {RuleAction::group_extraposed, {15, 16}},
        {RuleAction::present_participles, {17, 18, 19}},
        {RuleAction::past_participles, {20, 21, 22}},
        {RuleAction::numeral, {24, 25}},
        {RuleAction::noun_words, {26, 27, 28, 29, 31, 39, 40, 41, 42, 43, 44, 45, 46, 47,
                                  48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 60, 61}},
        {RuleAction::people_adjective, {32}},
        {RuleAction::negative_words, {33, 34, 35}},
        {RuleAction::possessives, {36, 37, 38}},
        {RuleAction::plain_thing_adjective, {59}},
        {RuleAction::plain_words, {64, 73, 74}},
        {RuleAction::expression_words, {69, 70, 72}},
        {RuleAction::thing_adjective, {71}},
        {RuleAction::comparison_words, {67, 68}},
        {RuleAction::adverb_words, {100, 101}},
        {RuleAction::start_word, {102}},
        {RuleAction::silent_start, {83, 84, 97}},
        {RuleAction::adverbial_start, {85, 86, 87}},
        {RuleAction::fronted_negative_auxiliary, {81}},
        {RuleAction::fronted_auxiliary, {82}},
        {RuleAction::start_then_sub_phrase, {23, 62, 78, 88, 89, 90, 91, 92, 121, 122}},
        {RuleAction::silent_start_then_sub_phrase, {93, 94, 95, 96, 133, 136, 137}},
        {RuleAction::purpose_start_then_sub_phrase, {134, 135}},
        {RuleAction::start_over_sub_phrase,
         {76, 77, 79, 80, 103, 104, 105, 106, 107, 108, 110, 111, 112, 113, 114, 123, 130, 131,
          132}},
        {RuleAction::indirect_question, {124, 125, 126, 127, 128, 129}},
        {RuleAction::relative_whose, {109}},
        {RuleAction::noun_before_clause, {30}},
        {RuleAction::reported_speech, {63}},
        {RuleAction::as_as, {65, 66}},
        {RuleAction::preposition_list, {75}},
        {RuleAction::causative_sub_phrase, {98}},
        {RuleAction::infinitive_sub_phrase, {99}},
        {RuleAction::sub_phrase, {115, 116, 117, 118, 119}},
        {RuleAction::nominal_sub_phrase, {120}},
    };
    // Counts how often each rule is listed above. The last loop wants exactly one, so a rule that
    // was forgotten is noticed as well as one listed under two actions.
    std::vector<int> seen(rule_count, 0);
    for (const Case& c : cases) {
        for (int rule : c.rules) {
            // Fatal, because the rule number indexes both the counters and the headers.
            ASSERT_LT(rule, rule_count);
            ++seen[rule];
            EXPECT_EQ(rule_headers[rule].action, c.action) << "rule " << rule;
        }
    }
    for (int rule = 0; rule < rule_count; ++rule) EXPECT_EQ(seen[rule], 1) << "rule " << rule;
}

// The verb-group actions belong to exactly the verb-group rules.
TEST(RuleActionsOfTheListing, VerbGroupActionsOnlyOnVerbGroupRules) {
    for (int rule = 0; rule < rule_count; ++rule) {
        // The comparison relies on the order of the enumeration: the verb-group actions come first
        // and group_extraposed is the last of them. A new verb-group action has to be declared
        // before it, or this test fails.
        const bool group_action = rule_headers[rule].action <= RuleAction::group_extraposed;
        EXPECT_EQ(group_action, rule <= last_verb_group_rule) << "rule " << rule;
    }
}

}  // namespace ej
