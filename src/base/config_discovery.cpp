// Finding CONFIG.EJ: the current folder, $EJ_HOME, the user's configuration
// folder and the installed data folder, in that order; and the user's data
// folder, made from the installed set-up on first use.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"

namespace ej {
namespace {

// Locates the folder holding CONFIG.EJ and builds a user's own folder from an installed set-up.
// find_config gathers candidate folders from the environment and its argument, then takes the
// first that holds the file; config_missing_message prints the same list when none does.
// prepare_user_folder reads the installed configuration to learn which dictionaries to copy or
// link, and writes the user's CONFIG.EJ last, as the mark of a finished set-up. No state is kept
// between calls: everything comes from the environment and the file system. An unset variable and
// an empty one are treated alike, both as "".
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// stat follows links, so a link to a regular file counts, while a link whose target is gone does
// not.
bool is_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folder and the folders above it that are missing.
bool make_folders(const std::string& path) {
    // The recursion works upwards until it meets a folder that exists, then creates downwards.
    // With only /home/me present, /home/me/.local/share/ej makes .local, then share, then ej. A
    // slash at position 0 ends the climb, as the root needs no making.
    if (path.empty() || is_folder(path)) return true;
    std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash))) {
        return false;
    }
    // EEXIST is accepted because another process may create the folder between the check above and
    // this call.
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// Copies a file through a temporary name, so a half copy never takes the
// name.
bool copy_file(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    // The temporary file lies in the target's folder, so the rename stays within one file system
    // and replaces the name in a single step.
    std::string temporary = to + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        if (std::fwrite(buffer, 1, n, out) != n) ok = false;
    }
    ok = ok && !std::ferror(in);
    std::fclose(in);
    // fclose stands first so that it runs even after a failed write. It also flushes the buffer,
    // so a full disk may show up only here.
    ok = std::fclose(out) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), to.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

// An absolute name ignores the folder, and an empty name stays empty instead of yielding the
// folder itself.
std::string join(const std::string& folder, const std::string& name) {
    if (name.empty() || name[0] == '/') return name;
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string user_config_folder() {
    std::string base = environment("XDG_CONFIG_HOME");
    // A relative value is treated as unset; otherwise the result would depend on the current
    // folder.
    if (base.empty() || base[0] != '/') {
        std::string home = environment("HOME");
        if (home.empty()) return "";
        base = home + "/.config";
    }
    return base + "/ej";
}

std::string user_data_folder() {
    std::string base = environment("XDG_DATA_HOME");
    if (base.empty() || base[0] != '/') {
        std::string home = environment("HOME");
        if (home.empty()) return "";
        base = home + "/.local/share";
    }
    return base + "/ej";
}

std::string installed_data_folder() {
    char path[4096];
    // readlink adds no terminating zero, so one byte of the buffer is held back for it.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = '\0';
    std::string program = path;
    std::size_t slash = program.find_last_of('/');
    if (slash == std::string::npos) return "";
    // <prefix>/bin/ej reads <prefix>/share/ej, wherever the prefix was put.
    return program.substr(0, slash) + "/../share/ej";
}

ConfigSearch find_config(const std::string& installed_folder) {
    ConfigSearch search;
    search.places.push_back(".");
    std::string home = environment("EJ_HOME");
    if (!home.empty()) search.places.push_back(home);
    std::string user = user_config_folder();
    if (!user.empty()) search.places.push_back(user);
    if (!installed_folder.empty()) search.places.push_back(installed_folder);
    for (std::size_t i = 0; i < search.places.size(); ++i) {
        if (is_file(join(search.places[i], "CONFIG.EJ"))) {
            search.found = static_cast<int>(i);
            search.folder = search.places[i];
            // The installed folder, when given, was pushed last, so a hit at the last index is a
            // hit there.
            search.installed = !installed_folder.empty() && i + 1 == search.places.size();
            break;
        }
    }
    return search;
}

std::string config_missing_message(const ConfigSearch& search) {
    std::string message = "\n初期設定ファイルをオープンできません.\n探した場所:";
    for (const std::string& place : search.places) message += "\n  " + join(place, "CONFIG.EJ");
    message += "\nEJ_HOME に CONFIG.EJ のあるフォルダを指定することもできます.";
    return message;
}

bool prepare_user_folder(const std::string& installed, const std::string& user,
                         std::string* message) {
    auto fail = [&](const std::string& what) {
        *message = "\n利用者のフォルダ " + user + " を用意できません (" + what + ").";
        return false;
    };
    if (user.empty()) return fail("HOME がありません");
    if (!make_folders(user)) return fail(std::strerror(errno));
    std::string config_name = join(user, "CONFIG.EJ");
    if (is_file(config_name)) return true;  // made on an earlier run
    std::FILE* file = std::fopen(join(installed, "CONFIG.EJ").c_str(), "r");
    if (!file) return fail("CONFIG.EJ");
    Config config;
    // read_config leaves a field it cannot read untouched, so the names must start out empty.
    std::memset(&config, 0, sizeof config);
    int status = read_config(file, &config);
    std::fclose(file);
    if (status != config_ok) {
        *message = config_message(status);
        return false;
    }
    // The first dictionary is the user's own (it is searched first): it gets
    // a copy that can be written; the others are shared with the installed
    // set-up through links.
    for (int i = 0; i < config.dict_count; ++i) {
        for (const char* extension : {".DBA", ".DBB"}) {
            std::string name = std::string(config.dict_name[i]) + extension;
            // An absolute dictionary name means the same file from any folder, so it needs no copy
            // or link.
            if (name[0] == '/') continue;
            std::string target = join(user, name);
            struct stat st;
            // lstat sees the link itself, so even a dangling one counts as present. Skipping
            // existing names lets an interrupted set-up resume without overwriting the user's
            // dictionary.
            if (::lstat(target.c_str(), &st) == 0) continue;
            std::string source = join(installed, name);
            if (!is_file(source)) continue;  // start-up reports it
            if (i == 0) {
                if (!copy_file(source, target)) return fail(name);
            } else {
                char real[4096];
                // The link needs an absolute target: a relative one would be resolved from the
                // user's folder. realpath also removes the "/../" that installed_data_folder
                // leaves in its result.
                if (!::realpath(source.c_str(), real) || ::symlink(real, target.c_str()) != 0) {
                    return fail(name);
                }
            }
        }
    }
    // The menu's English file (the sample) is read where it was installed.
    std::string english = config.english_file;
    struct stat st;
    if (!english.empty() && english[0] != '/' && is_file(join(installed, english)) &&
        ::lstat(join(user, english).c_str(), &st) != 0) {
        char real[4096];
        if (::realpath(join(installed, english).c_str(), real)) {
            if (::symlink(real, join(user, english).c_str()) != 0) return fail(english);
        }
    }
    // This copy comes last because its presence makes later runs return early. After a failure
    // further up it is still absent, so the next run tries again.
    if (!copy_file(join(installed, "CONFIG.EJ"), config_name)) return fail("CONFIG.EJ");
    return true;
}

}  // namespace ej
