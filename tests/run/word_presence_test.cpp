// No word vanishes: over a corpus of everyday and real sentences, every word
// of the English that has Japanese shows up in the translation (translated,
// or in English when no dictionary holds it), whether the sentence was
// analysed or fell back to word-by-word translation.
#include "support/word_presence.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ej.h"
#include "english/english.h"
#include "platform/ems.h"
#include "platform/platform.h"
#include "support/core_dictionary_folder.h"
#include "support/test_files.h"

namespace ej {
namespace {

// The English sentences of a corpus file: the first field of every line
// that is not a comment.
std::vector<std::string> corpus_sentences(const std::string& name) {
    std::vector<std::string> sentences;
    std::ifstream in(std::string(EJ_SOURCE_DIR) + "/" + name);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        sentences.push_back(line.substr(0, line.find('\t')));
    }
    return sentences;
}

// The translation of one sentence and the English words missing from it.
struct Checked {
    std::string japanese;  // UTF-8
    std::vector<std::string> missing;
};

Checked translate_and_check(Translator* translator, const std::string& english) {
    Checked checked;
    TranslatorScope scope(translator);
    std::FILE* input = fmemopen(const_cast<char*>(english.data()), english.size(), "r");
    if (input == nullptr) return checked;
    Sentence sentence{nullptr, nullptr};
    char end_mark[2] = {0, 0};
    if (read_sentence(input, &sentence, &end_mark[0]) == 1 && sentence.first != nullptr) {
        look_up_sentence(&sentence);
        char* text = sentence_japanese(&sentence, end_mark);
        checked.missing = presence::missing_words(sentence, text);
        checked.japanese = sjis_to_utf8(text);
        std::free(text);
    }
    free_words(sentence.first);
    std::fclose(input);
    return checked;
}

class WordPresence : public test::CoreDictionaryFolder {
  protected:
    void SetUp() override {
        CoreDictionaryFolder::SetUp();
        if (HasFatalFailure()) return;
        translator = new_translator(batch);
        ASSERT_EQ(open_dictionaries(translator, &config), 0);
    }
    void TearDown() override {
        free_translator(translator);
        CoreDictionaryFolder::TearDown();
    }

    // Every sentence of the corpus keeps all its words.
    void expect_no_word_lost(const std::string& corpus) {
        const std::vector<std::string> sentences = corpus_sentences(corpus);
        ASSERT_GE(sentences.size(), 50u) << corpus;
        for (const std::string& english : sentences) {
            const Checked checked = translate_and_check(translator, english);
            std::string lost;
            for (const std::string& word : checked.missing) lost += " " + word;
            EXPECT_TRUE(checked.missing.empty())
                << corpus << ": " << english << "\n  got: " << checked.japanese
                << "\n  lost:" << lost;
        }
    }

    Translator* translator = nullptr;
};

TEST_F(WordPresence, EverydaySentencesKeepEveryWord) {
    expect_no_word_lost("bench/corpus/everyday.tsv");
}

TEST_F(WordPresence, RealSentencesKeepEveryWord) {
    expect_no_word_lost("bench/corpus/real_sentences.txt");
}

TEST_F(WordPresence, SentencesOfTheTableKeepEveryWord) {
    expect_no_word_lost("tests/run/sentences_core.tsv");
}

// Sentences the analysis may give up whole and read in pieces.
TEST_F(WordPresence, SentencesInPiecesKeepEveryWord) {
    expect_no_word_lost("tests/run/comma_sentences.txt");
}

// The same over the default dictionaries (the user's and the general
// dictionary of build/dict), whose many more senses give other analyses.
// They are built only where the general dictionary's sources are installed.
class WordPresenceDefault : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string folder = std::string(EJ_BINARY_DIR) + "/dict";
        if (!test::file_exists(folder + "/CONFIG.EJ") || !test::file_exists(folder + "/EJGEN1.DBA"))
            GTEST_SKIP() << "the general dictionary has not been built";
        ASSERT_NE(getcwd(saved_cwd, sizeof saved_cwd), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        ems_reset();
        Config config;
        std::memset(&config, 0, sizeof config);
        std::FILE* file = std::fopen("CONFIG.EJ", "r");
        ASSERT_NE(file, nullptr);
        const int status = read_config(file, &config);
        std::fclose(file);
        ASSERT_EQ(status, config_ok);
        translator = new_translator(batch);
        ASSERT_EQ(open_dictionaries(translator, &config), 0);
    }
    void TearDown() override {
        free_translator(translator);
        if (saved_cwd[0] != 0) {
            EXPECT_EQ(chdir(saved_cwd), 0);
        }
        ems_reset();
    }
    char saved_cwd[4096] = {};
    Translator* translator = nullptr;
};

TEST_F(WordPresenceDefault, EverydayAndRealSentencesKeepEveryWord) {
    for (const char* corpus : {"bench/corpus/everyday.tsv", "bench/corpus/real_sentences.txt",
                               "tests/run/comma_sentences.txt"}) {
        for (const std::string& english : corpus_sentences(corpus)) {
            const Checked checked = translate_and_check(translator, english);
            std::string lost;
            for (const std::string& word : checked.missing) lost += " " + word;
            EXPECT_TRUE(checked.missing.empty())
                << corpus << ": " << english << "\n  got: " << checked.japanese
                << "\n  lost:" << lost;
        }
    }
}

// The check itself sees a lost word: a translation without the noun, and
// one without an unregistered name, are caught; the full ones are not.
TEST_F(WordPresence, TheCheckSeesALostWord) {
    struct Case {
        const char* english;
        const char* japanese;  // a candidate translation (Shift-JIS)
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {"He reads a book.", "彼は、本を読む。", {}},
        {"He reads a book.", "彼は、読む。", {"book"}},
        {"He read the letter.", "彼は、手紙を読んだ。", {}},  // a conjugated verb keeps its stem
        {"Bob runs.", "Bobは、走る。", {}},
        {"Bob runs.", "は、走る。", {"Bob"}},
        {"The sky is blue.", "空は、青い。", {}},  // the article and the copula leave no trace
    };
    TranslatorScope scope(translator);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.english) + " / " + c.japanese);
        std::FILE* input = fmemopen(const_cast<char*>(c.english), std::strlen(c.english), "r");
        ASSERT_NE(input, nullptr);
        Sentence sentence{nullptr, nullptr};
        char end_mark = 0;
        ASSERT_EQ(read_sentence(input, &sentence, &end_mark), 1);
        look_up_sentence(&sentence);
        // Literals are Shift-JIS at run time, like the translator's output.
        EXPECT_EQ(presence::missing_words(sentence, c.japanese), c.missing);
        free_words(sentence.first);
        std::fclose(input);
    }
}

}  // namespace
}  // namespace ej
