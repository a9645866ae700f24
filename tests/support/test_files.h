// Files for the tests: whole files read and written as bytes, whether a file
// is there, and scratch folders. Shared by the fixtures of every test folder;
// the framework-free forms are in files.h, shared with the benchmarks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/files.h"

namespace ej::test {

using files::copy_file;
using files::file_exists;
using files::make_scratch_folder;
using files::read_file;
using files::run_program;

// Replaces the file with the bytes; a file that cannot be written fails the
// test.
inline void write_file(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(files::write_file(name, bytes)) << "could not write " << name;
}

// Removes the folder with everything in it; a folder that stays fails the test.
inline void remove_scratch_folder(const std::string& folder) {
    if (!files::remove_scratch_folder(folder)) ADD_FAILURE() << "could not remove " << folder;
}

}  // namespace ej::test
