/*
 * Checks how PC-9801 screen output, Shift-JIS text with escape sequences, is converted for a host
 * terminal or for a pipe. Table rows go through translate(), which opens a translator, writes the
 * bytes in one call and closes it; the terminal flag chooses between rewritten sequences and plain
 * lines of text. Later tests drive an OutputTranslator by hand, because pending bytes, held text
 * and the row live in it between writes. They compare output that was cut, deferred or made by a
 * shortcut with the output of the plain path. Deferred text needs translator_finish before the
 * translator is closed.
 */
#include "platform/console_translate.h"

#include <gtest/gtest.h>

#include <string>

namespace ej {
namespace {

// Expected host text is written as UTF-8 literals: the test sources' plain
// literals are Shift-JIS, like the program's.
std::string utf8(const char8_t* text) {
    // A u8 literal is made of char8_t, which does not convert to char by itself; reading its bytes
    // through const char* is allowed for any object. The string ends at the literal's zero byte.
    return reinterpret_cast<const char*>(text);
}

// Gives the output of one write to a fresh translator, so no table row can see the pending bytes
// or the row number of an earlier one. translator_finish is not called: the result is just what
// translate_output appended.
std::string translate(const std::string& bytes, bool terminal, const char* codeset = "UTF-8") {
    OutputTranslator t;
    translator_open(&t, terminal, codeset);
    std::string out;
    translate_output(&t, bytes.data(), bytes.size(), &out);
    translator_close(&t);
    return out;
}

// The name is printed on failure, since a single loop checks the whole table and a line number
// would not tell the rows apart.
struct Case {
    const char* name;
    std::string in;
    std::string out;
};

TEST(ConsoleTranslate, TerminalTable) {
    // A background code from 40 to 47 becomes the text colour ten lower plus reverse video: 45
    // gives 35;7. Other codes in the list keep their place, so 5;40 gives 5;30;7. Characters that
    // cannot be shown become question marks by width, one for 0x859F and two for 0xEB40, which
    // keeps the columns after them in line. When 0x88 is followed by a line end instead of a
    // second byte, it becomes one question mark and the line end is still written.
    const Case cases[] = {
        {"clear homes the cursor", "\x1b[2J", "\x1b[2J\x1b[H"},
        {"cursor move", "\x1b[12;40H", "\x1b[12;40H"},
        {"blank before the row", "\x1b[ 5;27H", "\x1b[5;27H"},
        {"blank before the column", "\x1b[17; 5H", "\x1b[17;5H"},
        {"erase to end of screen", "\x1b[0J", "\x1b[0J"},
        {"erase line", "\x1b[2K", "\x1b[2K"},
        {"save cursor", "\x1b[s", "\x1b[s"},
        {"restore cursor", "\x1b[u", "\x1b[u"},
        {"hide cursor", "\x1b[>5h", "\x1b[?25l"},
        {"show cursor", "\x1b[>5l", "\x1b[?25h"},
        {"hide function-key row", "\x1b[>1h", ""},
        {"show function-key row", "\x1b[>1l", ""},
        {"normal", "\x1b[0m", "\x1b[0m"},
        {"blinking red", "\x1b[5;31m", "\x1b[5;31m"},
        {"cyan text", "\x1b[36m", "\x1b[36m"},
        {"reverse green band", "\x1b[42m", "\x1b[32;7m"},
        {"reverse yellow band", "\x1b[43m", "\x1b[33;7m"},
        {"reverse magenta band", "\x1b[45m", "\x1b[35;7m"},
        {"reverse cyan band", "\x1b[46m", "\x1b[36;7m"},
        {"reverse red band", "\x1b[41m", "\x1b[31;7m"},
        {"reverse blue band", "\x1b[44m", "\x1b[34;7m"},
        {"reverse white band, the last background", "\x1b[47m", "\x1b[37;7m"},
        {"blinking black band, the first background", "\x1b[5;40m", "\x1b[5;30;7m"},
        {"48 is no PC-9801 background: kept as it is", "\x1b[48m", "\x1b[48m"},
        {"band inside a list", "\x1b[5;40m", "\x1b[5;30;7m"},
        {"kanji and kana", "英日機械翻訳システム", utf8(u8"英日機械翻訳システム")},
        {"ideographic space", "翔　文　堂", utf8(u8"翔　文　堂")},
        {"half-width katakana", "ｽﾍﾟﾙﾁｪｯｸ", utf8(u8"ｽﾍﾟﾙﾁｪｯｸ")},
        {"backslash and tilde stay ASCII", "a\\b~c", "a\\b~c"},
        {"box top left", "\x86\x52", utf8(u8"┌")},
        {"box horizontal", "\x86\x44", utf8(u8"─")},
        {"box top right", "\x86\x56", utf8(u8"┐")},
        {"box vertical", "\x86\x46", utf8(u8"│")},
        {"box bottom left", "\x86\x5A", utf8(u8"└")},
        {"box bottom right", "\x86\x5E", utf8(u8"┘")},
        {"box line", "\x1b[31m\x86\x46\x1b[0m 1 \x86\x46",
         "\x1b[31m" + utf8(u8"│") + "\x1b[0m 1 " + utf8(u8"│")},
        {"other one-column PC-9801 code", "a\x86\x40z", "a?z"},
        {"unassigned one-column code", "a\x85\x9Fz", "a?z"},
        {"unassigned two-column code", "a\xEB\x40z", "a??z"},
        {"first byte without its second", "a\x88\nb", "a?\nb"},
        {"bell", "\x07", "\x07"},
        {"line end", "a\nb", "a\nb"},
        {"stray control byte dropped", "a\x0e\x01z", "az"},
    };
    for (const Case& c : cases) EXPECT_EQ(translate(c.in, true), c.out) << c.name;
}

// On the PC-9801 a text colour is the colour without reverse video: after a
// band that was never ended (a highlighted menu item), the next coloured
// text must not come out reversed.
TEST(ConsoleTranslate, ATextColourEndsAnUnendedBand) {
    // Reverse video stays on in the host until code 27 or a reset ends it, so 27 is added to the
    // first text colour after a band: 46 then 33 gives 36;7 and 33;27. The translator must
    // remember the open band and forget it once 27 or a reset has gone out: in the third row 36
    // follows 33;27 and is left alone. A new band gets no 27, as it sets reverse video itself.
    const Case cases[] = {
        {"band then colour", "\x1b[46mitem\x1b[33mtext", "\x1b[36;7mitem\x1b[33;27mtext"},
        {"band then blinking red", "\x1b[42mA\x1b[5;31mB", "\x1b[32;7mA\x1b[5;31;27mB"},
        {"once ended, colours stay as they are", "\x1b[46mA\x1b[33mB\x1b[36mC",
         "\x1b[36;7mA\x1b[33;27mB\x1b[36mC"},
        {"a reset ends the band", "\x1b[45mA\x1b[0m\x1b[33mB", "\x1b[35;7mA\x1b[0m\x1b[33mB"},
        {"an empty reset too", "\x1b[45mA\x1b[m\x1b[33mB", "\x1b[35;7mA\x1b[m\x1b[33mB"},
        {"band after band", "\x1b[45mA\x1b[46mB", "\x1b[35;7mA\x1b[36;7mB"},
    };
    for (const Case& c : cases) EXPECT_EQ(translate(c.in, true), c.out) << c.name;
}

TEST(ConsoleTranslate, PipeGivesReadableText) {
    // A move to another row is written as a line end if the current line has text. In the
    // row-count case A and its line end lead to row 2, so the move to 2;5 after B writes nothing
    // and C joins B, while the move to row 3 writes a line end before D. The saved row counts too:
    // with A on row 3 and B on row 5, the restore ends B's line. One literal is split before B
    // because a hex escape takes in every hex digit after it.
    const Case cases[] = {
        {"title screen",
         "\x1b[>1h\x1b[>5h\x1b[2J\x1b[ 5;27H\x1b[36m英日\x1b[0m\x1b[ 8;32H\x1b[45m翔\x1b[0m"
         "\x1b[ 9;32H\x1b[43m堂\x1b[0m",
         utf8(u8"英日\n翔\n堂")},
        {"move on the same row", "\x1b[3;1HA\x1b[3;10HB", "AB"},
        {"move from an empty line", "\x1b[3;1H\x1b[9;1HA", "A"},
        {"clear ends the open line", "A\x1b[2JB", "A\nB"},
        {"line ends count rows", "\x1b[1;1HA\nB\x1b[2;5HC\x1b[3;1HD", "A\nBC\nD"},
        {"restore goes back a row", "\x1b[3;1HA\x1b[s\x1b[5;1HB\x1b[u", "A\nB\n"},
        {"bell and backspace dropped",
         "A\x07\x08"
         "B",
         "AB"},
        {"erasing writes nothing", "A\x1b[0J\x1b[2KB", "AB"},
        {"box", "\x86\x52\x86\x44\x86\x56", utf8(u8"┌─┐")},
    };
    for (const Case& c : cases) EXPECT_EQ(translate(c.in, false), c.out) << c.name;
}

// A write may end inside an escape sequence or between the two bytes of a kanji or box code, so
// unfinished input has to stay in the translator until the next write. Both writes go to one
// translator and append to one string.
TEST(ConsoleTranslate, SplitWritesStillConvert) {
    const std::string whole = "\x1b[ 5;27H\x1b[45m翔\x86\x52\x1b[>5h";
    const std::string expected = translate(whole, true);
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        OutputTranslator t;
        translator_open(&t, true, "UTF-8");
        std::string out;
        translate_output(&t, whole.data(), cut, &out);
        translate_output(&t, whole.data() + cut, whole.size() - cut, &out);
        translator_close(&t);
        EXPECT_EQ(out, expected) << "cut after byte " << cut;
    }
}

// A sequence keeps the first 32 of its parameter bytes, however it is cut into
// writes: the rest are dropped as if never sent.
TEST(ConsoleTranslate, OverlongParametersKeepTheFirstThirtyTwo) {
    // The value 12 sits in the last two bytes that are kept, so a limit below 32 would change the
    // result, and a higher one would let the first ;7 through. The final H must still end the
    // sequence after the surplus is dropped, or the x would not come out as text.
    const std::string first = std::string(30, '0') + "12";  // 32 bytes
    const std::string whole = "\x1b[" + first + ";7;7;7;7H" + "x";
    EXPECT_EQ(translate(whole, true), "\x1b[" + first + "Hx");
    for (bool terminal : {true, false}) {
        const std::string expected = translate("\x1b[" + first + "Hx", terminal);
        EXPECT_EQ(translate(whole, terminal), expected) << terminal;
        // The limit counts bytes kept from the earlier write as well: with the cut at byte 20,
        // ESC, [ and 18 parameter bytes are already in, and only 14 more may be kept.
        for (std::size_t cut = 1; cut < whole.size(); ++cut) {
            OutputTranslator t;
            translator_open(&t, terminal, "UTF-8");
            std::string out;
            translate_output(&t, whole.data(), cut, &out);
            translate_output(&t, whole.data() + cut, whole.size() - cut, &out);
            translator_close(&t);
            EXPECT_EQ(out, expected) << terminal << " cut after byte " << cut;
        }
    }
}

// The readable form converted once per line: whatever the pieces, the bytes
// are those of the text translated whole; text waits for its line end (or
// translator_finish), anything else goes out at once.
TEST(ConsoleTranslate, DeferredTextGivesTheSameBytesOncePerLine) {
    // The texts mix held characters with things that act between them: attributes, moves, an
    // erase, a bell and first bytes without a valid second one. Some literals are split before b,
    // c or d, which are hex digits and would otherwise join the escape in front of them.
    const std::string texts[] = {
        "\x1b[ 5;27H\x1b[45m翔\x1b[0m文堂\n英語 1 番目\x86\x52\x86\x44"
        "done",
        "#  1\nthe  quick brown\x1b[2Kfox\x82",  // ends with half a character
        "a\x82\x20"
        "b\x07"
        "c\x1b[3;1Hd",
        // Text kept across attributes, then a saved and restored row, a
        // clear and a move: each writes its line end after the text before.
        "ab\x1b[33mcd\x1b[0m\x1b[s\x1b[5;1Hef\x1b[u gh\x1b[2Jij\x1b[1;1Hkl",
        "plain ASCII only, then \x1b[32m\x82\xA0\x1b[0m\xFF\x1b[2;1H",
    };
    for (const std::string& whole : texts) {
        const std::string expected = translate(whole, false);
        // The cut runs from 0 to the full size, so an empty first or second write is covered too
        // and must change nothing.
        for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
            OutputTranslator t;
            translator_open(&t, false, "UTF-8");
            t.defer_text = true;
            std::string out;
            translate_output(&t, whole.data(), cut, &out);
            translate_output(&t, whole.data() + cut, whole.size() - cut, &out);
            // Writes out what is still held. The expected string comes from translate(), which
            // does not finish, so the lone 0x82 at the end of the second text must add nothing
            // here.
            translator_finish(&t, &out);
            translator_close(&t);
            EXPECT_EQ(out, expected) << "cut after byte " << cut;
        }
    }
    OutputTranslator t;
    translator_open(&t, false, "UTF-8");
    t.defer_text = true;
    std::string out;
    const std::string pieces[] = {"英", "語", " one", "\n"};
    for (const std::string& piece : pieces) translate_output(&t, piece.data(), piece.size(), &out);
    EXPECT_EQ(out, utf8(u8"英語 one\n")) << "a line end converts the line";
    translate_output(&t, "two", 3, &out);
    EXPECT_EQ(out, utf8(u8"英語 one\n")) << "text waits for its line end";
    translator_finish(&t, &out);
    EXPECT_EQ(out, utf8(u8"英語 one\ntwo"));
    translator_close(&t);
}

