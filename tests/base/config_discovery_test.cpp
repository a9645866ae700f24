/*
 * Checks where the program looks for CONFIG.EJ, which folders it takes as the user's own, and how
 * a user's folder is filled from an installed one. The fixture moves the process into a scratch
 * folder and replaces the environment variables that steer the search, then puts both back.
 * Working directory and environment belong to the whole process, so tests of this fixture must not
 * run at the same time in one process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/base.h"
#include "support/test_files.h"

namespace ej {
namespace {

using test::write_file;

// Each test works in a scratch folder, with an environment that names only
// folders inside it.
class ConfigDiscovery : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = test::make_scratch_folder("ej-discovery-");
        ASSERT_FALSE(root_.empty());
        ASSERT_NE(::getcwd(previous_, sizeof previous_), nullptr);
        // All four variables are saved and cleared, so that settings of the person running the
        // tests cannot add a place to the search. HOME is then set again, to a folder inside the
        // scratch folder.
        for (const char* name : {"HOME", "EJ_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            // The one-byte string "\x01" marks a variable that was not set. An empty string could
            // not serve, because a variable may be set and empty, and TearDown has to restore the
            // two differently.
            saved_.push_back({name, value ? std::string(value) : std::string("\x01")});
            ::unsetenv(name);
        }
        ::setenv("HOME", (root_ + "/home").c_str(), 1);
        // The working directory is the first place searched, so it has to be an empty folder of
        // the test's own.
        folder("work");
        ASSERT_EQ(::chdir((root_ + "/work").c_str()), 0);
    }
    void TearDown() override {
        // Leaves the scratch folder before it is removed, and gives the next test a working
        // directory that exists.
        ASSERT_EQ(::chdir(previous_), 0);
        for (auto& [name, value] : saved_) {
            if (value == "\x01") {
                ::unsetenv(name.c_str());
            } else {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
        }
        test::remove_scratch_folder(root_);
    }
    // Makes root/relative (and the folders above it); returns its path.
    std::string folder(const std::string& relative) {
        std::string path = root_;
        std::size_t at = 0;
        // Makes one level per pass. For "prefix/share/ej" the slashes are at 6 and 12, so the
        // passes make prefix, prefix/share and prefix/share/ej. In the last pass next is npos,
        // substr takes the whole string and the loop ends. The result of mkdir is ignored because
        // a level may exist already.
        while (at != std::string::npos) {
            std::size_t next = relative.find('/', at);
            path = root_ + "/" + relative.substr(0, next);
            ::mkdir(path.c_str(), 0755);
            at = next == std::string::npos ? next : next + 1;
        }
        return path;
    }
    // Makes the folder with a small valid configuration in it: one dictionary D, 1 unit, and the
    // two file names. No dictionary files are made.
    std::string config_in(const std::string& relative) {
        std::string path = folder(relative);
        write_file(path + "/CONFIG.EJ", "1\nD\n1\nIN.TXT\nOUT.JPN\n");
        return path;
    }
    std::string root_;
    char previous_[4096];
    // Name and former value of each variable, or the mark for one that was unset.
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(ConfigDiscovery, PlacesAreLookedInInOrder) {
    std::string installed = folder("prefix/share/ej");
    std::string home = folder("ejhome");
    std::string xdg = folder("xdg");
    folder("xdg/ej");
    ::setenv("EJ_HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    // EJ_HOME is searched as it stands, while "ej" is appended to XDG_CONFIG_HOME.
    const std::vector<std::string> places = {".", home, xdg + "/ej", installed};

    ConfigSearch search = find_config(installed);
    EXPECT_EQ(search.places, places);
    EXPECT_EQ(search.found, -1);
    std::string message = config_missing_message(search);
    // A position of 0 means that the message begins with this text; the places follow it.
    EXPECT_EQ(message.find("\n初期設定ファイルをオープンできません."), 0u);
    for (const std::string& place : places) {
        EXPECT_NE(message.find("  " + (place == "." ? "." : place) + "/CONFIG.EJ"),
                  std::string::npos)
            << message;
    }

    // Each one found hides the later ones; the last place is the installed one.
    struct {
        std::string folder;
        int index;
        bool installed;
    } steps[] = {{installed, 3, true}, {xdg + "/ej", 2, false}, {home, 1, false}, {".", 0, false}};
    // The steps run from the last place to the first and leave their files behind. At the step for
    // home, for example, the files in xdg/ej and the installed folder still exist, yet index 1
    // must be found.
    for (const auto& step : steps) {
        write_file(step.folder + "/CONFIG.EJ", "1\nD\n1\nIN\nOUT\n");
        search = find_config(installed);
        EXPECT_EQ(search.found, step.index) << step.folder;
        EXPECT_EQ(search.folder, step.folder);
        EXPECT_EQ(search.installed, step.installed) << step.folder;
    }
}

// Compares paths only: the home folder is never created here, so the two functions must answer
// without it.
TEST_F(ConfigDiscovery, UserFoldersFollowTheXdgSettingsOrTheHomeFolder) {
    EXPECT_EQ(user_config_folder(), root_ + "/home/.config/ej");
    EXPECT_EQ(user_data_folder(), root_ + "/home/.local/share/ej");
    ::setenv("XDG_CONFIG_HOME", "/x/config", 1);
    ::setenv("XDG_DATA_HOME", "/x/data", 1);
    EXPECT_EQ(user_config_folder(), "/x/config/ej");
    EXPECT_EQ(user_data_folder(), "/x/data/ej");
    // A relative setting is not a valid one: the home folder's default.
    ::setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(user_data_folder(), root_ + "/home/.local/share/ej");
    // A directory named in EJ_HOME without CONFIG.EJ is looked in and passed.
    ::setenv("EJ_HOME", (root_ + "/nothing").c_str(), 1);
    // The three places are ".", EJ_HOME and the folder under XDG_CONFIG_HOME; an empty installed
    // folder adds none.
    EXPECT_EQ(find_config("").places.size(), 3u);
    EXPECT_EQ(find_config("").found, -1);
}

TEST_F(ConfigDiscovery, TheUsersFolderIsMadeFromTheInstalledOneOnFirstUse) {
    std::string installed = folder("prefix/share/ej");
    write_file(installed + "/CONFIG.EJ", "2\nUSER\n5\nGEN\n64\nSAMPLE.TXT\nSAMPLE.JPN\n");
    write_file(installed + "/USER.DBA", "user index");
    write_file(installed + "/USER.DBB", "user data");
    write_file(installed + "/GEN.DBA", "general index");
    write_file(installed + "/GEN.DBB", "general data");
    write_file(installed + "/SAMPLE.TXT", "This is a pen.\n");
    // Neither data nor data/ej exists yet, so the call has to make both levels.
    std::string user = root_ + "/data/ej";
    std::string message;
    ASSERT_TRUE(prepare_user_folder(installed, user, &message)) << message;

    // The user's dictionary is a copy that can be written without touching
    // the installed one; the others are links.
    struct stat st;
    // lstat looks at the entry itself. stat would follow a link and report a regular file for both
    // dictionaries.
    ASSERT_EQ(::lstat((user + "/USER.DBA").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    ASSERT_EQ(::lstat((user + "/GEN.DBB").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(test::read_file(user + "/GEN.DBB"), "general data");
    EXPECT_EQ(test::read_file(user + "/USER.DBB"), "user data");
    EXPECT_EQ(test::read_file(user + "/SAMPLE.TXT"), "This is a pen.\n");
    EXPECT_EQ(test::read_file(user + "/CONFIG.EJ"), test::read_file(installed + "/CONFIG.EJ"));
    write_file(user + "/USER.DBB", "the user's words");
    EXPECT_EQ(test::read_file(installed + "/USER.DBB"), "user data");

    // Later runs keep what the user has (a changed configuration too).
    write_file(user + "/CONFIG.EJ", "1\nUSER\n5\nA\nB\n");
    // The second call meets a folder whose configuration and USER.DBB differ from the installed
    // ones. It must succeed and overwrite neither.
    ASSERT_TRUE(prepare_user_folder(installed, user, &message)) << message;
    EXPECT_EQ(test::read_file(user + "/CONFIG.EJ"), "1\nUSER\n5\nA\nB\n");
    EXPECT_EQ(test::read_file(user + "/USER.DBB"), "the user's words");
}

TEST_F(ConfigDiscovery, AUsersFolderThatCannotBeMadeIsReported) {
    std::string installed = config_in("prefix/share/ej");
    // A regular file in the middle of the path makes creating the folder fail whatever the user's
    // rights are; a write-protected folder would not stop a superuser.
    write_file(root_ + "/blocker", "a file where a folder should be");
    std::string message;
    EXPECT_FALSE(prepare_user_folder(installed, root_ + "/blocker/ej", &message));
    EXPECT_EQ(message.find("\n利用者のフォルダ " + root_ + "/blocker/ej を用意できません"), 0u)
        << message;
    // A broken installed configuration is reported with its own message.
    write_file(installed + "/CONFIG.EJ", "7\n");
    // The count 7 is out of range. The message must equal the configuration's own text in full,
    // without the line about the user's folder.
    EXPECT_FALSE(prepare_user_folder(installed, root_ + "/data2/ej", &message));
    EXPECT_EQ(message, config_message(config_bad_count));
}

}  // namespace
}  // namespace ej
