// Files for tests and benchmarks, without any test framework: whole files
// read and written as bytes, copies, whether a file is there, scratch folders
// and running a program in a folder. test_files.h adds the test-failing forms.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace ej::files {

// The file's bytes; empty when it cannot be read.
inline std::string read_file(const std::string& name) {
    std::string bytes;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return bytes;
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

// Replaces the file with the bytes; false when it could not be written whole.
inline bool write_file(const std::string& name, const std::string& bytes) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// False when the source is missing or empty, or the copy cannot be written.
inline bool copy_file(const std::string& from, const std::string& to) {
    std::string bytes = read_file(from);
    return !bytes.empty() && write_file(to, bytes);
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

// Removes the folder with everything in it; false when that failed.
inline bool remove_scratch_folder(const std::string& folder) {
    if (folder.empty()) return true;
    std::string command = "rm -rf '" + folder + "'";
    return std::system(command.c_str()) == 0;
}

// Runs args[0] with the arguments in the folder, its standard streams on
// /dev/null; its exit status, or -1 when it did not end normally.
inline int run_program(const std::string& folder, const std::vector<std::string>& args) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        if (!std::freopen("/dev/null", "r", stdin) || !std::freopen("/dev/null", "w", stdout) ||
            !std::freopen("/dev/null", "w", stderr))
            _exit(126);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace ej::files
