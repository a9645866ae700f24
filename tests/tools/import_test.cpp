// ejimport on small fixtures in EDICT's and WordNet's formats
// (tests/tools/data): the senses it ranks first, the fields it derives from
// the tags and the WordNet files, the inflected forms it adds, the tables
// that win over it, and the malformed lines it refuses without writing
// anything.
#include "import.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ej::import {
namespace {

const std::string fixtures = std::string(EJ_SOURCE_DIR) + "/tests/tools/data";

// A scratch folder, removed with everything in it at the end of the test.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        char name[] = "/tmp/ejimport-test-XXXXXX";
        path = mkdtemp(name);
    }
    ~ScratchFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string to_euc_jp(const std::string& utf8) {
    iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    std::string out(utf8.size() * 2 + 8, '\0');
    char* src = const_cast<char*>(utf8.data());
    size_t src_left = utf8.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    out.resize(out.size() - dst_left);
    return out;
}

// The import of the fixtures, with optional winning and known tables.
Lexicon import_fixtures(const Lexicon& hand = {}, const std::set<std::string>& known = {}) {
    long skipped = 0;
    const std::vector<EdictEntry> edict = read_edict(fixtures + "/edict", &skipped);
    WordNet wn;
    read_wordnet(fixtures + "/wordnet", &wn);
    ImportStats stats;
    return build_lexicon(edict, wn, hand, known, &stats);
}

// "pos attr obj codes base japanese" of each entry of a key, in sense order.
std::vector<std::string> senses(const Lexicon& lexicon, const std::string& key) {
    std::vector<std::string> out;
    const auto found = lexicon.find(key);
    if (found == lexicon.end()) return out;
    for (const LexEntry& e : found->second)
        out.push_back(e.pos + " " + e.attr + " " + e.obj + " " + e.codes + " " + e.base + " " +
                      e.japanese);
    return out;
}

// Runs the importer's main on the arguments after the program's name.
int run_import(std::vector<std::string> args) {
    args.insert(args.begin(), "ejimport");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return import_main(static_cast<int>(argv.size()), argv.data());
}

using Senses = std::vector<std::string>;

TEST(EdictLine, ReadsTagsSensesAndCommonMark) {
    EdictEntry e;
    ASSERT_TRUE(parse_edict_line(
        "変える [かえる] /(v1,vt) (1) to change/to alter/(2) (arch) to convert (e.g. money)/(P)/",
        &e));
    EXPECT_EQ(e.headword, "変える");
    EXPECT_EQ(e.reading, "かえる");
    EXPECT_TRUE(e.common);
    ASSERT_EQ(e.senses.size(), 2u);
    EXPECT_EQ(e.senses[0].pos, (std::vector<std::string>{"v1", "vt"}));
    EXPECT_EQ(e.senses[0].glosses, (std::vector<std::string>{"to change", "to alter"}));
    // The second sense keeps the part of speech; "(e.g. money)" is gloss text.
    EXPECT_EQ(e.senses[1].pos, (std::vector<std::string>{"v1", "vt"}));
    EXPECT_EQ(e.senses[1].misc, (std::vector<std::string>{"arch"}));
    EXPECT_EQ(e.senses[1].glosses, (std::vector<std::string>{"to convert (e.g. money)"}));

    ASSERT_TRUE(parse_edict_line("チェンジ /(n,vs) change/", &e));
    EXPECT_EQ(e.headword, "チェンジ");
    EXPECT_EQ(e.reading, "");
    EXPECT_FALSE(e.common);
}

TEST(EdictLine, RefusesLinesOfAnotherForm) {
    EdictEntry e;
    for (const char* line : {"犬 [いぬ] (n) dog", "犬 [いぬ] /(n) dog", "犬 [いぬ /(n) dog/",
                             " /(n) dog/", "犬 いぬ /(n) dog/"})
        EXPECT_FALSE(parse_edict_line(line, &e)) << line;
}

TEST(Import, RanksCommonFirstSensesAndTransitivityPartners) {
    const Lexicon lexicon = import_fixtures();
    // Verb senses first: the transitive 変える (vt, frame 8) for the verb's
    // frequent sense, then the intransitive partner 変わる (vi, frame 1); the
    // common noun 変化 wins over the katakana loan チェンジ.
    EXPECT_EQ(senses(lexicon, "change"),
              (Senses{"verb 3 - 75,76 change 2を変える", "verb 2 - 75,76 change 1変わる",
                      "noun 0x0020 - - - 変化"}));
    // The common entry wins over the archaic one.
    EXPECT_EQ(senses(lexicon, "student"), (Senses{"noun 0x0002 - - - 学生"}));
}

TEST(Import, NarrowedGlossesBoundFormsAndNamesDoNotTakeTheWord) {
    const Lexicon lexicon = import_fixtures();
    // 窯元 glosses "pottery (i.e. the place)" first: the note narrows it to
    // the works, so 陶器, where pottery is a later gloss, comes first.
    EXPECT_EQ(senses(lexicon, "pottery"), (Senses{"noun 0x0010 - - - 陶器"}));
    // 評 is also the suffix -評: the free word 批判 comes first.
    EXPECT_EQ(senses(lexicon, "criticism").at(0), "noun 0x0020 - - - 批判");
    // Sunday's synonym "Sun" is an abbreviation, not the sun (太陽): the
    // name is registered as written and the lower-case key stays empty.
    EXPECT_EQ(senses(lexicon, "Sunday"), (Senses{"noun 0x0420 - - - Sunday"}));
    EXPECT_TRUE(senses(lexicon, "sunday").empty());
}

