#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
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

const std::string esc = "\x1b";

const std::vector<Row> run_rows = {
    {"$$$$$", 1, 0, {}, "", ""},
    {"I", 3, 2, {}, "", "私"},
    {"met", 6, 3, {77}, "meet", "2に会う"},
    {"he", 3, 2, {}, "", "彼"},
    {"runs", 6, 2, {76}, "run", "1走る"},
    {"not", 5, 0, {98}, "", "ない"},
    {"alpha", 1, 0, {}, "", "a"},
    {"bravo", 1, 0, {}, "", "b"},
    {"charl", 1, 0, {}, "", "c"},
    {"delta", 1, 0, {}, "", "d"},
    {"echoo", 1, 0, {}, "", "e"},
    {"foxtr", 1, 0, {}, "", "f"},
    {"golfy", 1, 0, {}, "", "g"},
    {"hotel", 1, 0, {}, "", "h"},
    {"india", 1, 0, {}, "", "i"},
    {"julie", 1, 0, {}, "", "j"},
    {"kilos", 1, 0, {}, "", "k"},
    {"lima", 1, 0, {}, "", "l"},
};

class TranslateFile : public LexiconTest {
  protected:
    void SetUp() override {
        LexiconTest::SetUp();
        delay_scale(0);
        build({run_rows});
    }
    void TearDown() override {
        delay_scale(1);
        LexiconTest::TearDown();
    }
    // Runs the mode over the English text; returns the output file's bytes
    // (or "<none>" when there is none) and leaves the console in console_.
    std::string run(RunMode mode, const std::string& english, bool with_output = true) {
        program.run_mode = mode;
        write_file(path("in.txt"), english);
        std::string out = path("out.txt");
        std::remove(out.c_str());
        console_.clear();
        console_capture(&console_);
        translate_file(path("in.txt").c_str(), with_output ? out.c_str() : nullptr);
        console_capture(nullptr);
        std::FILE* file = std::fopen(out.c_str(), "rb");
        if (file == nullptr) return "<none>";
        std::fclose(file);
        return read_file(out);
    }
    std::string console_;
};

TEST_F(TranslateFile, SpellCheckReportByteForByte) {
    EXPECT_EQ(run(spell_check, "I met Xyzzy.\n"),
              "\nXyzzy\n＊＊＊ 上記の単語が未登録です ＊＊＊\nI met Xyzzy .\n");
    EXPECT_EQ(console_, esc + "[1;1H" + esc + "[2J" + "\n" + esc + "[32m#  1" + esc + "[0m\n" +
                            esc + "[33mI" + esc + "[0m " + esc + "[33mmet" + esc + "[0m " + esc +
                            "[43mXyzzy" + esc + "[0m " + esc + "[33m." + esc + "[0m");
}

TEST_F(TranslateFile, SpellCheckReportsEachSentenceWithUnregisteredWords) {
    EXPECT_EQ(run(spell_check, "I met Qux and Zed. I met he. He runs Far!\n"),
              "\nQux\nand\nZed\n＊＊＊ 上記の単語が未登録です ＊＊＊\nI met Qux and Zed .\n"
              "\nFar\n＊＊＊ 上記の単語が未登録です ＊＊＊\nHe runs Far !\n");
    EXPECT_NE(console_.find(esc + "[32m#  3" + esc + "[0m"), std::string::npos);
}

TEST_F(TranslateFile, SpellCheckClosingLineWhenAllWordsAreKnown) {
    EXPECT_EQ(run(spell_check, "I met he. He runs.\n"), "\n＊＊＊ 未登録単語はありません ＊＊＊\n");
    EXPECT_EQ(run(spell_check, ""), "\n＊＊＊ 未登録単語はありません ＊＊＊\n");
}

TEST_F(TranslateFile, SpellCheckWithoutOutputWritesNothing) {
    EXPECT_EQ(run(spell_check, "I met Xyzzy. I met.\n", false), "<none>");
    EXPECT_NE(console_.find(esc + "[43mXyzzy"), std::string::npos);
    EXPECT_EQ(run_state.output_open, 0);
}

TEST_F(TranslateFile, ReportWrapsAfterFiftyBytes) {
    EXPECT_EQ(
        run(spell_check,
            "alpha bravo charl delta echoo foxtr golfy hotel india julie kilos lima Xyzzy.\n"),
        "\nXyzzy\n＊＊＊ 上記の単語が未登録です ＊＊＊\n"
        "alpha bravo charl delta echoo foxtr golfy hotel india julie \n"
        "kilos lima Xyzzy .\n");
    EXPECT_NE(console_.find(esc + "[33mjulie" + esc + "[0m \n" + esc + "[33mkilos"),
              std::string::npos);
}

