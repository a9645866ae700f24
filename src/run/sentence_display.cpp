// The English sentence on the screen, coloured by what the lookup found; the
// unregistered-word report of a spell check; the choice among the entries
// registered under one key in an interactive run.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/base.h"
#include "dict/dict.h"
#include "english/english.h"
#include "platform/platform.h"
#include "run/entry_list.h"
#include "run/run.h"

namespace ej {

namespace {

constexpr int wrap_bytes = 50;

// Lets the user pick the entry of a word with further entries under its key;
// a choice other than the first swaps the two records in the data file, so
// the chosen one comes first from now on.
void choose_sense(WordNode* word) {
    Sense* sense = word->sense;
    select_dictionary(sense->dict);
    make_resident(sense->block);
    IndexPosition first{sense->block, sense->slot};
    int n = entry_list("先頭にする単語番号", sense->key, first);
    if (n < 2) return;
    IndexPosition chosen = first;
    for (int i = 1; i < n; i++) {
        if (next_position(&chosen) == 0) return;
    }
    if (compare_keys(position_key(chosen), sense->key) != 0) return;
    DictEntry record;
    swap_entries(first, chosen, &record);
    if (sense->entry != nullptr) std::memcpy(sense->entry, &record, sizeof(DictEntry));
}

// The report of one sentence: the banner, then the sentence as shown.
void write_report(WordNode* first, std::FILE* output, const char* end_mark) {
    run_state.any_unregistered = 1;
    std::fputs("\n＊＊＊ 上記の単語が未登録です ＊＊＊\n", output);
    std::size_t counter = 0;
    for (WordNode* word = first; word != nullptr; word = word->next) {
        if ((word->marks & from_input) == 0) continue;
        std::fputs(word->text, output);
        std::fputc(' ', output);
        counter += std::strlen(word->text);
        if (counter >= wrap_bytes) {
            std::fputs("\n", output);
            counter = 0;
        }
    }
    std::fputs(end_mark, output);
    std::fputc('\n', output);
}

bool printable_ascii(const char* text) {
    for (; *text != 0; ++text) {
        if (static_cast<unsigned char>(*text) < 0x20 || static_cast<unsigned char>(*text) >= 0x7F)
            return false;
    }
    return true;
}

// show_sentence of mode 0 where the console shows no attributes (off a
// terminal) and every word shown is printable ASCII: the same text written a
// line at a time, each line ending where show_sentence ends it. False, with
// nothing shown, elsewhere.
bool show_plain_sentence(WordNode* first, std::FILE* output, const char* end_mark) {
    if (!printable_ascii(end_mark)) return false;
    for (WordNode* word = first; word != nullptr; word = word->next) {
        if ((word->marks & from_input) != 0 && !printable_ascii(word->text)) return false;
    }
    if (!con_attributes_silent()) return false;
    static std::string line;  // kept from sentence to sentence with its capacity
    line.clear();
    std::size_t counter = 0;
    bool reported = false;
    for (WordNode* word = first; word != nullptr; word = word->next) {
        if ((word->marks & from_input) != 0) {
            if ((word->flags & unregistered) != 0 && program.run_mode == spell_check &&
                run_state.output_open == 1 && output != nullptr) {
                std::fputc('\n', output);
                std::fputs(word->text, output);
                reported = true;
            }
            const std::size_t length = std::strlen(word->text);
            line.append(word->text, length);
            line.push_back(' ');
            counter += length;
        }
        if (counter >= wrap_bytes) {
            line.push_back('\n');
            con_write(line.data(), line.size());
            line.clear();
            counter = 0;
        }
    }
    line.append(end_mark);
    con_write(line.data(), line.size());
    if (reported) write_report(first, output, end_mark);
    return true;
}

}  // namespace

void show_sentence(WordNode* first, std::FILE* output, int mode, const char* end_mark) {
    if (mode == 0 && show_plain_sentence(first, output, end_mark)) return;
    std::size_t counter = 0;
    bool reported = false;
    for (WordNode* word = first; word != nullptr; word = word->next) {
        if ((word->marks & from_input) != 0) {
            if (mode == 1 && (word->marks & more_senses) != 0) {
                con_in_attribute(attr_reverse_cyan, word->text);
                con_putc(' ');
                con_save_cursor();
                con_show_cursor(true);
                choose_sense(word);
                con_show_cursor(false);
                con_restore_cursor();
            } else if (mode == 0 && (word->flags & unregistered) != 0) {
                con_in_attribute(attr_reverse_yellow, word->text);
                con_putc(' ');
                if (program.run_mode == spell_check && run_state.output_open == 1 &&
                    output != nullptr) {
                    std::fputc('\n', output);
                    std::fputs(word->text, output);
                    reported = true;
                }
            } else {
                con_in_attribute(attr_yellow, word->text);
                con_putc(' ');
            }
            counter += std::strlen(word->text);
        }
        if (counter >= wrap_bytes) {
            con_putc('\n');
            counter = 0;
        }
    }
    con_in_attribute(attr_yellow, end_mark);
    if (reported) write_report(first, output, end_mark);
}

}  // namespace ej
