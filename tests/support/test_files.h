// Files for the tests: whole files read and written as bytes, whether a file
// is there, and scratch folders. Shared by the fixtures of every test folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace ej::test {

// The file's bytes; empty when it cannot be read.
inline std::string read_file(const std::string& name) {
    std::string bytes;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return bytes;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

// Replaces the file with the bytes; a file that cannot be written fails the
// test.
inline void write_file(const std::string& name, const std::string& bytes) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr) << name;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ASSERT_TRUE(std::fclose(file) == 0 && written) << name;
}

inline bool file_exists(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0;
}

// A new, empty folder /tmp/PREFIXxxxxxx; empty when none can be made.
inline std::string make_scratch_folder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return mkdtemp(name.data()) != nullptr ? std::string(name.data()) : std::string();
}

// Removes the folder with everything in it; a folder that stays fails the test.
inline void remove_scratch_folder(const std::string& folder) {
    if (folder.empty()) return;
    std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << folder;
}

}  // namespace ej::test