// The codeset name given to translator_open decides the bytes that go out, for box codes as well.
// Under ISO-8859-1 the codes 0x8652, 0x8644 and 0x8646 become +, - and |, one column each, so a
// frame keeps its shape.
TEST(ConsoleTranslate, OtherHostCharacterSets) {
    // EUC-JP: the same characters in that set's bytes, the boxes included.
    EXPECT_EQ(translate("英\x86\x52", true, "EUC-JP"), "\xB1\xD1\xA8\xA3");
    // The C locale names plain ASCII; the terminal then gets UTF-8.
    EXPECT_EQ(translate("英\x86\x46", true, "ANSI_X3.4-1968"), utf8(u8"英│"));
    // A set without box characters shows them as ASCII lines.
    EXPECT_EQ(translate("\x86\x52\x86\x44\x86\x46", true, "ISO-8859-1"), "+-|");
    // A name iconv does not know falls back to UTF-8.
    EXPECT_EQ(translate("英", true, "NO-SUCH-SET"), utf8(u8"英"));
}

// The flags are read after each write to the same translator, so the order matters: a clear leaves
// both unset, hiding the cursor together with a letter sets both, and a line end closes the line
// again.
TEST(ConsoleTranslate, TracksWhatNeedsRestoring) {
    OutputTranslator t;
    translator_open(&t, true, "UTF-8");
    std::string out;
    translate_output(&t, "\x1b[2J", 4, &out);
    EXPECT_FALSE(t.touched);
    EXPECT_FALSE(t.line_open);
    translate_output(&t, "\x1b[>5hA", 6, &out);
    EXPECT_TRUE(t.touched);
    EXPECT_TRUE(t.line_open);
    translate_output(&t, "\n", 1, &out);
    EXPECT_FALSE(t.line_open);
    translator_close(&t);
}

