// The settings screen over the menu's copy of the configuration.
#include "maint/settings_screen.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "dict/dict.h"
#include "maint/maint.h"
#include "platform/platform.h"

namespace ej {

namespace {

// A label in the attribute, padded to the width, then normal text again.
void label(int width, const char* codes, const char* text) {
    con_attribute(codes);
    con_printf("%-*s", width, text);
    con_attribute(attr_normal);
}

constexpr const char* config_name = "CONFIG.EJ";
// The new settings are written here first and then put in place in one step,
// so a failed write never leaves a half-written CONFIG.EJ behind.
constexpr const char* config_work_name = "CONFIG.EJ.new";
constexpr const char* config_error = "\n初期設定ファイルをオープンできません.";

constexpr int field_count = 9;
constexpr int field_column = 22;

enum class FieldKind { count, name, units, file };

// One editable field: what it edits, its row and, for the dictionary fields,
// the dictionary number.
struct SettingsField {
    FieldKind kind;
    int row;
    int dict;
};

constexpr SettingsField settings_fields[field_count] = {
    {FieldKind::count, 3, 0},  {FieldKind::name, 6, 0},   {FieldKind::units, 7, 0},
    {FieldKind::name, 10, 1},  {FieldKind::units, 11, 1}, {FieldKind::name, 14, 2},
    {FieldKind::units, 15, 2}, {FieldKind::file, 17, 0},  {FieldKind::file, 18, 1},
};

const char* const dict_labels[3] = {"第１辞書", "第２辞書", "第３辞書"};

long registered_words(int d) {
    return d < program.dict_count ? long{dict_state.header[d].word_count} : 0L;
}

void draw_screen(const Config* config) {
    con_clear_screen();
    con_show_cursor(true);
    draw_frame("移　動：↑↓　　確　定：ﾘﾀｰﾝ　　取　消：<ESC>");
    con_cursor_aligned(5, 3);
    label(15, attr_cyan, "辞 書 数");
    con_printf("［%1d］", config->dict_count);
    for (int i = 0; i < 3; ++i) {
        int r = 5 + 4 * i;
        con_cursor(5, r);
        label(8, attr_blue, dict_labels[i]);
        con_cursor(5, r + 1);
        label(15, attr_cyan, "名　　前");
        con_printf("［%-32s］", config->dict_name[i]);
        con_cursor(5, r + 2);
        con_attribute(attr_cyan);
        con_printf("%15s", "Ｅ Ｍ Ｓ [1-99]");
        con_attribute(attr_normal);
        con_printf("［%-2d］", config->ems_units[i]);
        con_attribute(attr_cyan);
        con_printf("%-16s%-19s%-10s", "x 64 =     KB", "最大語数 =", "登録語数 =");
        con_attribute(attr_normal);
        con_printf("%6ld", registered_words(i));
    }
    con_cursor_aligned(5, 17);
    label(15, attr_cyan, "英文ファイル名");
    con_printf("［%-32s］", config->english_file);
    con_cursor_aligned(5, 18);
    label(15, attr_cyan, "出力ファイル名");
    con_printf("［%-32s］", config->output_file);
}

void draw_figures(const Config* config) {
    con_show_cursor(false);
    for (int i = 0; i < 3; ++i) {
        int r = 7 + 4 * i;
        std::int16_t kilobytes = static_cast<std::int16_t>(config->ems_units[i] * 64);
        long words = static_cast<long>(config->ems_units[i]) * 1724L;
        con_cursor(32, r);
        con_printf("%4d", kilobytes);
        con_cursor(52, r);
        con_printf("%6ld", words);
    }
    con_show_cursor(true);
}

char* text_of(Config* config, const SettingsField& field, int index) {
    if (field.kind == FieldKind::name) return config->dict_name[field.dict];
    return index == 7 ? config->english_file : config->output_file;
}

std::int16_t* number_of(Config* config, const SettingsField& field) {
    return field.kind == FieldKind::count ? &config->dict_count : &config->ems_units[field.dict];
}

bool in_range(const SettingsField& field, int value) {
    if (field.kind == FieldKind::count) return value >= 1 && value <= 3;
    return value >= 1 && value <= 99;
}

// Runs one field; a number typed outside its range is refused with the bell,
// the old value shown again, and the field asked again.
int edit_field(Config* config, int index) {
    const SettingsField& field = settings_fields[index];
    if (field.kind == FieldKind::name || field.kind == FieldKind::file)
        return text_field(field_column, field.row, text_of(config, field, index), 31);
    std::int16_t* value = number_of(config, field);
    int max = field.kind == FieldKind::count ? 3 : 99;
    for (;;) {
        std::int16_t old = *value;
        int key = number_field(field_column, field.row, value, max);
        if (key == key_escape || *value == old || in_range(field, *value)) return key;
        *value = old;
        con_cursor(field_column, field.row);
        con_printf(max < 10 ? "%1d" : "%-2d", old);
        con_putc(7);
    }
}

// A name that CONFIG.EJ cannot carry: the file holds one blank-delimited
// token per item, so an empty name or one with a blank would shift every
// later item when the file is read back.
bool unwritable_name(const char* name, bool may_be_empty) {
    if (!name[0]) return !may_be_empty;
    for (const char* p = name; *p; ++p)
        if (*p == ' ' || *p == '\t') return true;
    return false;
}

// The first field whose value would make CONFIG.EJ unreadable, or -1.
int unwritable_field(const Config* config) {
    if (config->dict_count < 1 || config->dict_count > 3) return 0;
    for (int i = 0; i < config->dict_count; ++i) {
        if (unwritable_name(config->dict_name[i], false)) return 1 + 2 * i;
        if (config->ems_units[i] < 1 || config->ems_units[i] > 99) return 2 + 2 * i;
    }
    if (unwritable_name(config->english_file, false)) return 7;
    // The output file name is the last item: an empty one reads back empty.
    if (unwritable_name(config->output_file, true)) return 8;
    return -1;
}

void save_config(const Config* config) {
    std::FILE* file = std::fopen(config_work_name, "w");
    if (!file) fatal_error(config_error, 0);
    write_config(file, config);
    bool written = std::fflush(file) == 0 && !std::ferror(file);
    if (std::fclose(file) != 0) written = false;
    if (!written || std::rename(config_work_name, config_name) != 0) {
        std::remove(config_work_name);
        fatal_error(config_error, 0);
    }
}

bool file_exists(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0;
}

// After a dictionary name was entered: row 25 tells when its files do not
// exist (the next start could not load it), and is cleared otherwise.
void check_dictionary_name(const Config* config, const SettingsField& field) {
    if (field.kind != FieldKind::name) return;
    con_cursor(1, 25);
    con_clear_line();
    const char* name = config->dict_name[field.dict];
    if (!name[0] || field.dict >= config->dict_count) return;
    for (const char* extension : {".DBA", ".DBB"}) {
        std::string file = std::string(name) + extension;
        if (file_exists(file)) continue;
        con_printf("辞書ファイル %s がありません (ejdict create %s で作れます).", file.c_str(),
                   name);
        return;
    }
}

}  // namespace

void settings_screen(Config* config) {
    draw_screen(config);
    const Config copy = *config;
    int field = 0;
    for (;;) {
        draw_figures(config);
        int key = edit_field(config, field);
        if (key != key_escape) check_dictionary_name(config, settings_fields[field]);
        if (key == key_down) {
            field = field + 1 < field_count ? field + 1 : 0;
        } else if (key == key_up) {
            field = field > 0 ? field - 1 : field_count - 1;
        } else if (key == key_return) {
            int bad = unwritable_field(config);
            if (bad >= 0) {
                con_putc(7);
                field = bad;
                continue;
            }
            save_config(config);
            con_show_cursor(false);
            return;
        } else if (key == key_escape) {
            *config = copy;
            con_show_cursor(false);
            return;
        }
    }
}

}  // namespace ej
