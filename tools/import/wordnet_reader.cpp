// Reading the WordNet database files: index.POS, data.POS, POS.exc and
// cntlist.rev (formats of wndb(5WN) and cntlist(5WN)).
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "import.h"

namespace ej::import {

namespace {

// Indexed by the part-of-speech number that read_wordnet counts from 0 to 3, so the order has to
// agree with the wn_noun, wn_verb, wn_adj and wn_adv constants. If they disagreed, read_wn_data
// would refuse the lines, since it compares each line's letter with that number.
const char* const pos_names[4] = {"noun", "verb", "adj", "adv"};

// Both "a" and "s" (satellite adjective) map to wn_adj, because the two kinds share one data file.
// Any other text gives -1, which callers treat as a malformed line.
int pos_of_letter(const std::string& letter) {
    if (letter == "n") return wn_noun;
    if (letter == "v") return wn_verb;
    if (letter == "a" || letter == "s") return wn_adj;
    if (letter == "r") return wn_adv;
    return -1;
}

// Reads a whole number written in the given base; false unless the whole
// text is one.
bool read_number(const std::string& text, int base, long* value) {
    // strtol accepts empty text and leaves end at the terminator, so without this test an empty
    // field would pass as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    *value = std::strtol(text.c_str(), &end, base);
    // strtol stops at the first character it cannot use, so "12x" leaves end on the x and is
    // rejected.
    return *end == '\0';
}

std::ifstream open_input(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ImportError(path + " を開けません.");
    return in;
}

// The licence text at the top of index and data files starts with blanks.
bool is_header_line(const std::string& line) {
    return line.empty() || line[0] == ' ';
}

}  // namespace

// Sums the counts of all senses of the lemma; a lemma with no entry gives 0. The number pos is
// used directly as an index, so -1 must not be passed in.
int WordNet::tag_count(const std::string& lemma, int pos) const {
    const auto found = sense_counts[pos].find(lemma);
    if (found == sense_counts[pos].end()) return 0;
    int sum = 0;
    for (const auto& [sense, count] : found->second) sum += count;
    return sum;
}

int WordNet::sense_count(const std::string& lemma, int pos, int sense) const {
    const auto found = sense_counts[pos].find(lemma);
    if (found == sense_counts[pos].end()) return 0;
    const auto count = found->second.find(sense);
    return count == found->second.end() ? 0 : count->second;
}

void read_wn_index(const std::string& path, int pos, WordNet* wn) {
    std::ifstream in = open_input(path);
    std::string line;
    long number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (is_header_line(line)) continue;
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        long synset_cnt = 0, p_cnt = 0;
        // The expected size is four leading fields, p_cnt pointer symbols, two further counts and
        // synset_cnt offsets. With synset_cnt 2 and p_cnt 3 that is 4 + 3 + 2 + 2 = 11 fields, and
        // the offsets are f[9] and f[10].
        if (f.size() < 6 || !read_number(f[2], 10, &synset_cnt) || !read_number(f[3], 10, &p_cnt) ||
            synset_cnt < 1 || p_cnt < 0 ||
            f.size() != static_cast<std::size_t>(4 + p_cnt + 2 + synset_cnt))
            refuse(path, number, "索引の行の欄の数が合いません.");
        WnIndexEntry entry;
        for (std::size_t i = 6 + p_cnt; i < f.size(); ++i) {
            long offset = 0;
            if (!read_number(f[i], 10, &offset))
                refuse(path, number, "同義語集合の位置が数字ではありません.");
            entry.synsets.push_back(static_cast<uint32_t>(offset));
        }
        // A repeated lemma replaces the earlier entry instead of adding to it.
        wn->index[pos][f[0]] = std::move(entry);
    }
}