TEST(Import, ZodiacTitlesLetterAbbreviationsAndCopulaPhrasesAreNoCandidates) {
    const Lexicon lexicon = import_fixtures();
    // 戌 glosses "the Dog (... zodiac)": a title, not a name. As the key
    // "Dog" it would win over dog (犬) at the start of a sentence.
    EXPECT_TRUE(senses(lexicon, "Dog").empty());
    EXPECT_EQ(senses(lexicon, "dog"), (Senses{"noun 0x0004 - - - 犬"}));
    // ＯＵＴ is written in full-width letters: no Japanese for "out".
    EXPECT_TRUE(senses(lexicon, "out").empty());
    // "to be quiet" (静まる) is the copula and the adjective quiet: as the
    // expression be+quiet+ it would take every "is quiet".
    EXPECT_TRUE(senses(lexicon, "be+quiet+").empty());
    EXPECT_EQ(senses(lexicon, "quiet"), (Senses{"adjective - - - - 静かな"}));
}

TEST(Import, FieldsFromTagsFramesAndLexicographerFiles) {
    const Lexicon lexicon = import_fixtures();
    const struct {
        const char* key;
        Senses expected;
    } cases[] = {
        // v5 godan (class 1), intransitive frame: type 2 without particle
        {"run", {"verb 2 - 75,76 run 1走る"}},
        // a vi verb with a person-object frame: に, object mask for people
        {"meet", {"verb 3 0x0006 75,76 meet 1に会う"}},
        // n,vs with a WordNet verb of the same spelling: する verb, then the noun
        {"study", {"verb 3 - 75,76 study 4を勉強する", "noun 0x0020 - - - 勉強"}},
        // adj-na gets な; uk gives the reading
        {"quiet", {"adjective - - - - 静かな"}},
        {"mouse", {"noun 0x0004 - - - ねずみ"}},
        // noun bits from the lexicographer file: animal, time
        {"dog", {"noun 0x0004 - - - 犬"}},
        {"morning", {"noun 0x0420 - - - 朝"}},
    };
    for (const auto& c : cases) EXPECT_EQ(senses(lexicon, c.key), c.expected) << c.key;
}

TEST(Import, ExceptionFormsAreKeysWithTheirBase) {
    const Lexicon lexicon = import_fixtures();
    EXPECT_EQ(senses(lexicon, "ran"), (Senses{"verb 2 - 77,78 run 1走る"}));
    EXPECT_EQ(senses(lexicon, "mice"), (Senses{"noun 0x0004 - - - ねずみ"}));
    EXPECT_EQ(senses(lexicon, "quieter"), (Senses{"adjective - - - - より静かな"}));
    EXPECT_EQ(senses(lexicon, "quietest"), (Senses{"adjective - - - - 最も静かな"}));
    // A form with a gloss of its own gets the verb's senses after it: where
    // the analysis gives a sentence up, the word keeps the sense it tried
    // last, and the verb reads better there than a participle's gloss.
    EXPECT_EQ(senses(lexicon, "finished"),
              (Senses{"adjective - - - - 済みの", "verb 3 - 77,78 finish 2を終える"}));
}

TEST(Import, WeakParticipleGlossesGiveWayToTheVerb) {
    const Lexicon lexicon = import_fixtures();
    // わざとらしい glosses "studied" third in an entry that is not common:
    // studied keeps its key, for the expressions it may be part of, with
    // the verb's senses only (勉強した).
    EXPECT_EQ(senses(lexicon, "studied"), (Senses{"verb 3 - 77,78 study 4を勉強する"}));
    EXPECT_EQ(senses(lexicon, "unnatural"), (Senses{"adjective - - - - わざとらしい"}));
    // WordNet's adjective "moved" shares its synset with quiet: the
    // participle takes no synonym's gloss (静かな), only the verb's senses.
    EXPECT_EQ(senses(lexicon, "moved"), (Senses{"verb 3 - 77,78 move 1を動かす"}));
    EXPECT_EQ(senses(lexicon, "move"), (Senses{"verb 3 - 75,76 move 1を動かす"}));
    // A common entry's first gloss stays (the finished case above).
    EXPECT_EQ(senses(lexicon, "finished").at(0), "adjective - - - - 済みの");
    // A noun gloss needs less: building 建物, a common entry's only gloss,
    // stays before the verb; moving 引っ越し, of an entry that is not
    // common and narrowed by a note, gives way to the verb.
    const Senses building = senses(lexicon, "building");
    ASSERT_FALSE(building.empty());
    EXPECT_EQ(building.at(0).substr(0, 5), "noun ");
    EXPECT_TRUE(building.at(0).ends_with("建物")) << building.at(0);
    EXPECT_EQ(senses(lexicon, "moving"), (Senses{"verb 3 - 79 move 1を動かす"}));
}

TEST(Import, WeakParticipleGlossesStayWhenTheVerbHasNone) {
    // WordNet knows the verb taper, but no gloss gives it a Japanese: the
    // weak 先細り is all that tapering has, and it stays.
    const Lexicon lexicon = import_fixtures();
    EXPECT_TRUE(senses(lexicon, "taper").empty());
    const Senses tapering = senses(lexicon, "tapering");
    ASSERT_FALSE(tapering.empty());
    EXPECT_TRUE(tapering.at(0).ends_with("先細り")) << tapering.at(0);
}

