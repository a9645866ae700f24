// Translation of the program's PC-9801 console bytes into what a host
// terminal (or a pipe) understands. Used by the console; tests drive it
// directly.
#pragma once

#include <cstddef>
#include <string>

namespace ej {

// One output stream's translation state. Escape sequences and double-byte
// characters may be split across calls; the state carries the unfinished
// part to the next call.
struct OutputTranslator {
    bool terminal = false;        // host is a terminal; else the readable form
    void* to_host = nullptr;      // iconv descriptor CP932 -> host character set
    void* box_to_host = nullptr;  // iconv descriptor UTF-8 -> host (null for UTF-8)
    bool host_utf8 = true;
    int state = 0;           // 0 text, 1 after ESC, 2 inside ESC [
    std::string params;      // parameter bytes of the sequence so far
    int lead = -1;           // first byte of an unfinished double-byte character
    std::string text;        // complete characters not yet converted
    int row = 1;             // readable form: the row the text goes to
    int saved_row = 1;       // readable form: row saved by ESC[s
    bool line_open = false;  // text written since the last line end
    bool touched = false;    // terminal: an attribute or the cursor was changed
    // Readable form: text is converted when its line ends (or at
    // translator_finish), not at the end of every call.
    bool defer_text = false;
    bool reverse = false;  // terminal: a band (40-47) left reverse video on
};

// Prepares the translator for a terminal or a pipe whose character set is
// `codeset` (an iconv name; plain ASCII counts as UTF-8). Falls back to
// UTF-8 when iconv does not know the name.
void translator_open(OutputTranslator* translator, bool terminal, const char* codeset);
// Releases the iconv descriptors; the translator can be opened again.
void translator_close(OutputTranslator* translator);
// Appends the host bytes for `length` program bytes to `out`. With
// defer_text, text not yet ended by a control byte or a sequence is kept for
// a later call or translator_finish.
void translate_output(OutputTranslator* translator, const char* bytes, std::size_t length,
                      std::string* out);
// The readable form of an attribute sequence (ESC [ codes m) around text and
// a sequence back to `normal`, as translate_output of the three would give,
// done without taking them byte by byte: where the readable form writes no
// attribute and the text is printable ASCII, the text joins the held text
// (or goes straight to `out` when text is not held). False, with nothing
// changed, where that shortcut does not apply (a terminal, a sequence or a
// character left unfinished, another host character set, other bytes).
bool translate_attribute_text(OutputTranslator* translator, const char* codes, const char* text,
                              std::size_t length, const char* normal, std::string* out);
// translate_output of printable ASCII text alone, done at once where the
// readable form allows it (as translate_attribute_text without the
// sequences); false, with nothing changed, elsewhere.
bool translate_plain_text(OutputTranslator* translator, const char* text, std::size_t length,
                          std::string* out);
// True where translate_attribute_text takes any printable ASCII text and
// parameter bytes.
bool translator_plain_text_allowed(const OutputTranslator* translator);
// Appends the host bytes of any text the translator still holds.
void translator_finish(OutputTranslator* translator, std::string* out);

// The character set the locale names for the terminal (LC_ALL, LC_CTYPE,
// LANG), "UTF-8" when it names plain ASCII or nothing usable. The program's
// own locale stays "C".
std::string host_codeset();

}  // namespace ej