// Two translators opened alike, with the same text written to both before:
// one takes a shortcut, the other is fed the same bytes one by one.
struct TranslatorPair {
    // slow gets its bytes through translate_output and fast through the shortcut under test. Each
    // appends to its own string, so the two outputs can be compared at any point.
    OutputTranslator slow, fast;
    std::string slow_out, fast_out;
    TranslatorPair(bool terminal, const char* codeset, bool defer, const std::string& before) {
        translator_open(&slow, terminal, codeset);
        translator_open(&fast, terminal, codeset);
        // The mode has to be the same on both sides before the first byte, since the earlier text
        // is already held or written according to it.
        slow.defer_text = fast.defer_text = defer;
        translate_output(&slow, before.data(), before.size(), &slow_out);
        translate_output(&fast, before.data(), before.size(), &fast_out);
    }
    ~TranslatorPair() {
        translator_close(&slow);
        translator_close(&fast);
    }
    // The destructor closes both translators, so a copied pair would close the same ones a second
    // time.
    TranslatorPair(const TranslatorPair&) = delete;
    TranslatorPair& operator=(const TranslatorPair&) = delete;
};

// An attribute around a word taken at once gives what the three sequences
// taken byte by byte give: the same bytes out, the same state after, and the
// same bytes once the rest of the screen follows. Where the shortcut cannot
// apply it refuses and changes nothing.
TEST(ConsoleTranslate, AttributeAroundTextAtOnceMatchesByteByByte) {
    struct AttributeCase {
        const char* name;
        bool terminal;
        bool defer;
        const char* codeset;
        std::string before;  // what was written before
        const char* codes;
        std::string text;
        bool taken;  // the shortcut applies
    };
    // The rows that are taken write readable UTF-8, start between characters and outside a
    // sequence, and have printable ASCII text or none. Each refused row breaks one of these
    // conditions or has codes that would not stay parameters: with 3m3 the first m would end the
    // sequence and leave 3m as text.
    const AttributeCase cases[] = {
        {"held text, deferred", false, true, "UTF-8", "#  1\nab", "33", "word", true},
        {"held double-byte text", false, true, "UTF-8", "\x8c\xea", "43", "unknown", true},
        {"not deferred", false, false, "UTF-8", "x\x1b[2;1H", "46", "the", true},
        {"empty text", false, true, "UTF-8", "ab", "33", "", true},
        {"empty codes", false, true, "UTF-8", "", "", "a.", true},
        {"parameters with blanks", false, true, "UTF-8", "", "1; 33", "b", true},
        {"terminal", true, false, "UTF-8", "", "33", "word", false},
        {"half a character before", false, true, "UTF-8", "a\x82", "33", "word", false},
        {"inside a sequence", false, true, "UTF-8", "\x1b[3", "33", "word", false},
        {"after a lone escape", false, true, "UTF-8", "\x1b", "33", "word", false},
        {"double-byte text", false, true, "UTF-8", "", "33", "\x89\x70", false},
        {"a control byte in the text", false, true, "UTF-8", "", "33", "a\nb", false},
        {"a final byte in the codes", false, true, "UTF-8", "", "3m3", "a", false},
        {"another character set", false, false, "EUC-JP", "", "33", "word", false},
    };
    // Written to both translators afterwards, this brings hidden differences in state into the
    // output: it holds a reset, more text, a move to row 5, a double-byte character and a line
    // end.
    const std::string rest = "\x1b[0m and\x1b[5;1H\x8c\xea\n";
    for (const AttributeCase& c : cases) {
        TranslatorPair pair(c.terminal, c.codeset, c.defer, c.before);
        OutputTranslator& slow = pair.slow;
        OutputTranslator& fast = pair.fast;
        std::string& slow_out = pair.slow_out;
        std::string& fast_out = pair.fast_out;
        // Output and held text as they were before the call, to show that a refusal neither wrote
        // nor kept any part of the word.
        const std::string before_out = fast_out;
        const std::string held = fast.text;
        const bool taken =
            translate_attribute_text(&fast, c.codes, c.text.data(), c.text.size(), "0", &fast_out);
        EXPECT_EQ(taken, c.taken) << c.name;
        if (!taken) {
            EXPECT_EQ(fast_out, before_out) << c.name;
            EXPECT_EQ(fast.text, held) << c.name;
            continue;
        }
        // The shortcut is given the codes bare and supplies ESC [ and m itself; here they are
        // spelled out, so 33 and word become ESC [33m, word and ESC [0m.
        const std::string whole = std::string("\x1b[") + c.codes + "m" + c.text + "\x1b[0m";
        translate_output(&slow, whole.data(), whole.size(), &slow_out);
        EXPECT_EQ(fast_out, slow_out) << c.name;
        EXPECT_EQ(fast.text, slow.text) << c.name;
        EXPECT_EQ(fast.line_open, slow.line_open) << c.name;
        EXPECT_EQ(fast.state, slow.state) << c.name;
        EXPECT_EQ(fast.params, slow.params) << c.name;
        // The row decides whether the next move writes a line end, so a wrong value would
        // otherwise show only later.
        EXPECT_EQ(fast.row, slow.row) << c.name;
        translate_output(&slow, rest.data(), rest.size(), &slow_out);
        translate_output(&fast, rest.data(), rest.size(), &fast_out);
        translator_finish(&slow, &slow_out);
        translator_finish(&fast, &fast_out);
        EXPECT_EQ(fast_out, slow_out) << c.name;
    }
}