TEST_F(TranslateFile, ContractionIsShownAndReportedOnce) {
    EXPECT_EQ(run(spell_check, "I can't.\n"),
              "\ncan't\n＊＊＊ 上記の単語が未登録です ＊＊＊\nI can't .\n");
    EXPECT_EQ(console_.find("not"), std::string::npos);
}

TEST_F(TranslateFile, LastSentenceWithoutLineEndAndEmptySentences) {
    EXPECT_EQ(run(spell_check, ". I met Qux."),
              "\nQux\n＊＊＊ 上記の単語が未登録です ＊＊＊\nI met Qux .\n");
    EXPECT_NE(console_.find(esc + "[32m#  1"), std::string::npos);
    EXPECT_EQ(console_.find(esc + "[32m#  2"), std::string::npos) << "the lone mark is not counted";
    EXPECT_EQ(run(spell_check, "I met Qux"),
              "\nQux\n＊＊＊ 上記の単語が未登録です ＊＊＊\nI met Qux \n");
}

TEST_F(TranslateFile, SpellCheckNumbersSentencesInThreeColumnsAndMore) {
    std::string text;
    for (int i = 0; i < 1003; ++i) text += "I met. ";
    run(spell_check, text + "\n", false);
    for (const char* number : {"#  1", "#  9", "# 10", "# 99", "#100", "#999", "#1000", "#1003"}) {
        const std::string shown = "\n" + esc + "[32m" + number + esc + "[0m\n";
        EXPECT_NE(console_.find(shown), std::string::npos) << number;
    }
    EXPECT_EQ(console_.find("#1004"), std::string::npos);
}

TEST_F(TranslateFile, BatchWritesOneLinePerSentence) {
    std::string out = run(batch, "I met he. He runs! . I met Xyzzy");
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(out.substr(start, end - start));
    }
    EXPECT_EQ(start, out.size()) << "every line ends with a line end";
    ASSERT_EQ(lines.size(), 3u);
    const std::string full_stop = "。";
    for (const std::string& line : lines) {
        ASSERT_GE(line.size(), full_stop.size());
        EXPECT_EQ(line.substr(line.size() - full_stop.size()), full_stop);
        EXPECT_EQ(line.find("＊"), std::string::npos) << "no report in batch mode";
    }
    EXPECT_NE(lines[2].find("Xyzzy"), std::string::npos) << "a literal word keeps its English";
    EXPECT_NE(console_.find(esc + "[42m英　語" + std::string(28, ' ') + "  3 番目" +
                            std::string(21, ' ') + "翔文堂" + std::string(11, ' ') + esc + "[0m"),
              std::string::npos);
    EXPECT_NE(console_.find(esc + "[13;1H" + esc + "[46m日本語" + std::string(74, ' ') + esc +
                            "[0m\n\n" + lines[0]),
              std::string::npos);
    EXPECT_NE(console_.find(esc + "[25;1H" + esc + "[5;31m翻訳中［ESCｷｰで中止］" + esc + "[0m"),
              std::string::npos);
}

// Sentences this small dictionary gives no structure: the words are translated
// one by one, and a question mark adds no "か" on that path (the analysed
// question is in the sentence table).
TEST_F(TranslateFile, QuestionFallingBackToWordByWordEndsInTheFullStopOnly) {
    const std::string question_end = "か。\n";
    for (const char* words : {"He runs", "Xyzzy Qux"}) {
        std::string question = run(batch, std::string(words) + "?\n");
        EXPECT_EQ(question, run(batch, std::string(words) + ".\n")) << words;
        ASSERT_GE(question.size(), question_end.size()) << words;
        EXPECT_EQ(question.substr(question.size() - 3), "。\n") << words;
        EXPECT_NE(question.substr(question.size() - question_end.size()), question_end) << words;
    }
}

