// Checked allocation and the string-append primitive of the generator.
#include <cstdlib>
#include <cstring>

#include "base/base.h"

namespace ej {

ProgramState program;

void reset_program_state() {
    program = ProgramState{};
}

namespace {

[[noreturn]] void out_of_memory() {
    fatal_error("\nDOSメモリ不足です.", 0);
}

// The test hook of ProgramState: counts down to the allocation that fails.
bool allocation_fails() {
    if (program.fail_allocation <= 0) return false;
    return --program.fail_allocation == 0;
}

}  // namespace

void* checked_alloc(std::size_t size) {
    void* block = allocation_fails() ? nullptr : std::malloc(size == 0 ? 1 : size);
    if (!block) out_of_memory();
    return block;
}

void* checked_realloc(void* block, std::size_t size) {
    if (allocation_fails()) out_of_memory();
    void* moved = std::realloc(block, size == 0 ? 1 : size);
    if (!moved) out_of_memory();
    return moved;
}

char* append_text(char* s, const char* t) {
    std::size_t old_length = s ? std::strlen(s) : 0;
    std::size_t add_length = t ? std::strlen(t) : 0;
    char* grown = static_cast<char*>(checked_realloc(s, old_length + add_length + 1));
    if (add_length) std::memcpy(grown + old_length, t, add_length);
    grown[old_length + add_length] = '\0';
    return grown;
}

}  // namespace ej