// Text alone taken at once: the same bytes and state as byte by byte, or a
// refusal that changes nothing.
TEST(ConsoleTranslate, PlainTextAtOnceMatchesByteByByte) {
    struct PlainCase {
        const char* name;
        bool terminal;
        bool defer;
        const char* codeset;
        std::string before;
        std::string text;
        bool taken;
    };
    // The text must not continue earlier input: after ESC [3 the bytes 3m would finish the
    // sequence ESC [33m, and after 0x82 the letter a stands where a second byte is due, so both
    // are refused. A tab and a line end are refused too, while an empty text is taken and must
    // match an empty write.
    const PlainCase cases[] = {
        {"held text", false, true, "UTF-8", "#  1\n\x8c\xea", "word ", true},
        {"not deferred", false, false, "UTF-8", "x\x1b[33m", " ", true},
        {"after a move", false, true, "UTF-8", "ab\x1b[3;1H", "cd", true},
        {"empty", false, true, "UTF-8", "ab", "", true},
        {"terminal", true, false, "UTF-8", "", "word", false},
        {"half a character before", false, true, "UTF-8", "\x82", "a", false},
        {"inside a sequence", false, true, "UTF-8", "\x1b[3", "3m", false},
        {"a line end", false, true, "UTF-8", "ab", "\n", false},
        {"a tab", false, true, "UTF-8", "ab", "a\tb", false},
        {"double-byte text", false, true, "UTF-8", "", "\x82\xa0", false},
        {"another character set", false, false, "EUC-JP", "", "a", false},
    };
    for (const PlainCase& c : cases) {
        TranslatorPair pair(c.terminal, c.codeset, c.defer, c.before);
        OutputTranslator& slow = pair.slow;
        OutputTranslator& fast = pair.fast;
        std::string& slow_out = pair.slow_out;
        std::string& fast_out = pair.fast_out;
        const std::string before_out = fast_out, held = fast.text;
        const bool taken = translate_plain_text(&fast, c.text.data(), c.text.size(), &fast_out);
        EXPECT_EQ(taken, c.taken) << c.name;
        if (!taken) {
            EXPECT_EQ(fast_out, before_out) << c.name;
            EXPECT_EQ(fast.text, held) << c.name;
        } else {
            translate_output(&slow, c.text.data(), c.text.size(), &slow_out);
            EXPECT_EQ(fast_out, slow_out) << c.name;
            EXPECT_EQ(fast.text, slow.text) << c.name;
            EXPECT_EQ(fast.line_open, slow.line_open) << c.name;
            EXPECT_EQ(fast.state, slow.state) << c.name;
            // Deferred text may not have gone out yet; finishing both translators brings it into
            // the last comparison.
            translator_finish(&slow, &slow_out);
            translator_finish(&fast, &fast_out);
            EXPECT_EQ(fast_out, slow_out) << c.name;
        }
    }
}

}  // namespace
}  // namespace ej
