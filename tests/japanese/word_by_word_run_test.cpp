// The word-by-word translation as a batch run writes it: sentences that the
// analysis cannot structure, through the real reader, lookup, analysis and
// run, with a tiny dictionary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "english/lexicon_fixture.h"
#include "run/run.h"

namespace ej {
namespace {

using test::LexiconTest;
using test::read_file;
using test::Row;
using test::write_file;

// An intransitive verb (type 2) followed by a noun fits no verb pattern, so
// these sentences fall back to word-by-word translation.
const std::vector<Row> rows = {
    {"$$$$$", 1, 0, {}, "", ""},
    {"he", 3, 2, {}, "", "彼は"},
    {"Tom", 1, 2, {}, "", "トム"},
    {"sleeps", 6, 2, {76}, "sleep", "1眠る"},
    {"slept", 6, 2, {77}, "sleep", "1眠る"},
    {"hello", 10, 0, {}, "", "こんにちは"},
    {"quickly", 5, 0, {60}, "", "速い"},
};

class WordByWordRun : public LexiconTest {
  protected:
    void SetUp() override {
        LexiconTest::SetUp();
        delay_scale(0);
        build({rows});
    }
    void TearDown() override {
        delay_scale(1);
        LexiconTest::TearDown();
    }
    std::string run(const std::string& english) {
        program.run_mode = batch;
        write_file(path("in.txt"), english);
        std::string out = path("out.txt");
        std::string console;
        console_capture(&console);
        translate_file(path("in.txt").c_str(), out.c_str());
        console_capture(nullptr);
        return read_file(out);
    }
};

TEST_F(WordByWordRun, OneLinePerSentenceWithTheVerbGroupLast) {
    struct Case {
        const char* english;
        const char* japanese;  // the output line
    };
    const Case cases[] = {
        // No verb: the words joined, English for the literal word.
        {"Hello {Bob}!", "こんにちはBob。"},
        // Words before the verb group, "、", the words after it, the verb.
        {"He sleeps Tom.", "彼は、トム眠る。"},
        // The tense comes from the verb's own code (past form).
        {"He slept Tom.", "彼は、トム眠った。"},
        // The words after the group are read as words, the adverb as it
        // stands in the dictionary.
        {"He slept quickly Tom.", "彼は、速いトム眠った。"},
        // A question that falls back gets no "か".
        {"He sleeps Tom?", "彼は、トム眠る。"},
        // Without words before the group no "、".
        {"Sleeps Tom.", "トム眠る。"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(std::string(c.english) + "\n"), std::string(c.japanese) + "\n") << c.english;
    }
}

TEST_F(WordByWordRun, SeveralSentencesInOneRun) {
    EXPECT_EQ(run("Hello {Bob}! He sleeps Tom. He slept Tom.\n"),
              "こんにちはBob。\n彼は、トム眠る。\n彼は、トム眠った。\n");
}

}  // namespace
}  // namespace ej
