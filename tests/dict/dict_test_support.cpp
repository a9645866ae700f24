/*
 * Gives the dictionary tests a clean state, readers that walk a tree block by block, builders for
 * hand-made blocks and file images, and a console capture for death tests. The tree helpers work
 * on the dictionary selected in dict_state and share its single resident block: make_resident(b)
 * must come before resident_block() is read, and a later call for another block replaces what was
 * there. Whatever is needed after such a call is therefore copied first or fetched again.
 */
#include "dict/dict_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dict/index_check.h"
#include "platform/ems.h"
#include "platform/platform.h"
#include "support/state.h"

namespace ej::test {

namespace {

// The console bytes of a death test's child; written out at its exit.
std::string death_console;

void write_death_console() {
    // Capturing ends before the write, so the string no longer changes while it is copied to
    // standard error, where the death test looks for its pattern.
    console_capture(nullptr);
    std::fwrite(death_console.data(), 1, death_console.size(), stderr);
    std::fflush(stderr);
}

// Block reader handed to check_index. The pointer refers to the shared resident block, so its
// contents hold only until another block is fetched.
const IndexBlock* fetch_resident(std::int16_t b, void*) {
    make_resident(b);
    return resident_block();
}

// Walks the tree in key order; only one block is resident at a time, so a
// block's children are noted before the walk goes down into them.
void walk(std::int16_t b, std::vector<SlotView>* out) {
    if (b == no_block) return;
    make_resident(b);
    const int count = resident_block()->count;
    std::vector<SlotView> slots;
    std::vector<std::int16_t> children;
    for (int i = 0; i < count; ++i)
        slots.push_back(
            SlotView{std::string(resident_block()->keys[i]), resident_block()->offsets[i]});
    for (int i = 0; i <= count; ++i) children.push_back(resident_block()->children[i]);
    // Child i holds the keys before slot i, and the last child has no slot after it. In a leaf the
    // children are no_block, so the recursion returns at once and the slots come out in sequence.
    for (int i = 0; i <= count; ++i) {
        walk(children[i], out);
        if (i < count) out->push_back(slots[i]);
    }
}

void digest_walk(std::int16_t b, std::uint64_t* digest) {
    if (b == no_block) return;
    make_resident(b);
    const int count = resident_block()->count;
    std::vector<std::int16_t> children;
    for (int i = 0; i <= count; ++i) children.push_back(resident_block()->children[i]);
    for (int i = 0; i <= count; ++i) {
        digest_walk(children[i], digest);
        if (i == count) break;
        // The walk into the child has made other blocks resident, so b is fetched again before
        // slot i is read. This is what lets the digest do without copies of the keys.
        make_resident(b);
        *digest = digest_slot(*digest, resident_block()->keys[i], resident_block()->offsets[i]);
    }
}

class EndsWith : public ::testing::MatcherInterface<const std::string&> {
  public:
    explicit EndsWith(std::string tail) : tail_(std::move(tail)) {}
    bool MatchAndExplain(const std::string& text,
                         ::testing::MatchResultListener* listener) const override {
        *listener << "output (UTF-8) is \"" << sjis_to_utf8(text) << "\"";
        // The size test comes first because the unsigned subtraction would wrap round for a text
        // shorter than the tail. The bytes are compared as Shift-JIS; UTF-8 serves only the
        // messages.
        return text.size() >= tail_.size() &&
               text.compare(text.size() - tail_.size(), tail_.size(), tail_) == 0;
    }
    void DescribeTo(std::ostream* os) const override {
        *os << "ends with \"" << sjis_to_utf8(tail_) << "\"";
    }

