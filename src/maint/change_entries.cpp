// Change, deletion and reordering of the entries registered under a key.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "maint/maint.h"
#include "platform/platform.h"
#include "run/entry_list.h"

namespace ej {

namespace {

// The two labels of each operation: before the key field, and the prompt of
// the entry list.
struct OperationLabels {
    int operation;
    const char* key_label;
    const char* number_label;
};

constexpr OperationLabels operation_labels[] = {
    {change_entry, "変更する英単語　　", "変更する単語番号　"},
    {delete_entry, "削除する英単語　　", "削除する単語番号　"},
    {reorder_entry, "再配列する英単語　", "先頭にする単語番号"},
};

const OperationLabels& labels_of(int operation) {
    for (const OperationLabels& row : operation_labels)
        if (row.operation == operation) return row;
    return operation_labels[0];
}

void draw_key_line(const OperationLabels& labels, const char* key) {
    con_attribute(attr_cyan);
    con_printf("%18s［ESCｷｰで中止］", labels.key_label);
    con_attribute(attr_normal);
    con_printf(" ［%-32s］", key);
}

// The first slot holding the key. A search finds the key in the first block
// (from the root) that holds it; when the key's slots run across a block
// boundary, earlier ones precede it, so the walk starts from the first.
IndexPosition first_of_key(const char* key, IndexPosition found) {
    IndexPosition first = found;
    IndexPosition back = found;
    while (prev_position(&back) && compare_keys(position_key(back), key) == 0) first = back;
    return first;
}

// The number of entries listed under the key from `first` on.
int entries_under_key(const char* key, IndexPosition first) {
    int count = 1;
    IndexPosition cursor = first;
    while (next_position(&cursor) && compare_keys(position_key(cursor), key) == 0) ++count;
    return count;
}

// Lists the key's entries and asks for one until the number names a listed
// entry; -1 on Escape.
int choose_entry(const OperationLabels& labels, const char* key, IndexPosition first) {
    int count = entries_under_key(key, first);
    for (;;) {
        make_resident(first.block);
        int n = entry_list(labels.number_label, key, first);
        if (n == -1 || (n >= 1 && n <= count)) return n;
        con_putc(7);
    }
}

void apply(int operation, IndexPosition first, int n, ChangeCount* counters) {
    IndexPosition chosen = first;
    for (int i = 1; i < n; ++i) next_position(&chosen);
    int d = dict_state.current;
    switch (operation) {
        case change_entry:
            make_resident(chosen.block);
            entry_editor(change_one, chosen);
            break;
        case delete_entry:
            delete_slot(chosen);
            counters[d].removed -= 1;
            break;
        case reorder_entry:
            if (n >= 2) {
                DictEntry buffer;
                swap_entries(first, chosen, &buffer);
                if (dict_state.data_file[d]) std::fflush(dict_state.data_file[d]);
            }
            break;
    }
}

}  // namespace

void change_entries(int operation, ChangeCount* counters) {
    const OperationLabels& labels = labels_of(operation);
    char key[32] = {};
    con_clear_screen();
    con_show_cursor(true);
    con_cursor(7, 10);
    con_clear_below();
    draw_key_line(labels, key);
    for (;;) {
        con_flush();
        int ended = text_field(43, 10, key, 31);
        if (ended == key_escape) return;
        if (ended != key_return || key[0] == 0) {
            con_putc(7);
            continue;
        }
        con_cursor(15, 8);
        con_clear_line();
        DictPosition found;
        if (!find_key(key, &found)) {
            con_cursor(7, 8);
            con_printf("%-32s は未登録です.", key);
        } else {
            IndexPosition first = first_of_key(key, IndexPosition{found.block, found.slot});
            int n = choose_entry(labels, key, first);
            if (n != -1) apply(operation, first, n, counters);
        }
        std::memset(key, 0, sizeof key);
        con_cursor(7, 10);
        con_clear_below();
        con_show_cursor(true);
        draw_key_line(labels, key);
    }
}

}  // namespace ej
