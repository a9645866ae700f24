/*
 * Runs scan_command_line over tables of argument lists and compares the recorded switch, mode,
 * options and file names, or the message returned for a line that cannot be used. A test builds an
 * argument vector with "ej" in front, since the scan receives the program name as main does, and
 * starts with a new CommandLine for each line. The strings behind the vector must outlive the
 * checks, because the vector holds only pointers to them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/base.h"

namespace ej {
namespace {

// One command line and the result it must give. The fields after message are compared only when
// the line is usable or lacks a file name; in rows that expect another message they are just
// filled in.
struct LineCase {
    std::vector<std::string> args;
    const char* message;  // null: the line is usable
    bool switch_given;
    RunMode mode;
    std::vector<std::string> files;
};

TEST(ScanCommandLine, Table) {
    const char* bad_switch = "\nスイッチが正しくありません.";
    const char* no_file = "\n入力ファイルを指定してください.";
    const char* too_many = "\nファイル名が多すぎます.";
    // Rows with two faults fix which message wins: "/x" with three names gives bad_switch, not
    // too_many. A switch without a name gives no_file, while an entirely empty line is accepted
    // with mode none.
    const LineCase cases[] = {
        {{"/a", "in.txt"}, nullptr, true, batch, {"in.txt"}},
        {{"/A", "in.txt"}, nullptr, true, batch, {"in.txt"}},
        {{"/Abc", "in.txt"}, nullptr, true, batch, {"in.txt"}},
        {{"/i", "in.txt"}, nullptr, true, interactive, {"in.txt"}},
        {{"/I", "in.txt"}, nullptr, true, interactive, {"in.txt"}},
        {{"/s", "in.txt"}, nullptr, true, spell_check, {"in.txt"}},
        {{"/Sx", "in.txt", "out.jpn"}, nullptr, true, spell_check, {"in.txt", "out.jpn"}},
        {{"in.txt", "/A", "out.jpn"}, nullptr, true, batch, {"in.txt", "out.jpn"}},
        {{"/A", "/s", "in.txt"}, nullptr, true, spell_check, {"in.txt"}},  // the later one wins
        {{"in.txt", "out.jpn"}, nullptr, false, none, {"in.txt", "out.jpn"}},
        {{}, nullptr, false, none, {}},
        {{"/x", "in.txt"}, bad_switch, false, none, {}},
        {{"/", "in.txt"}, bad_switch, false, none, {}},
        {{"/"}, bad_switch, false, none, {}},
        {{"/A", "in.txt", "/?"}, bad_switch, false, none, {}},
        {{"/x", "a", "b", "c"}, bad_switch, false, none, {}},
        {{"/A"}, no_file, true, batch, {}},
        {{"/s", "/i"}, no_file, true, interactive, {}},
        {{"a", "b", "c"}, too_many, false, none, {}},
        {{"/A", "a", "b", "c"}, too_many, false, none, {}},
        // A path is a file name, though it begins with "/"; so are ./x and "-".
        {{"/A", "/home/me/in.txt"}, nullptr, true, batch, {"/home/me/in.txt"}},
        {{"/home/me/in.txt", "/s", "/tmp/out"},
         nullptr,
         true,
         spell_check,
         {"/home/me/in.txt", "/tmp/out"}},
        {{"/A", "./x", "-"}, nullptr, true, batch, {"./x", "-"}},
        {{"/A", "-", "-"}, nullptr, true, batch, {"-", "-"}},
        {{"-", "/I"}, nullptr, true, interactive, {"-"}},
        {{"/x/", "in.txt"}, nullptr, false, none, {"/x/", "in.txt"}},
        // An existing file at the top of the tree is a file name too.
        {{"/A", "/dev"}, nullptr, true, batch, {"/dev"}},
        {{"/A", "/no-such-top-level-name"}, bad_switch, false, none, {}},
        // Words no DOS switch can be.
        {{"--explain", "in.txt"}, nullptr, true, batch, {"in.txt"}},
        {{"--explain", "/S", "in.txt"}, nullptr, true, spell_check, {"in.txt"}},
        {{"--utf8", "in.txt"}, nullptr, false, none, {"in.txt"}},
        {{"--explain"}, no_file, true, batch, {}},
        {{"--nonsense", "in.txt"}, bad_switch, false, none, {}},
        {{"-x", "in.txt"}, nullptr, false, none, {"-x", "in.txt"}},
    };
    for (const LineCase& c : cases) {
        // The case is const and the scan takes char pointers, so the arguments are copied. The
        // copy lives to the end of the pass, which keeps the pointers in argv valid while the
        // results are read.
        std::vector<std::string> storage = c.args;
        // The count passed below includes this entry, so the row without arguments is scanned with
        // a count of 1.
        std::vector<char*> argv = {const_cast<char*>("ej")};
        for (std::string& a : storage) argv.push_back(a.data());
        CommandLine line;
        const char* message = scan_command_line(static_cast<int>(argv.size()), argv.data(), &line);
        std::string label;
        for (const std::string& a : c.args) label += a + " ";
        if (c.message == nullptr) {
            EXPECT_EQ(message, nullptr) << label;
        } else {
            // A missing message ends the whole test here, so the rows after it are not tried.
            ASSERT_NE(message, nullptr) << label;
            EXPECT_STREQ(message, c.message) << label;
            // Compares pointers, not text, which works because the rows hold the very pointers
            // declared above. After no_file the checks go on: "/s /i" must still leave
            // switch_given true and mode interactive.
            if (c.message != no_file) continue;
        }
        EXPECT_EQ(line.switch_given, c.switch_given) << label;
        EXPECT_EQ(line.mode, c.mode) << label;
        std::vector<std::string> files;
        for (int i = 0; i < line.file_count; ++i) files.push_back(line.file_name[i]);
        EXPECT_EQ(files, c.files) << label;
    }
}

// --help and --version win over anything else on the line, even a wrong
// switch, so they always answer.
TEST(ScanCommandLine, HelpAndVersionWinOverTheRestOfTheLine) {
    struct {
        std::vector<std::string> args;
        bool help;
        bool version;
    } cases[] = {
        {{"--help"}, true, false},
        {{"/x", "a", "b", "c", "--help"}, true, false},
        {{"--version", "/A"}, false, true},
        {{"--version", "--help"}, false, true},  // the first one counts
        {{"-help"}, false, false},
    };
    // Not const, unlike the loop over the first table: argv points straight into the strings of
    // the case, without a copy.
    for (auto& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("ej")};
        for (std::string& a : c.args) argv.push_back(a.data());
        CommandLine line;
        const char* message = scan_command_line(static_cast<int>(argv.size()), argv.data(), &line);
        EXPECT_EQ(line.help, c.help) << c.args[0];
        EXPECT_EQ(line.version, c.version) << c.args[0];
        // The "-help" row only has to leave both flags false; its message is not looked at.
        if (c.help || c.version) {
            EXPECT_EQ(message, nullptr);
        }
    }
}

// Takes the options together with a mode switch. By itself --explain gives batch, as the first
// table shows, so interactive here proves that /I prevails.
TEST(ScanCommandLine, OptionsAreRecorded) {
    std::string args[] = {"--utf8", "--explain", "/I", "in.txt"};
    char* argv[] = {const_cast<char*>("ej"), args[0].data(), args[1].data(), args[2].data(),
                    args[3].data()};
    CommandLine line;
    // The count of 5 is the program name and the four arguments.
    EXPECT_EQ(scan_command_line(5, argv, &line), nullptr);
    EXPECT_TRUE(line.utf8);
    EXPECT_TRUE(line.explain);
    EXPECT_EQ(line.mode, interactive) << "--explain does not override a mode switch";
    EXPECT_TRUE(standard_stream_name("-"));
    EXPECT_FALSE(standard_stream_name("--"));
    // Null is a permitted argument and counts as no stream name.
    EXPECT_FALSE(standard_stream_name(nullptr));
}

}  // namespace
}  // namespace ej
