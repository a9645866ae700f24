// The three line input fields every screen uses: a y/n answer, a one- or
// two-digit number entered by overtyping, and a single-line text with
// whole double-byte characters.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "platform/platform.h"

namespace ej {
namespace {

constexpr int bell = 7;

bool ends_field(int key) {
    return key == key_down || key == key_up || key == key_return || key == key_escape;
}

bool is_first_of_double_byte(int c) {
    return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFF);
}
// A byte that can follow the first byte of a double-byte character.
bool is_second_of_double_byte(int c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Where the last character of the text starts: double-byte characters are
// found by walking from the front.
int last_character_start(const char* text, int length) {
    int start = 0;
    for (int i = 0; i < length;) {
        start = i;
        i += is_first_of_double_byte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return start;
}

}  // namespace

int yes_no_field(int column, int row, char* answer) {
    con_cursor(column, row);
    while (true) {
        int key = key_read();
        if (ends_field(key)) return key;
        int lower = (key >= 'A' && key <= 'Z') ? key - 'A' + 'a' : key;
        if (lower == 'y' || lower == 'n') {
            con_putc(key);
            *answer = static_cast<char>(lower);
            con_cursor(column, row);
        } else {
            con_putc(bell);
        }
    }
}

int number_field(int column, int row, std::int16_t* value, int max) {
    int width = max < 10 ? 1 : 2;
    // The field's digits; room for any 16-bit value, of which the field
    // edits the first one or two places.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%d", *value);
    int p = 0;
    bool typed = false;
    con_cursor(column, row);
    while (true) {
        int key = key_read();
        if (ends_field(key)) {
            if (typed) {
                digits[p + 1] = '\0';
                *value = static_cast<std::int16_t>(std::atoi(digits));
            }
            return key;
        }
        if (key == key_backspace) {
            if (p == 0) {
                con_putc(bell);
                continue;
            }
            digits[p] = '\0';
            con_putc(' ');
            --p;
            con_cursor(column + p, row);
        } else if (key >= '0' && key <= '9') {
            bool was_end = digits[p] == '\0';
            digits[p] = static_cast<char>(key);
            if (was_end) digits[p + 1] = '\0';
            con_printf("%s", digits + p);
            if (width == 2 && p == 0) p = 1;
            con_cursor(column + p, row);
            typed = true;
        } else {
            con_putc(bell);
        }
    }
}

int text_field(int column, int row, char* buffer, int max) {
    int n = static_cast<int>(std::strlen(buffer));
    if (n > max) n = max;  // longer than the field allows: the rest is cut on return
    con_cursor(column + n, row);
    int key = key_read();
    while (true) {
        if (ends_field(key)) {
            buffer[n] = '\0';
            return key;
        }
        int next = -1;  // a key read ahead that still has to be handled
        if (key == key_backspace) {
            if (n == 0) {
                con_putc(bell);
            } else {
                int start = last_character_start(buffer, n);
                int removed = n - start;
                n = start;
                con_cursor(column + n, row);
                for (int i = 0; i < removed; ++i) con_putc(' ');
                con_cursor(column + n, row);
            }
        } else if (key < 32 || key == 127) {
            con_putc(bell);
        } else if (is_first_of_double_byte(key)) {
            int second = key_read();
            if (!is_second_of_double_byte(second)) {
                // Not a character after all (the input ended, or a control
                // key came): the first byte is refused and the key counts.
                con_putc(bell);
                next = second;
            } else if (n + 2 <= max) {
                buffer[n] = static_cast<char>(key);
                buffer[n + 1] = static_cast<char>(second);
                con_putc(key);
                con_putc(second);
                n += 2;
                con_cursor(column + n, row);
            } else {
                con_putc(bell);
            }
        } else if (n < max) {
            buffer[n++] = static_cast<char>(key);
            con_putc(key);
            con_cursor(column + n, row);
        } else {
            con_putc(bell);
        }
        key = next >= 0 ? next : key_read();
    }
}

}  // namespace ej
