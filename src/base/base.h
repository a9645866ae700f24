// The base of every library: runtime helpers, the program-wide values, the
// command line, CONFIG.EJ, error reporting and the console input fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace ej {

// ---- Runtime helpers ----------------------------------------------------------

// Every allocation of the system. Never return null: when the heap is
// exhausted the program ends through shutdown with "\nDOSメモリ不足です."
// (status 0). The caller owns the block and releases it with std::free.
void* checked_alloc(std::size_t size);
// Resizes the block (null behaves as checked_alloc); only the returned
// pointer may be used afterwards.
void* checked_realloc(void* block, std::size_t size);
// Consumes s (owned, may be null) and returns it grown by a copy of t (may be
// null) to exactly strlen(s) + strlen(t) + 1 bytes; only the returned pointer
// may be used afterwards.
char* append_text(char* s, const char* t);

// ---- Program-wide values --------------------------------------------------------

enum RunMode : std::int16_t { none = 0, spell_check = 2, interactive = 4, batch = 5 };

constexpr int config_dicts = 3;        // dictionaries a Config holds
constexpr int config_name_bytes = 32;  // every name field, zero-terminated

// The contents of CONFIG.EJ. Starts all zero (count 0, empty names).
struct Config {
    std::int16_t dict_count;
    char dict_name[config_dicts][config_name_bytes];
    std::int16_t ems_units[config_dicts];
    char english_file[config_name_bytes];
    char output_file[config_name_bytes];
};

struct ProgramState {
    RunMode run_mode = none;
    std::int16_t dict_count = 0;  // copy of Config::dict_count
    // Test hook: when positive, the allocation this many allocations ahead
    // (1: the next one) fails as if the heap were exhausted.
    int fail_allocation = 0;
};
extern ProgramState program;
void reset_program_state();

// ---- Command line ------------------------------------------------------------------

// What the command line asks for. The file names point into argv.
struct CommandLine {
    bool switch_given = false;
    RunMode mode = none;
    const char* file_name[2] = {nullptr, nullptr};
    int file_count = 0;
};

// Scans the arguments after the program name: "/" plus A, I or S (any case;
// the rest of the argument is ignored; a later switch overrides an earlier
// one) and at most two file names, input then output. Returns null when the
// line is usable, else the message to print: "\nスイッチが正しくありません."
// for any other switch (a lone "/" too), "\nファイル名が多すぎます." for a
// third file name, "\n入力ファイルを指定してください." for a switch without
// a file name.
const char* scan_command_line(int argc, char** argv, CommandLine* line);

// ---- Configuration file ------------------------------------------------------------

// Results of read_config.
enum ConfigStatus : int {
    config_ok = 0,
    config_bad_count = 1,   // dictionary count outside 1 to 3 (or missing)
    config_long_token = 2,  // a name longer than 31 bytes
    config_bad_number = 3,  // a number that does not fit 16 bits
};

// Reads CONFIG.EJ (opened for reading) in text mode into the config, which
// the caller has set to all zero: the count, per dictionary the name and the
// units, then the English and the output file name, each one blank-delimited
// token (line structure does not matter). A field that cannot be read keeps
// its value. Reading stops at the first token that cannot be stored; the
// result says why, and the message for it comes from config_message.
int read_config(std::FILE* file, Config* config);
// The message (beginning with a line feed) for a read_config result.
const char* config_message(int status);
// Writes the count, the first dict_count names and units, and the two file
// names, one per line.
void write_config(std::FILE* file, const Config* config);

// The longest base name whose derived ".DBA"/".DBB" name fits a 32-byte field.
constexpr int longest_dict_name = config_name_bytes - 1 - 4;

// Fills the index (".DBA") and data (".DBB") file names of the first
// dict_count dictionaries. Returns -1 when they all fit, else the number of
// the first dictionary whose base name is too long (a cut name would open
// another file); nothing is cut.
int derive_file_names(const Config* config, char (*index_names)[config_name_bytes],
                      char (*data_names)[config_name_bytes]);

// ---- Error reporting ------------------------------------------------------------

// A fatal error ends the program. The libraries report it through
// fatal_error; what the end looks like (releasing expanded memory, restoring
// the screen) belongs to the program, which registers it as the hook. A hook
// must not return.
using FatalHook = void (*)(const char* message, int status);
// Registers the hook (null: none) and returns the one it replaces.
FatalHook set_fatal_hook(FatalHook hook);
// Hands the message (which begins with a line feed) and the exit status to
// the hook. Without one the message is printed, the terminal restored and
// the process ends with the status.
[[noreturn]] void fatal_error(const char* message, int status);

// ---- Input fields ---------------------------------------------------------------

// The caller has printed the field's frame and content. Each field puts the
// cursor at (column, row) (counted from 1), edits the caller's storage in
// place and returns the key that ended it: 10, 11, 13 or 27. Edits made
// before Escape stay in the storage. Refused keys ring the bell.

// A "y"/"n" answer; the key is echoed as typed, the lower-case letter stored.
int yes_no_field(int column, int row, char* answer);
// One digit when max is below 10, else two, entered by overtyping from the
// left; the value is stored only when a digit was typed. No range check.
int number_field(int column, int row, std::int16_t* value, int max);
// A line of at most max bytes in a buffer of max + 1; a double-byte
// Shift-JIS character is stored and removed as a whole.
int text_field(int column, int row, char* buffer, int max);

}  // namespace ej
