// ejimport: builds the general dictionary's lexicon source from EDICT and
// WordNet. The readers turn each file into plain records (and refuse a
// malformed line with its file and line number); the ranking picks each
// English key's senses; the writer prints them as lexicon source lines.
// Nothing here touches a dictionary file: ejdict compiles the output.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ej::import {

// A refused input: the message names the file and the line (Japanese, like
// every text of the system).
struct ImportError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "FILE の N 行目: WHAT" as an ImportError.
[[noreturn]] void refuse(const std::string& file, long line, const std::string& what);

// ---- EDICT ----------------------------------------------------------------

// One sense of an EDICT entry: its part-of-speech tags (carried over from the
// previous sense when the sense gives none), its other tags and its glosses.
struct EdictSense {
    std::vector<std::string> pos;   // "n", "v5k", "adj-na", "vt", ...
    std::vector<std::string> misc;  // "uk", "arch", "comp", ...
    std::vector<std::string> glosses;
};

struct EdictEntry {
    std::string headword;                // UTF-8
    std::string reading;                 // UTF-8, empty when the headword is kana
    bool common = false;                 // marked (P)
    std::vector<std::string> head_tags;  // iK, ateji, ... given before the first sense
    std::vector<EdictSense> senses;
    long line = 0;
};

// Reads an EDICT file (EUC-JP). A line that is not "HEAD [READING] /.../" is
// refused; a line whose text Shift-JIS cannot hold is skipped (counted in
// *skipped).
std::vector<EdictEntry> read_edict(const std::string& path, long* skipped);
// One line, already in UTF-8; false when the line's form is wrong.
bool parse_edict_line(const std::string& line, EdictEntry* entry);

// ---- WordNet ----------------------------------------------------------------

enum WnPos { wn_noun = 0, wn_verb = 1, wn_adj = 2, wn_adv = 3 };

struct WnPointer {
    std::string symbol;  // "@", "+", "\\", "&", ...
    uint32_t target = 0;
    int target_pos = 0;                    // WnPos
    int source_word = 0, target_word = 0;  // 0: the whole synset
};

struct WnSynset {
    int lex_file = 0;
    std::vector<std::string> words;  // as written (case kept, "_" for blanks)
    std::vector<WnPointer> pointers;
    std::vector<std::pair<int, int>> frames;  // (frame number, word number; 0 all)
    std::string gloss;
};

struct WnIndexEntry {
    std::vector<uint32_t> synsets;  // most frequent sense first
};

struct WordNet {
    // lemma (lower case, "_" for blanks) -> index entry, per part of speech
    std::unordered_map<std::string, WnIndexEntry> index[4];
    std::unordered_map<uint32_t, WnSynset> data[4];
    // form -> base forms, per part of speech (verb.exc, noun.exc, adj.exc)
    std::vector<std::pair<std::string, std::string>> exceptions[4];
    // (lemma, pos) -> SemCor tag count of each sense number (1-based), from cntlist.rev
    std::unordered_map<std::string, std::map<int, int>> sense_counts[4];

    int tag_count(const std::string& lemma, int pos) const;
    int sense_count(const std::string& lemma, int pos, int sense) const;
    bool has(const std::string& lemma, int pos) const { return index[pos].count(lemma) != 0; }
};

// Reads index.*, data.*, *.exc and cntlist.rev from a WordNet dict folder.
void read_wordnet(const std::string& folder, WordNet* wn);
// The single-file readers, for the tests.
void read_wn_index(const std::string& path, int pos, WordNet* wn);
void read_wn_data(const std::string& path, int pos, WordNet* wn);
void read_wn_exceptions(const std::string& path, int pos, WordNet* wn);
void read_wn_counts(const std::string& path, WordNet* wn);

// ---- lexicon entries and the import -------------------------------------------

// One lexicon source line (fields as text, as the tool reads them).
struct LexEntry {
    std::string key, pos, attr = "-", subj = "-", obj = "-", comp = "-", codes = "-", base = "-",
                          japanese = "-";
};

// Reads lexicon source lines (nine TAB-separated fields; "#" comments).
std::vector<LexEntry> read_lexicon(const std::string& path);

struct ImportOptions {
    std::string edict_path, wordnet_dir, output_path;
    std::vector<std::string> hand_tables;  // win over the import for their keys
    std::vector<std::string> known;        // keys of dictionaries searched first: skipped
};

struct ImportStats {
    long edict_entries = 0, edict_skipped = 0, keys = 0, entries = 0, nouns = 0, verbs = 0,
         adjectives = 0, adverbs = 0, derived_keys = 0, hand_keys = 0;
};

// key -> its entries in sense order.
using Lexicon = std::map<std::string, std::vector<LexEntry>>;

// The whole import from data already read.
Lexicon build_lexicon(const std::vector<EdictEntry>& edict, const WordNet& wn, const Lexicon& hand,
                      const std::set<std::string>& known, ImportStats* stats);

// A code field with the later-sense code added: such a sense follows the
// key's own entries and the lookup shows it only to a sentence that the
// analysis gave up with them.
std::string later_codes(const std::string& codes);

// Writes the lexicon source to path (via path.new, renamed when complete).
void write_lexicon(const Lexicon& lexicon, const std::string& path);

// The Shift-JIS length of a UTF-8 text, or -1 when Shift-JIS cannot hold it.
int sjis_length(const std::string& utf8);

int import_main(int argc, char** argv);

}  // namespace ej::import
