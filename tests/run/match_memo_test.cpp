// The match memo: a sentence translated with the memo gives the same Japanese
// and the same explanation (every verb tried, rule applied, pattern fitted
// with its particles, conjugation) as without it, also when the work budget
// runs out or the cancel check stops the analysis part way. Likewise with the
// rules whose first trial the start word cannot pass passed over.
#include "syntax/match_memo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ej.h"
#include "platform/ems.h"
#include "run/explain.h"
#include "support/core_dictionary_folder.h"
#include "syntax/analysis.h"

namespace ej {
namespace {

// Long sentences, comma-joined ones, nested relative and subordinate
// clauses: the ones whose requests are tried again at the same word.
const char* const sentences[] = {
    "He swims in the river.",
    "The man who lives in the house that I built last year reads the book that she gave him.",
    "If you do not know the answer, you should ask the teacher who taught you in the school, and "
    "she will tell you what you need.",
    "I think that he knows that she said that they wanted to go to the park with the dog.",
    "The boy, the girl, the man and the woman walked to the station, bought tickets, and took "
    "the train that went to the city where they lived.",
    "When the students who studied English came back to the room, the teacher gave them the "
    "books that they had asked for, and they read them until the sun went down.",
    "She was happy because the letter that her mother wrote arrived, and she read it to the "
    "children who were playing in the garden near the old house.",
    "You may give the program to anyone who asks for it, but you must tell them that they can "
    "change it and that they can give it to others.",
    "Do you know the man who is standing by the door?",
    "it is plain that he is no reactionary.",
    "The dog that the cat that the rat bit chased ran away.",
    "The licenses for most software and other practical works are designed to take away your "
    "freedom to share and change the works.",
    "By contrast, the General Public License is intended to guarantee your freedom to share and "
    "change all versions of a program--to make sure it remains free software for all its users.",
    "When we speak of free software, we are referring to freedom, not price.",
    "Our General Public Licenses are designed to make sure that you have the freedom to distribute "
    "copies of free software (and charge for them if you wish), that you receive source code or "
    "can get it if you want it, that you can change the software or use pieces of it in new free "
    "programs, and that you know you can do these things.",
    "To protect your rights, we need to prevent others from denying you these rights or asking "
    "you to surrender the rights.",
    "Therefore, you have certain responsibilities if you distribute copies of the software, or if "
    "you modify it: responsibilities to respect the freedom of others.",
    "For example, if you distribute copies of such a program, whether gratis or for a fee, you "
    "must pass on to the recipients the same freedoms that you received.",
};

// Sentences the clause analysis gives up, read again another way: as a noun
// phrase with its modifiers, as a clause without a subject, in pieces between
// their commas, or as a clause with its subordinate clause read apart. Their
// readings share one memo (the pieces one over all of them) and read the
// word before a clause (after, and) and the words before a verb candidate.
// A long one keeps its analysis's memo for them; a reading of new words (with
// that understood, with the later senses) has a memo of its own meanwhile.
const char* const fallback_sentences[] = {
    "the wateriness of his blood.",
    "a man who lives in Tokyo.",
    "a square shaped playing field.",
    "a book well worth reading.",
    "securing adequate funding is a time-consuming proposition.",
    "sealed the deal.",
    "replace the book on the shelf after you have finished reading it.",
    "These actions infringe copyright if you do not accept it.",
    "If it rains tomorrow.",
    "If you are tired, sleep.",
    "the assembly line was on a 12-hour run, and the workers, tired of it, went home after "
    "they had finished reading the papers.",
    "Each licensee is addressed as you, licensees and recipients may be individuals or "
    "organizations, and to modify a work means to copy from or adapt all or part of the work.",
    "a deflection from his goal, a thin smile, the final sounds of the long walk.",
    "I don't think the boy is happy.",
    "I think the man who lives in the house that I built last year reads the book that she gave "
    "him.",
    "We know the licenses for most software and other practical works are designed to take away "
    "your freedom to share and change the works.",
};

// The English sentences of the sentence table.
std::vector<std::string> table_sentences() {
    std::vector<std::string> table;
    std::ifstream in(std::string(EJ_SOURCE_DIR) + "/tests/run/sentences_core.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        table.push_back(line.substr(0, line.find('\t')));
    }
    return table;
}

struct Outcome {
    std::string japanese;
    std::vector<std::string> lines;
    long replayed = 0;
};

void add_line(void* context, const std::string& text) {
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

// A cancel check that cancels at its `at`-th question.
struct Countdown {
    long asked = 0;
    long at = 0;
};
bool count_down(void* context, char*) {
    auto* c = static_cast<Countdown*>(context);
    return ++c->asked == c->at;
}

// The sentence translated with the dictionaries of `config` (in the working
// folder), with or without the memo, under the work limit (0: the default)
// and a cancel at the given question (0: never).
Outcome translate(const Config& config, const char* english, bool memo, int work_limit = 0,
                  long cancel_at = 0, bool index = true) {
    Translator* t = new_translator(batch);
    EXPECT_EQ(open_dictionaries(t, &config), 0);
    Outcome run;
    Explanation explanation;
    explanation.line = add_line;
    explanation.context = &run.lines;
    set_trace(t, explanation_hook(&explanation));
    Countdown countdown{0, cancel_at};
    if (cancel_at > 0) set_cancel_check(t, CancelCheck{count_down, &countdown});
    set_memo_enabled(memo);
    set_rule_index_enabled(index);
    {
        TranslatorScope scope(t);
        analysis.work_limit = work_limit;
        run.japanese = translate_sentence(t, english);
        run.replayed = memo_counts().replayed;
    }
    set_memo_enabled(true);
    set_rule_index_enabled(true);
    finish_explanation(&explanation);
    free_translator(t);
    return run;
}

// The English column of the yardstick's everyday sentences and the lines of
// its real sentences: the mends of the grammar are tried on these.
std::vector<std::string> corpus_sentences() {
    std::vector<std::string> corpus;
    for (const char* name : {"/bench/corpus/everyday.tsv", "/bench/corpus/real_sentences.txt"}) {
        std::ifstream in(std::string(EJ_SOURCE_DIR) + name);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            corpus.push_back(line.substr(0, line.find('\t')));
        }
    }
    return corpus;
}

// The memo's sentences and the sentence table (and `more`), translated with
// and without the memo: the same Japanese and explanation. Returns the
// replays made.
long compare_on_sentences(const Config& config, const std::vector<std::string>& more = {}) {
    long replayed = 0;
    std::vector<std::string> all(std::begin(sentences), std::end(sentences));
    all.insert(all.end(), std::begin(fallback_sentences), std::end(fallback_sentences));
    const std::vector<std::string> table = table_sentences();
    EXPECT_FALSE(table.empty());
    all.insert(all.end(), table.begin(), table.end());
    all.insert(all.end(), more.begin(), more.end());
    for (const std::string& english : all) {
        SCOPED_TRACE(english);
        const Outcome plain = translate(config, english.c_str(), false);
        const Outcome remembered = translate(config, english.c_str(), true);
        EXPECT_EQ(plain.replayed, 0) << "the memo was off";
        EXPECT_EQ(remembered.japanese, plain.japanese);
        EXPECT_EQ(remembered.lines, plain.lines);
        replayed += remembered.replayed;
    }
    return replayed;
}

// The same sentences translated with every rule tried and with the rules
// whose first trial the start word cannot pass passed over: the same Japanese
// and explanation.
void compare_rule_index(const Config& config, const std::vector<std::string>& more = {}) {
    std::vector<std::string> all(std::begin(sentences), std::end(sentences));
    all.insert(all.end(), std::begin(fallback_sentences), std::end(fallback_sentences));
    const std::vector<std::string> table = table_sentences();
    all.insert(all.end(), table.begin(), table.end());
    all.insert(all.end(), more.begin(), more.end());
    for (const std::string& english : all) {
        SCOPED_TRACE(english);
        const Outcome every = translate(config, english.c_str(), true, 0, 0, false);
        const Outcome indexed = translate(config, english.c_str(), true);
        EXPECT_EQ(indexed.japanese, every.japanese);
        EXPECT_EQ(indexed.lines, every.lines);
    }
}

using MatchMemoTest = test::CoreDictionaryFolder;

TEST_F(MatchMemoTest, PassingOverRulesByTheirFirstTrialChangesNothing) {
    compare_rule_index(config);
}

TEST_F(MatchMemoTest, TheMemoChangesNeitherTheTranslationNorItsTrace) {
    EXPECT_GT(compare_on_sentences(config), 0) << "no request was answered from the memo";
}

TEST_F(MatchMemoTest, AMemoWhosePoolOfParticlesFillsStopsButChangesNothing) {
    // A pool of one change fills at the first scan that finds two; one of a
    // few hundred fills part way through the long sentences.
    long replayed_small = 0;
    for (std::size_t limit : {std::size_t{1}, std::size_t{40}, std::size_t{400}}) {
        set_memo_particle_limit(limit);
        for (const char* english : sentences) {
            SCOPED_TRACE(std::string(english) + " limit " + std::to_string(limit));
            const Outcome plain = translate(config, english, false);
            const Outcome remembered = translate(config, english, true);
            EXPECT_EQ(remembered.japanese, plain.japanese);
            EXPECT_EQ(remembered.lines, plain.lines);
            if (limit == 1) replayed_small += remembered.replayed;
        }
    }
    set_memo_particle_limit(0);
    long replayed = 0;
    for (const char* english : sentences) replayed += translate(config, english, true).replayed;
    EXPECT_LT(replayed_small, replayed) << "the bound did not stop the memo";
}

TEST_F(MatchMemoTest, AReplayCountsTheWorkItStandsFor) {
    // Budgets that run out part way through the long sentences: a replay that
    // spent less (or more) than the work it replaces would run out elsewhere.
    for (const char* english : sentences) {
        for (int limit : {5, 20, 60, 150, 400, 1000}) {
            SCOPED_TRACE(std::string(english) + " limit " + std::to_string(limit));
            const Outcome plain = translate(config, english, false, limit);
            const Outcome remembered = translate(config, english, true, limit);
            EXPECT_EQ(remembered.japanese, plain.japanese);
            EXPECT_EQ(remembered.lines, plain.lines);
        }
    }
}

TEST_F(MatchMemoTest, AReplayAsksTheCancelCheckAsOftenAsTheWorkItStandsFor) {
    for (const char* english : sentences) {
        for (long at : {1L, 3L, 10L, 30L, 100L}) {
            SCOPED_TRACE(std::string(english) + " cancel at " + std::to_string(at));
            const Outcome plain = translate(config, english, false, 0, at);
            const Outcome remembered = translate(config, english, true, 0, at);
            EXPECT_EQ(remembered.japanese, plain.japanese);
            EXPECT_EQ(remembered.lines, plain.lines);
        }
    }
}

TEST_F(MatchMemoTest, TheReadingsOfAGivenUpSentenceReplayAsTheyWouldRun) {
    // Tight budgets end the readings part way (the pieces have a share of
    // their own); cancels land in any of them.
    long replayed = 0;
    for (const char* english : fallback_sentences) {
        SCOPED_TRACE(english);
        const Outcome plain = translate(config, english, false);
        const Outcome remembered = translate(config, english, true);
        EXPECT_EQ(remembered.japanese, plain.japanese);
        EXPECT_EQ(remembered.lines, plain.lines);
        // The counts are those of the sentence's last memo: its last reading's.
        replayed += remembered.replayed;
        for (int limit : {5, 20, 60, 150, 400, 1000, 4000}) {
            SCOPED_TRACE("limit " + std::to_string(limit));
            const Outcome tight = translate(config, english, false, limit);
            const Outcome tight_remembered = translate(config, english, true, limit);
            EXPECT_EQ(tight_remembered.japanese, tight.japanese);
            EXPECT_EQ(tight_remembered.lines, tight.lines);
        }
        for (long at : {1L, 3L, 10L, 30L, 100L, 300L}) {
            SCOPED_TRACE("cancel at " + std::to_string(at));
            const Outcome stopped = translate(config, english, false, 0, at);
            const Outcome stopped_remembered = translate(config, english, true, 0, at);
            EXPECT_EQ(stopped_remembered.japanese, stopped.japanese);
            EXPECT_EQ(stopped_remembered.lines, stopped.lines);
        }
    }
    EXPECT_GT(replayed, 0) << "no request of a later reading was answered from the memo";
}

// The general dictionary gives words many senses under one key: replays must
// leave each word on the sense the matcher left it on. Its files are linked
// into a scratch folder (a batch run does not write them).
class GeneralDictionaryMemoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string built = std::string(EJ_BINARY_DIR) + "/dict/";
        if (!test::file_exists(built + "EJGEN2.DBA")) {
            GTEST_SKIP() << "the general dictionary is not built";
        }
        folder = test::make_scratch_folder("ej_memo_");
        ASSERT_FALSE(folder.empty());
        const char* const names[] = {"USER", "EJGEN1", "EJGEN2"};
        std::memset(&config, 0, sizeof config);
        config.dict_count = 3;
        for (int d = 0; d < 3; ++d) {
            for (const char* ext : {".DBA", ".DBB"}) {
                const std::string name = std::string(names[d]) + ext;
                ASSERT_EQ(symlink((built + name).c_str(), (folder + "/" + name).c_str()), 0);
            }
            std::strcpy(config.dict_name[d], names[d]);
            struct stat index {};
            ASSERT_EQ(stat((built + names[d] + ".DBA").c_str(), &index), 0);
            // The index's blocks and one to spare.
            config.ems_units[d] =
                static_cast<std::int16_t>((index.st_size - 8 + 65517) / 65518 + 1);
        }
        ASSERT_NE(getcwd(saved_cwd, sizeof saved_cwd), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        ems_reset();
    }
    void TearDown() override {
        if (saved_cwd[0] != 0) {
            EXPECT_EQ(chdir(saved_cwd), 0);
        }
        if (!folder.empty()) test::remove_scratch_folder(folder);
        ems_reset();
    }
    std::string folder;
    char saved_cwd[PATH_MAX] = {};
    Config config;
};

TEST_F(GeneralDictionaryMemoTest, PassingOverRulesByTheirFirstTrialChangesNothing) {
    compare_rule_index(config, corpus_sentences());
}

TEST_F(GeneralDictionaryMemoTest, TheMemoChangesNeitherTheTranslationNorItsTrace) {
    const std::vector<std::string> corpus = corpus_sentences();
    EXPECT_GT(corpus.size(), 400u) << "the yardstick's sentences were not found";
    EXPECT_GT(compare_on_sentences(config, corpus), 0) << "no request was answered from the memo";
}

// A dictionary where common words have one more sense each (a verb, an
// adjective, an adverb), as in a large dictionary: a sentence given up is
// then read again while the words before a clause (after) or before a verb
// candidate (square shaped playing) stand on other senses than when a request
// was remembered. Built with the dictionary tool from the core lexicon and
// those senses.
class WiderSensesMemoTest : public test::CoreDictionaryFolder {
  protected:
    void SetUp() override {
        test::CoreDictionaryFolder::SetUp();
        std::string rows = "# key\tpos\tattr\tsubj\tobj\tcomp\tcodes\tbase_form\tjapanese\n";
        // Every lexicon file, in name order, as the dictionary is built.
        std::vector<std::string> files;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(EJ_SOURCE_DIR) + "/data/lexicon")) {
            if (entry.path().extension() == ".tsv") files.push_back(entry.path().string());
        }
        std::sort(files.begin(), files.end());
        for (const std::string& name : files) {
            std::ifstream in(name);
            std::string line;
            while (std::getline(in, line)) {
                if (!line.empty() && line[0] != '#') rows += line + "\n";
            }
        }
        // The rows are UTF-8, as the lexicon files are (the program's own
        // literals are Shift-JIS): 4使用する, 良い, よく, もの.
        const char* const verbs[] = {"be",   "book",   "field", "finish", "fund",
                                     "have", "line",   "play",  "read",   "replace",
                                     "run",  "secure", "shape", "square", "well"};
        for (const char* verb : verbs)
            rows += std::string(verb) + "\tverb\t2\t0x0006\t-\t-\t75,76\t" + verb +
                    "\t4\xe4\xbd\xbf\xe7\x94\xa8\xe3\x81\x99\xe3\x82\x8b\n";
        const char* const adjectives[] = {"adequate", "after",  "finished",       "on",   "secure",
                                          "shaped",   "square", "time-consuming", "well", "worth"};
        for (const char* adjective : adjectives)
            rows += std::string(adjective) +
                    "\tadjective\t-\t-\t-\t-\t-\t-\t\xe8\x89\xaf\xe3\x81\x84\n";
        for (const char* adverb : {"after", "on", "square", "well"})
            rows += std::string(adverb) + "\tadverb\t-\t-\t-\t-\t60\t-\t\xe3\x82\x88\xe3\x81\x8f\n";
        for (const char* noun : {"a", "assembly", "be", "book"})
            rows += std::string(noun) + "\tnoun\t0x0010\t-\t-\t-\t-\t-\t\xe3\x82\x82\xe3\x81\xae\n";
        test::write_file(folder + "/wide.tsv", rows);
        const std::string tool = std::string(EJ_BINARY_DIR) + "/tools/ejdict";
        ASSERT_EQ(test::run_program(folder, {tool, "build", "WIDE", "wide.tsv"}), 0);
        std::strcpy(config.dict_name[0], "WIDE");
    }
};

TEST_F(WiderSensesMemoTest, AReplayComparesTheWordsReadBeforeItsClause) {
    const char* const given_up[] = {
        "a square shaped playing field.",
        "a book well worth reading.",
        "securing adequate funding is a time-consuming proposition.",
        "replace the book on the shelf after you have finished reading it.",
        "the assembly line was on a 12-hour run.",
    };
    for (const char* english : given_up) {
        SCOPED_TRACE(english);
        const Outcome plain = translate(config, english, false);
        const Outcome remembered = translate(config, english, true);
        EXPECT_EQ(remembered.japanese, plain.japanese);
        EXPECT_EQ(remembered.lines, plain.lines);
        const Outcome every = translate(config, english, false, 0, 0, false);
        EXPECT_EQ(every.japanese, plain.japanese);
        EXPECT_EQ(every.lines, plain.lines);
    }
}

}  // namespace
}  // namespace ej