TEST(Import, APluralsWeakOwnGlossGivesWayToItsSingular) {
    const Lexicon lexicon = import_fixtures();
    // 夷狄 glosses "aliens" second in an entry that is not common, while
    // alien has the common 外国人: aliens gets no key, and the ending rules
    // take it to alien.
    EXPECT_TRUE(senses(lexicon, "aliens").empty());
    ASSERT_FALSE(senses(lexicon, "alien").empty());
    EXPECT_TRUE(senses(lexicon, "alien").at(0).ends_with("外国人"))
        << senses(lexicon, "alien").at(0);
    // 眼鏡 is a common entry's first gloss of "glasses", above glass's
    // katakana loan: the plural keeps its own sense.
    const Senses glasses = senses(lexicon, "glasses");
    ASSERT_FALSE(glasses.empty());
    EXPECT_TRUE(glasses.at(0).ends_with("眼鏡")) << glasses.at(0);
    // A table's singular makes the floor too: a hand-written alien leaves
    // aliens to the ending rules all the same.
    const Lexicon with_hand = import_fixtures(
        {{"alien", {LexEntry{"alien", "noun", "0x0002", "-", "-", "-", "-", "-", "外国人"}}}});
    EXPECT_TRUE(senses(with_hand, "aliens").empty());
}

TEST(Import, APluralOfANounOnlyGetsNoAdjectiveFromTheNoForm) {
    // 羽毛 (n,adj-no) glosses "feathers", which WordNet has only as the plural
    // of the noun feather: the の form would make the plural an adjective
    // (the feathers read as people); the noun is kept.
    const Lexicon lexicon = import_fixtures();
    for (const std::string& sense : senses(lexicon, "feathers"))
        EXPECT_EQ(sense.rfind("adjective", 0), std::string::npos) << sense;
    EXPECT_EQ(senses(lexicon, "feathers"), (Senses{"noun 0x0020 - - - 羽毛"}));
}

TEST(Import, ATitlesWeakGlossGivesWayToTheLowerCaseWord) {
    const Lexicon lexicon = import_fixtures();
    // マザー glosses the title "Mother" in an entry that is not common:
    // at the start of a sentence the lookup would find it before mother 母.
    EXPECT_TRUE(senses(lexicon, "Mother").empty());
    ASSERT_FALSE(senses(lexicon, "mother").empty());
    EXPECT_TRUE(senses(lexicon, "mother").at(0).ends_with("母")) << senses(lexicon, "mother").at(0);
    // A common entry's first gloss stays: China 中国 beside china 陶磁器.
    const Senses china = senses(lexicon, "China");
    ASSERT_FALSE(china.empty());
    EXPECT_TRUE(china.at(0).ends_with("中国")) << china.at(0);
}

TEST(Import, AVerbThatDoublesItsLastLetterLeavesTheFormsOfAnother) {
    const Lexicon lexicon = import_fixtures();
    // tap doubles its p (tapped, tapping): taping and taped are tape's alone.
    for (const char* form : {"taping", "taped"})
        for (const std::string& sense : senses(lexicon, form))
            EXPECT_EQ(sense.find(" tap "), std::string::npos) << form << ": " << sense;
    // The ending rules take tapping and tapped to tap: no keys of their own.
    EXPECT_TRUE(senses(lexicon, "tapping").empty());
    EXPECT_TRUE(senses(lexicon, "tapped").empty());
    ASSERT_FALSE(senses(lexicon, "tap").empty());
}

TEST(Import, HandTableWinsAndKnownKeysAreLeftOut) {
    Lexicon hand;
    hand["dog"] = {LexEntry{"dog", "noun", "0x0004", "-", "-", "-", "-", "-", "ワンちゃん"}};
    // The known dictionary holds "run": it is left out, but its verb still
    // gives the exception form "ran".
    hand["run"] = {LexEntry{"run", "verb", "2", "0x0006", "-", "-", "75,76", "run", "1駆ける"}};
    const Lexicon lexicon = import_fixtures(hand, {"run", "student"});
    EXPECT_EQ(senses(lexicon, "dog"), (Senses{"noun 0x0004 - - - ワンちゃん"}));
    EXPECT_TRUE(senses(lexicon, "run").empty());
    EXPECT_TRUE(senses(lexicon, "student").empty());
    EXPECT_EQ(senses(lexicon, "ran"), (Senses{"verb 2 - 77,78 run 1駆ける"}));
}

TEST(Import, AHandTableParticipleWrittenAsAnAdjectiveTakesTheVerbAsLaterSenses) {
    // The table writes "fixed" as an adjective only: its senses stay first and
    // the verb's past follows with the later-sense code, so that "She fixed
    // the car" can still read the verb (an -ing form likewise); a form with a
    // verb of its own, or a third-person form, gets nothing.
    Lexicon hand;
    hand["fix"] = {LexEntry{"fix", "verb", "3", "-", "-", "-", "75,76", "fix", "4を修理する"}};
    hand["fixed"] = {LexEntry{"fixed", "adjective", "-", "-", "-", "-", "-", "-", "固定した"}};
    hand["fixes"] = {LexEntry{"fixes", "noun", "0x0020", "-", "-", "-", "-", "-", "苦境"}};
    hand["fixing"] = {LexEntry{"fixing", "noun", "0x0010", "-", "-", "-", "-", "-", "付属品"}};
    hand["cook"] = {LexEntry{"cook", "verb", "3", "-", "-", "-", "75,76", "cook", "1を焼く"}};
    hand["cooked"] = {
        LexEntry{"cooked", "verb", "3", "-", "-", "-", "77,78", "cook", "4を料理する"}};
    const Lexicon lexicon = import_fixtures(hand);
    EXPECT_EQ(senses(lexicon, "fixed"),
              (Senses{"adjective - - - - 固定した", "verb 3 - 77,78,99 fix 4を修理する"}));
    EXPECT_EQ(senses(lexicon, "fixing"),
              (Senses{"noun 0x0010 - - - 付属品", "verb 3 - 79,99 fix 4を修理する"}));
    EXPECT_EQ(senses(lexicon, "fixes"), (Senses{"noun 0x0020 - - - 苦境"}));
    EXPECT_EQ(senses(lexicon, "cooked"), (Senses{"verb 3 - 77,78 cook 4を料理する"}));
}

