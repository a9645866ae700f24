// Text streams between the program's Shift-JIS and the host: English input
// that may be UTF-8 (detected, typographic punctuation made ASCII), output
// files and standard output in another character set, and messages on
// standard error.
#include <iconv.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/iconv_all.h"
#include "platform/platform.h"
#include "platform/platform_state.h"

namespace ej {
namespace {

const iconv_t no_descriptor = reinterpret_cast<iconv_t>(-1);

bool names_shift_jis(const char* codeset) {
    for (const char* name :
         {"CP932", "SHIFT_JIS", "SHIFT-JIS", "SJIS", "MS_KANJI", "WINDOWS-31J"}) {
        if (strcasecmp(codeset, name) == 0) return true;
    }
    return false;
}

// ---- UTF-8 input ----------------------------------------------------------------

// The length of the UTF-8 sequence starting at text[at] and its code point;
// 0 when the bytes there are no valid sequence.
std::size_t utf8_sequence(const std::string& text, std::size_t at, char32_t* code) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    std::size_t length;
    char32_t value;
    if (c < 0x80) {
        *code = c;
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        length = 2, value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3, value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4, value = c & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char d = static_cast<unsigned char>(text[at + i]);
        if ((d & 0xC0) != 0x80) return 0;
        value = (value << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *code = value;
    return length;
}

// True when the text holds a byte above 0x7F and is valid UTF-8 throughout.
bool looks_utf8(const std::string& text) {
    bool wide = false;
    for (std::size_t at = 0; at < text.size();) {
        char32_t code;
        std::size_t length = utf8_sequence(text, at, &code);
        if (length == 0) return false;
        if (length > 1) wide = true;
        at += length;
    }
    return wide;
}

// The ASCII form of a typographic character, or null when it has none.
const char* ascii_form(char32_t code) {
    switch (code) {
        case 0x2018:  // ‘
        case 0x2019:  // ’
        case 0x201A:  // ‚
        case 0x201B:  // ‛
        case 0x2032:  // ′
            return "'";
        case 0x201C:  // “
        case 0x201D:  // ”
        case 0x201E:  // „
        case 0x201F:  // ‟
        case 0x2033:  // ″
            return "\"";
        case 0x2010:  // hyphen
        case 0x2011:  // non-breaking hyphen
        case 0x2012:  // figure dash
        case 0x2013:  // –
        case 0x2014:  // —
        case 0x2015:  // ―
        case 0x2212:  // minus
            return "-";
        case 0x2026:  // …
            return "...";
        case 0x00A0:  // no-break space
        case 0x2002:
        case 0x2003:
        case 0x2009:
        case 0x202F:
            return " ";
        case 0xFEFF:  // a byte-order mark inside the text
        case 0x200B:  // zero-width space
            return "";
        default:
            return nullptr;
    }
}

struct TextReader {
    std::FILE* source = nullptr;
    int encoding = 0;  // 0 not known yet, 1 UTF-8, 2 as it is (ASCII or Shift-JIS)
    bool first_line = true;
    std::string ready;  // converted bytes not yet handed out
    std::size_t handed = 0;
    iconv_t to_sjis = no_descriptor;
    char* line_bytes = nullptr;  // getline's buffer, kept for the next line
    std::size_t line_capacity = 0;
    bool from_file = false;  // the source is a regular file: reading ahead never waits
};

// One UTF-8 character into Shift-JIS; "?" when Shift-JIS has no such character.
void utf8_character(TextReader* r, const char* bytes, std::size_t length, std::string* out) {
    if (r->to_sjis == no_descriptor) r->to_sjis = iconv_open("CP932", "UTF-8");
    char buffer[8];
    char* src = const_cast<char*>(bytes);
    std::size_t src_left = length;
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    if (r->to_sjis == no_descriptor ||
        iconv(r->to_sjis, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) {
        if (r->to_sjis != no_descriptor) iconv(r->to_sjis, nullptr, nullptr, nullptr, nullptr);
        out->push_back('?');
        return;
    }
    out->append(buffer, static_cast<std::size_t>(dst - buffer));
}

void convert_line(TextReader* r, std::string line) {
    if (r->first_line && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        r->encoding = 1;
        line.erase(0, 3);
    }
    r->first_line = false;
    if (r->encoding == 0) {
        // The first line with a byte above 0x7F decides: Shift-JIS text is
        // practically never valid UTF-8.
        for (char c : line) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                r->encoding = looks_utf8(line) ? 1 : 2;
                break;
            }
        }
    }
    if (r->encoding != 1) {
        r->ready += line;
        return;
    }
    for (std::size_t at = 0; at < line.size();) {
        char32_t code;
        std::size_t length = utf8_sequence(line, at, &code);
        if (length == 0) {
            r->ready.push_back('?');  // a stray byte in a UTF-8 file
            ++at;
        } else if (length == 1) {
            r->ready.push_back(line[at]);
            ++at;
        } else {
            if (const char* ascii = ascii_form(code)) {
                r->ready += ascii;
            } else {
                utf8_character(r, line.data() + at, length, &r->ready);
            }
            at += length;
        }
    }
}

// A line that needs no conversion: after the first line (which may open with
// a byte-order mark), of a text not read as UTF-8, and while the text's
// encoding is not known yet only a line of ASCII (a line with another byte
// decides it).
bool unchanged_line(const TextReader* r, const char* bytes, std::size_t length) {
    if (r->first_line || r->encoding == 1) return false;
    if (r->encoding == 2) return true;
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    }
    return true;
}

ssize_t reader_read(void* cookie, char* buffer, std::size_t size) {
    TextReader* r = static_cast<TextReader*>(cookie);
    std::size_t given = 0;
    while (r->handed >= r->ready.size()) {
        r->ready.clear();
        r->handed = 0;
        // One line with its line end, or what is left before the end.
        const ssize_t length = getline(&r->line_bytes, &r->line_capacity, r->source);
        if (length <= 0) {
            if (given > 0) return static_cast<ssize_t>(given);
            return std::ferror(r->source) ? -1 : 0;
        }
        const auto bytes = static_cast<std::size_t>(length);
        // From a file, lines that need no conversion go straight to the
        // caller, as many as fit. Elsewhere (a terminal, a pipe) a line is
        // handed on as soon as it is complete.
        if (r->from_file && bytes <= size - given && unchanged_line(r, r->line_bytes, bytes)) {
            std::memcpy(buffer + given, r->line_bytes, bytes);
            given += bytes;
            if (given == size) return static_cast<ssize_t>(given);
            continue;
        }
        convert_line(r, std::string(r->line_bytes, bytes));
    }
    std::size_t n = std::min(size - given, r->ready.size() - r->handed);
    std::memcpy(buffer + given, r->ready.data() + r->handed, n);
    r->handed += n;
    return static_cast<ssize_t>(given + n);
}

void hold_stream(void* cookie) {
    for (void*& held : platform_state.text_streams) {
        if (held == nullptr) {
            held = cookie;
            return;
        }
    }
}

void release_stream(void* cookie) {
    for (void*& held : platform_state.text_streams) {
        if (held == cookie) held = nullptr;
    }
}

int reader_close(void* cookie) {
    release_stream(cookie);
    TextReader* r = static_cast<TextReader*>(cookie);
    int status = r->source == stdin ? 0 : std::fclose(r->source);
    if (r->to_sjis != no_descriptor) iconv_close(r->to_sjis);
    std::free(r->line_bytes);
    delete r;
    return status;
}

// ---- Output in another character set ------------------------------------------

struct TextWriter {
    std::FILE* target = nullptr;
    iconv_t from_sjis = no_descriptor;
    std::string lead;  // first byte of a double-byte character split across writes
};

// Whole Shift-JIS characters into the descriptor's character set; a
// character that set cannot hold becomes "?".
void convert_from_sjis(iconv_t cd, std::string* in, std::string* out) {
    iconv_all(cd, in->data(), in->size(), out,
              [](const unsigned char* c, std::size_t left, std::string* text) {
                  text->push_back('?');
                  return (left >= 2 && is_sjis_lead_byte(c[0])) ? std::size_t{2} : std::size_t{1};
              });
}

ssize_t writer_write(void* cookie, const char* bytes, std::size_t size) {
    TextWriter* w = static_cast<TextWriter*>(cookie);
    std::string in = w->lead;
    in.append(bytes, size);
    w->lead.clear();
    // Keep a trailing first byte for the next write.
    std::size_t whole = 0;
    for (std::size_t i = 0; i < in.size();) {
        std::size_t length = is_sjis_lead_byte(static_cast<unsigned char>(in[i])) ? 2 : 1;
        if (i + length > in.size()) break;
        i += length;
        whole = i;
    }
    w->lead = in.substr(whole);
    in.resize(whole);
    std::string out;
    convert_from_sjis(w->from_sjis, &in, &out);
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), w->target) != out.size()) return -1;
    // Line by line to whatever reads the other end.
    if (std::fflush(w->target) != 0) return -1;
    return static_cast<ssize_t>(size);
}

