// The registration screen and entry editor: one word registered by hand, the
// template of a bulk registration, or the change of an existing entry.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dict/grammar_codes.h"
#include "maint/entry_form.h"
#include "maint/maint.h"
#include "platform/platform.h"

namespace ej {

namespace {

constexpr const char* refusal_text = "名詞、動詞、形容詞、副詞以外は変更できません.";

// The working data of one editor run.
struct EditorRun {
    int mode;
    DictEntry record;
    char word[32];             // the English key, or the word-data file name in bulk mode
    std::int16_t dict_number;  // 1 to 3, as shown
    EditForm form;
    std::uint32_t offset;  // change mode: where the record lives
};

bool is_verb(const EditorRun& run) {
    return run.form.edit_pos == edit_verb;
}
char* japanese_text(EditorRun& run) {
    return is_verb(run) ? run.record.japanese + 1 : run.record.japanese;
}
const char* answer(const EditorRun& run, int i) {
    return run.form.answers[i];
}

// A field's label at column 5 of the row, in cyan, padded to the width.
void field_label(int row, int width, const char* label) {
    con_cursor(5, row);
    con_attribute(attr_cyan);
    con_printf("%-*s", width, label);
    con_attribute(attr_normal);
}

void draw_heading() {
    con_cursor(5, 1);
    con_attribute(attr_yellow);
    con_printf("%s", "移　動：↑↓　　確　定：ﾘﾀｰﾝ　　取　消：<ESC>");
    con_cursor(65, 1);
    con_in_attribute(attr_green, "翔文堂");
}

void draw_top_rows(const EditorRun& run) {
    field_label(3, 8, "辞　書");
    con_printf("［%1d］%13s%13s%13s", run.dict_number, "1  第１辞書", "2  第２辞書", "3  第３辞書");
    field_label(4, 8, "品　詞");
    con_printf("［%1d］%11s  %11s  %11s  %11s", run.form.edit_pos, "1  名　詞", "2  動　詞",
               "3  形容詞", "4  副　詞");
    field_label(5, 8, run.mode == register_bulk ? "ﾌｧｲﾙ名" : "英　語");
    con_printf("［%-32s］", run.word);
}

void draw_text_rows(EditorRun& run) {
    if (run.mode == register_bulk) return;
    field_label(6, 8, "日本語");
    con_printf("［%-32s］", japanese_text(run));
    if (is_verb(run)) field_label(7, 8, "原　形");
    con_printf("［%-32s］", run.record.base_form);
}

void draw_attribute_row(const EditorRun& run, int row, int first) {
    con_cursor(5, row);
    con_printf("%6s［%s］  %6s［%s］  %6s［%s］  %6s［%s］  %6s［%s］", "抽象物",
               answer(run, first), "無生物", answer(run, first + 1), "人　間",
               answer(run, first + 2), "動　物", answer(run, first + 3), "植　物",
               answer(run, first + 4));
}

void draw_degree_row(const EditorRun& run) {
    con_cursor(5, 9);
    con_printf("%-10s［%s］  %-10s［%s］  %-10s［%s］", "原　　級", answer(run, degree_positive),
               "比 較 級", answer(run, degree_comparative), "最 上 級",
               answer(run, degree_superlative));
}

void draw_grammar_block(const EditorRun& run) {
    switch (run.form.edit_pos) {
        case edit_noun:
            field_label(8, 8, "属　性");
            draw_attribute_row(run, 9, noun_abstract);
            con_cursor(5, 10);
            con_printf("%6s［%s］  %6s［%s］  %6s［%s］", "単　位", answer(run, noun_unit),
                       "場　所", answer(run, noun_place), "時　間", answer(run, noun_time));
            break;
        case edit_verb:
            field_label(9, 8, "動詞型");
            con_cursor(5, 10);
            con_printf("%8s［%s］ %8s［%s］ %8s［%s］ %8s［%s］ %8s［%s］", "原　　形",
                       answer(run, verb_base), "現 在 形", answer(run, verb_present), "過 去 形",
                       answer(run, verb_past), "過去分詞", answer(run, verb_past_participle),
                       "現在分詞", answer(run, verb_present_participle));
            con_cursor(5, 11);
            con_printf("%8s［%s］ %8s［%s］", "使役動詞", answer(run, verb_causative), "知覚動詞",
                       answer(run, verb_perception));
            field_label(13, 8, "活用形");
            con_printf("［%1d］", run.form.conj_class);
            con_cursor(5, 14);
            con_printf("%-15s%-15s%-15s%-15s", "1　五　段", "2　上下ー段", "3　カ　変",
                       "4　サ　変");
            field_label(16, 8, "種　類");
            con_printf("［%1d］", run.form.verb_type);
            con_cursor(5, 17);
            con_printf("%-32s%-32s", "1　不完全自動詞（ＳＶＣ　）", "2　完全自動詞　（ＳＶ　　）");
            con_cursor(5, 18);
            con_printf("%-32s%-32s", "3　完全他動詞　（ＳＶＯ　）", "4　不完全他動詞（ＳＶＯＣ）");
            con_cursor(5, 19);
            con_printf("%-32s", "5　授与動詞　　（ＳＶＯＯ）");
            field_label(21, 60, "属　性（１段目： Ｓ 主語   ２・３段目： Ｏ 目的語・Ｃ 補語）");
            draw_attribute_row(run, 22, verb_subject);
            draw_attribute_row(run, 23, verb_object);
            draw_attribute_row(run, 24, verb_complement);
            break;
        case edit_adjective:
            field_label(8, 8, "形容詞型");
            draw_degree_row(run);
            con_cursor(5, 10);
            con_printf("%-10s［%s］  %-10s［%s］  %-10s［%s］", "代名形容詞",
                       answer(run, adjective_pronominal), "数量形容詞",
                       answer(run, adjective_quantitative), "性質形容詞",
                       answer(run, adjective_qualitative));
            break;
        case edit_adverb:
            field_label(8, 8, "副詞型");
            draw_degree_row(run);
            break;
    }
}

// A number field whose value must lie in [low, high]: a typed value outside
// it is refused with the bell, the old value is shown again and the field
// asks again. Escape is returned at once.
int ranged_number(int column, int row, std::int16_t* value, int max, int low, int high) {
    for (;;) {
        std::int16_t old = *value;
        int key = number_field(column, row, value, max);
        if (key == key_escape || *value == old || (*value >= low && *value <= high)) return key;
        *value = old;
        con_cursor(column, row);
        con_printf(max < 10 ? "%1d" : "%-2d", old);
        con_putc(7);
    }
}

int run_item(EditorRun& run, const EditItem& item) {
    switch (item.kind) {
        case ItemKind::japanese:
            return text_field(item.column, item.row, japanese_text(run), is_verb(run) ? 30 : 31);
        case ItemKind::base_form:
            return text_field(item.column, item.row, run.record.base_form, 31);
        case ItemKind::answer:
            return yes_no_field(item.column, item.row, run.form.answers[item.answer]);
        case ItemKind::conj_class:
            return ranged_number(item.column, item.row, &run.form.conj_class, 4, 0, 4);
        case ItemKind::verb_type:
            return ranged_number(item.column, item.row, &run.form.verb_type, 5, 1, 5);
    }
    return 27;
}

// The item holding a value that cannot be saved (a conjugation class or verb
// type outside its range, as an old record may hold), or -1.
int unsavable_item(const EditorRun& run, const ItemTable& table) {
    if (!is_verb(run)) return -1;
    for (int i = 0; i < table.count; ++i) {
        const EditItem& item = table.items[i];
        if (item.kind == ItemKind::conj_class &&
            (run.form.conj_class < 0 || run.form.conj_class > 4))
            return i;
        if (item.kind == ItemKind::verb_type &&
            (run.form.verb_type < first_verb_type || run.form.verb_type > last_verb_type))
            return i;
    }
    return -1;
}

// Modes 0 and 1: the dictionary, the part of speech and the word (or file
// name), each asked once; false on Escape.
bool ask_heading(EditorRun& run) {
    if (ranged_number(15, 3, &run.dict_number, 3, 1, program.dict_count) == key_escape)
        return false;
    if (ranged_number(15, 4, &run.form.edit_pos, 4, 1, 4) == key_escape) return false;
    if (text_field(15, 5, run.word, 31) == key_escape) return false;
    return true;
}

// Records are written at once: they reach the disk before the editor returns,
// so nothing registered or changed waits in a buffer for the end of the run.
void flush_data_file(int d) {
    if (dict_state.data_file[d]) std::fflush(dict_state.data_file[d]);
}

int save(EditorRun& run) {
    con_show_cursor(false);
    con_clear_screen();
    record_from_form(run.form, &run.record);
    int d = run.dict_number - 1;
    select_dictionary(d);
    if (run.mode == change_one) {
        rewrite_entry(d, run.offset, &run.record);
        flush_data_file(d);
        return 1;
    }
    if (run.mode == register_one) {
        register_entry(run.word, &run.record);
        flush_data_file(d);
        return 1;
    }
    int count = register_file(run.word, &run.record);
    flush_data_file(d);
    // The progress line (or the note that the file cannot be opened) stays
    // readable for a moment before the menu comes back.
    con_flush();
    delay_ms(600);
    return count;
}

}  // namespace

int entry_editor(int mode, IndexPosition position) {
    EditorRun run{};
    run.mode = mode;
    run.dict_number = static_cast<std::int16_t>(dict_state.current + 1);
    run.form = start_form();

    con_clear_screen();
    con_show_cursor(true);
    draw_heading();

    if (mode == change_one) {
        std::strncpy(run.word, position_key(position), sizeof run.word - 1);
        run.offset = position_offset(position);
        read_entry(dict_state.current, run.offset, &run.record);
        // The texts are shown and edited as zero-terminated strings: a record
        // whose text fills its field is cut to the field.
        run.record.base_form[sizeof run.record.base_form - 1] = 0;
        run.record.japanese[sizeof run.record.japanese - 1] = 0;
        if (!form_from_record(run.record, &run.form)) {
            con_clear_screen();
            con_cursor(5, 3);
            con_printf("%s", refusal_text);
            return 0;
        }
    }

    draw_top_rows(run);
    if (mode != change_one) {
        if (!ask_heading(run)) return 0;
        run.form = default_form(run.form.edit_pos);
    }
    draw_text_rows(run);
    draw_grammar_block(run);

    ItemTable table = edit_items(run.form.edit_pos);
    int first = first_item(mode, run.form.edit_pos);
    int item = first;
    for (;;) {
        int key = run_item(run, table.items[item]);
        if (key == key_down) {
            item = item + 1 < table.count ? item + 1 : first;
        } else if (key == key_up) {
            item = item > first ? item - 1 : table.count - 1;
        } else if (key == key_escape) {
            con_clear_screen();
            con_show_cursor(false);
            return 0;
        } else if (key == key_return) {
            int bad = unsavable_item(run, table);
            if (bad < 0) return save(run);
            con_putc(7);
            item = bad;
        }
    }
}

}  // namespace ej