// A sentence given up is shown word by word, each content word in its first
// sense that is no verb, a plural in its first noun sense (the analysis
// leaves the word at the sense it tried last); a word left at a verb sense,
// as a participle whose own gloss comes first, keeps it; a stem with -ed
// reads as its verb, in the verb group too (desired is no 欲望 + ed), and so
// does a word after a subject pronoun (he desire: 望む).
class WordByWordSenses : public LexiconTest {
  protected:
    void SetUp() override {
        LexiconTest::SetUp();
        delay_scale(0);
        build({rows()});
    }
    // The fixture's dictionary.
    virtual std::vector<Row> rows() const {
        return {
            {"$$$$$", 1, 0x3E, {}, "", ""},
            {"a", 2, 0, {}, "", ""},
            {"an", 2, 0, {}, "", ""},
            {"exceptional", 4, 0, {}, "", "特別な"},
            {"exceptional", 4, 0, {}, "", "例外的な"},
            {"memory", 1, 0x20, {}, "", "記憶"},
            {"memory", 1, 0x20, {}, "", "思い出"},
            {"charged", 4, 0, {}, "", "熱い"},
            {"charged", 6, 3, {77, 78}, "charge", "4を告発する"},
            {"particles", 1, 0x10, {}, "", "粒子"},
            {"desire", 6, 3, {75, 76}, "desire", "1を望む"},
            {"desire", 1, 0x20, {}, "", "欲望"},
            {"desire", 1, 0x20, {}, "", "願望"},
            {"fair", 4, 0, {}, "", "公平な"},
            {"fair", 1, 0x20, {}, "", "博覧会"},
            {"kind", 4, 0, {}, "", "親切な"},
            {"kind", 1, 0x20, {}, "", "種類"},
            {"s", 0, 0, {76}, "", ""},
            {"ed", 0, 0, {77, 78}, "", ""},
            {"he", 3, 2, {40, 45}, "", "彼"},
        };
    }
    void TearDown() override {
        delay_scale(1);
        LexiconTest::TearDown();
    }
    std::string batch_run(const std::string& english) {
        program.run_mode = batch;
        write_file(path("in.txt"), english);
        std::string out = path("out.txt");
        std::remove(out.c_str());
        std::string console;
        console_capture(&console);
        translate_file(path("in.txt").c_str(), out.c_str());
        console_capture(nullptr);
        return read_file(out);
    }
};

