// PC-9801 console bytes to host terminal bytes: the escape sequences the
// program writes are rewritten into their VT forms (or dropped for a pipe),
// and Shift-JIS text is converted into the host's character set.
#include "platform/console_translate.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/iconv_all.h"

namespace ej {
namespace {

constexpr char esc = 27;

// The box-drawing characters of the PC-9801 character set that the screens
// use (one column wide there, as they are on a host terminal), in UTF-8.
struct BoxCharacter {
    unsigned char second;  // second byte; the first is 0x86
    const char* utf8;
    const char* ascii;  // when the host character set has no such character
};
constexpr BoxCharacter box_characters[] = {
    {0x52, "\xE2\x94\x8C", "+"},  // top left
    {0x44, "\xE2\x94\x80", "-"},  // horizontal
    {0x56, "\xE2\x94\x90", "+"},  // top right
    {0x46, "\xE2\x94\x82", "|"},  // vertical
    {0x5A, "\xE2\x94\x94", "+"},  // bottom left
    {0x5E, "\xE2\x94\x98", "+"},  // bottom right
};

bool is_trail_byte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

iconv_t descriptor(void* d) {
    return static_cast<iconv_t>(d);
}
const iconv_t no_descriptor = reinterpret_cast<iconv_t>(-1);

bool names_utf8(const char* codeset) {
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

bool names_ascii(const char* codeset) {
    return strcasecmp(codeset, "ANSI_X3.4-1968") == 0 || strcasecmp(codeset, "ASCII") == 0 ||
           strcasecmp(codeset, "US-ASCII") == 0 || strcmp(codeset, "646") == 0 ||
           codeset[0] == '\0';
}

// What stands for a character the host character set cannot show: as many
// "?" as the character takes columns. Rows 0x85 and 0x86 of the PC-9801 set
// are one column wide.
const char* replacement(const unsigned char* c, std::size_t left) {
    if (left >= 2 && is_sjis_lead_byte(c[0])) return (c[0] == 0x85 || c[0] == 0x86) ? "?" : "??";
    return "?";
}

std::size_t character_length(const unsigned char* c, std::size_t left) {
    return (left >= 2 && is_sjis_lead_byte(c[0])) ? 2 : 1;
}

bool all_ascii(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Converts the collected text (whole characters only) into the host set.
// ASCII is the same in UTF-8 and needs no conversion.
void flush_text(OutputTranslator* t, std::string* out) {
    if (t->text.empty()) return;
    if (t->host_utf8 && all_ascii(t->text)) {
        out->append(t->text);
        t->text.clear();
        return;
    }
    iconv_t cd = descriptor(t->to_host);
    iconv_all(cd, t->text.data(), t->text.size(), out,
              [](const unsigned char* c, std::size_t left, std::string* text) {
                  text->append(replacement(c, left));
                  return character_length(c, left);
              });
    char buffer[16];
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dst_left);  // back to the initial shift state
    out->append(buffer, static_cast<std::size_t>(dst - buffer));
    t->text.clear();
}

void emit_box(OutputTranslator* t, const BoxCharacter& box, std::string* out) {
    if (t->host_utf8) {
        out->append(box.utf8);
        return;
    }
    iconv_t cd = descriptor(t->box_to_host);
    std::string in = box.utf8;
    char* src = in.data();
    std::size_t src_left = in.size();
    char buffer[16];
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    if (cd == no_descriptor || iconv(cd, &src, &src_left, &dst, &dst_left) != 0 || src_left) {
        out->append(box.ascii);
        if (cd != no_descriptor) iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    iconv(cd, nullptr, nullptr, &dst, &dst_left);
    out->append(buffer, static_cast<std::size_t>(dst - buffer));
}

// One complete double-byte character.
void double_byte(OutputTranslator* t, unsigned char first, unsigned char second, std::string* out) {
    t->line_open = true;
    if (first == 0x86) {
        for (const BoxCharacter& box : box_characters) {
            if (box.second == second) {
                flush_text(t, out);
                emit_box(t, box, out);
                return;
            }
        }
    }
    t->text.push_back(static_cast<char>(first));
    t->text.push_back(static_cast<char>(second));
}

// Readable form: a move to another row ends the open line.
void move_to_row(OutputTranslator* t, int row, std::string* out) {
    if (row != t->row && t->line_open) {
        out->push_back('\n');
        t->line_open = false;
    }
    t->row = row;
}

int first_parameter(const std::string& p) {
    int value = std::atoi(p.c_str());
    return value < 1 ? 1 : value;
}

// Colours: the PC-9801 shows 40-47 as the colour in reverse video, a
// coloured band with dark text; a VT terminal would only change the
// background, so the colour becomes the foreground with reverse video on.
// A text colour (30-37) there means the colour without reverse video, so
// after a band that was not ended it turns reverse video off: the band does
// not run on into the next coloured text.
std::string vt_attributes(OutputTranslator* t, const std::string& p) {
    std::string result;
    std::size_t start = 0;
    while (true) {
        std::size_t end = p.find(';', start);
        std::string item =
            p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (start > 0) result.push_back(';');
        if (item.size() == 2 && item[0] == '4' && item[1] >= '0' && item[1] <= '7') {
            result += '3';
            result += item[1];
            result += ";7";
            t->reverse = true;
        } else if (item.size() == 2 && item[0] == '3' && item[1] >= '0' && item[1] <= '7' &&
                   t->reverse) {
            result += item;
            result += ";27";
            t->reverse = false;
        } else {
            if (item.empty() || item == "0") t->reverse = false;
            result += item;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

void sequence(OutputTranslator* t, char final, std::string* out) {
    std::string p;
    for (char c : t->params) {
        if (c != ' ') p.push_back(c);  // a blank would be an intermediate byte to a VT
    }
    t->params.clear();
    if (!t->terminal) {
        // Text held back goes out before what a move or a clear writes;
        // the other sequences write nothing.
        if (final == 'H' || final == 'f' || final == 'J' || final == 'u') flush_text(t, out);
        if (final == 'H' || final == 'f') {
            move_to_row(t, first_parameter(p), out);
        } else if (final == 'J' && p == "2") {
            if (t->line_open) out->push_back('\n');
            t->line_open = false;
            t->row = 1;
        } else if (final == 's') {
            t->saved_row = t->row;
        } else if (final == 'u') {
            move_to_row(t, t->saved_row, out);
        }
        return;
    }
    if (!p.empty() && p[0] == '>') {
        // PC-9801 private modes: 5 is the cursor, 1 the function-key row
        // (which a host terminal does not have).
        if (p == ">5" && (final == 'h' || final == 'l')) {
            out->append(final == 'h' ? "\x1b[?25l" : "\x1b[?25h");
            t->touched = true;
        }
        return;
    }
    out->push_back(esc);
    out->push_back('[');
    if (final == 'm') {
        out->append(vt_attributes(t, p));
        t->touched = true;
    } else {
        out->append(p);
    }
    out->push_back(final);
    if (final == 'J' && p == "2") {
        out->append("\x1b[H");  // the PC-9801 console homes the cursor on clear
        t->line_open = false;
    }
}

void control(OutputTranslator* t, unsigned char c, std::string* out) {
    switch (c) {
        case '\n':
            out->push_back('\n');
            t->line_open = false;
            if (!t->terminal) ++t->row;
            break;
        case '\t':
            out->push_back('\t');
            t->line_open = true;
            break;
        case 7:
        case 8:
        case '\r':
            if (t->terminal) out->push_back(static_cast<char>(c));
            break;
        default:
            break;  // other control bytes have no use on the screen
    }
}

void text_byte(OutputTranslator* t, unsigned char c, std::string* out) {
    if (t->lead >= 0) {
        unsigned char first = static_cast<unsigned char>(t->lead);
        t->lead = -1;
        if (is_trail_byte(c)) {
            double_byte(t, first, c, out);
            return;
        }
        t->text.push_back('?');  // a first byte without its second
        t->line_open = true;
    }
    if (c == esc) {
        // The readable form keeps its text across a sequence, which writes
        // nothing before the text is converted.
        if (t->terminal || !t->defer_text) flush_text(t, out);
        t->state = 1;
    } else if (c < 0x20 || c == 0x7F) {
        flush_text(t, out);
        control(t, c, out);
    } else if (is_sjis_lead_byte(c)) {
        t->lead = c;
    } else {
        t->text.push_back(static_cast<char>(c));
        t->line_open = true;
    }
}

}  // namespace

std::string host_codeset() {
    std::string codeset;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = current ? current : "C";
    if (std::setlocale(LC_CTYPE, "")) {
        const char* name = nl_langinfo(CODESET);
        if (name) codeset = name;
        std::setlocale(LC_CTYPE, saved.c_str());
    } else {
        // The locale is not installed: take the character set from its name.
        const char* name = nullptr;
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            name = std::getenv(variable);
            if (name && *name) break;
            name = nullptr;
        }
        if (name && std::strchr(name, '.')) {
            codeset = std::strchr(name, '.') + 1;
            std::size_t at = codeset.find('@');
            if (at != std::string::npos) codeset.resize(at);
        }
    }
    if (names_ascii(codeset.c_str())) codeset = "UTF-8";
    return codeset;
}

void translator_open(OutputTranslator* t, bool terminal, const char* codeset) {
    translator_close(t);
    *t = OutputTranslator{};
    t->terminal = terminal;
    const char* name = names_ascii(codeset) ? "UTF-8" : codeset;
    iconv_t cd = iconv_open(name, "CP932");
    if (cd == no_descriptor) {
        name = "UTF-8";
        cd = iconv_open(name, "CP932");
    }
    t->to_host = cd;
    t->host_utf8 = names_utf8(name);
    if (!t->host_utf8) {
        iconv_t box = iconv_open(name, "UTF-8");
        t->box_to_host = box == no_descriptor ? nullptr : box;
    }
}

void translator_close(OutputTranslator* t) {
    if (t->to_host && descriptor(t->to_host) != no_descriptor) iconv_close(descriptor(t->to_host));
    if (t->box_to_host) iconv_close(descriptor(t->box_to_host));
    t->to_host = nullptr;
    t->box_to_host = nullptr;
}

void translate_output(OutputTranslator* t, const char* bytes, std::size_t length,
                      std::string* out) {
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (t->state == 0 && t->lead < 0 && c >= 0x20 && c < 0x7F) {
            // A run of printable ASCII is text as it stands.
            std::size_t end = i + 1;
            while (end < length && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
                   static_cast<unsigned char>(bytes[end]) < 0x7F)
                ++end;
            t->text.append(bytes + i, end - i);
            t->line_open = true;
            i = end - 1;
            continue;
        }
        if (t->state == 1) {
            if (c == '[') {
                t->state = 2;
                t->params.clear();
                continue;
            }
            t->state = 0;
            if (t->terminal && c >= 0x20 && c < 0x7F) {
                out->push_back(esc);
                out->push_back(static_cast<char>(c));
                continue;
            }
            if (c >= 0x20 && c < 0x7F) continue;  // a two-byte sequence: dropped for a pipe
        } else if (t->state == 2) {
            if (c >= 0x20 && c <= 0x3F) {
                // The run of parameter bytes at once; only the first 32 are kept.
                std::size_t end = i + 1;
                while (end < length && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
                       static_cast<unsigned char>(bytes[end]) <= 0x3F)
                    ++end;
                const std::size_t kept = t->params.size();
                if (kept < 32) t->params.append(bytes + i, std::min(end - i, 32 - kept));
                i = end - 1;
                continue;
            }
            t->state = 0;
            if (c >= 0x40 && c <= 0x7E) {
                sequence(t, static_cast<char>(c), out);
                continue;
            }
            t->params.clear();  // a broken sequence is dropped; the byte is text
        }
        text_byte(t, c, out);
    }
    if (t->to_host && !t->defer_text) flush_text(t, out);
}

namespace {

bool parameter_bytes(const char* codes) {
    for (const char* c = codes; *c != 0; ++c) {
        if (static_cast<unsigned char>(*c) < 0x20 || static_cast<unsigned char>(*c) > 0x3F)
            return false;
    }
    return true;
}

bool printable_ascii(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x20 ||
            static_cast<unsigned char>(text[i]) >= 0x7F)
            return false;
    }
    return true;
}

// The readable form between whole characters and sequences, where printable
// ASCII text goes on as it stands: held text stays held, and text that is
// not held was converted at the end of the last call.
bool plain_text_allowed(const OutputTranslator* t) {
    if (t->terminal || !t->host_utf8 || t->to_host == nullptr || t->state != 0 || t->lead >= 0)
        return false;
    return t->defer_text || t->text.empty();
}

void take_plain_text(OutputTranslator* t, const char* text, std::size_t length, std::string* out) {
    if (length == 0) return;
    if (t->defer_text)
        t->text.append(text, length);
    else
        out->append(text, length);
    t->line_open = true;
}

}  // namespace

bool translator_plain_text_allowed(const OutputTranslator* t) {
    return plain_text_allowed(t);
}

bool translate_plain_text(OutputTranslator* t, const char* text, std::size_t length,
                          std::string* out) {
    // A piece ending a line is the common refusal: its last byte tells.
    if (length > 0 && static_cast<unsigned char>(text[length - 1]) < 0x20) return false;
    if (!plain_text_allowed(t) || !printable_ascii(text, length)) return false;
    take_plain_text(t, text, length, out);
    return true;
}

bool translate_attribute_text(OutputTranslator* t, const char* codes, const char* text,
                              std::size_t length, const char* normal, std::string* out) {
    // A sequence ending in m changes nothing in the readable form but the
    // parameters it clears.
    if (!plain_text_allowed(t)) return false;
    if (!parameter_bytes(codes) || !parameter_bytes(normal) || !printable_ascii(text, length))
        return false;
    t->params.clear();
    take_plain_text(t, text, length, out);
    return true;
}

void translator_finish(OutputTranslator* t, std::string* out) {
    if (t->to_host) flush_text(t, out);
}

}  // namespace ej
