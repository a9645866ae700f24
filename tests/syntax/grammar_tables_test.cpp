// The grammar tables: their shape, the rules the matcher relies on, and rows
// checked field by field against the listings.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "syntax/syntax.h"

namespace ej {
namespace {

std::string bytes_of(const char* s) {
    std::string out;
    char buf[4];
    for (const char* p = s; *p; ++p) {
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(*p));
        out += buf;
    }
    return out;
}

TEST(RuleTable, HeadersCoverTheElementTableInOrder) {
    int next = 0;
    for (int i = 0; i < rule_count; ++i) {
        SCOPED_TRACE("rule " + std::to_string(i));
        EXPECT_EQ(rule_headers[i].first, next);
        EXPECT_GT(rule_headers[i].count, 0);
        next += rule_headers[i].count;
    }
    EXPECT_EQ(next, 457);
    EXPECT_EQ(rule_headers.size(), 138u);
    EXPECT_EQ(rule_elements.size(), 457u);
}

TEST(RuleTable, KeysAscendAndFallIntoTheirRequestRanges) {
    for (int i = 1; i < rule_count; ++i)
        EXPECT_LE(rule_headers[i - 1].key, rule_headers[i].key) << i;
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
            EXPECT_GE(e.op, -2);
            EXPECT_LE(e.op, 3);
            EXPECT_TRUE(e.negate == 0 || e.negate == 1);
            EXPECT_GE(e.kind, 0);
            EXPECT_LE(e.kind, 6);
            if (e.kind == test_none) {
                EXPECT_EQ(e.op, op_back_to_start);
            }
            if (e.kind == test_sub_phrase || e.kind == test_clause) {
                EXPECT_EQ(e.negate, 0);
            }
            if (e.kind == test_clause) {
                EXPECT_GE(e.arg, -1);
                EXPECT_LE(e.arg, 2);
            }
            if (e.kind == test_attribute) {
                EXPECT_TRUE(e.arg == 6 || e.arg == 10 || e.arg == 11 || e.arg == 15) << e.arg;
            }
            if (e.op == op_skip) {
                EXPECT_TRUE(e.kind == test_pos || e.kind == test_code);
                // The element the skip conditions serve moves the cursor.
                int k = j + 1;
                while (k < rule.first + rule.count && rule_elements[k].op == op_skip) ++k;
                ASSERT_LT(k, rule.first + rule.count);
                const int op = rule_elements[k].op;
                EXPECT_TRUE(op == op_next || op == op_previous || op == op_previous_exact) << op;
            }
        }
    }
}

// Rows of the listing in the table's own fields.
struct ElementRow {
    int op, negate, kind, arg;
};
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
    EXPECT_EQ(rule_headers[137].first + rule_headers[137].count, 457);
}

TEST(RuleTable, CategoryTwentySixSpansRulesSeventeenToEightySeven) {
    int n = 0;
    for (int i = first_phrase_rule; i < rule_count && rule_headers[i].key <= 26; ++i) ++n;
    EXPECT_EQ(n, 71);
    EXPECT_EQ(rule_headers[87].key, 26);
    EXPECT_EQ(rule_headers[88].key, 27);
}

TEST(PatternTable, HeadersCoverTheSlotTableInOrder) {
    int next = 0;
    for (int i = 0; i < pattern_count; ++i) {
        EXPECT_EQ(pattern_headers[i].first, next) << i;
        EXPECT_GT(pattern_headers[i].count, 0) << i;
        next += pattern_headers[i].count;
    }
    EXPECT_EQ(next, 270);
    EXPECT_EQ(pattern_headers.size(), 99u);
}

