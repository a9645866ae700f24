// A test fixture that works in a scratch folder holding a copy of the core
// dictionary (build/dict/EJDIC.DBA and .DBB), with `config` naming it alone.
// The working folder and the expanded memory are given back afterwards.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "base/base.h"
#include "platform/ems.h"
#include "support/test_files.h"

namespace ej::test {

class CoreDictionaryFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string dictionary = std::string(EJ_BINARY_DIR) + "/dict/EJDIC";
        ASSERT_TRUE(file_exists(dictionary + ".DBA")) << "the default dictionary is missing";
        folder = make_scratch_folder("ej_core_");
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(copy_file(dictionary + ".DBA", folder + "/EJDIC.DBA"));
        ASSERT_TRUE(copy_file(dictionary + ".DBB", folder + "/EJDIC.DBB"));
        ASSERT_NE(getcwd(saved_cwd, sizeof saved_cwd), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        std::memset(&config, 0, sizeof config);
        config.dict_count = 1;
        std::strcpy(config.dict_name[0], "EJDIC");
        config.ems_units[0] = 4;
        ems_reset();
    }
    void TearDown() override {
        if (saved_cwd[0] != 0) {
            EXPECT_EQ(chdir(saved_cwd), 0);
        }
        remove_scratch_folder(folder);
        ems_reset();
    }

    std::string folder;
    char saved_cwd[PATH_MAX] = {};
    Config config;
};

}  // namespace ej::test