TEST_F(WordByWordSenses, FirstSenseUnlessLeftAtAVerb) {
    const struct {
        const char* english;
        const char* japanese;
    } cases[] = {
        {"an exceptional memory.\n", "特別な記憶。\n"},
        {"memory memory exceptional.\n", "記憶記憶特別な。\n"},
        {"a fair memory.\n", "公平な記憶。\n"},
        {"exceptional kinds.\n", "特別な種類。\n"},
        {"he desire exceptional.\n", "彼、特別な望む。\n"},
        {"exceptional he desire.\n", "特別な彼、望む。\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(batch_run(c.english), c.japanese) << c.english;
}

// A sentence without a clause that is one noun phrase reads as that phrase,
// in Japanese order, not word by word (粒子告発した, 特別な、欲望, 、記憶望んだ
// before); words that make no phrase still read word by word.
TEST_F(WordByWordSenses, AVerblessNounPhraseReadsAsThePhrase) {
    const struct {
        const char* english;
        const char* japanese;
    } cases[] = {
        {"charged particles.\n", "告発された粒子。\n"},
        {"an exceptional desire.\n", "特別な欲望。\n"},
        {"a desired memory.\n", "望まれた記憶。\n"},
        {"memory memory exceptional.\n", "記憶記憶特別な。\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(batch_run(c.english), c.japanese) << c.english;
}

// A verb among a word's later senses (code 99) is read when the sentence is
// given up without it; after a noun subject only in a form that is only a
// verb's past (the soil needed water), not in one a noun shares (school
// books stays a noun phrase, no 学校は予約する); where no clause reads it,
// a past written as an adjective stays the adjective.
class LaterVerbSenses : public WordByWordSenses {
  protected:
    std::vector<Row> rows() const override {
        return {
            {"$$$$$", 1, 0x3E, {}, "", ""},
            {"the", 2, 0, {37}, "", ""},
            {"soil", 1, 0x10, {}, "", "土"},
            {"water", 1, 0x10, {}, "", "水"},
            {"needed", 4, 0, {}, "", "必要な"},
            {"needed", 6, 3, {77, 78, 99}, "need", "4を必要とする"},
            {"school", 1, 0x210, {}, "", "学校"},
            {"books", 1, 0x10, {}, "", "本"},
            {"books", 6, 3, {76, 99}, "book", "4を予約する"},
            {"s", 0, 0, {76}, "", ""},
            {"ed", 0, 0, {77, 78}, "", ""},
        };
    }
};

TEST_F(LaterVerbSenses, APastFormAfterANounSubjectIsItsVerb) {
    EXPECT_EQ(batch_run("The soil needed water.\n"), "土は、水を必要とした。\n");
    EXPECT_EQ(batch_run("school books.\n"), "学校本。\n");
    // Given up with its verb too, a participle written as an adjective is
    // the adjective again, not the verb's participle (必要とされた水).
    EXPECT_EQ(batch_run("the needed water.\n"), "必要な水。\n");
}

// Text with "+" between words or letters is translated like any other: one
// line per sentence, the "+" kept as a literal word.
TEST_F(TranslateFile, PlusSignsBetweenWords) {
    for (RunMode mode : {batch, interactive}) {
        std::string out = run(mode, "C++ is a language. 1+2+3 is 6. a+b+c\n");
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
        EXPECT_NE(out.find("+"), std::string::npos) << out;
    }
}

TEST_F(TranslateFile, InteractiveRunShowsTheSentenceTwiceBeforeTheAnalysis) {
    std::string out = run(interactive, "I met he.\n");
    const std::string header = esc + "[42m英　語" + std::string(28, ' ') + "  1 番目" +
                               std::string(21, ' ') + "翔文堂" + std::string(11, ' ') + esc +
                               "[0m\n\n";
    auto yellow = [](const std::string& text) { return esc + "[33m" + text + esc + "[0m"; };
    const std::string words =
        yellow("I") + " " + yellow("met") + " " + yellow("he") + " " + yellow(".");
    const std::string expected = esc + "[1;1H" + esc + "[2J" +                           // start
                                 esc + "[1;1H" + header + esc + "[0J" + esc + "[3;1H" +  // band
                                 esc + "[s" + words + esc + "[u" + words +  // two passes
                                 esc + "[25;1H" + esc + "[5;31m翻訳中［ESCｷｰで中止］" + esc + "[0m";
    EXPECT_EQ(console_.substr(0, expected.size()), expected);
    // After the analysis: the band again, the sentence once, the Japanese band.
    const std::string after =
        esc + "[1;1H" + header + esc + "[0J" + words + esc + "[13;1H" + esc + "[46m日本語";
    EXPECT_NE(console_.find(after, expected.size()), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 3), "。\n");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

TEST_F(TranslateFile, FileErrorsEndTheRun) {
    struct Case {
        const char* input;
        const char* output;
        std::string message;
    };
    std::string missing = path("none.txt");
    std::string bad_output = path("no/such/dir.txt");
    write_file(path("in.txt"), "I met he.\n");
    std::string in = path("in.txt");
    std::string folder = path("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    Case cases[] = {
        {nullptr, nullptr, esc + "[25;1H入力ファイルを指定してください."},
        {"", nullptr, esc + "[25;1H入力ファイルを指定してください."},
        {missing.c_str(), nullptr, esc + "[25;1Hファイル " + missing + " をオープンできません."},
        {in.c_str(), bad_output.c_str(),
         esc + "[25;1Hファイル " + bad_output + " をオープンできません."},
        // the input named as output would be emptied before it is read
        {in.c_str(), in.c_str(), esc + "[25;1Hファイル " + in + " をオープンできません."},
        // a folder opens for reading but holds no text: not an empty file
        {folder.c_str(), nullptr, esc + "[25;1Hファイル " + folder + " をオープンできません."},
        {in.c_str(), folder.c_str(), esc + "[25;1Hファイル " + folder + " をオープンできません."},
    };
    for (RunMode mode : {batch, spell_check, interactive}) {
        program.run_mode = mode;
        for (const Case& c : cases) {
            std::string console;
            console_capture(&console);
            translate_file(c.input, c.output);
            console_capture(nullptr);
            EXPECT_EQ(console, c.message) << "mode " << mode;
            EXPECT_EQ(run_state.output_open, 0);
        }
    }
    EXPECT_EQ(read_file(in), "I met he.\n");
}

// A run ended by a signal (or killed) at any moment leaves an output file of
// whole lines: every line a sentence's complete translation.
TEST_F(TranslateFile, ARunEndedBySignalLeavesWholeLines) {
    // The line one sentence makes, from a run that ends by itself.
    const std::string line = run(batch, "I met he.\n");
    ASSERT_GT(line.size(), 1u);
    ASSERT_EQ(line.back(), '\n');
    std::string english;
    for (int i = 0; i < 4000; ++i) english += "I met he. ";
    write_file(path("in.txt"), english);
    const std::string out = path("out.txt");
    int cut_runs = 0;
    int trial = 0;
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        for (int i = 0; i < 6; ++i, ++trial) {
            std::remove(out.c_str());
            pid_t run = fork();
            ASSERT_GE(run, 0);
            if (run == 0) {
                std::string screen;
                console_capture(&screen);
                program.run_mode = trial % 2 ? batch : interactive;
                translate_file(path("in.txt").c_str(), out.c_str());
                _exit(0);
            }
            timespec pause{0, (2 + 5 * i) * 1000L * 1000L};
            nanosleep(&pause, nullptr);
            kill(run, sig);
            int status = 0;
            waitpid(run, &status, 0);
            if (!WIFSIGNALED(status)) continue;  // finished before the signal
            ++cut_runs;
            std::string written = read_file(out);
            SCOPED_TRACE("signal " + std::to_string(sig) + ", " + std::to_string(written.size()) +
                         " bytes");
            ASSERT_EQ(written.size() % line.size(), 0u);
            for (std::size_t at = 0; at < written.size(); at += line.size())
                ASSERT_EQ(written.compare(at, line.size(), line), 0) << "line at byte " << at;
        }
    }
    EXPECT_GT(cut_runs, 0) << "no run was still going when its signal came";
}

}  // namespace
}  // namespace ej
