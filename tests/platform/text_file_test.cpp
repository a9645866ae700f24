/*
 * Feeds byte strings to text_getc through a temporary file and compares the characters it returns
 * with the expected text. read_text collects up to the first EOF and then reads on, to see that
 * the end stays the end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace ej {
namespace {

std::string read_text(const std::string& bytes, int extra_reads = 2) {
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    std::string text;
    for (int c; (c = text_getc(file)) != EOF;) text.push_back(static_cast<char>(c));
    // After Ctrl-Z there are still bytes in the file, so a reader that forgot the end would return
    // one here, and the marker would fail the comparison.
    for (int i = 0; i < extra_reads; ++i) {
        if (text_getc(file) != EOF) text += "<read past the end>";
    }
    std::fclose(file);
    return text;
}

TEST(TextGetc, ReadsAsDosTextMode) {
    // The Ctrl-Z literals are split after \x1A because a hex escape would take the letters that
    // follow as further digits.
    struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"CR LF is one line end", "a\r\nb\r\n", "a\nb\n"},
        {"lone CR stays", "a\rb", "a\rb"},
        {"CR CR LF keeps the first CR", "a\r\r\nb", "a\r\nb"},
        {"CR at the very end", "a\r", "a\r"},
        {"LF alone", "a\nb", "a\nb"},
        {"Ctrl-Z ends the input",
         std::string("ab\x1A"
                     "cd",
                     5),
         "ab"},
        {"Ctrl-Z right after CR",
         std::string("a\r\x1A"
                     "b",
                     4),
         "a\r"},
        {"Shift-JIS bytes pass", "\x89\x70\x8c\xea\r\n", "\x89\x70\x8c\xea\n"},
        {"empty file", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(read_text(c.bytes), c.text) << c.name;
}

}  // namespace
}  // namespace ej