TEST(Import, KnownContentWordsGetTheOtherPartOfSpeechAsLaterSenses) {
    // The known dictionaries hold "study" and "change" as verbs only and
    // "dog" as a noun: the import adds their nouns after them, marked with
    // the later-sense code 99.
    // A word with a grammar role (the be-code 11 on "change") gets none.
    Lexicon hand;
    hand["study"] = {
        LexEntry{"study", "verb", "3", "-", "-", "-", "75,76", "study", "4を勉強する"}};
    hand["dog"] = {LexEntry{"dog", "noun", "0x0004", "-", "-", "-", "-", "-", "犬"}};
    Lexicon lexicon = import_fixtures(hand, {"study", "dog"});
    EXPECT_EQ(senses(lexicon, "study"), (Senses{"noun 0x0020 - 99 - 勉強"}));
    EXPECT_TRUE(senses(lexicon, "dog").empty());
    // "change" as a known noun gets no verb (EDICT and WordNet have one).
    hand["change"] = {LexEntry{"change", "noun", "0x0020", "-", "-", "-", "-", "-", "変化"}};
    lexicon = import_fixtures(hand, {"change"});
    EXPECT_TRUE(senses(lexicon, "change").empty());

    hand["change"] = {
        LexEntry{"change", "verb", "3", "-", "-", "-", "11,75,76", "change", "2を変える"}};
    lexicon = import_fixtures(hand, {"study", "change"});
    EXPECT_TRUE(senses(lexicon, "change").empty());
}

TEST(Import, AdverbsInLyTakeTheAdverbialFormOfTheirAdjective) {
    // quiet is 静かな (adj-na), gentle 優しい (by hand, reached through -le),
    // apt 適した (no adverbial form: aptly is left to the ending rules).
    Lexicon hand;
    hand["gentle"] = {LexEntry{"gentle", "adjective", "-", "-", "-", "-", "-", "-", "優しい"}};
    hand["apt"] = {LexEntry{"apt", "adjective", "-", "-", "-", "-", "-", "-", "適した"}};
    const Lexicon lexicon = import_fixtures(hand, {"gentle", "apt"});
    EXPECT_EQ(senses(lexicon, "quietly"), (Senses{"adverb - - 60 - 静かに"}));
    EXPECT_EQ(senses(lexicon, "gently"), (Senses{"adverb - - 60 - 優しく"}));
    EXPECT_TRUE(senses(lexicon, "aptly").empty());
}

TEST(Import, AVerbPhraseWithItsOwnObjectTakesNone) {
    // Both are glossed vt, yet 持ち主を変える holds its object and make sense
    // ends in its object: neither takes a を object.
    const Lexicon lexicon = import_fixtures();
    EXPECT_EQ(senses(lexicon, "change+hands+"), (Senses{"verb 2 - 75,76 - 2持ち主を変える"}));
    EXPECT_EQ(senses(lexicon, "make+sense+"), (Senses{"verb 2 - 75,76 - 1理に適う"}));
}

TEST(Import, AReflexiveVerbIsWrittenOutForEveryReflexivePronoun) {
    const Lexicon lexicon = import_fixtures();
    for (const char* key :
         {"conduct+oneself+", "conduct+himself+", "conduct+themselves+", "conduct+myself+"})
        EXPECT_EQ(senses(lexicon, key), (Senses{"verb 2 - 75,76 - 1振る舞う"})) << key;
}

TEST(Import, VerbGlossesWithAPlaceholderBecomeExpressionsTheKeysCanHold) {
    const Lexicon lexicon = import_fixtures();
    struct Case {
        const char* key;
        Senses expected;
    };
    const Case cases[] = {
        // An object inside: a separated expression, its second part read
        // as nothing after the object (彼らは敗北を活かした).
        {"turn~to+account+", {"verb 3 - 75,76,98 - 1を活かす"}},
        {"lead~away+", {"verb 3 - 75,76,98 - 1を連れ去る"}},
        // A second part that is a noun phrase of its own: the object
        // between is the one it is given to (彼に一筆書く).
        {"drop~a+line+", {"verb 3 - 75,76,98 - 1に一筆書く"}},
        // ... unless its Japanese is a transitive verb (彼を楽しませる).
        {"give~a+good+time+", {"verb 3 - 75,76,98 - 2を楽しませる"}},
        // An object at the end is left out (watch over is WordNet's).
        {"watch+over+", {"verb 3 - 75,76 - 1を見守る"}},
        {"visit", {"verb 3 - 75,76 visit 2を訪ねる"}},
        // A possessor under every possessive, the phrase taking no object.
        {"lose+one's+temper+", {"verb 2 - 75,76 - 2腹を立てる"}},
        {"lose+his+temper+", {"verb 2 - 75,76 - 2腹を立てる"}},
        {"lose+their+temper+", {"verb 2 - 75,76 - 2腹を立てる"}},
        // A reflexive inside, the particle after it taking the object.
        {"pride+oneself+on+", {"verb 3 - 75,76 - 1を誇る"}},
        {"pride+herself+on+", {"verb 3 - 75,76 - 1を誇る"}},
        // A word that is no key is written as the lookup finds it: the
        // stem of tears, which the ending rules reach.
        {"move~to+tear+", {"verb 3 - 75,76,98 - 1を泣かす"}},
        {"arm+race+", {"noun 0x0020 - - - 軍備競争"}},
    };
    for (const Case& c : cases) EXPECT_EQ(senses(lexicon, c.key), c.expected) << c.key;
    // What the keys cannot hold, or would find after nearly any object,
    // stays out: an idiom holding its own object for a verb alone, a second
    // part of one word that is no particle or that follows a verb of many
    // senses, two placeholders, and the spellings the lookup never compares.
    for (const char* key : {"embarrass", "let~have+", "get~out+", "have~on+", "have+on+", "have",
                            "move~to+tears+", "arms+race+", "pride+my+on+", "lose+oneself+temper+",
                            // A part of the body after the possessor is mostly meant as it
                            // stands (wash your hands is 手を洗う, not 見切りをつける).
                            "wash+one's+hand+", "wash+your+hand+", "wash+your+hands+",
                            // fire is mostly a noun: fire ~ up would take "the fire lit up".
                            "fire~up+",
                            // A phrase ending in a preposition that WordNet
                            // does not list is mostly the verb and a phrase of
                            // its own (come for dinner).
                            "come+for+"})
        EXPECT_TRUE(senses(lexicon, key).empty()) << key;
}