TEST(PatternTable, SlotsAreWellFormed) {
    for (int s = 0; s < pattern_slot_count; ++s) {
        const PatternSlot& slot = initial_pattern_slots[s];
        SCOPED_TRACE("slot " + std::to_string(s));
        EXPECT_NE(slot.position, 0);
        EXPECT_GE(slot.position, -3);
        EXPECT_LE(slot.position, 3);
        const std::size_t n = std::strlen(slot.particle);
        EXPECT_TRUE(n == 0 || n == 2) << n;
    }
    // Within a pattern the before-verb slots come first.
    for (int p = 0; p < pattern_count; ++p) {
        const PatternHeader& h = pattern_headers[p];
        for (int s = h.first + 1; s < h.first + h.count; ++s)
            EXPECT_FALSE(initial_pattern_slots[s - 1].position > 0 &&
                         initial_pattern_slots[s].position < 0)
                << "pattern " << p;
    }
}

TEST(PatternTable, PatternFortyTwoMatchesTheListing) {
    // 97: -3 22 +2 に ; 98: -2 25 -2 ; 99: -1 20 -1 は ; 100: +1 24 +1
    const PatternHeader& h = pattern_headers[42];
    EXPECT_EQ(h.first, 97);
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
        ASSERT_TRUE(name_of.count(hex)) << "slot " << s << " holds " << hex;
        slots_of[name_of.at(hex)].push_back(s);
    }
    EXPECT_EQ(slots_of["ga"], (std::vector<int>{34, 41, 44, 178, 226}));
    EXPECT_EQ(slots_of["no"], (std::vector<int>{36, 43}));
    EXPECT_EQ(slots_of["ni"],
              (std::vector<int>{97, 212, 215, 217, 232, 238, 244, 250, 253, 263, 267}));
    EXPECT_EQ(slots_of["wo"], (std::vector<int>{82,  211, 214, 218, 220, 223, 227, 229, 233, 235,
                                                239, 242, 245, 248, 251, 254, 257, 259, 264, 268}));
    EXPECT_EQ(slots_of["wa"].size(), 95u);
    EXPECT_EQ(slots_of["wa"].front(), 0);
    EXPECT_EQ(slots_of["wa"].back(), 266);
    // The literal in the source compiles to the same bytes.
    EXPECT_STREQ(initial_pattern_slots[0].particle, "は");
}

TEST(PatternTable, SlotParticlesAreWritableAndReset) {
    reset_syntax_state();
    EXPECT_STREQ(syntax.pattern_slots[1].particle, "");
    std::memcpy(syntax.pattern_slots[1].particle, "で", 3);
    std::memcpy(syntax.pattern_slots[0].particle, "を", 3);
    EXPECT_STREQ(syntax.pattern_slots[1].particle, "で");
    EXPECT_STREQ(initial_pattern_slots[1].particle, "");
    reset_syntax_state();
    for (int s = 0; s < pattern_slot_count; ++s)
        EXPECT_STREQ(syntax.pattern_slots[s].particle, initial_pattern_slots[s].particle) << s;
}

TEST(AttributeMasks, EntriesAsListed) {
    const std::uint16_t expected[16] = {0x0041, 0x0001, 0x0002, 0x0004, 0x0008, 0x0010,
                                        0x0020, 0x0040, 0x0080, 0x0100, 0x0200, 0x0400,
                                        0x0800, 0x1000, 0x2000, 0x0620};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(attribute_masks[i], expected[i]) << i;
}

TEST(TypeRanges, EveryVerbTypeHasItsPatterns) {
    struct Row {
        int type, first, last;
    } rows[] = {{1, 0, 29}, {2, 30, 43}, {3, 44, 79}, {4, 80, 86}, {5, 87, 98}};
    for (const Row& r : rows) {
        const TypeRange* range = type_range(r.type);
        ASSERT_NE(range, nullptr) << r.type;
        EXPECT_EQ(range->verb_type, r.type);
        EXPECT_EQ(range->first, r.first);
        EXPECT_EQ(range->last, r.last);
    }
    for (int bad : {0, 6, -1, 0x0020}) EXPECT_EQ(type_range(bad), nullptr) << bad;
}

}  // namespace
}  // namespace ej
