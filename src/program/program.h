// The program: start-up, one run or the main menu, and the end every run
// goes through.
#pragma once

namespace ej {

// The whole program: start-up, one run or the main menu, shutdown. Returns
// the exit status.
int program_main(int argc, char** argv);

void show_title();
// Releases every dictionary's expanded memory and restores the console
// (clears the screen, shows the function-key row and the cursor).
void shutdown();
// The program's fatal-error hook: shutdown, then the message (which begins
// with a line feed), then the end of the process with the given status.
[[noreturn]] void end_program(const char* message, int status);
// The hook program_main registers: end_program, with a failure the libraries
// report with status 0 ending with status 1 (the quit prompt's end, the
// user's own choice, keeps 0).
[[noreturn]] void end_run(const char* message, int status);
// Registers end_program as the hook of fatal_error.
void install_fatal_hook();

}  // namespace ej
