// Bulk registration from a word-data file: one "key;base form;japanese;" line
// per entry, the other fields taken from a template record.
#include <cstring>

#include "dict/dict.h"
#include "platform/platform.h"

namespace ej {

namespace {

bool is_lead_byte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// One field being collected: where its bytes go and how many it may hold
// before the terminating zero.
struct Field {
    char* text;
    int limit;
    int length;
    // The byte before was the first of a double-byte character: this one is
    // its second byte, kept when the first was kept.
    bool in_character;
    bool keeping_character;
};

// Stores a byte of the field; a field cut at its limit keeps whole
// double-byte characters only.
void store(Field* field, unsigned char c) {
    if (field->in_character) {
        field->in_character = false;
        if (field->keeping_character) field->text[field->length++] = static_cast<char>(c);
        return;
    }
    const int room = field->limit - field->length;
    if (is_lead_byte(c)) {
        field->in_character = true;
        field->keeping_character = room >= 2;
        if (!field->keeping_character) return;
    } else if (room < 1) {
        return;
    }
    field->text[field->length++] = static_cast<char>(c);
}

}  // namespace

int register_file(const char* file_name, const DictEntry* template_entry) {
    std::FILE* words = std::fopen(file_name, "r");
    if (!words) {
        con_printf("\n辞書データ・ファイルをオープンできません.");
        return 0;
    }
    const int d = dict_state.current;
    DictEntry record;
    std::memcpy(&record, template_entry, entry_bytes);
    std::FILE* data = dict_state.data_file[d];
    if (data) std::fseek(data, 0, SEEK_END);
    select_dictionary(d);

    const bool verb = record.pos == pos_verb;
    char key[key_bytes] = {};
    Field fields[3] = {{key, key_bytes - 1, 0, false, false},
                       {record.base_form, 31, 0, false, false},
                       {record.japanese + (verb ? 1 : 0), verb ? 30 : 31, 0, false, false}};
    int field = 0;     // 0 to 2 while collecting, 3 after the third ";"
    bool any = false;  // the line held a byte that belongs to a field
    int count = 0;

    auto end_field = [&] {
        if (field < 3) {
            fields[field].text[fields[field].length] = 0;
            fields[field].in_character = false;
            ++field;
        }
    };
    auto end_line = [&] {
        // A line is registered once it has reached its third field (the line
        // end closes a third field left open) and its key is not empty.
        if (field >= 2 && fields[0].length > 0) {
            end_field();
            std::uint32_t offset = data ? static_cast<std::uint32_t>(std::ftell(data)) : 0;
            insert_key(key, offset);
            if (data) std::fwrite(&record, entry_bytes, 1, data);
            ++count;
            con_cursor(1, 25);
            con_printf("%d ", count);
            con_in_attribute(attr_blinking_red, "語目を登録中です...");
        }
        field = 0;
        any = false;
        for (Field& f : fields) f.length = 0, f.in_character = false;
    };

    for (int c = text_getc(words); c != EOF && c != 0xFF; c = text_getc(words)) {
        if (c == '\t' || c == ' ' || c == '*') continue;
        if (c == ';') {
            end_field();
        } else if (c == '\n') {
            end_line();
        } else if (field < 3) {
            store(&fields[field], static_cast<unsigned char>(c));
            any = true;
        }
    }
    if (any || field > 0) end_line();  // a last line without its line end
    std::fclose(words);
    return count;
}

}  // namespace ej
