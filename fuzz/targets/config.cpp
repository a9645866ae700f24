// CONFIG.EJ: arbitrary bytes read as the configuration file. A file that is
// accepted holds a count of 1 to 3, zero-terminated names and units of 1 to
// 99; writing an accepted configuration and reading it back gives the same
// file again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/base.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t longest_input = 4096;

bool terminated(const char* field) {
    return std::memchr(field, 0, ej::config_name_bytes) != nullptr;
}

std::string written(const ej::Config& config) {
    char* buffer = nullptr;
    std::size_t length = 0;
    std::FILE* out = open_memstream(&buffer, &length);
    ej::write_config(out, &config);
    std::fclose(out);
    std::string text(buffer, length);
    std::free(buffer);
    return text;
}

int read_text(const std::string& text, ej::Config* config) {
    std::memset(config, 0, sizeof *config);
    if (text.empty()) {
        std::FILE* in = std::tmpfile();
        int status = ej::read_config(in, config);
        std::fclose(in);
        return status;
    }
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    int status = ej::read_config(in, config);
    std::fclose(in);
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > longest_input) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    ej::Config config;
    int status = read_text(text, &config);
    ej::fuzz::check(status >= ej::config_ok && status <= ej::config_bad_number,
                    "an unknown read_config result");
    ej::fuzz::check(ej::config_message(status) != nullptr, "a result without a message");
    for (int i = 0; i < ej::config_dicts; ++i) {
        ej::fuzz::check(terminated(config.dict_name[i]), "a name without its zero");
    }
    ej::fuzz::check(terminated(config.english_file) && terminated(config.output_file),
                    "a file name without its zero");
    if (status != ej::config_ok) return 0;
    ej::fuzz::check(config.dict_count >= 1 && config.dict_count <= 3, "an accepted bad count");

    // Write and read back. A field the file did not fill (empty) is written
    // as an empty line, which the reader skips like any white space, so the
    // comparison holds only for configurations with every field filled.
    bool filled = config.english_file[0] && config.output_file[0];
    for (int i = 0; i < config.dict_count; ++i) {
        filled = filled && config.dict_name[i][0] && config.ems_units[i] != 0;
    }
    for (int i = 0; i < config.dict_count; ++i) {
        if (config.ems_units[i] != 0) {
            ej::fuzz::check(config.ems_units[i] >= 1 && config.ems_units[i] <= 99,
                            "accepted memory units outside 1 to 99");
        }
    }
    if (!filled) return 0;
    std::string first = written(config);
    ej::Config again;
    ej::fuzz::check(read_text(first, &again) == ej::config_ok, "a written file is refused");
    ej::fuzz::check(written(again) == first, "writing and reading back changed the file");
    return 0;
}
