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

void draw_heading() {
    con_printf("%c[%d;%dH", 27, 1, 5);
    con_printf("%c[%dm%s", 27, 33, "移　動：↑↓　　確　定：ﾘﾀｰﾝ　　取　消：<ESC>");
    con_printf("%c[%d;%dH", 27, 1, 65);
    con_printf("%c[%dm%s%c[%dm", 27, 32, "翔文堂", 27, 0);
}

void draw_top_rows(const EditorRun& run) {
    con_printf("%c[3;5H%c[%dm%-8s%c[%dm［%1d］%13s%13s%13s", 27, 27, 36, "辞　書", 27, 0,
               run.dict_number, "1  第１辞書", "2  第２辞書", "3  第３辞書");
    con_printf("%c[4;5H%c[%dm%-8s%c[%dm［%1d］%11s  %11s  %11s  %11s", 27, 27, 36, "品　詞", 27, 0,
               run.form.edit_pos, "1  名　詞", "2  動　詞", "3  形容詞", "4  副　詞");
    con_printf("%c[5;5H%c[%dm%-8s%c[%dm［%-32s］", 27, 27, 36,
               run.mode == register_bulk ? "ﾌｧｲﾙ名" : "英　語", 27, 0, run.word);
}

void draw_text_rows(EditorRun& run) {
    if (run.mode == register_bulk) return;
    con_printf("%c[6;5H%c[%dm%-8s%c[%dm［%-32s］", 27, 27, 36, "日本語", 27, 0, japanese_text(run));
    if (is_verb(run))
        con_printf("%c[7;5H%c[%dm%-8s%c[%dm［%-32s］", 27, 27, 36, "原　形", 27, 0,
                   run.record.base_form);
}

void draw_attribute_row(const EditorRun& run, int row, int first) {
    con_printf("%c[%d;5H%6s［%s］  %6s［%s］  %6s［%s］  %6s［%s］  %6s［%s］", 27, row, "抽象物",
               answer(run, first), "無生物", answer(run, first + 1), "人　間",
               answer(run, first + 2), "動　物", answer(run, first + 3), "植　物",
               answer(run, first + 4));
}

void draw_degree_row(const EditorRun& run) {
    con_printf("%c[9;5H%-10s［%s］  %-10s［%s］  %-10s［%s］", 27, "原　　級",
               answer(run, degree_positive), "比 較 級", answer(run, degree_comparative),
               "最 上 級", answer(run, degree_superlative));
}

void draw_grammar_block(const EditorRun& run) {
    switch (run.form.edit_pos) {
        case edit_noun:
            con_printf("%c[8;5H%c[%dm%-8s%c[%dm", 27, 27, 36, "属　性", 27, 0);
            draw_attribute_row(run, 9, noun_abstract);
            con_printf("%c[10;5H%6s［%s］  %6s［%s］  %6s［%s］", 27, "単　位",
                       answer(run, noun_unit), "場　所", answer(run, noun_place), "時　間",
                       answer(run, noun_time));
            break;
        case edit_verb:
            con_printf("%c[9;5H%c[%dm%-8s%c[%dm", 27, 27, 36, "動詞型", 27, 0);
            con_printf("%c[10;5H%8s［%s］ %8s［%s］ %8s［%s］ %8s［%s］ %8s［%s］", 27, "原　　形",
                       answer(run, verb_base), "現 在 形", answer(run, verb_present), "過 去 形",
                       answer(run, verb_past), "過去分詞", answer(run, verb_past_participle),
                       "現在分詞", answer(run, verb_present_participle));
            con_printf("%c[11;5H%8s［%s］ %8s［%s］", 27, "使役動詞", answer(run, verb_causative),
                       "知覚動詞", answer(run, verb_perception));
            con_printf("%c[13;5H%c[%dm%-8s%c[%dm［%1d］", 27, 27, 36, "活用形", 27, 0,
                       run.form.conj_class);
            con_printf("%c[14;5H%-15s%-15s%-15s%-15s", 27, "1　五　段", "2　上下ー段", "3　カ　変",
                       "4　サ　変");
            con_printf("%c[16;5H%c[%dm%-8s%c[%dm［%1d］", 27, 27, 36, "種　類", 27, 0,
                       run.form.verb_type);
            con_printf("%c[17;5H%-32s%-32s", 27, "1　不完全自動詞（ＳＶＣ　）",
                       "2　完全自動詞　（ＳＶ　　）");
            con_printf("%c[18;5H%-32s%-32s", 27, "3　完全他動詞　（ＳＶＯ　）",
                       "4　不完全他動詞（ＳＶＯＣ）");
            con_printf("%c[19;5H%-32s", 27, "5　授与動詞　　（ＳＶＯＯ）");
            con_printf("%c[21;5H%c[%dm%-60s%c[%dm", 27, 27, 36,
                       "属　性（１段目： Ｓ 主語   ２・３段目： Ｏ 目的語・Ｃ 補語）", 27, 0);
            draw_attribute_row(run, 22, verb_subject);
            draw_attribute_row(run, 23, verb_object);
            draw_attribute_row(run, 24, verb_complement);
            break;
        case edit_adjective:
            con_printf("%c[8;5H%c[%dm%-8s%c[%dm", 27, 27, 36, "形容詞型", 27, 0);
            draw_degree_row(run);
            con_printf("%c[10;5H%-10s［%s］  %-10s［%s］  %-10s［%s］", 27, "代名形容詞",
                       answer(run, adjective_pronominal), "数量形容詞",
                       answer(run, adjective_quantitative), "性質形容詞",
                       answer(run, adjective_qualitative));
            break;
        case edit_adverb:
            con_printf("%c[8;5H%c[%dm%-8s%c[%dm", 27, 27, 36, "副詞型", 27, 0);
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
        con_printf(max < 10 ? "%c[%d;%dH%1d" : "%c[%d;%dH%-2d", 27, row, column, old);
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
    con_printf("%c[>5h", 27);
    con_printf("%c[2J", 27);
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

    con_printf("%c[2J", 27);
    con_printf("%c[>5l", 27);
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
            con_printf("%c[2J", 27);
            con_printf("%c[%d;%dH", 27, 3, 5);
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
            con_printf("%c[2J", 27);
            con_printf("%c[>5h", 27);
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
