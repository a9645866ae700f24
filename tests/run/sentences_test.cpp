// End-to-end translation of the sentence table tests/run/sentences_*.tsv:
// the built program translates every English sentence of a table in one
// batch run (ej /A in.txt out.txt) with the default dictionary built from
// data/lexicon, and each line of the output file must be the expected
// Japanese, byte for byte in Shift-JIS.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/test_files.h"

namespace ej {
namespace {

struct SentenceCase {
    std::string table;     // file name of the table, for messages
    int line = 0;          // line number in the table
    std::string english;   // the input sentence
    std::string japanese;  // expected output line, UTF-8
    std::string note;      // where the expected line comes from
};

using test::copy_file;
using test::file_exists;
using test::read_file;
using test::run_program;

// Every table tests/run/sentences_<name>.tsv: "English TAB Japanese TAB
// note" lines, "#" comment lines and blank lines skipped.
std::vector<SentenceCase> load_tables() {
    std::vector<SentenceCase> cases;
    const std::string folder = std::string(EJ_SOURCE_DIR) + "/tests/run/";
    for (const char* name : {"sentences_core.tsv"}) {
        std::ifstream in(folder + name);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> fields;
            std::size_t start = 0;
            for (;;) {
                const std::size_t tab = line.find('\t', start);
                fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
                if (tab == std::string::npos) break;
                start = tab + 1;
            }
            fields.resize(3);
            SentenceCase c;
            c.table = name;
            c.line = number;
            c.english = fields[0];
            c.japanese = fields[1];
            c.note = fields[2];
            cases.push_back(c);
        }
    }
    return cases;
}

// The tables, read once when the test program starts.
const std::vector<SentenceCase> table_cases = load_tables();

const std::vector<SentenceCase>& all_cases() {
    return table_cases;
}

// One batch run over all sentences, made once for the whole suite: the
// output lines in sentence order, or the reason there are none.
struct BatchRun {
    bool done = false;
    std::string failure;
    std::vector<std::string> lines;  // Shift-JIS, line ends removed
};

BatchRun the_batch_run;

BatchRun& batch_run() {
    return the_batch_run;
}

void make_batch_run() {
    BatchRun& run = batch_run();
    run.done = true;
    const std::string program = std::string(EJ_BINARY_DIR) + "/ej";
    const std::string dictionary = std::string(EJ_BINARY_DIR) + "/dict/EJDIC";
    if (!file_exists(dictionary + ".DBA") || !file_exists(dictionary + ".DBB")) {
        run.failure = "the default dictionary " + dictionary + ".DBA/.DBB has not been built";
        return;
    }
    const std::string folder = test::make_scratch_folder("ej_sentences_");
    if (folder.empty()) {
        run.failure = "no work folder";
        return;
    }
    if (!copy_file(dictionary + ".DBA", folder + "/EJDIC.DBA") ||
        !copy_file(dictionary + ".DBB", folder + "/EJDIC.DBB")) {
        run.failure = "the dictionary could not be copied to " + folder;
        return;
    }
    {
        std::ofstream config(folder + "/CONFIG.EJ", std::ios::binary);
        config << "1\r\nEJDIC\r\n4\r\nin.txt\r\nout.txt\r\n";
        std::ofstream in(folder + "/in.txt", std::ios::binary);
        for (const SentenceCase& c : all_cases()) in << c.english << "\n";
    }
    const int status = run_program(folder, {program, "/A", "in.txt", "out.txt"});
    if (status != 0) {
        run.failure = "ej /A ended with status " + std::to_string(status) + " in " + folder;
        return;
    }
    std::string text = read_file(folder + "/out.txt");
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        run.lines.push_back(line);
        start = end + 1;
    }
    test::remove_scratch_folder(folder);
}

class SentenceTable : public ::testing::TestWithParam<std::size_t> {
  protected:
    static void SetUpTestSuite() {
        if (!batch_run().done) make_batch_run();
    }
};

TEST_P(SentenceTable, TranslatesAsExpected) {
    const SentenceCase& c = all_cases()[GetParam()];
    SCOPED_TRACE(c.table + ":" + std::to_string(c.line) + ": " + c.english);
    const BatchRun& run = batch_run();
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    // One output line per sentence, in input order.
    ASSERT_EQ(run.lines.size(), all_cases().size());
    std::string expected;
    ASSERT_TRUE(utf8_to_sjis(c.japanese, &expected))
        << "expected text is not CP932: " << c.japanese;
    const std::string& actual = run.lines[GetParam()];
    // Compared as bytes, reported in UTF-8 only (the raw Shift-JIS would be
    // unreadable on the terminal).
    EXPECT_TRUE(actual == expected)
        << "  expected: " << c.japanese << "\n    actual: " << sjis_to_utf8(actual);
}

std::string case_name(const ::testing::TestParamInfo<std::size_t>& info) {
    return "line" + std::to_string(all_cases()[info.param].line);
}

INSTANTIATE_TEST_SUITE_P(Core, SentenceTable, ::testing::Range<std::size_t>(0, all_cases().size()),
                         case_name);

// The table itself: every row has an English sentence ending in a sentence
// mark, a Japanese line ending in the full stop the translator appends, and a
// note saying whether the line is sound Japanese, a recorded fault of the
// rules as written (with what is wrong), or the result of a mend.
TEST(SentenceTableFile, RowsAreWellFormed) {
    ASSERT_GE(all_cases().size(), 40u);
    for (const SentenceCase& c : all_cases()) {
        SCOPED_TRACE(c.table + ":" + std::to_string(c.line));
        ASSERT_FALSE(c.english.empty());
        // The sentence ends in a sentence mark, perhaps inside a closing quote.
        std::string english = c.english;
        if (english.size() > 1 && english.back() == '"') english.pop_back();
        EXPECT_NE(std::string(".?!").find(english.back()), std::string::npos) << c.english;
        // Literals here are Shift-JIS; compare in that encoding.
        std::string japanese;
        ASSERT_TRUE(utf8_to_sjis(c.japanese, &japanese)) << c.english;
        const std::string stop = "。";
        ASSERT_GE(japanese.size(), 2 * stop.size()) << c.english;
        EXPECT_EQ(japanese.substr(japanese.size() - stop.size()), stop) << c.english;
        if (english.back() == '?') {
            EXPECT_EQ(japanese.substr(japanese.size() - 2 * stop.size()), "か。") << c.english;
        }
        const bool sound = c.note == "sound";
        const bool recorded = c.note.rfind("rules as written: ", 0) == 0 && c.note.size() > 18;
        const bool mended = c.note.rfind("mend: ", 0) == 0 && c.note.size() > 6;
        EXPECT_TRUE(sound || recorded || mended) << "note: \"" << c.note << "\"";
    }
}

}  // namespace
}  // namespace ej
