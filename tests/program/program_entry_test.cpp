/*
 * Runs the program inside the test process, mostly through program_main, and checks its exit
 * status, its screen text and the files it leaves. The fixture makes a scratch folder the working
 * directory, replaces the environment variables that lead to a configuration, and collects console
 * and error text in strings. A test then writes CONFIG.EJ and perhaps a dictionary, calls run, and
 * looks at the screen and the global state. That state outlives a run, so it is reset before and
 * after each test; a load failure ends the process and is therefore tested in a child.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"
#include "dict/dict.h"
#include "platform/ems.h"
#include "platform/platform.h"
#include "program/program.h"
#include "run/run.h"
#include "support/test_files.h"

namespace ej {
namespace {

using test::write_file;

// Gives UTF-8 bytes whatever encoding ordinary literals are compiled into. The title written to
// the real standard output is looked for in this form, while captured screen text is compared with
// ordinary literals.
std::string utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// Compared byte for byte with the start of the screen, so the order of the sequences and the
// padding blanks in the positions count. The modes set here with >1h and >5h are reset with >1l
// and >5l in shutdown_screen.
const std::string title =
    "\x1b[>1h\x1b[>5h\x1b[2J"
    "\x1b[ 5;27H\x1b[36m英日機械翻訳システム\x1b[0m"
    "\x1b[ 8;32H\x1b[45m翔　文　堂\x1b[0m"
    "\x1b[ 9;32H\x1b[43m翔　文　堂\x1b[0m"
    "\x1b[10;32H\x1b[42m翔　文　堂\x1b[0m"
    "\x1b[22;26H\x1b[5;31mしばらくお待ちください...\x1b[0m";
const std::string shutdown_screen = "\x1b[2J\x1b[>1l\x1b[>5l";

// Takes names of seven characters, such as EJDIC#0: exactly seven bytes are copied, and the eighth
// stays zero.
bool handle_exists(const char* name) {
    char full[8] = {};
    std::memcpy(full, name, 7);
    std::int16_t handle = -1;
    return ems_search_handle_name(full, &handle) == ems_ok;
}

// Each test runs the program in a folder of its own.
class ProgramEntryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_all();
        folder_ = test::make_scratch_folder("ej-entry-");
        ASSERT_FALSE(folder_.empty());
        ASSERT_NE(::getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(::chdir(folder_.c_str()), 0);
        // Configuration discovery looks only at this folder and below it.
        for (const char* name : {"HOME", "EJ_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            // The value is copied before unsetenv, which may make the pointer from getenv invalid.
            // saved_set_ runs parallel to saved_env_ and tells an unset variable from an empty
            // one, so TearDown can restore either.
            const char* value = std::getenv(name);
            saved_env_.emplace_back(name, value ? value : "");
            saved_set_.push_back(value != nullptr);
            ::unsetenv(name);
        }
        ::setenv("HOME", (folder_ + "/home").c_str(), 1);
        // Has to follow reset_all, because reset_platform_state sends the console back to standard
        // output.
        console_capture(&screen);
        error_capture(&errors);
        keyboard_script("");
        delay_scale(0);
    }
    void TearDown() override {
        // The string belongs to the fixture and is destroyed with it, so the capture must be let
        // go first.
        error_capture(nullptr);
        reset_all();
        for (std::size_t i = 0; i < saved_env_.size(); ++i) {
            if (saved_set_[i]) {
                ::setenv(saved_env_[i].first.c_str(), saved_env_[i].second.c_str(), 1);
            } else {
                ::unsetenv(saved_env_[i].first.c_str());
            }
        }
        // Leaves the scratch folder before it is removed, and gives later tests a working
        // directory that exists.
        ASSERT_EQ(::chdir(previous_), 0);
        test::remove_scratch_folder(folder_);
    }
    static void reset_all() {
        reset_platform_state();
        reset_program_state();
        reset_dict_state();
        reset_run_state();
        ems_reset();
    }
    // A valid dictionary without entries: the header {0, -4, -4} and an
    // empty data file.
    static void empty_dictionary(const std::string& base) {
        // The length 8 is needed because the literal begins with zero bytes: without it the string
        // would be empty. FC FF is -4 with the low byte first.
        write_file((base + ".DBA").c_str(), std::string("\0\0\0\0\xFC\xFF\xFC\xFF", 8));
        write_file((base + ".DBB").c_str(), "");
    }
    static bool exists(const char* name) {
        struct stat st;
        return ::stat(name, &st) == 0;
    }
    // args is taken by value so that the program name can be put in front and argv can point to
    // writable characters. The closing null pointer is not part of the count passed on.
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "ej");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return program_main(static_cast<int>(args.size()), argv.data());
    }
    std::string screen;
    std::string errors;  // what went to standard error
    std::string folder_;
    std::vector<std::pair<std::string, std::string>> saved_env_;
    std::vector<bool> saved_set_;
    char previous_[4096];
};

// A failure ends with a status other than 0 (2 for the command line, 1 for
// everything else), so a script sees it; on a terminal the message is all
// the screen shows.
TEST_F(ProgramEntryTest, EarlyFailuresPrintTheMessageAloneAndEndWithAFailureStatus) {
    // With the four characters of ".DBA" this name also comes to 32, the length at which name32 is
    // refused.
    const std::string name28(28, 'L');
    const std::string name32(32, 'L');
    struct {
        std::vector<std::string> args;
        const char* config;  // null: no CONFIG.EJ
        std::string message;
        int status;
    } cases[] = {
        {{"/x", "IN.TXT"}, nullptr, "\nスイッチが正しくありません.", 2},
        {{"/", "IN.TXT"}, nullptr, "\nスイッチが正しくありません.", 2},
        {{"--frobnicate", "IN.TXT"}, nullptr, "\nスイッチが正しくありません.", 2},
        {{"/A"}, nullptr, "\n入力ファイルを指定してください.", 2},
        {{"/A", "a", "b", "c"}, nullptr, "\nファイル名が多すぎます.", 2},
        {{"/A", "IN.TXT"}, nullptr, "", 1},  // filled in below: the places looked in
        {{}, nullptr, "", 1},
        {{"/A", "IN.TXT"},
         "4\nA\n1\nB\n1\nC\n1\nD\n1\nE\nO\n",
         "\n初期設定ファイルの辞書数が正しくありません.",
         1},
        {{"/A", "IN.TXT"}, "", "\n初期設定ファイルの辞書数が正しくありません.", 1},
        {{"/A", "IN.TXT"}, nullptr, "", 1},  // filled in below: a 32-byte name
        {{"/A", "IN.TXT"}, nullptr, "", 1},  // a 28-byte name: its ".DBA" name would not fit
    };
    // Depends on the scratch folder, so it is built at run time. The home folder in the list is
    // the one SetUp put into HOME.
    const std::string nowhere =
        "\n初期設定ファイルをオープンできません.\n探した場所:\n  ./CONFIG.EJ\n  " + folder_ +
        "/home/.config/ej/CONFIG.EJ\n  " + installed_data_folder() +
        "/CONFIG.EJ\nEJ_HOME に CONFIG.EJ のあるフォルダを指定することもできます.";
    // The rows are filled in by position, so a row added or moved in the table means changing
    // these indexes too.
    cases[5].message = nowhere;
    cases[6].message = nowhere;
    // config keeps just a pointer, so these strings must stay alive and unchanged until the loop
    // is done.
    std::string long_token = "1\n" + name32 + "\n1\nE\nO\n";
    std::string long_base = "1\n" + name28 + "\n1\nE\nO\n";
    cases[9].config = long_token.c_str();
    cases[9].message = "\n初期設定ファイルの名前が長すぎます.";
    cases[10].config = long_base.c_str();
    cases[10].message = "\n辞書名 " + name28 + " が長すぎます.";
    for (const auto& c : cases) {
        ::unlink("CONFIG.EJ");
        if (c.config) write_file("CONFIG.EJ", c.config);
        screen.clear();
        // Clears what the case before left in program, so the dict_count checked below belongs to
        // this run.
        reset_program_state();
        EXPECT_EQ(run(c.args), c.status) << c.message;
        EXPECT_EQ(screen, c.message) << "the console is not touched";
        EXPECT_EQ(program.dict_count, 0);
        EXPECT_FALSE(handle_exists("EJDIC#0"));
    }
}

TEST_F(ProgramEntryTest, RunShowsTheTitleAndEndsThroughShutdown) {
    // The lines end in CR LF here and in LF alone in the tests below, so both forms are read.
    write_file("CONFIG.EJ", "1\r\nEJ\r\n1\r\nIN.TXT\r\nOUT.JPN\r\n");
    empty_dictionary("EJ");
    EXPECT_EQ(run({"/A", "MISSING.TXT"}), 1) << "a run that could not read its file failed";
    EXPECT_EQ(program.run_mode, batch);
    EXPECT_EQ(program.dict_count, 1);
    ASSERT_EQ(screen.compare(0, title.size(), title), 0) << screen;
    EXPECT_NE(screen.find("ファイル MISSING.TXT をオープンできません."), std::string::npos);
    const std::string end = shutdown_screen + "\n終了しました.";
    // Stops the test when the screen is shorter than the ending; the subtraction below is unsigned
    // and would wrap round.
    ASSERT_GE(screen.size(), end.size());
    EXPECT_EQ(screen.substr(screen.size() - end.size()), end);
    EXPECT_FALSE(handle_exists("EJDIC#0")) << "shutdown released the dictionary's memory";
    EXPECT_EQ(dict_state.data_file[0], nullptr) << "the data file was closed";
}

TEST_F(ProgramEntryTest, OneFileNameMeansNoOutputFile) {
    write_file("CONFIG.EJ", "1\nEJ\n1\nIN.TXT\nOUT.JPN\n");
    empty_dictionary("EJ");
    write_file("IN.TXT", "This is a pen.\n");
    EXPECT_EQ(run({"/a", "IN.TXT"}), 0);
    EXPECT_FALSE(exists("OUT.JPN")) << "the config's output name is for the menu only";
    // The switch stands between the two names here, and the second name still becomes the output
    // file.
    EXPECT_EQ(run({"IN.TXT", "/S", "OTHER.JPN"}), 0);
    EXPECT_EQ(program.run_mode, spell_check);
    EXPECT_TRUE(exists("OTHER.JPN"));
}

TEST_F(ProgramEntryTest, FileNamesWithoutASwitchLeadToTheMenu) {
    write_file("CONFIG.EJ", "1\nEJ\n1\nIN.TXT\nOUT.JPN\n");
    empty_dictionary("EJ");
    write_file("A.TXT", "This is a pen.\n");
    keyboard_script("\x1b");  // Escape leaves the menu
    EXPECT_EQ(run({"A.TXT", "B.JPN"}), 0);
    EXPECT_EQ(program.run_mode, none);
    EXPECT_NE(screen.find("6　終　　了"), std::string::npos) << "the main menu was shown";
    EXPECT_EQ(screen.find("英　語"), std::string::npos) << "nothing was translated";
    EXPECT_FALSE(exists("B.JPN")) << "the names on the command line are not used";
    EXPECT_FALSE(exists("OUT.JPN"));
    const std::string end = shutdown_screen + "\n終了しました.";
    ASSERT_GE(screen.size(), end.size());
    EXPECT_EQ(screen.substr(screen.size() - end.size()), end);
}

TEST_F(ProgramEntryTest, ShutdownReleasesTheConfiguredDictionariesOnly) {
    for (const char* name : {"EJDIC#0", "EJDIC#1", "EJDIC#2"}) {
        char full[8] = {};
        std::memcpy(full, name, 7);
        // Three handles are left, but dict_count says two, so shutdown must free numbers 0 and 1
        // and leave number 2 alone. The count is set by hand because no configuration is read
        // here.
        ASSERT_GE(ems_leave_named_handle(full, 4), 0);
    }
    program.dict_count = 2;
    shutdown();
    EXPECT_FALSE(handle_exists("EJDIC#0"));
    EXPECT_FALSE(handle_exists("EJDIC#1"));
    EXPECT_TRUE(handle_exists("EJDIC#2"));
    EXPECT_EQ(screen, shutdown_screen);
}

// A configuration naming a dictionary that does not exist is refused before
// anything is shown, with the way to mend it.
TEST_F(ProgramEntryTest, MissingDictionaryFileIsRefusedWithTheWayToMendIt) {
    // Neither NODICT.DBA nor NODICT.DBB is written. The message must stand at position 0, which
    // shows that nothing was printed before it.
    write_file("CONFIG.EJ", "1\nNODICT\n1\nIN.TXT\nOUT.JPN\n");
    EXPECT_EQ(run({"/A", "IN.TXT"}), 1);
    EXPECT_EQ(
        screen.find("\n辞書ファイル NODICT.DBA をオープンできません.\nCONFIG.EJ の辞書名を直すか"),
        0u)
        << screen;
    EXPECT_NE(screen.find("ejdict create"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("英日機械翻訳システム"), std::string::npos) << "no title was shown";
}

// A dictionary whose index cannot be loaded ends the run from the loader,
// after shutdown, with a failure status and the message on standard error.
TEST_F(ProgramEntryTest, ADictionaryThatFailsToLoadEndsWithStatusOne) {
    write_file("CONFIG.EJ", "1\nBAD\n1\nIN.TXT\nOUT.JPN\n");
    // Two bytes are less than the eight of the header, so the file can be opened but not loaded.
    write_file("BAD.DBA", "xx");
    write_file("BAD.DBB", "");
    write_file("IN.TXT", "This is a pen.\n");
    // The loader ends the process, so the run happens in a child. Strings filled there are lost to
    // the parent: the console goes to a file instead, and error capture is turned off so that the
    // message reaches the standard error that EXPECT_EXIT matches against "BAD". Status 99 would
    // mean that run had returned.
    EXPECT_EXIT(
        {
            error_capture(nullptr);
            reset_platform_state();  // the console writes to the log file
            int fd = ::open("log", O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, STDOUT_FILENO);
            run({"/A", "IN.TXT"});
            std::_Exit(99);
        },
        ::testing::ExitedWithCode(1), "BAD");
    // Read back in the parent, whose working directory is the same scratch folder.
    std::string log;
    std::FILE* f = std::fopen("log", "rb");
    ASSERT_NE(f, nullptr);
    for (int c; (c = std::fgetc(f)) != EOF;) log.push_back(static_cast<char>(c));
    std::fclose(f);
    EXPECT_EQ(log.find(utf8(u8"英日機械翻訳システム")), 0u) << "the title came first";
    EXPECT_EQ(log.find("BAD"), std::string::npos) << "the message went to standard error: " << log;
}

}  // namespace
}  // namespace ej
