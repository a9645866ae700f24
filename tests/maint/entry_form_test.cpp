/*
 * Checks the conversion between a dictionary record and the editor's form, and the tables that
 * place the form's items, without keyboard, screen or files. A form holds y/n answers, a
 * conjugation class and a verb type; a record holds the same facts as code bytes and attribute
 * bits. record_from_form writes into an existing record and keeps what the form cannot show, so a
 * change must start from the old record. The last tests check that item tables and answers match
 * one to one.
 */
#include "maint/entry_form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ej {
namespace {

// Gathers a run of answers into one string such as "yynnnnn", so that a failure shows the whole
// row at once. The range must stay within answer_count.
std::string answers_of(const EditForm& form, int first, int count) {
    std::string s;
    for (int i = first; i < first + count; ++i) s += form.answers[i][0];
    return s;
}

// Stops at the end of the string, so a short string leaves the later answers as they were. Only
// the first character is replaced; the terminating zero of each answer stays.
void set_answers(EditForm* form, int first, const char* yn) {
    for (int i = 0; yn[i]; ++i) form->answers[first + i][0] = yn[i];
}

// The codes come as a std::string so that zero bytes can be passed too. They are copied without a
// length check and must fit the record's codes field.
DictEntry verb_record(const std::string& codes, char class_digit, std::uint16_t type) {
    DictEntry e{};
    e.pos = pos_verb;
    e.attr = type;
    std::memcpy(e.codes, codes.data(), codes.size());
    e.japanese[0] = class_digit;
    std::strcpy(e.japanese + 1, "行く");
    return e;
}

TEST(EditForm, StartFormIsNounWithEveryAnswerNo) {
    EditForm f = start_form();
    EXPECT_EQ(f.edit_pos, edit_noun);
    // Class and type are 0 here, whereas default_form fills in 4 and 3.
    EXPECT_EQ(f.conj_class, 0);
    EXPECT_EQ(f.verb_type, 0);
    EXPECT_EQ(answers_of(f, 0, answer_count), std::string(answer_count, 'n'));
    for (const auto& a : f.answers) EXPECT_EQ(a[1], 0);  // each answer is a one-character string
}

TEST(EditForm, DefaultFormsPerPartOfSpeech) {
    struct Case {
        int edit_pos;
        const char* answers;  // all 22, in item order
    };
    // Each string covers all 22 answers; those a part of speech does not use stay "n". The verb
    // rows are seven forms, then five answers each for subject, object and complement: 7 + 15 =
    // 22.
    const Case cases[] = {
        {edit_noun,
         "yyyyynnn"
         "nnnnnnnnnnnnnn"},
        {edit_verb,
         "yynnnnn"
         "yyyyy"
         "yyyyy"
         "nnnnn"},
        {edit_adjective,
         "ynnnny"
         "nnnnnnnnnnnnnnnn"},
        {edit_adverb,
         "ynn"
         "nnnnnnnnnnnnnnnnnnn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit_pos);
        EditForm f = default_form(c.edit_pos);
        EXPECT_EQ(f.edit_pos, c.edit_pos);
        // The class and type defaults are set for all four parts of speech, not only for verbs.
        EXPECT_EQ(f.conj_class, 4);
        EXPECT_EQ(f.verb_type, 3);
        EXPECT_EQ(answers_of(f, 0, answer_count), c.answers);
    }
}

TEST(RecordFromForm, NewNounWithDefaultsGetsTheFiveThingBits) {
    DictEntry e{};
    record_from_form(default_form(edit_noun), &e);
    EXPECT_EQ(e.pos, pos_noun);
    // The five "y" answers add up as 0x20 + 0x10 + 0x08 + 0x04 + 0x02 = 0x3E.
    EXPECT_EQ(e.attr, 0x003E);
    // The combined value is zero only if all four code bytes are zero.
    EXPECT_EQ(e.codes[0] | e.codes[1] | e.codes[2] | e.codes[3], 0);
}

TEST(RecordFromForm, NewVerbWithDefaults) {
    DictEntry e{};
    // The text goes in before the conversion, behind the byte that the conversion fills with the
    // class digit.
    std::strcpy(e.japanese + 1, "走る");
    record_from_form(default_form(edit_verb), &e);
    EXPECT_EQ(e.pos, pos_verb);
    EXPECT_EQ(e.codes[0], 'K');
    EXPECT_EQ(e.codes[1], 'L');
    EXPECT_EQ(e.codes[2], 0);
    EXPECT_EQ(e.codes[3], 0);
    EXPECT_EQ(e.japanese[0], '4');
    EXPECT_STREQ(e.japanese + 1, "走る");  // the text after the class digit is kept
    EXPECT_EQ(e.attr, 3);
    EXPECT_EQ(e.subj_attr, 0x003E);
    EXPECT_EQ(e.obj_attr, 0x003E);
    EXPECT_EQ(e.comp_attr, 0);
}

TEST(RecordFromForm, VerbCodeBytesFollowTheFormAnswers) {
    struct Case {
        const char* forms;  // 原形 現在形 過去形 過去分詞 現在分詞 使役 知覚
        // Four codes are compared; the fifth element is only padding.
        const char codes[5];
    };
    // Each byte has its own group of answers: the first takes base form, causative or perception,
    // the second the present, the third the past, the fourth one of the participles. With
    // everything answered "y" the result is J, L, M, O.
    const Case cases[] = {
        {"yyyyyyy", {'J', 'L', 'M', 'O', 0}},  // perception wins over causative and base
        {"ynnnnyn", {'I', 0, 0, 0, 0}},        // causative replaces the base-form code
        {"nnnynnn", {0, 0, 0, 'N', 0}},        // past participle alone
        {"nnnyynn", {0, 0, 0, 'O', 0}},        // present participle wins over past
        {"nnnnnnn", {0, 0, 0, 0, 0}},         {"nnynnnn", {0, 0, 'M', 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forms);
        EditForm f = default_form(edit_verb);
        set_answers(&f, verb_base, c.forms);
        DictEntry e{};
        std::memset(e.codes, 'X', sizeof e.codes);  // old codes are cleared first
        record_from_form(f, &e);
        EXPECT_EQ(std::memcmp(e.codes, c.codes, 4), 0)
            << int(e.codes[0]) << " " << int(e.codes[1]) << " " << int(e.codes[2]) << " "
            << int(e.codes[3]);
    }
}

TEST(RecordFromForm, VerbAttributeRowsKeepBitsTheScreenDoesNotShow) {
    EditForm f = default_form(edit_verb);
    set_answers(&f, verb_subject, "nnyyn");     // human, animal
    set_answers(&f, verb_object, "ynnnn");      // abstract
    set_answers(&f, verb_complement, "nynny");  // inanimate, plant
    f.verb_type = 5;
    f.conj_class = 2;
    DictEntry e{};
    // All five visible bits start set, so the "n" answers must clear them and not merely leave
    // them alone. 0x8000 has no item and must survive.
    e.subj_attr = 0x8000 | 0x003E;
    e.obj_attr = 0x0100;
    e.comp_attr = 0x0001;
    record_from_form(f, &e);
    EXPECT_EQ(e.subj_attr, 0x8000 | 0x0002 | 0x0004);
    // The old 0x0100 stays because an attribute row covers only the five bits of 0x003E; the
    // abstract answer adds 0x0020.
    EXPECT_EQ(e.obj_attr, 0x0100 | 0x0020);
    EXPECT_EQ(e.comp_attr, 0x0001 | 0x0010 | 0x0008);
    EXPECT_EQ(e.attr, 5);
    EXPECT_EQ(e.japanese[0], '2');
}

TEST(RecordFromForm, NounChangeKeepsHiddenAttributeBits) {
    DictEntry e{};
    e.pos = pos_noun;
    // 0x8000, 0x0040 and 0x0001 have no answer on the form. 0x0200 does: it is the seventh one,
    // read back as "y" below.
    e.attr = 0x8000 | 0x0040 | 0x0001 | 0x003E | 0x0200;
    std::strcpy(e.japanese, "人");
    EditForm f;
    ASSERT_TRUE(form_from_record(e, &f));
    EXPECT_EQ(answers_of(f, 0, 8), "yyyyynyn");
    f.answers[noun_human][0] = 'n';
    f.answers[noun_time][0] = 'y';
    record_from_form(f, &e);
    // Human (0x0002) is gone and time (0x0400) is new; everything else is as it was.
    EXPECT_EQ(e.attr, 0x8000 | 0x0040 | 0x0001 | 0x003C | 0x0200 | 0x0400);
    EXPECT_STREQ(e.japanese, "人");
}

TEST(RecordFromForm, AdjectiveAndAdverbCodes) {
    struct Case {
        int edit_pos;
        const char* answers;  // in item order
        std::uint8_t byte42, byte43;
    };
    // An adjective's first three answers decide the first byte and its last three the second. In
    // "nyyyyn" two are set in each group and the earlier one wins, giving 6 and 2. An adverb has
    // "<" in the first byte whatever its degree, and the degree goes into the second.
    const Case cases[] = {
        {edit_adjective, "ynnnny", 0, 0},
        {edit_adjective, "nynynn", '6', '2'},
        {edit_adjective, "nnnnyn", 0, '3'},
        {edit_adjective, "nyyyyn", '6', '2'},  // comparative before superlative, pronominal first
        {edit_adjective, "nnynnn", '7', 0},
        {edit_adverb, "ynn", '<', 0},
        {edit_adverb, "nyn", '<', '6'},
        {edit_adverb, "nny", '<', '7'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        EditForm f = default_form(c.edit_pos);
        set_answers(&f, 0, c.answers);
        DictEntry e{};
        // The first two bytes start with junk so that a case expecting 0 proves the byte is really
        // cleared.
        e.codes[0] = 'Z';
        e.codes[1] = 'Z';
        e.codes[2] = 'q';
        e.codes[3] = 'r';
        record_from_form(f, &e);
        EXPECT_EQ(e.pos, c.edit_pos == edit_adjective ? pos_adjective : pos_adverb);
        EXPECT_EQ(e.codes[0], c.byte42);
        EXPECT_EQ(e.codes[1], c.byte43);
        EXPECT_EQ(e.codes[2], 'q');  // bytes 44 and 45 are not the editor's
        EXPECT_EQ(e.codes[3], 'r');
    }
}

TEST(FormFromRecord, VerbFormsClassTypeAndRows) {
    DictEntry e = verb_record("JMNO", '3', 4);
    e.subj_attr = 0x0002;
    e.obj_attr = 0x0030;
    e.comp_attr = 0x0008 | 0x8000;
    EditForm f;
    ASSERT_TRUE(form_from_record(e, &f));
    EXPECT_EQ(f.edit_pos, edit_verb);
    // J, M, N and O set perception, past and both participles. Reading accepts both participles
    // together, although saving has room for only one of them.
    EXPECT_EQ(answers_of(f, verb_base, 7), "nnyyyny");
    EXPECT_EQ(f.conj_class, 3);
    EXPECT_EQ(f.verb_type, 4);
    EXPECT_EQ(answers_of(f, verb_subject, 5), "nnynn");
    EXPECT_EQ(answers_of(f, verb_object, 5), "yynnn");
    // 0x0008 gives the last answer, plant; 0x8000 matches none and is left out.
    EXPECT_EQ(answers_of(f, verb_complement, 5), "nnnny");
}

TEST(FormFromRecord, VerbCodesAreASetWhereverTheyStand) {
    // Codes from supplied dictionaries need not stand in the editor's bytes.
    EditForm f;
    ASSERT_TRUE(form_from_record(verb_record("LK", '1', 2), &f));
    EXPECT_EQ(answers_of(f, verb_base, 7), "yynnnnn");
    // The explicit length 3 is needed because the string would otherwise end at its first zero
    // byte.
    ASSERT_TRUE(form_from_record(verb_record(std::string("\0\0I", 3), '1', 2), &f));
    EXPECT_EQ(answers_of(f, verb_base, 7), "nnnnnyn");
}

TEST(FormFromRecord, ClassZeroOpensAsOneAndIsSavedAsOne) {
    DictEntry e = verb_record("KL", '0', 1);
    EditForm f;
    ASSERT_TRUE(form_from_record(e, &f));
    // The form never holds class 0 for a stored verb of that class, so saving writes "1" even when
    // the user changed nothing.
    EXPECT_EQ(f.conj_class, 1);
    record_from_form(f, &e);
    EXPECT_EQ(e.japanese[0], '1');
    EXPECT_STREQ(e.japanese + 1, "行く");
}

TEST(FormFromRecord, AdjectiveAndAdverbDegrees) {
    struct Case {
        std::int16_t pos;
        const char codes[5];
        const char* answers;
    };
    // The degree and the second group of answers are searched for separately in all the bytes. In
    // the codes 3, 7, 2 the 7 sets the third answer, and 2 wins over 3 to set the fourth.
    const Case cases[] = {
        {pos_adjective, {0, 0, 0, 0, 0}, "ynnnny"},
        {pos_adjective, {'7', '6', 0, 0, 0}, "nynnny"},  // "6" anywhere wins over "7"
        {pos_adjective, {'3', '7', '2', 0, 0}, "nnyynn"},
        {pos_adjective, {0, '3', 0, 0, 0}, "ynnnyn"},
        {pos_adverb, {'<', 0, 0, 0, 0}, "ynn"},
        {pos_adverb, {'<', '7', 0, 0, 0}, "nny"},
        {pos_adverb, {'<', '6', 0, 0, 0}, "nyn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        DictEntry e{};
        e.pos = c.pos;
        std::memcpy(e.codes, c.codes, 4);
        EditForm f;
        ASSERT_TRUE(form_from_record(e, &f));
        EXPECT_EQ(f.edit_pos, c.pos == pos_adjective ? edit_adjective : edit_adverb);
        // Only as many answers are compared as the case lists: six for an adjective, three for an
        // adverb.
        EXPECT_EQ(answers_of(f, 0, static_cast<int>(std::strlen(c.answers))), c.answers);
    }
}

TEST(FormFromRecord, OtherPartsOfSpeechAreRefusedAndLeaveTheForm) {
    // Besides the known parts of speech without a form, the list has values outside the range: 0,
    // 11 and -1.
    const std::int16_t refused[] = {0,
                                    pos_article,
                                    pos_pronoun,
                                    pos_auxiliary,
                                    pos_conjunction,
                                    pos_preposition,
                                    pos_interjection,
                                    11,
                                    -1};
    for (std::int16_t pos : refused) {
        SCOPED_TRACE(pos);
        DictEntry e{};
        e.pos = pos;
        e.attr = 0x003E;
        // A filled-in form serves as a marker: if a refusal wrote anything into it, the part of
        // speech or the type 3 would differ.
        EditForm f = default_form(edit_adverb);
        EXPECT_FALSE(form_from_record(e, &f));
        EXPECT_EQ(f.edit_pos, edit_adverb);
        EXPECT_EQ(f.verb_type, 3);
    }
}

TEST(FormFromRecord, SavingAnUntouchedFormGivesTheRecordBack) {
    DictEntry noun{};
    noun.pos = pos_noun;
    // 0x0400 + 0x0200 + 0x0010 + 0x0002, all bits that have an answer on the form.
    noun.attr = 0x0612;
    // The round trip is exact only for codes standing in the bytes the editor itself uses, with a
    // single participle and a class other than 0. "LK" or class 0 would come back changed.
    DictEntry verb = verb_record("KLMN", '2', 3);
    verb.subj_attr = 0x0022;
    verb.obj_attr = 0x003E;
    verb.comp_attr = 0x0004;
    DictEntry adjective{};
    adjective.pos = pos_adjective;
    adjective.codes[0] = '7';
    adjective.codes[1] = '2';
    DictEntry adverb{};
    adverb.pos = pos_adverb;
    adverb.codes[0] = '<';
    adverb.codes[1] = '6';
    for (const DictEntry& original : {noun, verb, adjective, adverb}) {
        SCOPED_TRACE(original.pos);
        EditForm f;
        ASSERT_TRUE(form_from_record(original, &f));
        DictEntry saved = original;
        record_from_form(f, &saved);
        // The whole record is compared, so a stray write to a field that does not belong to the
        // part of speech would show as well.
        EXPECT_EQ(std::memcmp(&saved, &original, sizeof saved), 0);
    }
}

TEST(EditItems, CountsAndFirstItems) {
    struct Case {
        int edit_pos, count, first_in_bulk;
    };
    // The counts are texts plus grammar items: 1 + 8 for a noun, 2 + 7 + 2 + 15 for a verb, 1 + 6
    // and 1 + 3 for the others. Bulk mode starts right behind the texts.
    const Case cases[] = {
        {edit_noun, 9, 1}, {edit_verb, 26, 2}, {edit_adjective, 7, 1}, {edit_adverb, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit_pos);
        ItemTable t = edit_items(c.edit_pos);
        EXPECT_EQ(t.count, c.count);
        EXPECT_EQ(first_item(0, c.edit_pos), 0);
        EXPECT_EQ(first_item(2, c.edit_pos), 0);
        EXPECT_EQ(first_item(1, c.edit_pos), c.first_in_bulk);
        // Bulk mode skips exactly the texts: every item from its first on
        // edits the grammar, every one before it a text.
        for (int i = 0; i < t.count; ++i) {
            bool is_text =
                t.items[i].kind == ItemKind::japanese || t.items[i].kind == ItemKind::base_form;
            EXPECT_EQ(is_text, i < c.first_in_bulk) << "item " << i;
        }
    }
}

TEST(EditItems, EveryAnswerOfABlockHasOneItemOnItsOwnPlace) {
    // Indexed by part of speech, which counts from 1, so the first element is never used.
    const int answers_per_block[] = {0, 8, 22, 6, 3};
    for (int pos = edit_noun; pos <= edit_adverb; ++pos) {
        SCOPED_TRACE(pos);
        ItemTable t = edit_items(pos);
        int seen[answer_count] = {};
        for (int i = 0; i < t.count; ++i) {
            const EditItem& item = t.items[i];
            if (item.kind == ItemKind::answer) {
                // These two must be ASSERT: the answer number is used as an index into seen just
                // below.
                ASSERT_GE(item.answer, 0);
                ASSERT_LT(item.answer, answers_per_block[pos]);
                ++seen[item.answer];
            }
            // Looking only at earlier items compares each pair once. Two items on one place would
            // draw over each other.
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(t.items[j].column == item.column && t.items[j].row == item.row)
                    << "items " << j << " and " << i << " share a place";
        }
        // A count of 0 is an answer the user cannot reach, and 2 is one that can be edited in two
        // places.
        for (int a = 0; a < answers_per_block[pos]; ++a) EXPECT_EQ(seen[a], 1) << "answer " << a;
    }
}

}  // namespace
}  // namespace ej
