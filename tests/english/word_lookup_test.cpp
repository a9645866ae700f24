#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dict/grammar_codes.h"
#include "english/lexicon_fixture.h"

namespace ej {
namespace {

using test::LexiconTest;
using test::ReadSentence;
using test::Row;

// Every word as "key" (plus "+suffix"), "@d" for its dictionary, and "!u" /
// "!l" when flagged unregistered / literal; inserted words are marked "^".
std::string render(const Sentence& sentence) {
    std::string out;
    for (WordNode* w = sentence.first; w != nullptr; w = w->next) {
        if (!out.empty()) out += " ";
        if ((w->marks & from_input) == 0) out += "^";
        out += w->sense->key;
        if (w->suffix != nullptr) out += "+" + std::string(w->suffix->key);
        out += "@" + std::to_string(w->sense->dict);
        if (w->suffix != nullptr) out += "/" + std::to_string(w->suffix->dict);
        if (w->flags & unregistered) out += "!u";
        if (w->flags & literal) out += "!l";
    }
    return out;
}

const std::vector<Row> core_rows = {
    {"$$$$$", 1, 0, {}, "", "*"},
    {"'s", 1, 0, {7}, "", "の"},
    {"s'", 1, 0, {7}, "", "の"},
    {"s", 1, 0, {9}, "", ""},
    {"es", 1, 0, {9}, "", ""},
    {"ed", 6, 0, {77}, "", ""},
    {"ing", 6, 0, {0, 0, 0, 79}, "", ""},
    {"ly", 5, 0, {60}, "", ""},
    {"er", 4, 0, {54}, "", ""},
    {"est", 4, 0, {55}, "", ""},
    {"the", 2, 0, {}, "", ""},
    {"Paris", 1, 0x200, {}, "", "パリ"},
    {"John", 1, 2, {}, "", "ジョン"},
    {"boy", 1, 2, {}, "", "少年"},
    {"dog", 1, 4, {}, "", "犬"},
    {"box", 1, 0x10, {}, "", "箱"},
    {"horse", 1, 4, {}, "", "馬"},
    {"study", 6, 3, {75}, "study", "4を勉強する"},
    {"stop", 6, 3, {75}, "stop", "1を止める"},
    {"run", 6, 2, {75}, "run", "1走る"},
    {"make", 6, 3, {75}, "make", "1を作る"},
    {"go", 6, 2, {75}, "go", "1行く"},
    {"quick", 4, 0, {}, "", "速い"},
    {"he", 3, 2, {}, "", "彼"},
    {"I", 3, 2, {}, "", "私"},
    {"they", 3, 2, {}, "", "彼ら"},
    {"we", 3, 2, {}, "", "私達"},
    {"let", 6, 4, {75}, "let", "1させる"},
    {"us", 3, 2, {}, "", "私達を"},
    {"is", 6, 1, {76}, "be", "0である"},
    {"am", 6, 1, {76}, "be", "0である"},
    {"are", 6, 1, {76}, "be", "0である"},
    {"will", 7, 0, {82}, "", ""},
    {"have", 6, 3, {76}, "have", "1を持つ"},
    {"would", 7, 0, {83}, "", ""},
    {"do", 7, 0, {}, "", ""},
    {"ca", 7, 0, {}, "", ""},
    {"not", 5, 0, {98}, "", "ない"},
    {"cat", 1, 4, {}, "", "猫"},
};

class WordLookup : public LexiconTest {};

struct LookupCase {
    const char* input;
    const char* expected;
};

TEST_F(WordLookup, FormsTriedInOrder) {
    build({core_rows, {{"owl", 1, 4, {}, "", "ふくろう"}, {"cat", 1, 4, {}, "", "ねこ2"}}});
    const LookupCase cases[] = {
        // case folding at the sentence start; a capital that is registered stays
        {"The dog. ", "the@0 dog@0"},
        {"Paris is big. ", "Paris@0 is@0 big@0!u!l"},
        {"I saw Paris. ", "I@0 saw@0!u!l Paris@0"},
        // an unregistered capitalised word in mid-sentence keeps its key
        {"the Xyzzy. ", "the@0 Xyzzy@0!u!l"},
        // endings and the three stem repairs
        {"dogs boxes ", "dog+s@0/0 box+es@0/0"},
        {"studies stopped running making horses quickly ",
         "study+es@0/0 stop+ed@0/0 run+ing@0/0 make+ing@0/0 horse+es@0/0 quick+ly@0/0"},
        // a capital word with an ending, at the start and in mid-sentence:
        // an unfound stem keeps its lowered letter only at the start
        {"Dogs the Dogs ", "dog+s@0/0 the@0 dog+s@0/0"},
        {"Xyzs Xyzs ", "xyze+s@0/0!u!l Xyze+s@0/0!u!l"},
        // a capital word whose stem needs respelling, lowered after the repair
        {"the Studies Horses Stopped Making ",
         "the@0 study+es@0/0 horse+es@0/0 stop+ed@0/0 make+ing@0/0"},
        // possessives
        {"John's boys' ", "John+'s@0/0 boy+s'@0/0"},
        // each contraction, the inserted word looked up in its own turn
        {"I'll I'm they're we've he'd ",
         "I@0 ^will@0 I@0 ^am@0 they@0 ^are@0 we@0 ^have@0 he@0 ^would@0"},
        {"don't can't ", "do@0 ^not@0 ca@0 ^not@0"},
        {"He's let's ", "he@0 ^is@0 let@0 ^us@0"},
        // the placeholder for literal and unknown words
        {"{New York} xyzzy ", "New York@0!l xyzzy@0!u!l"},
        // dictionaries searched in order
        {"cat owl ", "cat@0 owl@1"},
        // a closing double quote stays on the word as read, but the word is
        // looked up without it
        {"the \"dogs\" cat\" ", "the@0 \"@0!u!l dog+s@0/0 cat@0"},
    };
    for (const LookupCase& c : cases) {
        ReadSentence s(c.input);
        look_up_sentence(&s.sentence);
        EXPECT_EQ(render(s.sentence), c.expected) << c.input;
    }
}

TEST_F(WordLookup, AllCapitalWordsInSmallLettersUnlessRegisteredInCapitals) {
    build({core_rows,
           {{"warranty", 1, 0x20, {}, "", "保証"},
            {"Nasa", 1, 0x22, {}, "", "ナサ"},
            {"GNU", 1, 0x20, {}, "", "グヌー"}}});
    const LookupCase cases[] = {
        // small letters, with the ending rules and the contractions after them
        {"THE DOG RUNS. ", "the@0 dog@0 run+s@0/0"},
        {"DON'T STOP. ", "do@0 ^not@0 stop@0"},
        {"NO WARRANTY ", "no@0!u!l warranty@1"},
        // the first letter capital when small letters find nothing
        {"the NASA ", "the@0 Nasa@1"},
        // a key registered in capitals wins
        {"the GNU ", "the@0 GNU@1"},
        // one capital letter alone is no all-capital word
        {"the I ", "the@0 I@0"},
    };
    for (const LookupCase& c : cases) {
        ReadSentence s(c.input);
        look_up_sentence(&s.sentence);
        EXPECT_EQ(render(s.sentence), c.expected) << c.input;
    }
}

TEST_F(WordLookup, CapitalisedFunctionWordAtTheStartReadsAsTheFunctionWord) {
    // A general dictionary registers letters, months and names in capitals;
    // opening a sentence, the function word of the same spelling wins, other
    // words keep the capitalised key.
    build({core_rows,
           {{"a", 2, 0, {}, "", ""},
            {"may", 7, 0, {}, "", ""},
            {"A", 1, 0x120, {}, "", "Ａ"},
            {"May", 1, 0x420, {}, "", "５月"},
            {"Boy", 1, 0x20, {}, "", "ボーイ"},
            {"Cat", 1, 0x20, {}, "", "キャット"}}});
    const LookupCase cases[] = {
        {"A dog. ", "a@1 dog@0"},
        {"May I go? ", "may@1 I@0 go@0"},
        // a capitalised key whose small-letter word is a content word stays
        {"Boy is here. ", "Boy@1 is@0 here@0!u!l"},
        // in mid-sentence the capitalised key is read as written
        {"the A the May ", "the@0 A@1 the@0 May@1"},
        // the small-letter form in the first dictionary is a content word
        {"Cat is here. ", "Cat@1 is@0 here@0!u!l"},
    };
    for (const LookupCase& c : cases) {
        ReadSentence s(c.input);
        look_up_sentence(&s.sentence);
        EXPECT_EQ(render(s.sentence), c.expected) << c.input;
    }
}

TEST_F(WordLookup, InASentenceInCapitalsAFunctionWordReadsAsItself) {
    // A general dictionary registers abbreviations in capitals (OR, WHO,
    // WERE); in a sentence written in capitals the function word or the form
    // of be of the same letters wins, a content word keeps the capitals' key.
    build({core_rows,
           {{"or", 8, 0, {90}, "", "か"},
            {"a", 2, 0, {}, "", ""},
            {"A", 1, 0x120, {}, "", "Ａ"},
            {"OR", 1, 0x20, {}, "", "ＯＲ"},
            {"were", 6, 1, {11, 77}, "be", "0である"},
            {"WERE", 1, 0x20, {}, "", "ウェア"},
            {"gnu", 1, 4, {}, "", "ヌー"},
            {"GNU", 1, 0x20, {}, "", "グヌー"}}});
    const LookupCase cases[] = {
        {"THE DOG OR THE BOY RUNS. ", "the@0 dog@0 or@1 the@0 boy@0 run+s@0/0"},
        {"THE DOG OR A BOY RUNS. ", "the@0 dog@0 or@1 a@1 boy@0 run+s@0/0"},
        {"THE DOGS WERE HERE. ", "the@0 dog+s@0/0 were@1 here@0!u!l"},
        {"THE GNU AND THE DOG. ", "the@0 GNU@1 and@0!u!l the@0 dog@0"},
        // in a sentence in small letters the capitals' key is read as written
        {"the OR is here. ", "the@0 OR@1 is@0 here@0!u!l"},
    };
    for (const LookupCase& c : cases) {
        ReadSentence s(c.input);
        look_up_sentence(&s.sentence);
        EXPECT_EQ(render(s.sentence), c.expected) << c.input;
    }
}

TEST_F(WordLookup, ContractionAtTheStartStaysLowerAfterTheSplit) {
    build({core_rows});
    ReadSentence s("He's here. ");
    look_up_sentence(&s.sentence);
    WordNode* he = s.word(0);
    EXPECT_STREQ(he->sense->key, "he");
    EXPECT_STREQ(he->text, "He's");
    WordNode* is = s.word(1);
    EXPECT_STREQ(is->sense->key, "is");
    EXPECT_STREQ(is->text, "He's");
    EXPECT_EQ(is->marks & from_input, 0);
    ASSERT_NE(is->sense->entry, nullptr);
    EXPECT_STREQ(is->sense->entry->base_form, "be");
}

TEST_F(WordLookup, BatchLoadsEntriesSpellCheckReadsNone) {
    build({core_rows});
    {
        ReadSentence s("Dogs run. ");
        look_up_sentence(&s.sentence);
        ASSERT_NE(s.word(0)->sense->entry, nullptr);
        EXPECT_STREQ(s.word(0)->sense->entry->japanese, "犬");
        ASSERT_NE(s.word(0)->suffix->entry, nullptr);
        EXPECT_EQ(s.word(0)->suffix->entry->codes[0], 9);
        EXPECT_STREQ(s.word(1)->sense->entry->japanese, "1走る");
    }
    program.run_mode = spell_check;
    {
        ReadSentence s("Dogs run quux. ");
        look_up_sentence(&s.sentence);
        for (WordNode* w = s.sentence.first; w != nullptr; w = w->next) {
            EXPECT_EQ(w->sense->entry, nullptr) << w->text;
            if (w->suffix != nullptr) {
                EXPECT_EQ(w->suffix->entry, nullptr);
            }
        }
        EXPECT_EQ(render(s.sentence), "dog+s@0/0 run@0 quux@0!u!l");
    }
}

// A part of speech outside the known codes is read as it stands: the word is
// registered, its entry is loaded and its code, grammar bytes and Japanese are
// what the queries report.
TEST_F(WordLookup, AnEntryOfAnOtherPartOfSpeechIsLookedUpLikeAnyOther) {
    std::vector<Row> rows = core_rows;
    rows.push_back({"alas", 11, 0, {33}, "", "ああ"});
    build({rows});
    ReadSentence s("Alas dogs. ");
    look_up_sentence(&s.sentence);
    EXPECT_EQ(render(s.sentence), "alas@0 dog+s@0/0");
    WordNode* alas = s.word(0);
    ASSERT_NE(alas->sense->entry, nullptr);
    EXPECT_EQ(alas->sense->entry->pos, 11);
    EXPECT_EQ(has_pos(alas, 11), 1);
    EXPECT_EQ(has_code(alas, 33), 1);
    EXPECT_STREQ(japanese_text(alas), "ああ");
    EXPECT_EQ(select_sense(alas, 0), 1);
}

TEST_F(WordLookup, UnknownEndingIsReportedAndLeavesAnEmptyEntry) {
    std::vector<Row> rows;
    for (const Row& r : core_rows) {
        if (r.key != "s") rows.push_back(r);
    }
    build({rows});
    std::string console;
    console_capture(&console);
    ReadSentence s("cats ");
    look_up_sentence(&s.sentence);
    console_capture(nullptr);
    EXPECT_EQ(console, "\ns は未登録です.");
    WordNode* cats = s.word(0);
    EXPECT_STREQ(cats->sense->key, "cat");
    ASSERT_NE(cats->suffix, nullptr);
    EXPECT_EQ(cats->suffix->dict, -4);
    ASSERT_NE(cats->suffix->entry, nullptr);
    EXPECT_EQ(cats->suffix->entry->pos, 0);
    EXPECT_EQ(cats->suffix->entry->codes[0], 0);
    EXPECT_EQ(has_pos(cats, 1), 1);
    std::uint16_t codes[8];
    EXPECT_EQ(collect_codes(cats, codes), 0);
}

TEST_F(WordLookup, WithoutPlaceholderUnknownWordsGetAnEmptyEntry) {
    std::vector<Row> rows;
    for (const Row& r : core_rows) {
        if (r.key != "$$$$$") rows.push_back(r);
    }
    build({rows});
    ReadSentence s("The xyzzy {Big Apple} runs. ");
    look_up_sentence(&s.sentence);
    EXPECT_EQ(render(s.sentence), "the@0 xyzzy@-4!u!l Big Apple@-4!l run+s@0/0");
    for (WordNode* w = s.sentence.first; w != nullptr; w = w->next) {
        ASSERT_NE(w->sense->entry, nullptr) << w->text;
    }
    EXPECT_EQ(s.word(1)->sense->entry->pos, 0);
    EXPECT_EQ(japanese_text(s.word(1)), nullptr);
    EXPECT_EQ(select_sense(s.word(1), 0), 1);
    EXPECT_EQ(select_sense(s.word(1), 1), 0);
}

TEST_F(WordLookup, FirstDictionaryWithoutEntriesEndsTheSearch) {
    build({{}, {{"cat", 1, 4, {}, "", "猫"}, {"$$$$$", 1, 0, {}, "", ""}}});
    ReadSentence s("cat ");
    look_up_sentence(&s.sentence);
    EXPECT_EQ(render(s.sentence), "cat@-4!u!l");
}

TEST(RespellStem, ThreeRepairs) {
    struct Case {
        const char* key;
        const char* repaired;
    } cases[] = {{"studi", "study"}, {"stopp", "stop"}, {"runn", "run"}, {"mak", "make"},
                 {"hors", "horse"},  {"", "e"},         {"i", "y"},      {"a", "ae"}};
    for (const Case& c : cases) {
        Sentence sentence{nullptr, nullptr};
        append_word(c.key, static_cast<int>(std::strlen(c.key)), &sentence);
        WordNode* w = sentence.first;
        EXPECT_EQ(respell_stem(w), 0) << "no suffix: nothing to repair";
        EXPECT_STREQ(w->sense->key, c.key);
        w->suffix = make_sense("es");
        EXPECT_EQ(respell_stem(w), 1);
        EXPECT_STREQ(w->sense->key, c.repaired) << c.key;
        free_words(sentence.first);
    }
}

TEST(RespellStem, AdverbStemsBeforeLy) {
    struct Case {
        const char* key;
        const char* repaired;
    } cases[] = {
        // -ically from -ic; -le after a consonant, -ble after any letter
        {"organical", "organic"},
        {"incurab", "incurable"},
        {"possib", "possible"},
        {"gent", "gentle"},
        {"simp", "simple"},
        {"sing", "single"},
        // the other stems as before -es: true, whole, happy, the e of an -e
        {"tru", "true"},
        {"whol", "whole"},
        {"happi", "happy"},
        {"rud", "rude"},
    };
    for (const Case& c : cases) {
        Sentence sentence{nullptr, nullptr};
        append_word(c.key, static_cast<int>(std::strlen(c.key)), &sentence);
        WordNode* w = sentence.first;
        w->suffix = make_sense("ly");
        EXPECT_EQ(respell_stem(w), 1);
        EXPECT_STREQ(w->sense->key, c.repaired) << c.key;
        free_words(sentence.first);
    }
}

TEST_F(WordLookup, AdverbsOfRespelledAdjectives) {
    build({core_rows,
           {{"organic", 4, 0, {}, "", "有機の"},
            {"incurable", 4, 0, {}, "", "不治の"},
            {"gentle", 4, 0, {}, "", "優しい"}}});
    ReadSentence s("organically incurably gently ");
    look_up_sentence(&s.sentence);
    EXPECT_EQ(render(s.sentence), "organic+ly@1/0 incurable+ly@1/0 gentle+ly@1/0");
}

class MoreSenses : public LexiconTest {
  protected:
    void SetUp() override {
        LexiconTest::SetUp();
        build({{{"$$$$$", 1, 0, {}, "", ""},
                {"bank", 1, 0x200, {}, "", "銀行"},
                {"bank", 1, 0x200, {}, "", "土手"},
                {"bank", 6, 3, {75}, "bank", "1を預ける"},
                {"river", 1, 0x200, {}, "", "川"}}});
    }
};

TEST_F(MoreSenses, MarkedOnlyInInteractiveMode) {
    {
        ReadSentence s("bank river ");
        look_up_sentence(&s.sentence);
        EXPECT_EQ(s.word(0)->marks & more_senses, 0);
    }
    program.run_mode = interactive;
    ReadSentence s("bank river ");
    look_up_sentence(&s.sentence);
    EXPECT_EQ(s.word(0)->marks & more_senses, more_senses);
    EXPECT_EQ(s.word(1)->marks & more_senses, 0);
    EXPECT_STREQ(s.word(0)->sense->entry->japanese, "銀行");
}

TEST_F(MoreSenses, SelectSenseWalksTheEntriesOfTheKey) {
    ReadSentence s("bank river ");
    look_up_sentence(&s.sentence);
    WordNode* bank = s.word(0);
    EXPECT_EQ(select_sense(bank, 1), 1);
    EXPECT_STREQ(bank->sense->entry->japanese, "土手");
    EXPECT_EQ(select_sense(bank, 2), 1);
    EXPECT_STREQ(bank->sense->entry->japanese, "1を預ける");
    EXPECT_EQ(has_pos(bank, 6), 1);
    EXPECT_EQ(select_sense(bank, 3), 0);
    EXPECT_STREQ(bank->sense->entry->japanese, "1を預ける") << "a failed selection changes nothing";
    EXPECT_EQ(select_sense(bank, 0), 1);
    EXPECT_STREQ(bank->sense->entry->japanese, "銀行");
    EXPECT_EQ(select_sense(s.word(1), 1), 0) << "one entry only";
    EXPECT_STREQ(s.word(1)->sense->entry->japanese, "川");
    EXPECT_EQ(select_sense(nullptr, 0), 0);
    program.run_mode = interactive;
    EXPECT_EQ(select_sense(bank, 1), 0) << "the user's choice stands";
    EXPECT_EQ(select_sense(bank, 0), 1);
}

// The entries under a key are read once, at the first selection: later
// selections neither walk the index nor read the data file (a record changed
// on disk afterwards is not seen), except in interactive mode, where the
// entries may be edited during the run.
TEST_F(MoreSenses, EntriesUnderTheKeyAreReadOnceOutsideInteractiveMode) {
    ReadSentence s("bank river ");
    look_up_sentence(&s.sentence);
    WordNode* bank = s.word(0);
    ASSERT_EQ(select_sense(bank, 0), 1);
    IndexPosition first{bank->sense->block, bank->sense->slot};
    ASSERT_EQ(select_sense(bank, 1), 1);
    IndexPosition second{bank->sense->block, bank->sense->slot};
    select_dictionary(0);
    DictEntry changed = test::record_of({"bank", 1, 0x200, {}, "", "変更"});
    rewrite_entry(0, position_offset(first), &changed);
    rewrite_entry(0, position_offset(second), &changed);
    std::fflush(dict_state.data_file[0]);

    const unsigned long maps = ems.map_calls;
    const char* expected[] = {"銀行", "土手", "1を預ける", "土手", "銀行", "1を預ける"};
    const int order[] = {0, 1, 2, 1, 0, 2};
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(select_sense(bank, order[i]), 1) << i;
        EXPECT_STREQ(bank->sense->entry->japanese, expected[i]) << i;
    }
    EXPECT_EQ(select_sense(bank, 3), 0);
    EXPECT_EQ(ems.map_calls, maps) << "no block mapped: no walk over the index";

