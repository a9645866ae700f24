// The platform layer: the only code that touches the host terminal, the
// keyboard, time and (in ems.h) the emulated expanded memory. Everything the
// program writes to the screen is PC-9801 console bytes (escape sequences and
// Shift-JIS text); this layer turns them into what the host terminal shows.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace ej {

// ---- Console output ---------------------------------------------------------

// Formatted output of PC-9801 console bytes (printf formats, Shift-JIS text,
// "%c" with 27 for the escape character). Output of any length is written.
void con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for raw bytes; a double-byte character or an escape sequence split
// across two writes still converts.
void con_write(const char* bytes, std::size_t length);
void con_putc(int byte);
// Direct cursor placement, column first, both counted from 1.
void con_cursor(int column, int row);
// Pushes everything written so far to the terminal. Reading a key and waiting
// flush by themselves.
void con_flush();
// con_flush where standard output is a terminal, whose text must be seen at
// once; text for a file or pipe waits until a large piece has gathered (or
// the next con_flush), so a run that shows every sentence does not write
// each one by itself.
void con_flush_shown();

// ---- Console sequences by name ----------------------------------------------

// Each writes one PC-9801 console sequence (the bytes named beside it).
// The cursor placement of the title and settings screens, row and column
// each right-aligned in two places ("ESC[ 5;27H", "ESC[ 3; 5H").
void con_cursor_aligned(int column, int row);
void con_clear_screen();    // ESC[2J, the cursor to the top left
void con_clear_below();     // ESC[0J, from the cursor to the end of the screen
void con_clear_line();      // ESC[2K, the whole cursor row
void con_save_cursor();     // ESC[s
void con_restore_cursor();  // ESC[u
// ESC[>5l shows the cursor, ESC[>5h hides it.
void con_show_cursor(bool shown);
// ESC[>1l shows the function-key row, ESC[>1h hides it.
void con_show_function_keys(bool shown);

// Character attributes for con_attribute: ESC[<codes>m.
inline constexpr const char* attr_normal = "0";
inline constexpr const char* attr_red = "31";
inline constexpr const char* attr_green = "32";
inline constexpr const char* attr_yellow = "33";
inline constexpr const char* attr_blue = "34";
inline constexpr const char* attr_cyan = "36";
inline constexpr const char* attr_reverse_green = "42";
inline constexpr const char* attr_reverse_yellow = "43";
inline constexpr const char* attr_reverse_magenta = "45";
inline constexpr const char* attr_reverse_cyan = "46";
inline constexpr const char* attr_blinking_red = "5;31";
void con_attribute(const char* codes);
// One numeric attribute code (ESC[<code>m), for attributes kept as numbers.
void con_attribute_code(int code);
// The text (Shift-JIS, written as it is) in the attribute, then attr_normal.
void con_in_attribute(const char* codes, const char* text);
// True while the console writes what it is given off a terminal in the
// readable form with nothing unfinished, where an attribute writes nothing:
// printable ASCII text written with con_write then shows exactly as it would
// between con_in_attribute's sequences.
bool con_attributes_silent();

// ---- Keyboard ---------------------------------------------------------------

// The key code delivered for a key or sequence that has no meaning to the
// program (function keys, cursor right, Home, a typed character that
// Shift-JIS cannot hold): a control byte that every field refuses with the
// bell.
constexpr int key_unknown = 7;

// The program's key codes that screens act on.
constexpr int key_return = 13;
constexpr int key_escape = 27;
constexpr int key_up = 11;
constexpr int key_down = 10;
constexpr int key_backspace = 8;  // also cursor left

// One key, unechoed and unbuffered, as the program's key codes: Return 13,
// Escape 27, cursor up 11, cursor down 10, backspace/cursor left 8; other
// bytes as typed in Shift-JIS, one byte per call (a double-byte character
// arrives as two keys). At the end of the input it returns 27, every time, so
// no screen waits forever. Flushes the console first.
int key_read();
// 1 when a key is waiting (a zero-timeout poll), else 0. Always 0 when the
// keyboard is not a terminal.
int key_waiting();

// ---- Time -------------------------------------------------------------------

// Waits the given number of milliseconds (scaled by delay_scale). Flushes the
// console first, so what is to be held on the screen is shown.
void delay_ms(unsigned milliseconds);

// ---- DOS text-mode files ----------------------------------------------------

