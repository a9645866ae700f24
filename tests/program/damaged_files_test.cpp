// Damaged, missing and misplaced files met at start-up: the real program is
// run on a sound dictionary of three blocks and a configuration, with one
// thing broken per case. Each case gets its own message, the program ends
// without a crash, and no file is changed, created or removed.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dict/dict.h"
#include "dict/dict_tool.h"
#include "support/test_files.h"

namespace ej {
namespace {

// The Shift-JIS message as UTF-8 without its leading line end: the form the
// program writes to standard error.
std::string locale_form(std::string message) {
    if (!message.empty() && message[0] == '\n') message.erase(0, 1);
    iconv_t cd = iconv_open("UTF-8", "CP932");
    // If the system has no such conversion, the message comes back as Shift-JIS, which the caller
    // also accepts.
    if (cd == reinterpret_cast<iconv_t>(-1)) return message;
    // Three bytes out for each byte in is enough: a half-width katakana is one byte in CP932 and
    // three in UTF-8, and a two-byte character takes at most three. After iconv, out_left counts
    // the unused tail, which the resize below cuts off.
    std::string out(message.size() * 3 + 4, '\0');
    char* in = message.data();
    std::size_t in_left = message.size();
    char* to = out.data();
    std::size_t out_left = out.size();
    iconv(cd, &in, &in_left, &to, &out_left);
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}

using test::read_file;
using test::write_file;

// What the program printed and how it ended.
struct ProgramRun {
    std::string output;  // standard output and error, Shift-JIS
    int status = -1;     // wait status
};

// Runs the program in the folder with the arguments; its terminal text is
// Shift-JIS (the locale names CP932), so messages compare byte for byte.
ProgramRun run_program(const std::string& folder, const std::vector<std::string>& args) {
    int out[2];
    // The default status of -1 does not count as a normal exit, so the WIFEXITED checks of the
    // tests fail.
    if (pipe(out) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        // Both streams go into one pipe, so a message is found in output whichever stream it was
        // written to.
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        // Standard input is empty, so a program that asks for a key meets the end of input instead
        // of waiting at the tester's terminal.
        int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        if (chdir(folder.c_str()) != 0) _exit(126);
        setenv("LC_ALL", "ja_JP.CP932", 1);
        std::vector<char*> argv;
        std::string program = EJ_BINARY_DIR "/ej";
        argv.push_back(program.data());
        // execv takes pointers to writable characters and args is const, so the pointers go to
        // copies that stay alive up to the call.
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv failed. _exit ends the child without running the exit handlers
        // it inherited from the test process or flushing its copied buffers a second time.
        _exit(127);
    }
    // The parent must let go of its own write end, or the read loop below would wait for ever
    // after the child has ended.
    close(out[1]);
    ProgramRun run;
    char buffer[4096];
    // The pipe is emptied before waitpid: a child that prints more than the pipe holds would block
    // in its write, and waiting for it first would hang both.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, n);
    close(out[0]);
    waitpid(pid, &run.status, 0);
    return run;
}

// Every file of the folder (one level of subfolders) with its bytes; a
// folder is listed as "<folder>".
std::map<std::string, std::string> folder_contents(const std::string& folder) {
    std::map<std::string, std::string> files;
    DIR* dir = opendir(folder.c_str());
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat info;
        std::string path = folder + "/" + name;
        if (lstat(path.c_str(), &info) != 0) continue;
        // The marker gives folders a value too, so comparing two maps shows a folder that turned
        // into an ordinary file as well as files added, lost or rewritten.
        files[name] = S_ISDIR(info.st_mode) ? "<folder>" : read_file(path);
    }
    closedir(dir);
    return files;
}

std::string damaged(const char* name) {
    return "\n辞書ファイル " + std::string(name) + " が壊れています.";
}
std::string cannot_open(const char* name) {
    return "\n辞書ファイル " + std::string(name) + " をオープンできません.";
}

// Byte offsets inside the index file (after its 8-byte header).
constexpr std::size_t block_at(int k) {
    // k counts blocks from 0 in file order, while the block numbers stored in the file go up by
    // four: k = 2 is block 8.
    return header_bytes + static_cast<std::size_t>(block_bytes) * k;
}
constexpr std::size_t count_at(int k) {
    return block_at(k);
}
// A block starts with its two-byte slot count, so the keys begin at byte 2.
constexpr std::size_t key_at(int k, int slot) {
    return block_at(k) + 2 + key_bytes * slot;
}
// The record offsets follow the keys: 2 + 1,724 * 32 = 55170, then four bytes for each slot.
constexpr std::size_t offset_at(int k, int slot) {
    return block_at(k) + 55170 + 4 * slot;
}
// The child numbers follow the record offsets: 55170 + 4 * 1,724 = 62066. They are two bytes each
// and hold stored block numbers (0, 4, 8), not the k used by these functions.
constexpr std::size_t child_at(int k, int child) {
    return block_at(k) + 62066 + 2 * child;
}

// Writes in the machine's own byte order, which matches the files on a machine that stores the low
// byte first. The two bytes must lie inside the string: nothing here makes it longer.
void put16(std::string* bytes, std::size_t at, std::int16_t value) {
    std::memcpy(&(*bytes)[at], &value, 2);
}
void put32(std::string* bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(&(*bytes)[at], &value, 4);
}

// Keeps one sound dictionary in memory. SetUp builds it, checks its shape, remembers the bytes of
// both files and removes them from the folder. A test changes copies of these bytes and has
// write_files put them on disk, so damage done for one case does not reach the next.
class DamagedFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = test::make_scratch_folder("ej-damaged-");
        ASSERT_FALSE(folder_.empty());
        // 2,000 entries: a root over two leaves (blocks 0, 4 and 8).
        std::vector<LexiconEntry> entries(2000);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::memset(&entries[i], 0, sizeof entries[i]);
            // Five digits with leading zeros keep the keys distinct and in ascending order, from
            // w00000 to w01999.
            std::snprintf(entries[i].key, key_bytes, "w%05zu", i);
            entries[i].entry.pos = pos_noun;
            std::strcpy(entries[i].entry.japanese, "語");
        }
        std::string error;
        ASSERT_EQ(build_dictionary(folder_ + "/D", entries, &error), 1) << error;
        index_ = read_file(folder_ + "/D.DBA");
        data_ = read_file(folder_ + "/D.DBB");
        // The cases write at computed places, so the shape is checked first: the header and three
        // blocks, with 4 * 2 = 8 as the last block number.
        ASSERT_EQ(index_.size(), block_at(3));
        DictHeader header;
        std::memcpy(&header, index_.data(), header_bytes);
        ASSERT_EQ(header.last_block, 8);
        ASSERT_NE(header.root_block, no_block);
        // root_ and leaf_ are positions for block_at, not stored block numbers: root block 8 gives
        // root_ 2 and leaf_ 0, root block 0 gives leaf_ 1. With one root over two leaves, a block
        // that is not the root must be a leaf.
        root_ = header.root_block / 4;
        leaf_ = root_ == 0 ? 1 : 0;
        std::remove((folder_ + "/D.DBA").c_str());
        std::remove((folder_ + "/D.DBB").c_str());
    }
    void TearDown() override { test::remove_scratch_folder(folder_); }

    // Writes the sound set of files, then lets the case break one thing.
    void write_files(const std::string& index, const std::string& data, const std::string& config) {
        write_file(folder_ + "/D.DBA", index);
        write_file(folder_ + "/D.DBB", data);
        write_file(folder_ + "/CONFIG.EJ", config);
        write_file(folder_ + "/IN.TXT", "This is a pen.\n");
    }
    std::string folder_;
    std::string index_, data_;
    int root_ = 0, leaf_ = 0;
};

