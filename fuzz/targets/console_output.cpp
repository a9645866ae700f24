// Console translation: arbitrary program bytes (escape sequences, Shift-JIS,
// broken sequences and characters) through the translator for a terminal or
// a pipe, in several host character sets. The input is cut into writes at
// positions the input chooses; the result must be the same as one write of
// everything, and a pipe must never receive an escape byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/console_translate.h"

namespace {

const char* const codesets[] = {"UTF-8", "ANSI_X3.4-1968", "EUC-JP", "CP932", "ISO-8859-1", ""};
constexpr std::size_t longest_input = 8192;

std::string translate(bool terminal, const char* codeset, const std::string& bytes,
                      const std::vector<std::size_t>& cuts) {
    ej::OutputTranslator t;
    ej::translator_open(&t, terminal, codeset);
    std::string out;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        ej::translate_output(&t, bytes.data() + from, cut - from, &out);
        from = cut;
    }
    ej::translate_output(&t, bytes.data() + from, bytes.size() - from, &out);
    ej::translator_close(&t);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > longest_input) return 0;
    ej::fuzz::InputReader in{data, size};
    unsigned mode = in.byte();
    bool terminal = (mode & 1) != 0;
    const char* codeset = codesets[(mode >> 1) % (sizeof codesets / sizeof codesets[0])];
    unsigned cut_count = in.byte() % 8;
    std::vector<unsigned> cut_choices;
    for (unsigned i = 0; i < cut_count; ++i) cut_choices.push_back(in.byte());
    std::string bytes = in.rest();

    std::vector<std::size_t> cuts;
    std::size_t last = 0;
    for (unsigned c : cut_choices) {
        if (bytes.empty()) break;
        std::size_t at = last + c % (bytes.size() - last + 1);
        cuts.push_back(at);
        last = at;
    }
    std::string whole = translate(terminal, codeset, bytes, {});
    std::string pieces = translate(terminal, codeset, bytes, cuts);
    ej::fuzz::check(whole == pieces, "cutting the writes changed the output");
    if (!terminal) {
        ej::fuzz::check(whole.find('\x1b') == std::string::npos, "an escape byte reached a pipe");
    }
    return 0;
}
