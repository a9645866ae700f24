#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace ej {
namespace {

std::string utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// Everything the reader hands out for the given file contents.
std::string read_through(const std::string& bytes) {
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    std::FILE* reader = open_text_reader(file);
    std::string out;
    for (int c; (c = std::fgetc(reader)) != EOF;) out.push_back(static_cast<char>(c));
    std::fclose(reader);
    return out;
}

TEST(TextReader, Utf8BecomesShiftJisWithTypographyInAscii) {
    struct {
        const char* name;
        std::string in;
        std::string out;  // Shift-JIS (this file's literals are compiled into it)
    } cases[] = {
        {"ASCII passes", "This is a pen.\n", "This is a pen.\n"},
        {"Shift-JIS passes", "ペン\n", "ペン\n"},
        {"byte-order mark dropped", "\xEF\xBB\xBFThis is a pen.\n", "This is a pen.\n"},
        {"curly quotes", utf8(u8"\ufeff“Hi,” she said.\n"), "\"Hi,\" she said.\n"},
        {"apostrophes", utf8(u8"It’s Tom‘s.\n"), "It's Tom's.\n"},
        {"dashes", utf8(u8"a–b—c−d\n"), "a-b-c-d\n"},
        {"ellipsis", utf8(u8"Wait…\n"), "Wait...\n"},
        {"no-break space", utf8(u8"a\u00a0b\n"), "a b\n"},
        {"without a mark", utf8(u8"“Yes.”\n"), "\"Yes.\"\n"},
        {"Japanese kept readable", utf8(u8"pen (ペン).\n"), "pen (ペン).\n"},
        {"no Shift-JIS form", utf8(u8"a😀b\n"), "a?b\n"},
        {"stray byte in UTF-8", utf8(u8"“a”\n") + "b\xFF\n", "\"a\"\nb?\n"},
        {"decided by the first line with a high byte", "plain line\n" + utf8(u8"it’s\n"),
         "plain line\nit's\n"},
        {"Shift-JIS is not taken for UTF-8", "ペン “\n", "ペン “\n"},
        {"no line end at the end", utf8(u8"end…"), "end..."},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(read_through(c.in), c.out) << c.name;
}

TEST(TextReader, AVeryLongLineIsReadWhole) {
    std::string line(100000, 'a');
    EXPECT_EQ(read_through(utf8(u8"’") + line + "\n"), "'" + line + "\n");
}

// Many lines from a file are handed out several at a time; the text's
// encoding is still decided by its first line with a high byte, however far
// into the file, and the lines around it keep their bytes and order.
TEST(TextReader, ManyLinesKeepTheirBytesWhereverTheEncodingIsDecided) {
    std::string plain;
    for (int i = 0; i < 3000; ++i) plain += "line " + std::to_string(i) + " of the text.\r\n";
    struct {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"ASCII only", plain, plain},
        {"UTF-8 decided late", plain + utf8(u8"it’s\n") + plain + utf8(u8"a–b"),
         plain + "it's\n" + plain + "a-b"},
        {"Shift-JIS decided late", plain + "ペン\n" + plain + utf8(u8"’"),
         plain + "ペン\n" + plain + utf8(u8"’")},
        {"a long line among short ones", plain + std::string(20000, 'x') + "\n" + plain,
         plain + std::string(20000, 'x') + "\n" + plain},
    };
    for (const auto& c : cases) EXPECT_EQ(read_through(c.in), c.out) << c.name;
}

// From a pipe (or a terminal) a line is handed on as soon as it is complete:
// the reader does not wait for further lines to fill its buffer.
TEST(TextReader, ALineFromAPipeComesBeforeTheNextIsWritten) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::FILE* reader = open_text_reader(fdopen(ends[0], "r"));
    const std::string first = "first line\n", second = "second line\n";
    ASSERT_EQ(write(ends[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    char line[64];
    ASSERT_NE(std::fgets(line, sizeof line, reader), nullptr);
    EXPECT_EQ(line, first);
    ASSERT_EQ(write(ends[1], second.data(), second.size()), static_cast<ssize_t>(second.size()));
    close(ends[1]);
    ASSERT_NE(std::fgets(line, sizeof line, reader), nullptr);
    EXPECT_EQ(line, second);
    EXPECT_EQ(std::fgetc(reader), EOF);
    std::fclose(reader);
}

// Everything written through a writer into the character set, in pieces of
// the given size (which split double-byte characters).
std::string write_through(const std::string& sjis, const char* codeset, std::size_t piece) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    std::FILE* writer = open_text_writer(file, codeset);
    for (std::size_t at = 0; at < sjis.size(); at += piece) {
        std::fwrite(sjis.data() + at, 1, std::min(piece, sjis.size() - at), writer);
        std::fflush(writer);
    }
    std::fclose(writer);  // closes the memory stream too
    std::string out(buffer, size);
    std::free(buffer);
    return out;
}

TEST(TextWriter, ShiftJisIntoTheAskedCharacterSet) {
    const std::string japanese = "これは、ペンである。\n";
    for (std::size_t piece : {1, 3, 4096}) {
        EXPECT_EQ(write_through(japanese, "UTF-8", piece), utf8(u8"これは、ペンである。\n"))
            << piece;
    }
    EXPECT_EQ(write_through(japanese, "CP932", 1), japanese) << "Shift-JIS is left as it is";
    EXPECT_EQ(write_through(japanese, "SHIFT_JIS", 1), japanese);
    EXPECT_EQ(write_through("a\x88", "UTF-8", 10), "a?") << "a first byte left at the end";
}

TEST(ErrorLine, TheMessageGoesOutAsOneLineInTheLocalesSet) {
    std::string sink;
    error_capture(&sink);
    error_line("\nファイル x をオープンできません.");
    error_capture(nullptr);
    // The tests run with the C locale, whose set counts as UTF-8.
    EXPECT_EQ(sink, utf8(u8"ファイル x をオープンできません.\n"));
}

TEST(ConsoleDiscard, DiscardedBytesGoNowhereAndNoTerminalIsReported) {
    std::string host;
    console_host_output(&host, true);
    EXPECT_TRUE(console_on_terminal());
    console_host_output(nullptr, true);
    reset_platform_state();
    console_discard(true);
    EXPECT_FALSE(console_on_terminal());
    reset_platform_state();
}

}  // namespace
}  // namespace ej
