// The program shell: runtime helpers, program entry and configuration,
// shutdown, console input fields and the settings screen.
#pragma once

#include <cstdint>
#include <cstdio>

namespace ej {

// ---- Runtime helpers ----------------------------------------------------------

// Every allocation of the system. Never return null: when the heap is
// exhausted the program ends through shutdown with "\nDOSメモリ不足です.".
// The caller owns the block and releases it with std::free.
void* checked_alloc(std::size_t size);
void* checked_realloc(void* block, std::size_t size);
// Consumes s (owned, may be null) and returns it grown by a copy of t (may be
// null); only the returned pointer may be used afterwards.
char* append_text(char* s, const char* t);

// ---- Program-wide values --------------------------------------------------------

enum RunMode : std::int16_t { none = 0, spell_check = 2, interactive = 4, batch = 5 };

struct Config {
    std::int16_t dict_count;
    char dict_name[3][32];
    std::int16_t ems_units[3];
    char english_file[32];
    char output_file[32];
};

struct ProgramState {
    RunMode run_mode = none;
    std::int16_t dict_count = 0;  // copy of Config::dict_count
};
extern ProgramState program;
void reset_program_state();

// ---- Program entry and configuration ---------------------------------------------

// The whole program: start-up, one run or the main menu, shutdown.
int program_main(int argc, char** argv);

void read_config(std::FILE* file, Config* config);
void write_config(std::FILE* file, const Config* config);
void show_title();
// Releases every dictionary's expanded memory and restores the console.
void shutdown();
// shutdown, then the message (which begins with a line feed), then the end of
// the program with the given status.
[[noreturn]] void fatal_error(const char* message, int status);

}  // namespace ej