TEST(Import, ACompoundWrittenAsWordsIsAKeyBesideTheWordWordNetWrites) {
    // Neither "lamp post" nor "guard rail" is a WordNet lemma; lamppost and
    // guardrail are. Both spellings share their candidates, so the common
    // entry's ガードレール comes first for the phrase too.
    const Lexicon lexicon = import_fixtures();
    EXPECT_EQ(senses(lexicon, "lamp+post+"), (Senses{"noun 0x0020 - - - 街灯"}));
    EXPECT_EQ(senses(lexicon, "lamppost"), (Senses{"noun 0x0020 - - - 街灯"}));
    ASSERT_FALSE(senses(lexicon, "guard+rail+").empty());
    EXPECT_EQ(senses(lexicon, "guard+rail+")[0], "noun 0x0020 - - - ガードレール");
    EXPECT_EQ(senses(lexicon, "guardrail")[0], "noun 0x0020 - - - ガードレール");
}

TEST(Import, APhrasalVerbTakesItsTypeFromItsOwnWordNetFrames) {
    // back_off has only an intransitive frame: type 2, no を, although EDICT
    // says neither vt nor vi.
    const Lexicon lexicon = import_fixtures();
    EXPECT_EQ(senses(lexicon, "back+off+"), (Senses{"verb 2 - 75,76 - 1後退る"}));
    // pass_by has both kinds of frame, equally used; as an expression,
    // linked as one unit, it keeps one type: the one EDICT's vi gives.
    EXPECT_EQ(senses(lexicon, "pass+by+"), (Senses{"verb 2 - 75,76 - 2通り過ぎる"}));
    // come_to's frame is transitive, but that is the phrase's, not its
    // Japanese's: the best by score (出る, vi) is taken, and a phrase ending
    // in "to" takes its place with に although 出る is a verb of leaving.
    EXPECT_EQ(senses(lexicon, "come+to+"), (Senses{"verb 3 - 75,76 - 2に出る"}));
}

TEST(Import, AnAdverbialNounOrExpressionGlossedByAWordNetAdverbPhraseIsAnAdverb) {
    const Lexicon lexicon = import_fixtures();
    EXPECT_EQ(senses(lexicon, "these+days+"), (Senses{"adverb - - 60 - 近頃"}));
    // A single word keeps to its noun (lately is no noun of WordNet's); a
    // phrase ending in a pronoun is left to the grammar (in this room).
    EXPECT_TRUE(senses(lexicon, "lately").empty());
    EXPECT_TRUE(senses(lexicon, "in+this+").empty());
}

TEST(Import, APeoplesWordTakesThePersonTheAdjectiveAndNoOneCharacterAbbreviation) {
    // Italian's first WordNet noun sense is a person: the gloss noted
    // "(person)" wins over "(language)". 伊, a one-character abbreviation,
    // gives way to イタリー; the adjective, more used than the noun, pertains
    // to Italy and comes first.
    const Lexicon lexicon = import_fixtures();
    EXPECT_EQ(senses(lexicon, "Italy")[0], "noun 0x0210 - - - イタリー");
    EXPECT_EQ(senses(lexicon, "Italian"),
              (Senses{"adjective - - - - イタリーの", "noun 0x0002 - - - イタリア人"}));
}

TEST(Import, AKanaReadingIsNotPenalisedForItsKanjisSpelling) {
    // 埃及 is ateji, but a (uk) sense is written エジプト, which is not: it
    // wins over the longer エジプト国; the irregular kana エジブト stays behind.
    const Lexicon lexicon = import_fixtures();
    EXPECT_EQ(senses(lexicon, "Egypt"), (Senses{"noun 0x0020 - - - エジプト"}));
}

TEST(Import, ACapitalisedWordOfAnExpressionIsWrittenAsTheLookupFindsIt) {
    // "New" is no key but "new" is (a known table's), so the lookup reads
    // New York as new + York; "Ran" is found as ran, whose first entry is a
    // verb: the search starts from its base form, run.
    const Lexicon lexicon = import_fixtures({}, {"new"});
    EXPECT_EQ(senses(lexicon, "new+York+"), (Senses{"noun 0x0020 - - - ニューヨーク"}));
    EXPECT_EQ(senses(lexicon, "run+Island+"), (Senses{"noun 0x0020 - - - 蘭島"}));
    EXPECT_TRUE(senses(lexicon, "New+York+").empty());
    EXPECT_TRUE(senses(lexicon, "Ran+Island+").empty());
}

// The import of a fixture of its own: EDICT lines (written here in UTF-8,
// stored in EUC-JP) and WordNet files by name (index.verb, data.adj,
// cntlist.rev, verb.exc, ...; the index and data files not given are empty).
Lexicon import_small(const std::string& edict, const std::map<std::string, std::string>& wordnet,
                     const Lexicon& hand = {}, const std::set<std::string>& known = {}) {
    ScratchFolder folder;
    write_file(folder.file("edict"), to_euc_jp(edict));
    const std::string dir = folder.file("wordnet");
    mkdir(dir.c_str(), 0700);
    for (const char* pos : {"noun", "verb", "adj", "adv"})
        for (const std::string kind : {"index.", "data."}) write_file(dir + "/" + kind + pos, "");
    write_file(dir + "/cntlist.rev", "");
    for (const auto& [name, text] : wordnet) write_file(dir + "/" + name, text);
    long skipped = 0;
    const std::vector<EdictEntry> entries = read_edict(folder.file("edict"), &skipped);
    WordNet wn;
    read_wordnet(dir, &wn);
    ImportStats stats;
    return build_lexicon(entries, wn, hand, known, &stats);
}

