// The three input fields (yes/no, number, text) driven by arbitrary keys.
// Each field ends with one of its four ending keys, never writes outside its
// storage, and leaves the storage in a shape its callers rely on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/base.h"
#include "fuzz_support.h"
#include "platform/platform.h"

namespace {

constexpr std::size_t longest_input = 2048;

bool ending_key(int key) {
    return key == ej::key_down || key == ej::key_up || key == ej::key_return ||
           key == ej::key_escape;
}

// The text field's own idea of Shift-JIS: a first byte (0x80 to 0x9F, 0xE0
// to 0xFF) and a second byte (0x40 to 0x7E, 0x80 to 0xFC) make one character.
bool is_first_byte(unsigned char c) {
    return (c >= 0x80 && c <= 0x9F) || c >= 0xE0;
}
bool is_second_byte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// A text of whole characters: printable single bytes and complete pairs.
bool whole_characters(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (is_first_byte(c)) {
            if (i + 1 >= length || !is_second_byte(static_cast<unsigned char>(text[i + 1])))
                return false;
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

// The fields' start text, made of whole characters from the input bytes and
// at most max bytes long (a field holds what its callers wrote there).
std::string start_text(const std::string& bytes, std::size_t max) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (is_first_byte(c)) {
            if (i + 1 < bytes.size() && is_second_byte(static_cast<unsigned char>(bytes[i + 1])) &&
                text.size() + 2 <= max) {
                text.append(bytes, i, 2);
            }
            ++i;
        } else if (c >= 0x20 && c != 0x7F && text.size() < max) {
            text.push_back(static_cast<char>(c));
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > longest_input) return 0;
    ej::fuzz::InputReader in{data, size};
    unsigned kind = in.byte() % 3;
    int max = static_cast<int>(in.byte() % 40) + 1;
    std::string start = in.bytes(in.byte() % 48);
    std::string keys = in.rest();

    ej::reset_platform_state();
    std::string screen;
    ej::console_capture(&screen);
    ej::keyboard_script(keys);
    ej::delay_scale(0);
    // Each call ends at an ending key or at the end of the script (Escape),
    // so a field is called at most once per key and once more.
    for (std::size_t call = 0; call <= keys.size(); ++call) {
        bool last = !ej::key_waiting();
        if (kind == 0) {
            char answer = start.empty() ? 'y' : start[0];
            int key = ej::yes_no_field(10, 5, &answer);
            ej::fuzz::check(ending_key(key), "yes/no field ended by another key");
            ej::fuzz::check(
                answer == 'y' || answer == 'n' || answer == (start.empty() ? 'y' : start[0]),
                "yes/no field stored another answer");
        } else if (kind == 1) {
            std::int16_t value = 0;
            int key = ej::number_field(10, 5, &value, max % 2 ? 9 : 99);
            ej::fuzz::check(ending_key(key), "number field ended by another key");
            ej::fuzz::check(value >= 0 && value <= (max % 2 ? 9 : 99),
                            "number field stored a value it cannot show");
        } else {
            // The buffer has exactly max + 1 bytes, so the sanitizer sees any
            // write past it. Start from a whole-character text that fits.
            char* field = new char[static_cast<std::size_t>(max) + 1]();
            std::string text = start_text(start, static_cast<std::size_t>(max));
            std::memcpy(field, text.data(), text.size());
            int key = ej::text_field(10, 5, field, max);
            ej::fuzz::check(ending_key(key), "text field ended by another key");
            std::size_t length = strnlen(field, static_cast<std::size_t>(max) + 1);
            ej::fuzz::check(length <= static_cast<std::size_t>(max), "text field overran its size");
            ej::fuzz::check(whole_characters(field, length), "text field kept half a character");
            delete[] field;
        }
        if (last) break;
    }
    ej::reset_platform_state();
    return 0;
}
