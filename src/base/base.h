// The base of every library: runtime helpers, the program-wide values, the
// command line, CONFIG.EJ, error reporting and the console input fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
    bool output_utf8 = false;  // output files in UTF-8 instead of Shift-JIS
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
    bool help = false;     // --help: the usage, nothing else
    bool version = false;  // --version
    bool explain = false;  // --explain: how each sentence was translated
    bool utf8 = false;     // --utf8: the output file in UTF-8
};

// Scans the arguments after the program name. A switch is "/" plus A, I or S
// (any case; the rest of the argument is ignored; a later mode switch
// overrides an earlier one) holding no further "/" and naming no existing
// file: an argument such as /home/me/in.txt or an existing /in.txt, and
// anything not starting with "/" (./x, "-", in.txt), is a file name. At most two file names, input
// then output ("-" is standard input or output). The words --help, --version, --explain and --utf8
// are options no DOS switch can be; with --help or --version the rest of the line is not looked at.
// --explain alone selects a batch run. Returns null when the line is usable, else the message to
// print: "\nスイッチが正しくありません." for any other switch or option (a lone "/" too),
// "\nファイル名が多すぎます." for a third file name, "\n入力ファイルを指定してください." for a
// switch without a file name.
const char* scan_command_line(int argc, char** argv, CommandLine* line);

// True when the file name stands for standard input or output.
bool standard_stream_name(const char* name);

// ---- Configuration file ------------------------------------------------------------

// Results of read_config.
enum ConfigStatus : int {
    config_ok = 0,
    config_bad_count = 1,   // dictionary count outside 1 to 3 (or missing)
    config_long_token = 2,  // a name longer than 31 bytes
    config_bad_number = 3,  // memory units that do not fit 16 bits or lie outside 1 to 99
};

// The range of a dictionary's expanded-memory units (64 KB each), as the
// settings screen offers it.
constexpr std::int16_t min_ems_units = 1;
constexpr std::int16_t max_ems_units = 99;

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

// ---- Finding the configuration -------------------------------------------------

// Where CONFIG.EJ was looked for and found.
struct ConfigSearch {
    std::vector<std::string> places;  // folders in the order looked in
    int found = -1;                   // index into places, -1: nowhere
    std::string folder;               // the folder it was found in
    bool installed = false;           // found in the installed data folder
};

// Looks for CONFIG.EJ in the current folder ("."), then in $EJ_HOME, then in
// the user's configuration folder, last in installed_folder (empty: none).
ConfigSearch find_config(const std::string& installed_folder);
// The message (beginning with a line feed) for a CONFIG.EJ found nowhere:
// the usual message, then every place looked in.
std::string config_missing_message(const ConfigSearch& search);
// $XDG_CONFIG_HOME/ej, else ~/.config/ej ("" without a home folder).
std::string user_config_folder();
// $XDG_DATA_HOME/ej, else ~/.local/share/ej ("" without a home folder).
std::string user_data_folder();
// The data folder installed beside the program: <prefix>/share/ej for
// <prefix>/bin/ej ("" when the program's path is unknown).
std::string installed_data_folder();
// Makes the user's data folder ready to run with the installed set-up, on
// first use: the folder, a copy of the installed CONFIG.EJ, a copy of its
// first dictionary (the user's own words, written to) and links to the
// others. Nothing is written into the installed folder. An existing
// CONFIG.EJ in the user's folder is kept as it is. False with the message
// (beginning with a line feed) when it cannot be made.
bool prepare_user_folder(const std::string& installed, const std::string& user,
                         std::string* message);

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