int writer_close(void* cookie) {
    release_stream(cookie);
    TextWriter* w = static_cast<TextWriter*>(cookie);
    if (!w->lead.empty()) std::fputc('?', w->target);
    int status = w->target == stdout ? std::fflush(w->target) : std::fclose(w->target);
    iconv_close(w->from_sjis);
    delete w;
    return status;
}

}  // namespace

std::FILE* open_text_reader(std::FILE* file) {
    if (file == nullptr) return nullptr;
    TextReader* r = new TextReader;
    r->source = file;
    struct stat info;
    r->from_file = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    cookie_io_functions_t io{};
    io.read = reader_read;
    io.close = reader_close;
    std::FILE* stream = fopencookie(r, "r", io);
    if (stream == nullptr) {
        delete r;
        return file;
    }
    hold_stream(r);
    return stream;
}

std::FILE* open_text_writer(std::FILE* file, const char* codeset) {
    if (file == stdout) std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    if (file == nullptr || codeset == nullptr || names_shift_jis(codeset)) return file;
    iconv_t cd = iconv_open(codeset, "CP932");
    if (cd == no_descriptor) return file;
    TextWriter* w = new TextWriter;
    w->target = file;
    w->from_sjis = cd;
    cookie_io_functions_t io{};
    io.write = writer_write;
    io.close = writer_close;
    std::FILE* stream = fopencookie(w, "w", io);
    if (stream == nullptr) {
        iconv_close(cd);
        delete w;
        return file;
    }
    std::setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
    hold_stream(w);
    return stream;
}

