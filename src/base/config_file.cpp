// CONFIG.EJ: the dictionary count, each dictionary's base name and
// expanded-memory units, and the default English and output file names.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/base.h"
#include "platform/platform.h"

namespace ej {
namespace {

// The file's bytes as text mode reads them, scanned token by token the way
// the scanning formats "%d\n" and "%s\n" read them: leading white space is
// skipped, then one number or one blank-delimited token is taken, then the
// white space after it.
struct ConfigScanner {
    std::string text;
    std::size_t at = 0;
};

bool is_blank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void skip_blanks(ConfigScanner* scan) {
    while (scan->at < scan->text.size() && is_blank(scan->text[scan->at])) ++scan->at;
}

// "%d": an optional sign and the digits that follow. 1 with the value; 0
// when there is no number here (nothing is taken then); -1 when the number
// does not fit 16 bits.
int scan_number(ConfigScanner* scan, std::int16_t* value) {
    skip_blanks(scan);
    std::size_t i = scan->at;
    bool negative = false;
    if (i < scan->text.size() && (scan->text[i] == '+' || scan->text[i] == '-')) {
        negative = scan->text[i] == '-';
        ++i;
    }
    if (i >= scan->text.size() || !std::isdigit(static_cast<unsigned char>(scan->text[i]))) {
        return 0;
    }
    long number = 0;
    bool fits = true;
    for (; i < scan->text.size() && std::isdigit(static_cast<unsigned char>(scan->text[i])); ++i) {
        number = number * 10 + (scan->text[i] - '0');
        if (number > 32768) fits = false, number = 32768;
    }
    if (negative) number = -number;
    scan->at = i;
    skip_blanks(scan);
    if (!fits || number > 32767 || number < -32768) return -1;
    *value = static_cast<std::int16_t>(number);
    return 1;
}

// "%s": one token into a 32-byte field. 1 stored, 0 at the end of the file
// (the field keeps its value), -1 when the token is longer than 31 bytes
// (nothing is stored: a cut name would name another file).
int scan_token(ConfigScanner* scan, char* field) {
    skip_blanks(scan);
    std::size_t start = scan->at;
    while (scan->at < scan->text.size() && !is_blank(scan->text[scan->at])) ++scan->at;
    std::size_t length = scan->at - start;
    skip_blanks(scan);
    if (length == 0) return 0;
    if (length > config_name_bytes - 1) return -1;
    std::memcpy(field, scan->text.data() + start, length);
    field[length] = '\0';
    return 1;
}

}  // namespace

int read_config(std::FILE* file, Config* config) {
    ConfigScanner scan;
    for (int c; (c = text_getc(file)) != EOF;) scan.text.push_back(static_cast<char>(c));

    if (scan_number(&scan, &config->dict_count) < 0 || config->dict_count < 1 ||
        config->dict_count > config_dicts) {
        return config_bad_count;
    }
    for (int i = 0; i < config->dict_count; ++i) {
        if (scan_token(&scan, config->dict_name[i]) < 0) return config_long_token;
        if (scan_number(&scan, &config->ems_units[i]) < 0) return config_bad_number;
    }
    if (scan_token(&scan, config->english_file) < 0) return config_long_token;
    if (scan_token(&scan, config->output_file) < 0) return config_long_token;
    return config_ok;
}

const char* config_message(int status) {
    switch (status) {
        case config_bad_count:
            return "\n初期設定ファイルの辞書数が正しくありません.";
        case config_long_token:
            return "\n初期設定ファイルの名前が長すぎます.";
        case config_bad_number:
            return "\n初期設定ファイルの数値が正しくありません.";
        default:
            return "";
    }
}

void write_config(std::FILE* file, const Config* config) {
    std::fprintf(file, "%d\n", config->dict_count);
    for (int i = 0; i < config->dict_count && i < config_dicts; ++i) {
        std::fprintf(file, "%.31s\n", config->dict_name[i]);
        std::fprintf(file, "%d\n", config->ems_units[i]);
    }
    std::fprintf(file, "%.31s\n%.31s\n", config->english_file, config->output_file);
}

int derive_file_names(const Config* config, char (*index_names)[config_name_bytes],
                      char (*data_names)[config_name_bytes]) {
    for (int i = 0; i < config->dict_count && i < config_dicts; ++i) {
        const char* base = config->dict_name[i];
        std::size_t length = strnlen(base, config_name_bytes);
        if (length > static_cast<std::size_t>(longest_dict_name)) return i;
        std::memcpy(index_names[i], base, length);
        std::memcpy(index_names[i] + length, ".DBA", 5);
        std::memcpy(data_names[i], base, length);
        std::memcpy(data_names[i] + length, ".DBB", 5);
    }
    return -1;
}

}  // namespace ej
