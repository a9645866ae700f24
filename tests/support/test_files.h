// Whole files for the tests: read and written as bytes, and whether a file
// is there. Shared by the fixtures of every test folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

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

}  // namespace ej::test
