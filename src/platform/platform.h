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
// "%c" with 27 for the escape character).
void con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for raw bytes; a double-byte character split across two writes
// still converts.
void con_write(const char* bytes, std::size_t length);
void con_putc(int byte);
// Direct cursor placement, column first, both counted from 1.
void con_cursor(int column, int row);
// Pushes everything written so far to the terminal.
void con_flush();

// ---- Keyboard ---------------------------------------------------------------

// One key, unechoed and unbuffered, as the program's key codes: Return 13,
// Escape 27, cursor up 11, cursor down 10, backspace/cursor left 8; other
// bytes as typed (Shift-JIS, one byte per call). At the end of the input it
// returns 27, so no screen waits forever.
int key_read();
// 1 when a key is waiting (a zero-timeout poll), else 0.
int key_waiting();

// ---- Time -------------------------------------------------------------------

void delay_ms(unsigned milliseconds);

// ---- DOS text-mode files ----------------------------------------------------

// One byte of a file opened for reading in text mode, as DOS reads it: a CR
// right before a LF is dropped and Ctrl-Z (0x1A) ends the input. EOF at end.
int text_getc(std::FILE* file);

// ---- Terminal lifetime ------------------------------------------------------

// Puts the terminal into the program's mode (raw keyboard) and arranges that
// it is restored on every way out, signals included. Safe to call twice.
void terminal_open();
// Restores the terminal (cursor shown, attributes reset, keyboard mode back).
void terminal_restore();

// ---- Test hooks ---------------------------------------------------------------

// While a sink is set, the console's bytes (untranslated PC-9801 bytes) are
// appended to it instead of reaching the terminal. Null turns capture off.
void console_capture(std::string* sink);
// Keys are taken from this script instead of the keyboard, one byte each; at
// its end key_read acts as at the end of the input. key_waiting reports 1
// while script bytes remain. An empty script with the flag off restores the
// real keyboard.
void keyboard_script(const std::string& keys, bool use_script = true);
// Scales every delay (0 makes delays instant); for tests only.
void delay_scale(double factor);

}  // namespace ej

namespace ej {

// ---- Character sets -----------------------------------------------------------

// Shift-JIS (CP932) text to UTF-8; bytes that do not convert become "?".
std::string sjis_to_utf8(const std::string& sjis);
// UTF-8 text to Shift-JIS (CP932); false when the text holds a character that
// CP932 cannot hold or is not valid UTF-8 (the output is then unspecified).
bool utf8_to_sjis(const std::string& utf8, std::string* sjis);

}  // namespace ej
