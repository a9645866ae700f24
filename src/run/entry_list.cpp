// The entry list: the entries registered under one key, numbered in a red
// box drawn with the console's one-column box characters, and the choice of
// one by number.
#include "run/entry_list.h"

#include <cstring>

#include "base/base.h"
#include "dict/dict.h"
#include "dict/grammar_codes.h"
#include "platform/platform.h"

namespace ej {

namespace {

constexpr int first_row = 13;
constexpr int box_column = 15;
constexpr int last_entry_row = 23;  // entries wrap back to row 15 after it
constexpr int prompt_column = 60;

// The PC-9801 box characters, two bytes each.
constexpr const char* box_top_left = "\x86\x52";
constexpr const char* box_horizontal = "\x86\x44";
constexpr const char* box_top_right = "\x86\x56";
constexpr const char* box_vertical = "\x86\x46";
constexpr const char* box_bottom_left = "\x86\x5A";
constexpr const char* box_bottom_right = "\x86\x5E";
constexpr int box_inner_columns = 44;

// Part-of-speech names by code 1 to 10; verbs are split by their type.
constexpr const char* pos_names[] = {
    "その他",  // any other code
    "名　詞",  // 1
    "冠　詞",  // 2
    "代名詞",  // 3
    "形容詞",  // 4
    "副　詞",  // 5
    "他動詞",  // 6, types 3 to 5
    "助動詞",  // 7
    "接続詞",  // 8
    "前置詞",  // 9
    "間投詞",  // 10
};
constexpr const char* intransitive_name = "自動詞";  // 6, types 1 and 2

void border(int row, const char* left, const char* right) {
    con_cursor(box_column, row);
    con_attribute(attr_red);
    con_printf("%s", left);
    for (int i = 0; i < box_inner_columns; i++) con_printf("%s", box_horizontal);
    con_printf("%s", right);
    con_attribute(attr_normal);
}

// The entry's Japanese text as shown: without a verb's class digit, cut to
// the field's 31 bytes.
void shown_japanese(const DictEntry* entry, char* text) {
    const char* start = entry->japanese;
    std::size_t room = sizeof(entry->japanese);
    if (entry->pos == pos_verb && start[0] != 0) {
        start++;
        room--;
    }
    std::size_t length = strnlen(start, room);
    if (length > 31) length = 31;
    std::memcpy(text, start, length);
    text[length] = 0;
}

}  // namespace

void pos_name(const DictEntry* entry, char* buffer) {
    const char* name = pos_names[0];
    if (entry->pos >= 1 && entry->pos <= 10) name = pos_names[entry->pos];
    if (entry->pos == pos_verb && (entry->attr == verb_svc || entry->attr == verb_sv))
        name = intransitive_name;
    std::strcpy(buffer, name);
}

int entry_list(const char* label, const char* key, IndexPosition position) {
    // The key may point into the window, which the walk below remaps.
    char wanted[key_bytes];
    std::strncpy(wanted, key, key_bytes - 1);
    wanted[key_bytes - 1] = 0;
    int dictionary = dict_state.current;

    con_cursor(15, first_row);
    con_clear_below();
    con_printf("辞書番号： %1d", dictionary + 1);
    border(first_row + 1, box_top_left, box_top_right);

    int row = first_row + 1;
    int count = 0;
    bool wrapped = false;
    IndexPosition walk = position;
    for (;;) {
        DictEntry record;
        std::memset(&record, 0, sizeof record);
        read_entry(dictionary, position_offset(walk), &record);
        row++;
        if (row > last_entry_row) {
            row = first_row + 2;
            wrapped = true;
        }
        count++;
        char name[8];
        char japanese[32];
        pos_name(&record, name);
        shown_japanese(&record, japanese);
        con_cursor(box_column, row);
        con_in_attribute(attr_red, box_vertical);
        char number[16];
        std::snprintf(number, sizeof number, "%2d", count);
        con_in_attribute(attr_yellow, number);
        con_printf("  %-6s  %-32s", name, japanese);
        con_in_attribute(attr_red, box_vertical);
        if (next_position(&walk) == 0) break;
        if (compare_keys(position_key(walk), wanted) != 0) break;
    }
    int bottom = wrapped ? last_entry_row + 1 : row + 1;
    border(bottom, box_bottom_left, box_bottom_right);
    int prompt_row = bottom + 1;
    con_cursor(box_column, prompt_row);
    con_printf("%18s（1 - %-2d）［ESCｷｰで中止］［%-2d］", label, count, 1);

    std::int16_t value = 1;
    for (;;) {
        int key_code = number_field(prompt_column, prompt_row, &value, count);
        if (key_code == key_escape) return -1;
        if (key_code == key_return && value >= 1 && value <= count) return value;
        // Cursor keys, and numbers outside the list, are refused.
        con_putc(7);
        if (key_code == key_return) {
            value = 1;
            con_cursor(prompt_column, prompt_row);
            con_printf("%-2d", 1);
        }
    }
}

}  // namespace ej