    program.run_mode = interactive;
    ASSERT_EQ(select_sense(bank, 0), 1);
    EXPECT_STREQ(bank->sense->entry->japanese, "変更") << "interactive selection reads the file";
}

// Entries read under one position are not used once the sense is linked
// elsewhere: they are read again for the new position.
TEST_F(MoreSenses, EntriesAreReadAgainWhenTheSenseMoves) {
    ReadSentence s("bank river ");
    look_up_sentence(&s.sentence);
    WordNode* bank = s.word(0);
    Sense* river = s.word(1)->sense;
    ASSERT_EQ(select_sense(bank, 2), 1);
    std::free(bank->sense->key);
    bank->sense->key = copy_text("river", 5);
    bank->sense->block = river->block;
    bank->sense->slot = river->slot;
    ASSERT_EQ(select_sense(bank, 0), 1);
    EXPECT_EQ(select_sense(bank, 1), 0) << "river has one entry";
    EXPECT_EQ(bank->sense->slot, river->slot);
    EXPECT_STREQ(bank->sense->entry->japanese, "1を預ける") << "n = 0 at the first entry keeps it";
}

// The run of equal keys crosses a block boundary: the search finds the root
// slot, and the first entry lies in the leaf before it.
TEST_F(LexiconTest, SelectSenseStepsBackAcrossBlocks) {
    std::vector<Row> rows;
    char key[16];
    for (int i = 0; i < 860; i++) {
        std::snprintf(key, sizeof key, "a%04d", i);
        rows.push_back({key, 1, 0, {}, "", "a"});
    }
    for (int i = 0; i < 5; i++) rows.push_back({"m", 1, 0, {}, "", "m" + std::to_string(i)});
    for (int i = 0; i < 860; i++) {
        std::snprintf(key, sizeof key, "z%04d", i);
        rows.push_back({key, 1, 0, {}, "", "z"});
    }
    build({rows});
    ASSERT_NE(dict_state.header[0].root_block, 0) << "the index has two levels";
    DictPosition found{};
    ASSERT_EQ(find_key("m", &found), 1);
    EXPECT_EQ(found.block, dict_state.header[0].root_block) << "found in the root";
    ReadSentence s("m ");
    look_up_sentence(&s.sentence);
    WordNode* m = s.word(0);
    // The word first reads as the key's first sense, not the root's slot.
    EXPECT_STREQ(m->sense->entry->japanese, "m0");
    EXPECT_NE(m->sense->block, dict_state.header[0].root_block);
    EXPECT_EQ(select_sense(m, 0), 1);
    EXPECT_STREQ(m->sense->entry->japanese, "m0");
    EXPECT_NE(m->sense->block, dict_state.header[0].root_block);
    for (int n = 1; n < 5; n++) {
        ASSERT_EQ(select_sense(m, n), 1) << n;
        EXPECT_EQ(std::string(m->sense->entry->japanese), "m" + std::to_string(n));
    }
    EXPECT_EQ(select_sense(m, 5), 0);
}

// Entries with the later-sense code after a key's own stay out of the
// selection until show_later_senses, for a list already read and for one
// read afterwards; the next sentence's lookup hides them again.
class LaterSenses : public LexiconTest {
  protected:
    void SetUp() override {
        LexiconTest::SetUp();
        build({{{"$$$$$", 1, 0, {}, "", ""},
                {"smile", 6, 2, {75, 76}, "smile", "4微笑する"},
                {"smile", 1, 0x20, {code_later_sense}, "", "微笑"},
                {"kind", 3, 0, {}, "", "親切な"},
                {"kind", 1, 0x20, {code_later_sense}, "", "種類"},
                {"kind", 1, 0x20, {code_later_sense}, "", "類"}}});
    }
};

TEST_F(LaterSenses, ShownOnlyOnceTheSentenceAsksForThem) {
    for (int round = 0; round < 2; ++round) {
        ReadSentence s("smile kind ");
        look_up_sentence(&s.sentence);
        WordNode* smile = s.word(0);
        WordNode* kind = s.word(1);
        EXPECT_STREQ(smile->sense->entry->japanese, "4微笑する");
        ASSERT_EQ(select_sense(smile, 0), 1) << "smile's list is read before";
        EXPECT_EQ(select_sense(smile, 1), 0) << round;
        EXPECT_EQ(show_later_senses(&s.sentence), 1);
        ASSERT_EQ(select_sense(smile, 1), 1);
        EXPECT_STREQ(smile->sense->entry->japanese, "微笑");
        ASSERT_EQ(select_sense(kind, 2), 1) << "kind's list is read after";
        EXPECT_STREQ(kind->sense->entry->japanese, "類");
        EXPECT_EQ(select_sense(kind, 3), 0);
        EXPECT_EQ(show_later_senses(&s.sentence), 0) << "nothing more to show";
    }
}

TEST_F(LaterSenses, InteractiveModeLeavesTheWalkAsItIs) {
    program.run_mode = interactive;
    ReadSentence s("kind ");
    look_up_sentence(&s.sentence);
    EXPECT_EQ(show_later_senses(&s.sentence), 0);
    EXPECT_STREQ(s.word(0)->sense->entry->japanese, "親切な");
}

}  // namespace
}  // namespace ej
