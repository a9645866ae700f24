// Lexicon source files: one entry a line, nine TAB-separated fields
//   key pos attr subj_attr obj_attr comp_attr codes base_form japanese
// in UTF-8 (or Shift-JIS), read into keys and 78-byte records.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dict/dict_tool.h"
#include "platform/platform.h"

namespace ej {

namespace {

// Converts lexicon text to entries and entries back to text. Parsing goes line by line: each line
// is brought to Shift-JIS, split at tabs, checked field by field into a zeroed entry and appended;
// the first bad line stops the run with a message. Writing produces the same nine fields from one
// entry, with "-" for what is empty or zero. Both directions share this table, where a name's
// index plus 1 is its stored number, so reordering it changes the meaning of existing records.
constexpr const char* pos_names[] = {"noun",        "article",     "pronoun",   "adjective",
                                     "adverb",      "verb",        "auxiliary", "conjunction",
                                     "preposition", "interjection"};

// The lead byte decides how many continuation bytes follow; 0x80 to 0xC1 and 0xF5 upward cannot
// lead.
bool valid_utf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        int more = c < 0x80 ? 0 : c < 0xC2 ? -1 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : c < 0xF5 ? 3 : -1;
        // The added (more == 0) lets a plain byte at the very end pass. A three-byte character at
        // i = 0 needs size 3: with size 2, 0 + 2 >= 2 refuses the cut-off sequence.
        if (more < 0 || i + more >= text.size() + (more == 0)) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

bool empty_field(const std::string& field) {
    return field.empty() || field == "-";
}

// A decimal or 0x-prefixed hexadecimal number within [low, high]; "-" and
// the empty field are 0.
bool parse_number(const std::string& field, long low, long high, long* value) {
    if (empty_field(field)) {
        *value = 0;
        return true;
    }
    const char* text = field.c_str();
    char* end = nullptr;
    long n;
    if (field.size() > 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) {
        // strtol would itself skip blanks and take a sign, so the first character after the prefix
        // must be a hex digit. A bare "0x" goes to the decimal branch and fails at the x.
        if (!std::isxdigit(static_cast<unsigned char>(field[2]))) return false;
        n = std::strtol(text + 2, &end, 16);
    } else {
        std::size_t start = field[0] == '-' ? 1 : 0;
        if (start >= field.size() || !std::isdigit(static_cast<unsigned char>(field[start])))
            return false;
        n = std::strtol(text, &end, 10);
    }
    // Trailing characters, as in "12a", leave end short of the terminator. A number too large for
    // long comes back clamped and fails the range test. On failure *value is untouched.
    if (*end != 0 || n < low || n > high) return false;
    *value = n;
    return true;
}

// Keeps empty fields, so n tabs give n + 1 fields: "a", tab, tab, "b" gives "a", "" and "b".
std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// The file name as the messages show it (Shift-JIS like the rest).
std::string shown_name(const char* file_name) {
    std::string sjis;
    if (utf8_to_sjis(file_name, &sjis)) return sjis;
    return file_name;
}

}  // namespace

// Returns 1 when the whole text was read, 0 at the first bad line with *error set. Entries are
// appended to what the vector holds, and those from lines before the bad one stay in it.
int parse_lexicon(const char* file_name, const std::string& text,
                  std::vector<LexiconEntry>* entries, std::string* error) {
    int line_number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string raw =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        // Counted before blank and comment lines are skipped, so messages give the line's real
        // place in the source.
        ++line_number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.empty() || raw[0] == '#') continue;
        if (raw.find_first_not_of(" \t") == std::string::npos) continue;

        auto refuse = [&](const char* what) {
            char message[256];
            std::snprintf(message, sizeof message, "%s の %d 行目: %s",
                          shown_name(file_name).c_str(), line_number, what);
            *error = message;
            return 0;
        };
        std::string line;
        // The encoding is decided for each line by itself. Conversion comes before the length
        // checks because the 31-byte limits count Shift-JIS bytes.
        if (valid_utf8(raw)) {
            if (!utf8_to_sjis(raw, &line)) return refuse("Shift-JIS にできない文字があります.");
        } else {
            line = raw;  // Shift-JIS as it stands
        }
        std::vector<std::string> f = split_tabs(line);
        if (f.size() != 9) {
            char what[64];
            std::snprintf(what, sizeof what, "欄の数が %zu です (9 欄が必要です).", f.size());
            return refuse(what);
        }

        // The zero fill matters: the copies below bring no terminator, and codes not given stay 0.
        LexiconEntry item = {};
        if (f[0].empty()) return refuse("見出し語がありません.");
        if (f[0].size() > 31) return refuse("見出し語が31バイトを超えています.");
        std::memcpy(item.key, f[0].data(), f[0].size());

