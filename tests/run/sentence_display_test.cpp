/*
 * Checks how a looked-up sentence is shown on the console, how a typed choice between entries of a
 * word changes the dictionary file, and when a report reaches the output stream. Most tests pass a
 * sentence through one helper that looks it up, scripts the keys, captures the console and flushes
 * the data file; they then compare exact bytes. The last test sends the same sentences along two
 * output paths and expects equal results. Run mode and output state are globals, set before the
 * sentence is shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "english/lexicon_fixture.h"
#include "platform/console_translate.h"
#include "platform/platform_state.h"
#include "run/run.h"

namespace ej {
namespace {

using test::LexiconTest;
using test::read_file;
using test::ReadSentence;
using test::Row;

const std::string esc = "\x1b";

// The trailing space belongs to the word. The end mark has none, so the tests spell out its
// sequence by hand.
std::string yellow(const std::string& text) {
    return esc + "[33m" + text + esc + "[0m ";
}

class ShowSentence : public LexiconTest {
  protected:
    void SetUp() override {
        LexiconTest::SetUp();
        // The two bank rows differ only in their Japanese, so that text tells which entry is in
        // use and locates each record in the file.
        build({{{"$$$$$", 1, 0, {}, "", ""},
                {"bank", 1, 0x200, {}, "", "銀行"},
                {"bank", 1, 0x200, {}, "", "土手"},
                {"the", 2, 0, {}, "", ""},
                {"river", 1, 0x200, {}, "", "川"}}});
        data_name_ = path("D0.DBB");
    }
    // Shows the sentence in the mode with the keys typed; returns the console.
    std::string show(ReadSentence* s, int mode, const std::string& keys, std::FILE* output) {
        // The lookup comes first because it gives the words the entries that are shown and chosen
        // from.
        look_up_sentence(&s->sentence);
        keyboard_script(keys);
        std::string console;
        console_capture(&console);
        show_sentence(s->sentence.first, output, mode, ".");
        console_capture(nullptr);
        // A swap may still sit in this stream's buffer, while the tests read the file separately
        // by name; without the flush they could compare old bytes.
        std::fflush(dict_state.data_file[0]);
        return console;
    }
    std::string data_name_;
};

TEST_F(ShowSentence, ChoosingTheSecondEntrySwapsTheRecords) {
    program.run_mode = interactive;
    std::string before = read_file(data_name_);
    ReadSentence s("the bank river. ");
    std::string console = show(&s, 1, "2\r", nullptr);
    WordNode* bank = s.word(1);
    EXPECT_STREQ(bank->sense->entry->japanese, "土手");
    std::string after = read_file(data_name_);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    // the two records changed places; nothing else moved
    std::size_t first = before.find("銀行") - 46, second = before.find("土手") - 46;
    // Each span starts 46 bytes before its Japanese text and runs 78 bytes. Offsets taken from the
    // old contents fit the new ones only because the sizes were asserted equal.
    EXPECT_EQ(after.substr(first, 78), before.substr(second, 78));
    EXPECT_EQ(after.substr(second, 78), before.substr(first, 78));

    EXPECT_EQ(console.substr(0, yellow("the").size()), yellow("the"));
    std::string stop = esc + "[46mbank" + esc + "[0m " + esc + "[s" + esc + "[>5l";
    ASSERT_NE(console.find(stop), std::string::npos);
    // The search starts at the stop, so a matching cursor move earlier in the output would not
    // count.
    EXPECT_NE(console.find(esc + "[13;15H", console.find(stop)), std::string::npos)
        << "the entry list follows";
    // The saved cursor position is restored before river, so the sentence continues after bank and
    // not below the list.
    std::string tail = esc + "[>5h" + esc + "[u" + yellow("river") + esc + "[33m." + esc + "[0m";
    EXPECT_EQ(console.substr(console.size() - tail.size()), tail);

    // a later lookup finds the chosen entry first
    ReadSentence again("bank. ");
    look_up_sentence(&again.sentence);
    EXPECT_STREQ(again.word(0)->sense->entry->japanese, "土手");
}

TEST_F(ShowSentence, OtherAnswersLeaveTheFileAlone) {
    program.run_mode = interactive;
    std::string before = read_file(data_name_);
    // With two entries, 3 and 0 are out of range; those scripts carry a further answer after the
    // rejected one.
    for (const char* keys : {"1\r", "\r", "\x1b", "3\r\x1b", "0\r1\r"}) {
        ReadSentence s("the bank river. ");
        show(&s, 1, keys, nullptr);
        EXPECT_STREQ(s.word(1)->sense->entry->japanese, "銀行") << keys;
        EXPECT_EQ(read_file(data_name_), before) << keys;
    }
}

TEST_F(ShowSentence, PlainModeShowsUnregisteredWordsAndReportsOnlyInSpellCheck) {
    std::FILE* output = std::tmpfile();
    run_state.output_open = 1;
    // Spell check must come after these two modes: all three share the stream and the flag, which
    // have to be still untouched here.
    for (RunMode mode : {batch, interactive}) {
        program.run_mode = mode;
        ReadSentence s("the Qux river. ");
        std::string console = show(&s, 0, "", output);
        EXPECT_EQ(console, yellow("the") + esc + "[43mQux" + esc + "[0m " + yellow("river") + esc +
                               "[33m." + esc + "[0m");
        EXPECT_EQ(std::ftell(output), 0) << "nothing reaches the output file";
        EXPECT_EQ(run_state.any_unregistered, 0);
    }
    program.run_mode = spell_check;
    ReadSentence s("the Qux river. ");
    show(&s, 0, "", output);
    EXPECT_GT(std::ftell(output), 0);
    EXPECT_EQ(run_state.any_unregistered, 1);
    std::fclose(output);
}

TEST_F(ShowSentence, WrapsAfterTheWordThatReachesFiftyBytes) {
    // Only the letters of the words count: 3 for "the" plus 48 makes 51, past fifty, so the break
    // follows the long word. The count then restarts, and river and the (5 + 3 = 8) stay on one
    // line.
    std::string long_word(48, 'q');
    ReadSentence s("the " + long_word + " river the. ");
    std::string console = show(&s, 0, "", nullptr);
    std::string q = esc + "[43m" + long_word + esc + "[0m ";
    EXPECT_EQ(console, yellow("the") + q + "\n" + yellow("river") + yellow("the") + esc + "[33m." +
                           esc + "[0m");
}

// Off a terminal the sentence is written a line at a time without its
// attributes: the screen and the report are those of the sequences written
// word by word and translated.
TEST_F(ShowSentence, OffATerminalTheSentenceShowsAsWordByWord) {
    program.run_mode = spell_check;
    run_state.output_open = 1;
    const std::string long_word(48, 'q');
    // The second sentence is long enough to wrap twice, at 3 + 48 = 51 and again at 5 + 3 + 4 + 3
    // + 48 = 63.
    const std::string sentences[] = {
        "the Qux river. ", "the " + long_word + " river the bank Qux " + long_word + " Zork the. ",
        "the \x8c\xea river. ",  // a double-byte word: word by word
        "Qux bank",              // no end mark
    };
    for (const std::string& text : sentences) {
        SCOPED_TRACE(text);
        // Word by word: the console's own bytes, translated as a pipe would.
        ReadSentence first(text);
        std::FILE* first_output = std::tmpfile();
        const std::string raw = show(&first, 0, "", first_output);
        OutputTranslator translator;
        translator_open(&translator, false, "UTF-8");
        translator.defer_text = true;
        std::string expected = "\n";  // text before the sentence, held
        translate_output(&translator, "\n", 1, &expected);
        translate_output(&translator, raw.data(), raw.size(), &expected);
        translate_output(&translator, "\n", 1, &expected);
        translator_finish(&translator, &expected);
        translator_close(&translator);

        ReadSentence second(text);
        // The helper is not used here, since its capture would take the console bytes before
        // translation.
        look_up_sentence(&second.sentence);
        std::FILE* second_output = std::tmpfile();
        std::string host = "\n";
        console_host_output(&host, false);
        platform_state.translator.defer_text = true;
        con_write("\n", 1);
        show_sentence(second.sentence.first, second_output, 0, ".");
        con_write("\n", 1);
        // Deferred text can still be held in the translator, so it is finished into the string
        // before the comparison.
        translator_finish(&platform_state.translator, &host);
        console_host_output(nullptr, false);
        EXPECT_EQ(host, expected);

        // Both streams stand at their end after writing and must be repositioned before they are
        // read.
        for (std::FILE* f : {first_output, second_output}) std::rewind(f);
        std::string reports[2];
        // An int keeps EOF distinct from every byte value, which matters for Shift-JIS text.
        int c;
        while ((c = std::fgetc(first_output)) != EOF) reports[0] += static_cast<char>(c);
        while ((c = std::fgetc(second_output)) != EOF) reports[1] += static_cast<char>(c);
        EXPECT_EQ(reports[1], reports[0]);
        // Two empty reports would also be equal, so a sentence with the unregistered Qux must have
        // produced one.
        EXPECT_FALSE(reports[0].empty() && text.find("Qux") != std::string::npos);
        std::fclose(first_output);
        std::fclose(second_output);
    }
}

}  // namespace
}  // namespace ej