void read_wn_data(const std::string& path, int pos, WordNet* wn) {
    std::ifstream in = open_input(path);
    std::string line;
    long number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (is_header_line(line)) continue;
        // The gloss is cut off before splitting so that its words are not counted as fields.
        // Without a bar, find returns npos, substr takes the whole line and the gloss stays empty.
        const std::size_t bar = line.find(" | ");
        std::istringstream fields(line.substr(0, bar));
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        WnSynset synset;
        long offset = 0, lex = 0, w_cnt = 0, p_cnt = 0;
        // The checks below rely on refuse not returning, since the lines after them index f on the
        // strength of the test just made.
        auto bad = [&] { refuse(path, number, "データの行の形が正しくありません."); };
        // The word count is hexadecimal, unlike the offset and the pointer count: "0a" means 10
        // words.
        if (f.size() < 4 || !read_number(f[0], 10, &offset) || !read_number(f[1], 10, &lex) ||
            pos_of_letter(f[2]) != pos || !read_number(f[3], 16, &w_cnt) || w_cnt < 1)
            bad();
        std::size_t i = 4;
        synset.lex_file = static_cast<int>(lex);
        // Each word takes two fields, the word and its lex id; the id is stepped over. From here
        // on i is always the next unread field.
        for (long w = 0; w < w_cnt; ++w, i += 2) {
            if (i + 1 >= f.size()) bad();
            std::string word = f[i];
            // For example "galore(ip)" is stored as "galore".
            const std::size_t marker = word.find('(');  // adjective position marker
            if (marker != std::string::npos) word.resize(marker);
            synset.words.push_back(word);
        }
        if (i >= f.size() || !read_number(f[i], 10, &p_cnt)) bad();
        ++i;
        for (long p = 0; p < p_cnt; ++p, i += 4) {
            if (i + 3 >= f.size()) bad();
            WnPointer pointer;
            long target = 0, words = 0;
            pointer.symbol = f[i];
            pointer.target_pos = pos_of_letter(f[i + 2]);
            if (!read_number(f[i + 1], 10, &target) || pointer.target_pos < 0 ||
                f[i + 3].size() != 4 || !read_number(f[i + 3], 16, &words))
                bad();
            pointer.target = static_cast<uint32_t>(target);
            // The four hex digits hold two word numbers, source first: "0102" is 258, giving
            // source 1 and target 2. "0000" links the synsets as wholes, not single words.
            pointer.source_word = static_cast<int>(words >> 8);
            pointer.target_word = static_cast<int>(words & 0xFF);
            synset.pointers.push_back(pointer);
        }
        // Only verbs carry sentence frames, each written as "+", a decimal frame number and a
        // hexadecimal word number, where 00 applies to all words of the synset.
        if (pos == wn_verb && i < f.size()) {
            long f_cnt = 0;
            if (!read_number(f[i], 10, &f_cnt)) bad();
            ++i;
            for (long k = 0; k < f_cnt; ++k, i += 3) {
                long frame = 0, word = 0;
                if (i + 2 >= f.size() || f[i] != "+" || !read_number(f[i + 1], 10, &frame) ||
                    !read_number(f[i + 2], 16, &word))
                    bad();
                synset.frames.emplace_back(static_cast<int>(frame), static_cast<int>(word));
            }
        }
        // Leftover fields mean that a count did not match the line, so the line is refused before
        // anything is stored.
        if (i != f.size()) bad();
        if (bar != std::string::npos) synset.gloss = line.substr(bar + 3);
        // The key is the same offset that the index entries and pointer targets hold, which is how
        // those are looked up here.
        wn->data[pos][static_cast<uint32_t>(offset)] = std::move(synset);
    }
}

void read_wn_exceptions(const std::string& path, int pos, WordNet* wn) {
    std::ifstream in = open_input(path);
    std::string line;
    long number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The file is opened in binary mode, so a carriage return can survive getline. It is
        // removed before the empty test so that a blank line ending in one is skipped too.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.size() < 2) refuse(path, number, "変化形と基本形の二つが必要です.");
        // One pair is added for each base form: "axes ax axis" gives (axes, ax) and (axes, axis).
        for (std::size_t i = 1; i < f.size(); ++i) wn->exceptions[pos].emplace_back(f[0], f[i]);
    }
}

void read_wn_counts(const std::string& path, WordNet* wn) {
    std::ifstream in = open_input(path);
    std::string line;
    long number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string key, sense_text, count_text, extra;
        long sense = 0, count = 0;
        fields >> key >> sense_text >> count_text;
        const std::size_t percent = key.find('%');
        // A fourth field makes the extraction into extra succeed and the line is refused. Missing
        // fields leave their strings empty, which read_number rejects.
        if (fields >> extra || percent == std::string::npos || percent + 1 >= key.size() ||
            !read_number(sense_text, 10, &sense) || !read_number(count_text, 10, &count))
            refuse(path, number, "語義キー 語義番号 頻度 の形になっていません.");
        const char type = key[percent + 1];
        // The digit after the percent sign is the synset type; 5 is the adjective satellite and is
        // counted with the adjectives, as in pos_of_letter.
        const int pos = type == '1'                  ? wn_noun
                        : type == '2'                ? wn_verb
                        : type == '3' || type == '5' ? wn_adj
                        : type == '4'                ? wn_adv
                                                     : -1;
        if (pos < 0) refuse(path, number, "語義キーの品詞が 1 から 5 ではありません.");
        // Counts are added, not assigned, so several keys with the same lemma, part of speech and
        // sense number sum up. A new sense starts from 0.
        wn->sense_counts[pos][key.substr(0, percent)][static_cast<int>(sense)] +=
            static_cast<int>(count);
    }
}

// Fills wn from one folder. Index, data and count files are required, and open_input throws if one
// cannot be opened; what was read before that stays in wn.
void read_wordnet(const std::string& folder, WordNet* wn) {
    for (int pos = 0; pos < 4; ++pos) {
        read_wn_index(folder + "/index." + pos_names[pos], pos, wn);
        read_wn_data(folder + "/data." + pos_names[pos], pos, wn);
        const std::string exc = folder + "/" + pos_names[pos] + ".exc";
        // The exception list is optional, so it is probed first and skipped if it does not open.
        if (std::ifstream(exc)) read_wn_exceptions(exc, pos, wn);
    }
    // Read once, outside the loop, because each sense key in this file names its own part of
    // speech.
    read_wn_counts(folder + "/cntlist.rev", wn);
}

}  // namespace ej::import
