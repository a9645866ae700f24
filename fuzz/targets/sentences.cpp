// Sentences: arbitrary English text through the sentence reader, the word
// lookup, the analysis and the generation, in each run mode, with a small
// fixed dictionary (the default lexicon). Each input runs in a translator of
// its own, so nothing carries over from one input to the next.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"
#include "dict/dict.h"
#include "dict/dict_tool.h"
#include "ej.h"
#include "fuzz_support.h"
#include "platform/ems.h"
#include "platform/platform.h"

namespace {

constexpr std::size_t longest_input = 2048;
char folder[] = "/tmp/ej-fuzz-text-XXXXXX";
ej::Config config{};

std::string read_bytes(const std::string& name) {
    std::string bytes;
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return bytes;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

// The dictionary: every lexicon source of the project.
void build_fixed_dictionary(const std::string& base) {
    std::vector<ej::LexiconEntry> entries;
    std::string lexicon = std::string(EJ_SOURCE_DIR) + "/data/lexicon";
    DIR* dir = opendir(lexicon.c_str());
    if (!dir) std::abort();
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tsv") == 0) names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    std::string error;
    for (const std::string& name : names) {
        std::string path = lexicon + "/" + name;
        if (!ej::parse_lexicon(path.c_str(), read_bytes(path), &entries, &error)) std::abort();
    }
    if (!ej::build_dictionary(base, entries, &error)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!mkdtemp(folder)) std::abort();
    std::string base = std::string(folder) + "/E";
    build_fixed_dictionary(base);
    ej::reset_dict_state();
    ej::ems_reset();
    config.dict_count = 1;
    std::snprintf(config.dict_name[0], sizeof config.dict_name[0], "%s", base.c_str());
    config.ems_units[0] = 4;
    std::atexit([] {
        std::string base = std::string(folder) + "/E";
        unlink((base + ".DBA").c_str());
        unlink((base + ".DBB").c_str());
        rmdir(folder);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > longest_input) return 0;
    static const ej::RunMode modes[] = {ej::batch, ej::spell_check, ej::interactive};
    ej::RunMode mode = modes[data[0] % 3];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string screen;
    ej::console_capture(&screen);
    ej::keyboard_script("");
    ej::delay_scale(0);
    ej::Translator* translator = ej::new_translator(mode);
    ej::fuzz::check(ej::open_dictionaries(translator, &config) == 0, "the dictionary did not open");
    std::FILE* input = text.empty() ? std::tmpfile() : fmemopen(text.data(), text.size(), "r");
    char* bytes = nullptr;
    std::size_t length = 0;
    std::FILE* output = open_memstream(&bytes, &length);
    ej::translate_stream(translator, input, output, nullptr);
    std::fclose(input);
    std::fclose(output);
    std::string japanese(bytes, length);
    std::free(bytes);
    if (mode != ej::spell_check) {
        // One line per sentence, each ending in the full stop.
        for (std::size_t start = 0; start < japanese.size();) {
            std::size_t end = japanese.find('\n', start);
            ej::fuzz::check(end != std::string::npos, "an output line without its end");
            ej::fuzz::check(end - start >= 2 && japanese.compare(end - 2, 2, "。") == 0,
                            "a sentence line that does not end in the full stop");
            start = end + 1;
        }
    }
    // One word looked up as a caller of the library would.
    std::string word = text.substr(0, std::min<std::size_t>(text.find_first_of(" \n."), 31));
    ej::look_up(translator, word.c_str());
    ej::free_translator(translator);
    ej::reset_platform_state();
    return 0;
}