// bar is a verb (締め出す, a common entry's "to bar") and a noun; its
// adjective barred shares a synset with marked (著しい); line's only verb is
// the する of 行列 (n,vs), whose gloss is the noun.
const std::string participle_edict =
    "締め出す [しめだす] /(v5s,vt) to shut out/to bar/to exclude/(P)/\n"
    "著しい [いちじるしい] /(adj-i) marked/remarkable/(P)/\n"
    "酒場 [さかば] /(n) bar/(P)/\n"
    "行列 [ぎょうれつ] /(n,vs) line/queue/(P)/\n"
    "線 [せん] /(n) line/(P)/\n";
const std::map<std::string, std::string> participle_wordnet = {
    {"index.verb",
     "bar v 1 0 1 1 00000050  \nline v 1 0 1 1 00000051  \nexclude v 1 0 1 1 00000050  \n"},
    {"data.verb",
     "00000050 41 v 02 bar 0 exclude 0 000 01 + 08 00 | prevent from entering\n"
     "00000051 35 v 01 line 0 000 01 + 08 00 | cover the interior of\n"},
    {"index.noun", "bar n 1 0 1 1 00000060  \nline n 1 0 1 1 00000061  \n"},
    {"data.noun",
     "00000060 06 n 01 bar 0 000 | a room where drinks are served\n"
     "00000061 25 n 01 line 0 000 | a mark that is long relative to its width\n"},
    {"index.adj",
     "barred a 1 0 1 1 00000070  \nmarked a 1 0 1 1 00000070  \nlined a 1 0 1 1 00000071  \n"},
    {"data.adj",
     "00000070 00 a 02 barred 0 marked 0 000 | having stripes or bands\n"
     "00000071 00 a 02 lined 0 marked 0 000 | having lines\n"},
    {"verb.exc", "barred bar\nbarring bar\n"},
    {"cntlist.rev", "bar%2:41:00:: 1 9\nline%2:35:00:: 1 6\nbar%1:06:00:: 1 20\n"}};

TEST(Import, AParticipleOfATablesNounTakesTheImportsVerbNotASynonymsAdjective) {
    // The hand table gives bar and line as nouns only. barred is bar's past
    // all the same: the import's verb (was barred from 締め出された), not the
    // adjective its synset shares with marked (著しい).
    Lexicon hand;
    hand["bar"] = {LexEntry{"bar", "noun", "0x0210", "-", "-", "-", "-", "-", "酒場"}};
    hand["line"] = {LexEntry{"line", "noun", "0x0010", "-", "-", "-", "-", "-", "線"}};
    const Lexicon lexicon = import_small(participle_edict, participle_wordnet, hand);
    EXPECT_EQ(senses(lexicon, "barred"), (Senses{"verb 3 - 77,78 bar 1を締め出す"}));
    EXPECT_EQ(senses(lexicon, "barring"), (Senses{"verb 3 - 79 bar 1を締め出す"}));
    EXPECT_EQ(senses(lexicon, "bar"), (Senses{"noun 0x0210 - - - 酒場"}));
    // A する verb made from the noun's gloss is the noun's sense (行列する for
    // "to line"): lined keeps what it had.
    for (const std::string& sense : senses(lexicon, "lined"))
        EXPECT_EQ(sense.find("行列"), std::string::npos) << sense;
    // Without the table, bar is the import's verb and noun, and barred its past.
    const Lexicon plain = import_small(participle_edict, participle_wordnet);
    EXPECT_EQ(senses(plain, "barred"), (Senses{"verb 3 - 77,78 bar 1を締め出す"}));
}

TEST(Import, AWordGlossedOnlyAsANounTakesTheVerbThatWordNetUsesItMostAs) {
    // EDICT glosses cope only as 笠石 (the coping stone) and hammer as 金槌,
    // but WordNet's tagged text has cope as a verb in all its uses: it takes
    // the verb of its synonym manage (処す), first. hammer is mostly a noun:
    // it keeps the noun alone. mottle is a verb in all its uses, but only its
    // hypernym hit has a Japanese: too far from the glossed noun (斑 is no
    // 打つ).
    const std::string edict =
        "笠石 [かさいし] /(n) cope/coping stone/\n"
        "処す [しょす] /(v5s) to manage/(P)/\n"
        "金槌 [かなづち] /(n) hammer/(P)/\n"
        "打つ [うつ] /(v5t) to hit/(P)/\n"
        "斑 [まだら] /(n) mottle/\n";
    const std::map<std::string, std::string> wordnet = {
        {"index.verb",
         "cope v 1 0 1 1 00000080  \nmanage v 1 0 1 0 00000080  \n"
         "hammer v 1 0 1 1 00000081  \nhit v 1 0 1 0 00000081  \n"
         "mottle v 1 1 @ 1 1 00000082  \n"},
        {"data.verb",
         "00000080 41 v 02 cope 0 manage 0 000 01 + 02 00 | come to terms with\n"
         "00000081 35 v 02 hammer 0 hit 0 000 01 + 08 00 | beat with a hammer\n"
         "00000082 35 v 01 mottle 0 001 @ 00000081 v 0000 01 + 08 00 | mark with spots\n"},
        {"index.noun",
         "cope n 1 0 1 0 00000090  \nhammer n 1 0 1 1 00000091  \nmottle n 1 0 1 0 00000092  \n"},
        {"data.noun",
         "00000090 06 n 01 cope 0 000 | a brick layer on top of a wall\n"
         "00000091 06 n 01 hammer 0 000 | a hand tool with a heavy head\n"
         "00000092 07 n 01 mottle 0 000 | a pattern of spots\n"},
        {"cntlist.rev",
         "cope%2:41:00:: 1 5\nhammer%1:06:00:: 1 10\nhammer%2:35:00:: 1 2\nmottle%2:35:00:: 1 "
         "3\n"}};
    const Lexicon lexicon = import_small(edict, wordnet);
    EXPECT_EQ(senses(lexicon, "cope"),
              (Senses{"verb 2 - 75,76 cope 1処す", "noun 0x0010 - - - 笠石"}));
    EXPECT_EQ(senses(lexicon, "hammer"), (Senses{"noun 0x0010 - - - 金槌"}));
    EXPECT_EQ(senses(lexicon, "mottle"), (Senses{"noun 0x0020 - - - 斑"}));
}