std::string stdout_codeset() {
    return host_codeset();
}

// ---- Console placement -----------------------------------------------------------

void console_discard(bool discard) {
    con_flush();
    platform_state.discard = discard;
}

bool console_on_terminal() {
    PlatformState& s = platform_state;
    if (s.capture) return true;
    if (s.host_sink) return s.translator.terminal;
    if (s.discard) return false;
    console_prepare();
    return s.output_terminal;
}

void error_line(const char* message) {
    con_flush();
    std::string text = message;
    if (!text.empty() && text[0] == '\n') text.erase(0, 1);
    text.push_back('\n');
    std::string codeset = host_codeset();
    std::string out;
    iconv_t cd =
        names_shift_jis(codeset.c_str()) ? no_descriptor : iconv_open(codeset.c_str(), "CP932");
    if (cd == no_descriptor) {
        out = text;
    } else {
        convert_from_sjis(cd, &text, &out);
        iconv_close(cd);
    }
    if (platform_state.error_sink) {
        platform_state.error_sink->append(out);
        return;
    }
    for (std::size_t at = 0; at < out.size();) {
        ssize_t n = ::write(STDERR_FILENO, out.data() + at, out.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

bool terminal_size(int* columns, int* rows) {
    struct winsize size;
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return false;
    *columns = size.ws_col;
    *rows = size.ws_row;
    return true;
}

void error_capture(std::string* sink) {
    platform_state.error_sink = sink;
}

}  // namespace ej