  private:
    std::string tail_;
};

}  // namespace

void DictTest::SetUp() {
    test::reset_all_state();
    folder_ = make_scratch_folder("ejd");
    ASSERT_FALSE(folder_.empty());
}

void DictTest::TearDown() {
    test::reset_all_state();
    // The capture may point to a string inside the derived fixture, which is destroyed after
    // TearDown, so it has to be detached here.
    console_capture(nullptr);
    remove_scratch_folder(folder_);
}

std::vector<SlotView> tree_slots() {
    std::vector<SlotView> out;
    walk(dict_state.header[dict_state.current].root_block, &out);
    return out;
}

std::uint64_t tree_digest() {
    std::uint64_t digest = digest_start;
    digest_walk(dict_state.header[dict_state.current].root_block, &digest);
    return digest;
}

std::string tree_fault(std::uint64_t data_bytes) {
    std::string fault;
    if (check_index(dict_state.header[dict_state.current], fetch_resident, nullptr, data_bytes,
                    check_everything, &fault))
        return "";
    return sjis_to_utf8(fault);
}

// Replaces the whole content of block b. The header is not set here, so a test must point
// root_block at its tree itself.
void put_block(std::int16_t b, const std::vector<std::string>& keys,
               const std::vector<std::int16_t>& children, std::int16_t parent,
               const std::vector<std::uint32_t>& offsets) {
    std::string image = block_image(keys, children, parent, offsets);
    make_resident(b);
    std::memcpy(resident_block(), image.data(), block_bytes);
}

std::vector<std::string> block_keys(std::int16_t b) {
    make_resident(b);
    std::vector<std::string> keys;
    for (int i = 0; i < resident_block()->count; ++i) keys.emplace_back(resident_block()->keys[i]);
    return keys;
}

int block_count_of(std::int16_t b) {
    make_resident(b);
    return resident_block()->count;
}

std::string numbered_key(int n) {
    char key[16];
    // The zero padding makes text order equal number order up to 99999: k00999 sorts before
    // k01000.
    std::snprintf(key, sizeof key, "k%05d", n);
    return key;
}

std::string index_image(DictHeader header, const std::vector<std::string>& blocks) {
    std::string image(reinterpret_cast<const char*>(&header), header_bytes);
    for (std::string block : blocks) {
        block.resize(block_bytes, '\0');
        image += block;
    }
    return image;
}

std::string block_image(const std::vector<std::string>& keys,
                        const std::vector<std::int16_t>& children, std::int16_t parent,
                        const std::vector<std::uint32_t>& offsets) {
    auto* block = new IndexBlock{};
    block->count = static_cast<std::int16_t>(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The block starts zeroed and at most key_bytes - 1 bytes are copied, so a key that is too
        // long is cut and still ends in a zero.
        std::strncpy(block->keys[i], keys[i].c_str(), key_bytes - 1);
        // A key without a given offset gets its index × 78, so the third key points at 156.
        block->offsets[i] = i < offsets.size() ? offsets[i] : std::uint32_t(i * entry_bytes);
    }
    for (int i = 0; i <= max_slots; ++i)
        block->children[i] = std::size_t(i) < children.size() ? children[i] : no_block;
    block->parent = parent;
    std::string image(reinterpret_cast<const char*>(block), block_bytes);
    delete block;
    return image;
}

std::string data_image(int records) {
    return std::string(std::size_t(records) * entry_bytes, '\0');
}

Config make_config(const std::vector<std::string>& bases, std::int16_t units) {
    Config config{};
    config.dict_count = static_cast<std::int16_t>(bases.size());
    for (std::size_t i = 0; i < bases.size(); ++i) {
        std::snprintf(config.dict_name[i], 32, "%s", bases[i].c_str());
        config.ems_units[i] = units;
    }
    return config;
}

void load_config(const Config& config) {
    char index_names[3][32] = {}, data_names[3][32] = {};
    for (int i = 0; i < config.dict_count; ++i) {
        // 27 bytes of name, 4 of extension and the final zero fill the 32-byte field exactly; a
        // longer name is cut before the extension, not inside it.
        std::snprintf(index_names[i], 32, "%.27s.DBA", config.dict_name[i]);
        std::snprintf(data_names[i], 32, "%.27s.DBB", config.dict_name[i]);
    }
    program.dict_count = config.dict_count;
    load_dictionaries(index_names, data_names, &config);
}

void capture_console_until_exit() {
    death_console.clear();
    console_capture(&death_console);
    // Registered after death_console was constructed, so the handler runs before the string is
    // destroyed at exit. A child that ends through _Exit would skip it.
    std::atexit(write_death_console);
}

::testing::Matcher<const std::string&> ends_with(const std::string& tail) {
    // The matcher object belongs to the returned Matcher, which deletes it.
    return ::testing::MakeMatcher(new EndsWith(tail));
}

}  // namespace ej::test