TEST(Import, APossessiveOfACommonNounIsLeftToTheGrammar) {
    // women's and tailor's would read ウィメンズの and 洋服屋 where the text
    // means the women's, the tailor's (女達の, 仕立屋の); a name's possessive
    // is a name of its own.
    const std::string edict =
        "ウィメンズ /(adj-no) women's/\n"
        "洋服屋 [ようふくや] /(n) tailor's/tailor/\n"
        "マック /(n) McDonald's/\n";
    const std::map<std::string, std::string> wordnet = {
        {"index.noun", "tailor n 1 0 1 0 00000093  \n"},
        {"data.noun",
         "00000093 18 n 01 tailor 0 000 | a person whose occupation is making "
         "clothes\n"}};
    const Lexicon lexicon = import_small(edict, wordnet);
    EXPECT_TRUE(senses(lexicon, "women's").empty());
    EXPECT_TRUE(senses(lexicon, "tailor's").empty());
    EXPECT_EQ(senses(lexicon, "tailor"), (Senses{"noun 0x0002 - - - 洋服屋"}));
    EXPECT_EQ(senses(lexicon, "McDonald's"), (Senses{"noun 0x0020 - - - マック"}));
}

TEST(Import, AClusterHeadGivesItsJapaneseOnlyWhereItsFirstSenseIsTheClusters) {
    // godforsaken and desolate hang on the head wild of "remote and
    // uninhabited", while wild's first sense (and its 野生の) is "in a natural
    // state": godforsaken takes its synonym desolate's 荒涼な. untroubled
    // hangs on calm, whose first sense that is: it takes 穏やかな. lonesome
    // hangs on wild too and has no synonym with a Japanese: the head's stays.
    const std::string edict =
        "野生 [やせい] /(adj-no) wild/(P)/\n"
        "荒涼 [こうりょう] /(adj-na) desolate/\n"
        "穏やか [おだやか] /(adj-na) calm/(P)/\n";
    const std::map<std::string, std::string> wordnet = {
        {"index.adj",
         "wild a 2 1 & 2 1 00000100 00000101  \ngodforsaken a 1 1 & 1 0 00000110  \n"
         "desolate a 1 1 & 1 0 00000110  \ncalm a 1 1 & 1 1 00000102  \n"
         "untroubled a 1 1 & 1 0 00000111  \nlonesome a 1 1 & 1 0 00000112  \n"},
        {"data.adj",
         "00000100 00 a 01 wild 0 000 | in a natural state\n"
         "00000101 00 a 01 wild 0 002 & 00000110 s 0000 & 00000112 s 0000 | remote\n"
         "00000102 00 a 01 calm 0 001 & 00000111 s 0000 | not agitated\n"
         "00000110 00 s 02 godforsaken 0 desolate 0 001 & 00000101 a 0000 | remote and "
         "uninhabited\n"
         "00000111 00 s 01 untroubled 0 001 & 00000102 a 0000 | free from trouble\n"
         "00000112 00 s 01 lonesome 0 001 & 00000101 a 0000 | far from others\n"},
        {"cntlist.rev", "wild%3:00:00:: 1 10\ncalm%3:00:00:: 1 5\n"}};
    const Lexicon lexicon = import_small(edict, wordnet);
    EXPECT_EQ(senses(lexicon, "godforsaken"), (Senses{"adjective - - - - 荒涼な"}));
    EXPECT_EQ(senses(lexicon, "untroubled"), (Senses{"adjective - - - - 穏やかな"}));
    EXPECT_EQ(senses(lexicon, "lonesome"), (Senses{"adjective - - - - 野生の"}));
}

TEST(ImportMain, WritesTheLexiconSourceTheToolReads) {
    ScratchFolder folder;
    const std::string out = folder.file("general.tsv");
    ASSERT_EQ(run_import({fixtures + "/edict", fixtures + "/wordnet", out}), 0);
    const std::string text = read_file(out);
    EXPECT_NE(text.find("change\tverb\t3\t-\t-\t-\t75,76\tchange\t2を変える\n"), std::string::npos);
    EXPECT_NE(text.find("ran\tverb\t2\t-\t-\t-\t77,78\trun\t1走る\n"), std::string::npos);
    // Every line is a comment or nine fields.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line[0] != '#') {
            EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 8) << line;
        }
}

// The keys of a lexicon source file.
std::set<std::string> keys_of(const std::string& path) {
    std::set<std::string> keys;
    for (const LexEntry& e : read_lexicon(path)) keys.insert(e.key);
    return keys;
}

