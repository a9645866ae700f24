// The dictionary tool's work, beside the program: reading lexicon source
// files, and building, dumping and verifying dictionary pairs. tools/ejdict
// is a thin command line over these; tests call them directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dict/dict.h"
#include "dict/index_check.h"

namespace ej {

// One line of a lexicon source: the key and its record.
struct LexiconEntry {
    char key[key_bytes];
    DictEntry entry;
};

// Reads one lexicon source text (nine TAB-separated fields a line, UTF-8 or
// Shift-JIS) and appends its entries in the order of the file. Returns 1, or
// 0 with a message (Shift-JIS) that names the file and the line.
int parse_lexicon(const char* file_name, const std::string& text,
                  std::vector<LexiconEntry>* entries, std::string* error);

// The lexicon source line of an entry (Shift-JIS, no line end): what dump
// writes and parse_lexicon reads back.
std::string lexicon_line(const char* key, const DictEntry& entry);

// Builds the pair base.DBA / base.DBB from the entries with the program's own
// insert_key and index writer: records in the order given, equal keys listed
// in that order. Existing files are replaced only when both new ones are
// complete. Returns 1, or 0 with a message.
int build_dictionary(const std::string& base, const std::vector<LexiconEntry>& entries,
                     std::string* error);

// A dictionary pair read into memory as it is on disk.
struct DictionaryImage {
    DictHeader header;
    std::string index;  // the whole .DBA file
    std::string data;   // the whole .DBB file
};
// Reads both files. Returns 1, or 0 with a message.
int read_dictionary(const std::string& base, DictionaryImage* image, std::string* error);
// Checks the image at the level. Returns 1, or 0 with a message naming the
// first fault.
int verify_dictionary(const DictionaryImage& image, CheckLevel level, std::string* error);
// Every slot of a sound image in key order, as (key, record) lines of the
// lexicon format.
std::vector<std::string> dump_dictionary(const DictionaryImage& image);
// The number of slots of a sound image.
long dictionary_slots(const DictionaryImage& image);

// The command line: create BASE, build BASE FILE..., dump BASE, verify BASE.
// Returns the exit status.
int dict_tool_main(int argc, char** argv);

}  // namespace ej