        long pos = 0;
        bool named = false;
        for (int i = 0; i < 10; ++i)
            if (f[1] == pos_names[i]) pos = i + 1, named = true;
        // An empty field is refused here because parse_number would accept it as 0. The range
        // covers signed and unsigned spellings of 16 bits: 65535 is stored as -1, the same as
        // "-1".
        if (!named && (empty_field(f[1]) || !parse_number(f[1], -32768, 65535, &pos)))
            return refuse("品詞が正しくありません.");
        item.entry.pos = static_cast<std::int16_t>(pos);

        std::uint16_t* attrs[4] = {&item.entry.attr, &item.entry.subj_attr, &item.entry.obj_attr,
                                   &item.entry.comp_attr};
        const char* attr_errors[4] = {"属性が正しくありません.", "主語の属性が正しくありません.",
                                      "目的語の属性が正しくありません.",
                                      "補語の属性が正しくありません."};
        for (int i = 0; i < 4; ++i) {
            long value = 0;
            if (!parse_number(f[2 + i], 0, 65535, &value)) return refuse(attr_errors[i]);
            *attrs[i] = static_cast<std::uint16_t>(value);
        }

        if (!empty_field(f[6])) {
            std::vector<std::string> codes;
            std::size_t at = 0;
            for (;;) {
                std::size_t comma = f[6].find(',', at);
                codes.push_back(
                    f[6].substr(at, comma == std::string::npos ? std::string::npos : comma - at));
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
            if (codes.size() > 4) return refuse("コードは4つまでです.");
            for (std::size_t i = 0; i < codes.size(); ++i) {
                long value = 0;
                // "1,,2" or a trailing comma yields an empty piece, which is refused; a zero code
                // between others must be written as 0.
                if (empty_field(codes[i]) || codes[i].find('x') != std::string::npos ||
                    !parse_number(codes[i], 0, 255, &value))
                    return refuse("コードが正しくありません (0 から 255).");
                item.entry.codes[i] = static_cast<std::uint8_t>(value);
            }
        }

        if (!empty_field(f[7])) {
            if (f[7].size() > 31) return refuse("基本形が31バイトを超えています.");
            std::memcpy(item.entry.base_form, f[7].data(), f[7].size());
        }
        if (!empty_field(f[8])) {
            if (f[8].size() > 31) return refuse("日本語が31バイトを超えています.");
            // Applies whether the verb was given by name or number; a verb with an empty or "-"
            // field skips it.
            if (pos == pos_verb && (f[8][0] < '0' || f[8][0] > '4'))
                return refuse("動詞の日本語は活用の種類 0 から 4 で始めてください.");
            std::memcpy(item.entry.japanese, f[8].data(), f[8].size());
        }
        entries->push_back(item);
    }
    return 1;
}

// The key is measured with a bound, so one that fills all its bytes without a terminator is still
// read correctly.
std::string lexicon_line(const char* key, const DictEntry& entry) {
    std::string line(key, strnlen(key, key_bytes));
    line += '\t';
    if (entry.pos >= 1 && entry.pos <= 10)
        line += pos_names[entry.pos - 1];
    else
        line += std::to_string(entry.pos);
    const std::uint16_t attrs[4] = {entry.attr, entry.subj_attr, entry.obj_attr, entry.comp_attr};
    for (int i = 0; i < 4; ++i) {
        line += '\t';
        char number[8];
        if (attrs[i] == 0)
            std::snprintf(number, sizeof number, "-");
        else if (i == 0 && entry.pos == pos_verb)
            std::snprintf(number, sizeof number, "%u", attrs[i]);  // the verb type
        else
            std::snprintf(number, sizeof number, "0x%04X", attrs[i]);
        line += number;
    }
    line += '\t';
    // The code bytes in record order, up to the last one in use.
    int used = 4;
    while (used > 0 && entry.codes[used - 1] == 0) --used;
    // Only trailing zeros are dropped, since a code's position counts: 3, 0, 7, 0 gives "3,0,7",
    // and four zeros give "-".
    if (used == 0) line += '-';
    for (int i = 0; i < used; ++i) {
        if (i) line += ',';
        line += std::to_string(entry.codes[i]);
    }
    std::string base(entry.base_form, strnlen(entry.base_form, 31));
    std::string japanese(entry.japanese, strnlen(entry.japanese, 31));
    line += '\t';
    line += base.empty() ? "-" : base;
    line += '\t';
    line += japanese.empty() ? "-" : japanese;
    return line;
}

}  // namespace ej
