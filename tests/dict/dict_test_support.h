// Shared helpers of the dictionary store's tests: a clean state per test, a
// scratch folder, dictionaries built in memory or from tiny files, an
// independent walk over a tree, and death tests that see the console.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dict/dict.h"
#include "support/memory_dictionary.h"
#include "support/test_files.h"

namespace ej::test {

// Starts every test from a clean dictionary state and the default manager,
// with a scratch folder that is removed afterwards.
class DictTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A path in the scratch folder (short enough for the 32-byte name fields).
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    std::string folder_;
};

// One slot of a tree, as a walk sees it.
struct SlotView {
    std::string key;
    std::uint32_t offset;
    bool operator==(const SlotView&) const = default;
};
// Every slot of the current dictionary in key order, by a recursive walk over
// copies of the blocks (independent of the cursor).
std::vector<SlotView> tree_slots();
// A digest of tree_slots() (keys with their zero and offsets, in order),
// computed without copying the slots; digest_slot builds the same digest.
std::uint64_t tree_digest();
constexpr std::uint64_t digest_start = 14695981039346656037ull;
inline std::uint64_t digest_slot(std::uint64_t digest, const char* key, std::uint32_t offset) {
    for (const char* p = key;; ++p) {
        digest = (digest ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
        if (*p == 0) break;
    }
    return (digest ^ offset) * 1099511628211ull;
}
// check_index at check_everything over the current dictionary; "" when sound.
std::string tree_fault(std::uint64_t data_bytes = UINT64_MAX);

// Builds a block of the current dictionary by hand: count, keys (offsets
// taken from offsets, or the slot's index × 78), children (all -4 when empty)
// and parent.
void put_block(std::int16_t b, const std::vector<std::string>& keys,
               const std::vector<std::int16_t>& children, std::int16_t parent,
               const std::vector<std::uint32_t>& offsets = {});
// The keys of block b of the current dictionary.
std::vector<std::string> block_keys(std::int16_t b);
int block_count_of(std::int16_t b);

// Keys that sort in the order of n: "k00000", "k00001", ...
std::string numbered_key(int n);

// A .DBA image: header and blocks (each padded or cut to 65,518 bytes).
std::string index_image(DictHeader header, const std::vector<std::string>& blocks);
// A block image with the given slots (offsets: index × 78), children and parent.
std::string block_image(const std::vector<std::string>& keys,
                        const std::vector<std::int16_t>& children, std::int16_t parent,
                        const std::vector<std::uint32_t>& offsets = {});
// n zero records.
std::string data_image(int records);

// A Config of count dictionaries named after the bases, each with units.
Config make_config(const std::vector<std::string>& bases, std::int16_t units);
// load_dictionaries over the config's names with .DBA and .DBB appended.
void load_config(const Config& config);

// In a death test: capture the console, and at the exit write the captured
// bytes to stderr so that the test can match them.
void capture_console_until_exit();
// Matches when the text ends with the given bytes.
::testing::Matcher<const std::string&> ends_with(const std::string& tail);

}  // namespace ej::test

// A fatal path: the statement ends the program with the status, and the last
// console output is the message (Shift-JIS bytes).
#define EXPECT_FATAL(statement, status, message)      \
    EXPECT_EXIT(                                      \
        {                                             \
            ::ej::test::capture_console_until_exit(); \
            statement;                                \
        },                                            \
        ::testing::ExitedWithCode(status), ::ej::test::ends_with(message))
