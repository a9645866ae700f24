// The translator object: two translators in one process give what two
// separate runs of the program give, a stream run writes what a batch run
// writes, and the lookup and the trace report what the translation used.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ej.h"
#include "platform/ems.h"
#include "platform/platform.h"
#include "support/core_dictionary_folder.h"
#include "support/test_files.h"
#include "syntax/rule_matcher.h"

namespace ej {
namespace {

// The English sentences of the sentence table, in table order.
std::vector<std::string> table_sentences() {
    std::vector<std::string> sentences;
    std::ifstream in(std::string(EJ_SOURCE_DIR) + "/tests/run/sentences_core.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        sentences.push_back(line.substr(0, line.find('\t')));
    }
    return sentences;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Works in a scratch folder with a copy of the core dictionary.
class TranslatorTest : public test::CoreDictionaryFolder {
  protected:
    // The output lines of the program run in batch mode over the sentences.
    // `dictionary` is the base name of the one dictionary of its CONFIG.EJ.
    std::vector<std::string> program_run(const std::vector<std::string>& sentences,
                                         const std::string& name,
                                         const std::string& dictionary = "EJDIC") {
        std::string input;
        for (const std::string& s : sentences) input += s + "\n";
        test::write_file(folder + "/" + name + ".txt", input);
        test::write_file(folder + "/CONFIG.EJ",
                         "1\r\n" + dictionary + "\r\n4\r\nin.txt\r\nout.txt\r\n");
        const std::string program = std::string(EJ_BINARY_DIR) + "/ej";
        EXPECT_EQ(test::run_program(folder, {program, "/A", name + ".txt", name + ".jpn"}), 0);
        return split_lines(test::read_file(folder + "/" + name + ".jpn"));
    }
};

TEST_F(TranslatorTest, TwoTranslatorsInOneProcessGiveWhatTwoSeparateRunsGive) {
    const std::vector<std::string> all = table_sentences();
    ASSERT_GE(all.size(), 40u);
    // Two streams over two dictionaries (the second an empty one, so that
    // every word of it is unregistered): the dictionaries, their expanded
    // memory, the slot particles and every other carried state must stay
    // with their own translator.
    const std::string tool = std::string(EJ_BINARY_DIR) + "/tools/ejdict";
    ASSERT_EQ(test::run_program(folder, {tool, "create", "OTHER"}), 0);
    std::vector<std::string> first, second;
    for (std::size_t i = 0; i < all.size(); ++i) (i % 2 == 0 ? first : second).push_back(all[i]);
    const std::vector<std::string> first_run = program_run(first, "first");
    const std::vector<std::string> second_run = program_run(second, "second", "OTHER");
    ASSERT_EQ(first_run.size(), first.size());
    ASSERT_EQ(second_run.size(), second.size());
    ASSERT_NE(first_run[0], second_run[0]) << "the dictionaries must make a difference";

    Translator* a = new_translator(batch);
    Translator* b = new_translator(batch);
    ASSERT_EQ(open_dictionaries(a, &config), 0);
    Config other = config;
    std::strcpy(other.dict_name[0], "OTHER");
    ASSERT_EQ(open_dictionaries(b, &other), 0);
    // Sentence by sentence, in turn.
    for (std::size_t i = 0; i < first.size() || i < second.size(); ++i) {
        if (i < first.size()) {
            const std::string japanese = translate_sentence(a, first[i].c_str());
            EXPECT_TRUE(japanese == first_run[i])
                << first[i] << "\n  separate run: " << sjis_to_utf8(first_run[i])
                << "\n  translator a: " << sjis_to_utf8(japanese);
        }
        if (i < second.size()) {
            const std::string japanese = translate_sentence(b, second[i].c_str());
            EXPECT_TRUE(japanese == second_run[i])
                << second[i] << "\n  separate run: " << sjis_to_utf8(second_run[i])
                << "\n  translator b: " << sjis_to_utf8(japanese);
        }
    }
    free_translator(a);
    free_translator(b);
    // The working state was never theirs.
    EXPECT_EQ(dict_state.data_file[0], nullptr);
    EXPECT_EQ(program.dict_count, 0);
}

TEST_F(TranslatorTest, AStreamWritesWhatABatchRunWrites) {
    const std::vector<std::string> all = table_sentences();
    const std::vector<std::string> expected = program_run(all, "all");
    Translator* t = new_translator(batch);
    ASSERT_EQ(open_dictionaries(t, &config), 0);
    std::FILE* input = std::fopen((folder + "/all.txt").c_str(), "r");
    std::FILE* output = std::fopen((folder + "/stream.jpn").c_str(), "w");
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    translate_stream(t, input, output, nullptr);
    std::fclose(input);
    std::fclose(output);
    free_translator(t);
    EXPECT_TRUE(split_lines(test::read_file(folder + "/stream.jpn")) == expected);
    EXPECT_EQ(expected.size(), all.size());
}

TEST_F(TranslatorTest, ATooLongDictionaryNameIsRefusedByNumber) {
    Translator* t = new_translator(batch);
    std::strcpy(config.dict_name[0], "ABCDEFGHIJKLMNOPQRSTUVWXYZAB");  // 28 bytes: too long
    EXPECT_EQ(open_dictionaries(t, &config), 1);
    free_translator(t);
}

TEST_F(TranslatorTest, LookUpGivesTheSensesUnderTheKey) {
    Translator* t = new_translator(batch);
    ASSERT_EQ(open_dictionaries(t, &config), 0);
    const std::vector<DictEntry> dog = look_up(t, "dog");
    ASSERT_FALSE(dog.empty());
    EXPECT_EQ(dog[0].pos, pos_noun);
    EXPECT_NE(std::strstr(dog[0].japanese, "犬"), nullptr) << sjis_to_utf8(dog[0].japanese);
    // Endings are split as the sentence reader splits them.
    const std::vector<DictEntry> dogs = look_up(t, "dogs");
    ASSERT_FALSE(dogs.empty());
    EXPECT_STREQ(dogs[0].japanese, dog[0].japanese);
    EXPECT_TRUE(look_up(t, "xqzzyv").empty());
    free_translator(t);
}

// Collects the trace of one sentence.
struct Trace {
    std::vector<TraceKind> kinds;
    std::vector<int> rules;
    int pattern = -1;
    int particle_slot = -2;
    std::uint16_t verb_flags = 0xFFFF;
    std::string conjugated;
};

void collect(void* context, const TraceEvent& event) {
    Trace* trace = static_cast<Trace*>(context);
    trace->kinds.push_back(event.kind);
    if (event.kind == TraceKind::rule_applied) trace->rules.push_back(event.rule);
    if (event.kind == TraceKind::pattern_fitted) {
        trace->pattern = event.pattern;
        trace->particle_slot = event.particle_slot;
    }
    if (event.kind == TraceKind::conjugated) {
        trace->verb_flags = event.flags.verb_flags;
        trace->conjugated = event.text;
    }
}

bool has(const Trace& trace, TraceKind kind) {
    for (TraceKind k : trace.kinds)
        if (k == kind) return true;
    return false;
}

TEST_F(TranslatorTest, TheTraceTellsWhatTheAnalysisDecided) {
    Translator* t = new_translator(batch);
    ASSERT_EQ(open_dictionaries(t, &config), 0);
    Trace analysed;
    set_trace(t, TraceHook{collect, &analysed});
    const std::string japanese = translate_sentence(t, "He swims in the river.");
    EXPECT_EQ(sjis_to_utf8(japanese), sjis_to_utf8("彼は、川で泳ぐ。"));
    ASSERT_FALSE(analysed.kinds.empty());
    EXPECT_EQ(analysed.kinds.front(), TraceKind::sentence);
    EXPECT_TRUE(has(analysed, TraceKind::verb_chosen));
    EXPECT_FALSE(analysed.rules.empty()) << "the phrases were built by rules";
    EXPECT_GE(analysed.pattern, 0);
    EXPECT_EQ(analysed.verb_flags, 0) << "a plain present verb";
    EXPECT_EQ(sjis_to_utf8(analysed.conjugated), sjis_to_utf8("泳ぐ"));
    EXPECT_FALSE(has(analysed, TraceKind::word_by_word));

    // Words that make neither a clause nor a phrase fall back to
    // word-by-word translation; a noun phrase alone is read as a phrase.
    Trace fallback;
    set_trace(t, TraceHook{collect, &fallback});
    translate_sentence(t, "dog the of.");
    EXPECT_TRUE(has(fallback, TraceKind::word_by_word));
    Trace fragment;
    set_trace(t, TraceHook{collect, &fragment});
    EXPECT_EQ(sjis_to_utf8(translate_sentence(t, "The dog.")), sjis_to_utf8("犬。"));
    EXPECT_FALSE(has(fragment, TraceKind::word_by_word));
    EXPECT_FALSE(fragment.rules.empty()) << "the phrase was built by rules";

    // Without an observer nothing is told.
    set_trace(t, TraceHook{});
    const std::size_t told = fallback.kinds.size();
    translate_sentence(t, "The dog.");
    EXPECT_EQ(fallback.kinds.size(), told);
    free_translator(t);
}

}  // namespace
}  // namespace ej

namespace ej {
namespace {

bool never(void*, char*) {
    return false;
}
void ignore(void*, const TraceEvent&) {}

// The one reset leaves no part of a translation's state behind.
TEST(ResetTranslationState, EveryPartStartsAgain) {
    program.run_mode = interactive;
    program.dict_count = 2;
    program.fail_allocation = 5;
    run_state.output_open = 1;
    run_state.any_unregistered = 1;
    WordNode word{};
    syntax.cursor = &word;
    syntax.rule_start = &word;
    std::strcpy(syntax.pattern_slots[0].particle, "が");
    analysis.work = 7;
    analysis.exhausted = true;
    cancel_check = CancelCheck{never, nullptr};
    trace_hook = TraceHook{ignore, nullptr};
    dict_state.current = 2;
    dict_state.header[1].word_count = 9;
    dict_state.data_file[0] = std::tmpfile();
    ASSERT_NE(dict_state.data_file[0], nullptr);
    pager.handle = 3;

    reset_translation_state();
    EXPECT_EQ(program.run_mode, none);
    EXPECT_EQ(program.dict_count, 0);
    EXPECT_EQ(program.fail_allocation, 0);
    EXPECT_EQ(run_state.output_open, 0);
    EXPECT_EQ(run_state.any_unregistered, 0);
    EXPECT_EQ(syntax.cursor, nullptr);
    EXPECT_EQ(syntax.rule_start, nullptr);
    EXPECT_STREQ(syntax.pattern_slots[0].particle, initial_pattern_slots[0].particle);
    EXPECT_EQ(analysis.work, 0);
    EXPECT_FALSE(analysis.exhausted);
    EXPECT_EQ(cancel_check.cancelled, nullptr);
    EXPECT_EQ(trace_hook.observe, nullptr);
    EXPECT_EQ(dict_state.current, 0);
    EXPECT_EQ(dict_state.header[1].word_count, 0);
    EXPECT_EQ(dict_state.data_file[0], nullptr) << "the open file was closed";
    EXPECT_EQ(pager.handle, -1);
}

}  // namespace
}  // namespace ej