TEST(ImportMain, TwoHalvesKeepEachExpressionWithItsFirstWord) {
    ScratchFolder folder;
    // "walk" is a key of the dictionary searched first, which is built into
    // the first half; by key order its expression would fall into the second.
    write_file(folder.file("known.tsv"), "walk\tverb\t2\t-\t-\t-\t75,76\twalk\t1歩く\n");
    write_file(folder.file("hand.tsv"),
               "walk+away+\tverb\t2\t-\t-\t-\t75,76\t-\t1立ち去る\n"
               "change+over+\tverb\t2\t-\t-\t-\t75,76\t-\t1切り替わる\n"
               "study+up+\tverb\t3\t-\t-\t-\t75,76\t-\t4を勉強する\n");
    const std::string one = folder.file("one.tsv"), two = folder.file("two.tsv");
    ASSERT_EQ(run_import({fixtures + "/edict", fixtures + "/wordnet", one, "--second", two,
                          "--known", folder.file("known.tsv"), "--hand", folder.file("hand.tsv")}),
              0);
    const std::set<std::string> first = keys_of(one), second = keys_of(two);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(first.count("walk+away+"));
    // The other expressions are in the half that holds their first word.
    for (const char* word : {"change", "study"}) {
        const std::string expression = std::string(word) + (word[0] == 'c' ? "+over+" : "+up+");
        ASSERT_TRUE(first.count(word) || second.count(word)) << word;
        EXPECT_EQ(first.count(expression), first.count(word)) << expression;
        EXPECT_EQ(second.count(expression), second.count(word)) << expression;
    }
}

TEST(ImportMain, LaterSensesOfKnownKeysGoIntoTheFirstHalfAndAHandTableChoosesThem) {
    ScratchFolder folder;
    // "study" and "change" are known verbs; the hand table gives "study" its
    // later noun, which replaces the import's 勉強; "change" keeps the
    // import's noun. Both go into the first half, which the build puts after
    // the known entries in the same dictionary.
    write_file(folder.file("known.tsv"),
               "study\tverb\t3\t-\t-\t-\t75,76\tstudy\t4を勉強する\n"
               "change\tverb\t3\t-\t-\t-\t75,76\tchange\t2を変える\n");
    write_file(folder.file("hand.tsv"), "study\tnoun\t0x0020\t-\t-\t-\t-\t-\t研究\n");
    const std::string one = folder.file("one.tsv"), two = folder.file("two.tsv");
    ASSERT_EQ(run_import({fixtures + "/edict", fixtures + "/wordnet", one, "--second", two,
                          "--known", folder.file("known.tsv"), "--hand", folder.file("hand.tsv")}),
              0);
    std::vector<std::string> first;
    for (const LexEntry& e : read_lexicon(one))
        if (e.key == "study" || e.key == "change")
            first.push_back(e.key + " " + e.pos + " " + e.codes + " " + e.japanese);
    EXPECT_EQ(first, (Senses{"change noun 99 変化", "study noun 99 研究"}));
    for (const LexEntry& e : read_lexicon(two)) {
        EXPECT_NE(e.key, "study");
        EXPECT_NE(e.key, "change");
    }
}

// A copy of the fixtures with one file replaced, for the refusals.
std::string fixtures_with(const ScratchFolder& folder, const std::string& name,
                          const std::string& bytes) {
    const std::string copy = folder.file("in");
    std::system(("cp -r '" + fixtures + "' '" + copy + "'").c_str());
    write_file(copy + "/" + name, bytes);
    return copy;
}

TEST(ImportMain, RefusesAMalformedLineWithFileAndLineAndWritesNothing) {
    const struct {
        const char* file;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"edict", to_euc_jp("犬 [いぬ] /(n) dog/\n猫 [ねこ] (n) cat\n"),
         "edict の 2 行目: 見出し [読み] /訳/ の形になっていません."},
        {"edict", "\xA4\xA4\xFF\xFF /(n) x/\n", "edict の 1 行目: EUC-JP として読めません."},
        {"wordnet/index.noun", "  1 header\ndog n 2 1 @ 1 1 00000013\n",
         "wordnet/index.noun の 2 行目: 索引の行の欄の数が合いません."},
        {"wordnet/data.verb", "00000022 38 v 01 run 0 001 @ 00000099 | move fast\n",
         "wordnet/data.verb の 1 行目: データの行の形が正しくありません."},
        {"wordnet/verb.exc", "ran run\nswum\n",
         "wordnet/verb.exc の 2 行目: 変化形と基本形の二つが必要です."},
        {"wordnet/cntlist.rev", "run%2:38:00:: 1\n",
         "wordnet/cntlist.rev の 1 行目: 語義キー 語義番号 頻度 の形になっていません."},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        const std::string in = fixtures_with(folder, c.file, c.bytes);
        const std::string out = folder.file("general.tsv");
        write_file(out, "old contents\n");
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_import({in + "/edict", in + "/wordnet", out}), 1) << c.file;
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(message, in + "/" + c.message + "\n") << c.file;
        EXPECT_EQ(read_file(out), "old contents\n") << c.file;
        EXPECT_NE(access((out + ".new").c_str(), F_OK), 0) << c.file;
    }
}

TEST(LexiconSource, RefusesALineWithoutNineFields) {
    ScratchFolder folder;
    write_file(folder.file("hand.tsv"),
               "# comment\ndog\tnoun\t0x0004\t-\t-\t-\t-\t-\t犬\ncat\tnoun\n");
    try {
        read_lexicon(folder.file("hand.tsv"));
        FAIL() << "no refusal";
    } catch (const ImportError& e) {
        EXPECT_EQ(std::string(e.what()),
                  folder.file("hand.tsv") + " の 3 行目: 欄の数が 2 です (9 欄が必要です).");
    }
}

}  // namespace
}  // namespace ej::import