// One byte of a file opened for reading in text mode, as DOS reads it: a CR
// right before a LF is dropped and Ctrl-Z (0x1A) ends the input (every later
// call returns EOF too). EOF at the end. The stream is read by this thread
// alone, so its lock is not taken for every byte.
int text_getc_special(std::FILE* file, int byte);
inline int text_getc(std::FILE* file) {
    const int byte = getc_unlocked(file);
    if (byte == 0x1A || byte == '\r') return text_getc_special(file, byte);
    return byte;
}

// ---- Terminal lifetime ------------------------------------------------------

// Puts the keyboard into the program's mode (raw, unechoed) and arranges that
// the terminal is restored on every way out: normal end, exit, SIGINT,
// SIGTERM, SIGHUP, SIGQUIT and SIGPIPE, and the faults of a crash (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT); after a signal the program still ends by
// it. Safe to call twice; key_read calls it itself.
void terminal_open();
// Flushes the console, resets attributes and shows the cursor (when the
// program changed them), ends the last line and puts the keyboard mode back.
// Safe to call more than once.
void terminal_restore();

// ---- Character sets -----------------------------------------------------------

// Shift-JIS (CP932) text to UTF-8; bytes that do not convert become "?".
std::string sjis_to_utf8(const std::string& sjis);
// UTF-8 text to Shift-JIS (CP932); false when the text holds a character that
// CP932 cannot hold or is not valid UTF-8 (the output is then unspecified).
bool utf8_to_sjis(const std::string& utf8, std::string* sjis);

// ---- Standard streams and encodings -------------------------------------------

// A stream over an English file (taken over; closed with the stream, unless
// it is standard input) that hands out Shift-JIS: a file in UTF-8 (with or
// without a byte-order mark) is recognised by its first line holding a byte
// above 0x7F, its typographic quotes, apostrophes, dashes, ellipses and
// special blanks become their ASCII forms and every other character its
// Shift-JIS one ("?" when Shift-JIS has none). ASCII and Shift-JIS pass as
// they are.
std::FILE* open_text_reader(std::FILE* file);
// A stream that writes the Shift-JIS it is given into `file` (taken over;
// closed with the stream, unless it is standard output, which is flushed) in
// the character set `codeset` (an iconv name), a line at a time. Returns
// `file` itself when the set is Shift-JIS or unknown (standard output is then
// made line-buffered).
std::FILE* open_text_writer(std::FILE* file, const char* codeset);
// The character set the locale names for standard output ("UTF-8" when it
// names plain ASCII or nothing usable).
std::string stdout_codeset();
// While discarded, the console's bytes go nowhere (standard output then
// carries the Japanese of a run and nothing else).
void console_discard(bool discard);
// True when the console's bytes reach a terminal (a test's capture counts as
// one); false for a pipe, a file or a discarded console.
bool console_on_terminal();
// The message (Shift-JIS; a leading line feed is dropped) as one line on
// standard error, in the locale's character set.
void error_line(const char* message);
// The size of the terminal on standard output; false when it is none.
bool terminal_size(int* columns, int* rows);

// ---- Test hooks ---------------------------------------------------------------

// While a sink is set, the console's bytes (untranslated PC-9801 bytes) are
// appended to it instead of reaching the terminal. Null turns capture off.
void console_capture(std::string* sink);
// While a sink is set (and no console_capture), the console's bytes are
// translated as for a terminal (as_terminal) or for a pipe, into the given
// character set, and the host bytes are appended to the sink instead of going
// to standard output. Null turns it off.
void console_host_output(std::string* sink, bool as_terminal, const char* codeset = "UTF-8");
// Keys are taken from this script instead of the keyboard, one byte each; at
// its end key_read acts as at the end of the input. key_waiting reports 1
// while script bytes remain. An empty script with the flag off restores the
// real keyboard.
void keyboard_script(const std::string& keys, bool use_script = true);
// Keys are read and decoded from this file descriptor instead of standard
// input (-1 restores standard input); `as_terminal` says whether key_waiting
// polls it.
void keyboard_source(int fd, bool as_terminal);
// Scales every delay (0 makes delays instant); for tests only.
void delay_scale(double factor);
// While a sink is set, error_line appends its bytes to it instead of
// writing to standard error. Null turns it off.
void error_capture(std::string* sink);
// Returns every console, keyboard and time setting to its start value (no
// capture, real keyboard, delays unscaled, nothing pending). Restores the
// terminal first when it was opened; capture sinks get nothing more.
void reset_platform_state();

}  // namespace ej