// One value a line: the number of dictionaries, the dictionary's name, the memory units, the
// English file and the output file. Cut to two bytes it keeps just the count and its line end, so
// the name is empty and the expected message speaks of ".DBA".
const std::string sound_config = "1\nD\n4\nIN.TXT\nOUT.TXT\n";

// A case passes through fixed steps: damage changes the bytes in memory, write_files puts them on
// disk, place changes the folder itself, then the program runs and its message, its exit status
// and the folder are checked.
TEST_F(DamagedFiles, EachDamageIsRefusedWithItsMessageAndNoFileChanges) {
    struct Case {
        const char* what;
        // Null where changed bytes cannot express the fault, as with a missing file; place does
        // the work there.
        std::function<void(std::string* index, std::string* data, std::string* config)> damage;
        std::string message;
        std::function<void(const std::string& folder)> place = nullptr;  // after writing
    };
    // A lambda cannot capture a member by its name, so these locals stand for root_ and leaf_; the
    // case that needs data_ captures this.
    const int r = root_, l = leaf_;
    // Header bytes 4 and 5 hold the root block, 6 and 7 the last block, low byte first. Flipping
    // 0x40 in byte 4 turns a root of 0, 4 or 8 into 64, 68 or 72, past the last block 8; flipping
    // 0x80 in byte 7 sets the sign bit and makes the last block negative. Block 12 would be a
    // fourth block, which the file does not have.
    const Case cases[] = {
        // Truncations.
        {"index of zero bytes", [](auto* i, auto*, auto*) { i->clear(); }, damaged("D.DBA")},
        {"index cut inside the header", [](auto* i, auto*, auto*) { i->resize(5); },
         damaged("D.DBA")},
        {"index of its header alone", [](auto* i, auto*, auto*) { i->resize(header_bytes); },
         damaged("D.DBA")},
        {"index cut inside a block", [](auto* i, auto*, auto*) { i->resize(block_at(1) + 100); },
         damaged("D.DBA")},
        {"index one byte short", [](auto* i, auto*, auto*) { i->pop_back(); }, damaged("D.DBA")},
        {"data file of zero bytes", [](auto*, auto* d, auto*) { d->clear(); }, damaged("D.DBA")},
        {"data file cut inside its last record", [](auto*, auto* d, auto*) { d->pop_back(); },
         damaged("D.DBA")},
        // Flipped header bytes.
        {"root block not a multiple of four", [](auto* i, auto*, auto*) { (*i)[4] ^= 0x01; },
         damaged("D.DBA")},
        {"root block after the last block", [](auto* i, auto*, auto*) { (*i)[4] ^= 0x40; },
         damaged("D.DBA")},
        {"negative last block", [](auto* i, auto*, auto*) { (*i)[7] ^= 0x80; }, damaged("D.DBA")},
        {"last block beyond the file", [](auto* i, auto*, auto*) { put16(i, 6, 12); },
         damaged("D.DBA")},
        // Slot counts.
        {"leaf with more than 1,724 slots",
         [l](auto* i, auto*, auto*) { put16(i, count_at(l), max_slots + 1); }, damaged("D.DBA")},
        {"negative slot count", [l](auto* i, auto*, auto*) { put16(i, count_at(l), -1); },
         damaged("D.DBA")},
        {"root with no slot", [r](auto* i, auto*, auto*) { put16(i, count_at(r), 0); },
         damaged("D.DBA")},
        // Keys.
        {"key without its zero",
         [l](auto* i, auto*, auto*) { std::memset(&(*i)[key_at(l, 3)], 'k', key_bytes); },
         damaged("D.DBA")},
        // Child pointers.
        {"child outside the blocks", [r](auto* i, auto*, auto*) { put16(i, child_at(r, 0), 12); },
         damaged("D.DBA")},
        {"child pointing at the root",
         [r](auto* i, auto*, auto*) { put16(i, child_at(r, 0), static_cast<std::int16_t>(4 * r)); },
         damaged("D.DBA")},
        {"child not a multiple of four",
         [r](auto* i, auto*, auto*) { (*i)[child_at(r, 1)] ^= 0x01; }, damaged("D.DBA")},
        {"leaf with a child", [l](auto* i, auto*, auto*) { put16(i, child_at(l, 0), 0); },
         damaged("D.DBA")},
        // Record offsets.
        {"record offset past the data file",
         [l, this](auto* i, auto*, auto*) {
             // The last byte of the data file is at size - 1, so the size itself is the smallest
             // offset past the end.
             put32(i, offset_at(l, 0), static_cast<std::uint32_t>(data_.size()));
         },
         damaged("D.DBA")},
        {"record offset with its top byte flipped",
         [r](auto* i, auto*, auto*) { (*i)[offset_at(r, 0) + 3] ^= 0x80; }, damaged("D.DBA")},
        // Missing files and folders in their place.
        {"no index file", nullptr, cannot_open("D.DBA"),
         [](const std::string& f) { std::remove((f + "/D.DBA").c_str()); }},
        {"no data file", nullptr, cannot_open("D.DBB"),
         [](const std::string& f) { std::remove((f + "/D.DBB").c_str()); }},
        {"a folder as the index file", nullptr, cannot_open("D.DBA"),
         [](const std::string& f) {
             // mkdir fails while a file of that name exists, so the file has to go first.
             std::remove((f + "/D.DBA").c_str());
             mkdir((f + "/D.DBA").c_str(), 0700);
         }},
        {"a folder as the data file", nullptr, cannot_open("D.DBB"),
         [](const std::string& f) {
             std::remove((f + "/D.DBB").c_str());
             mkdir((f + "/D.DBB").c_str(), 0700);
         }},
        // The configuration.
        {"no CONFIG.EJ", nullptr, "\n初期設定ファイルをオープンできません.",
         [](const std::string& f) { std::remove((f + "/CONFIG.EJ").c_str()); }},
        {"a folder as CONFIG.EJ", nullptr, "\n初期設定ファイルをオープンできません.",
         [](const std::string& f) {
             std::remove((f + "/CONFIG.EJ").c_str());
             mkdir((f + "/CONFIG.EJ").c_str(), 0700);
         }},
        {"CONFIG.EJ of zero bytes", [](auto*, auto*, auto* c) { c->clear(); },
         "\n初期設定ファイルの辞書数が正しくありません."},
        {"CONFIG.EJ cut after its count", [](auto*, auto*, auto* c) { c->resize(2); },
         cannot_open(".DBA")},
        {"dictionary count 4", [](auto*, auto*, auto* c) { (*c)[0] = '4'; },
         "\n初期設定ファイルの辞書数が正しくありません."},
        {"memory units 100", [](auto*, auto*, auto* c) { *c = "1\nD\n100\nIN.TXT\nOUT.TXT\n"; },
         "\n初期設定ファイルの数値が正しくありません."},
        {"memory units 0", [](auto*, auto*, auto* c) { *c = "1\nD\n0\nIN.TXT\nOUT.TXT\n"; },
         "\n初期設定ファイルの数値が正しくありません."},
        {"a name of 32 bytes",
         [](auto*, auto*, auto* c) {
             *c = "1\n" + std::string(32, 'D') + "\n4\nIN.TXT\nOUT.TXT\n";
         },
         "\n初期設定ファイルの名前が長すぎます."},
        {"too little memory for the index",
         [](auto*, auto*, auto* c) { *c = "1\nD\n2\nIN.TXT\nOUT.TXT\n"; }, "\nEMS メモリ異常です."},
        // The English file.
        {"a folder as the English file", nullptr, "ファイル IN.TXT をオープンできません.",
         [](const std::string& f) {
             std::remove((f + "/IN.TXT").c_str());
             mkdir((f + "/IN.TXT").c_str(), 0700);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh copies, because damage changes them in place and the next case needs the sound
        // bytes again.
        std::string index = index_, data = data_, config = sound_config;
        if (c.damage) c.damage(&index, &data, &config);
        write_files(index, data, config);
        // Must come after write_files, which would otherwise create the removed file again.
        if (c.place) c.place(folder_);
        // Taken with the damage already in place, so a difference after the run is the program's
        // doing. An OUT.TXT left by a refused run would count as one.
        const auto before = folder_contents(folder_);
        ProgramRun run = run_program(folder_, {"/S", "IN.TXT", "OUT.TXT"});
        EXPECT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
        // When standard output is not a terminal, messages reach standard
        // error as a line of their own, in the locale's character set (the
        // program's Shift-JIS in the C locale): any of these forms counts.
        const std::string line = c.message[0] == '\n' ? c.message.substr(1) : c.message;
        EXPECT_TRUE(run.output.find(line) != std::string::npos ||
                    run.output.find(locale_form(c.message)) != std::string::npos)
            << "message missing; the program printed: " << run.output;
        // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first.
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0)
            << "a refusal must not end as a success";
        EXPECT_EQ(folder_contents(folder_), before) << "a file changed";
        // Some cases leave a folder named like one of the files, which write_files could not write
        // over, so the next case gets a new, empty folder. Its name stays the same, and TearDown
        // still finds it.
        test::remove_scratch_folder(folder_);
        ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
    }
}

// The sound files themselves load and translate: the table's damage is what
// each case refuses.
TEST_F(DamagedFiles, TheSoundFilesAreAccepted) {
    write_files(index_, data_, sound_config);
    ProgramRun run = run_program(folder_, {"/S", "IN.TXT", "OUT.TXT"});
    EXPECT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(run.output.find("壊れています"), std::string::npos) << run.output;
    // write_files makes no OUT.TXT, so its presence shows that the run got past loading and on to
    // its output.
    EXPECT_TRUE(test::file_exists(folder_ + "/OUT.TXT"));
}

}  // namespace
}  // namespace ej
