// Reading EDICT: "HEADWORD [READING] /(pos) (1) gloss/gloss/(2) .../(P)/",
// one entry a line, EUC-JP.
#include <iconv.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "import.h"

namespace ej::import {

// Turns an EUC-JP dictionary file into EdictEntry records. read_edict takes the file a line at a
// time, has convert turn the raw bytes into UTF-8, lets parse_edict_line split the text, and uses
// sjis_length to drop entries whose head CP932 cannot hold. Bytes that do not convert and lines of
// the wrong form end the run through refuse, while dropped entries are only counted. Both
// conversions share convert, which resets the descriptor first, so one Converter can serve many
// texts in turn.
void refuse(const std::string& file, long line, const std::string& what) {
    std::ostringstream message;
    message << file << " の " << line << " 行目: " << what;
    throw ImportError(message.str());
}

namespace {

// Converts text between two encodings; false when a byte sequence cannot be
// converted.
bool convert(iconv_t cd, const std::string& in, std::string* out) {
    // All-null arguments put the descriptor back in its initial state, so a text that failed
    // halfway cannot affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Room for growth: a two-byte EUC-JP character becomes three bytes in UTF-8, so five kanji (10
    // bytes) need 15 of the 28 allotted here.
    out->assign(in.size() * 2 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = out->data();
    size_t dst_left = out->size();
    // On failure *out still has its padded size, so callers must not use it.
    if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) return false;
    out->resize(out->size() - dst_left);
    return true;
}

// Owns one iconv descriptor. Copying is deleted because two owners would close it twice; when the
// constructor throws, the destructor does not run, so the failed handle is never closed.
struct Converter {
    iconv_t cd;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw ImportError(std::string("文字コード変換 ") + from + " → " + to +
                              " が使えません.");
    }
    ~Converter() { iconv_close(cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
};

// The tags EDICT writes in parentheses at the start of a gloss. A group of
// words that are not all tags is gloss text ("(e.g. rain)").
const std::unordered_set<std::string>& known_tags() {
    static const std::unordered_set<std::string> tags = {
        // parts of speech
        "n", "n-adv", "n-t", "n-suf", "n-pref", "n-pr", "adj-i", "adj-ix", "adj-na", "adj-no",
        "adj-pn", "adj-t", "adj-f", "adj-ku", "adj-shiku", "adj-nari", "adv", "adv-to", "aux",
        "aux-v", "aux-adj", "conj", "cop", "ctr", "exp", "int", "num", "pn", "pref", "prt", "suf",
        "unc", "v1", "v1-s", "v5aru", "v5b", "v5g", "v5k", "v5k-s", "v5m", "v5n", "v5r", "v5r-i",
        "v5s", "v5t", "v5u", "v5u-s", "v5uru", "vk", "vs", "vs-i", "vs-s", "vs-c", "vz", "vi", "vt",
        "vn", "vr", "v-unspec", "v4r", "v4k", "v4h", "v4s", "v4t", "v4b", "v4m", "v4g", "v2r-s",
        "v2m-s", "v2h-k", "v2r-k", "v2k-s", "v2y-k", "v2t-s", "v2h-s", "v2t-k", "v2z-s", "v2y-s",
        "v2n-s", "v2k-k", "v2b-k", "v2a-s", "v2d-s", "v2w-s", "v2s-s", "v2g-s", "v2g-k",
        // usage, register and spelling
        "uk", "uK", "P", "abbr", "arch", "obs", "obsc", "rare", "col", "fam", "fem", "male", "hon",
        "hum", "pol", "vulg", "sl", "X", "derog", "joc", "id", "on-mim", "poet", "chn", "ok", "oK",
        "ik", "iK", "io", "ateji", "gikun", "eK", "ek", "m-sl", "yoji", "sens", "proverb",
        "aphorism", "quote", "euph", "form", "dated", "hist", "net-sl", "rK", "rk", "sK", "sk",
        "abbr.", "char", "company", "creat", "dei", "doc", "ev", "fict", "given", "group", "leg",
        "myth", "obj", "organization", "oth", "person", "place", "product", "relig", "serv",
        "station", "surname", "unclass", "work",
        // fields and dialects
        "Buddh", "Christn", "MA", "Shinto", "comp", "food", "geom", "gram", "ling", "math", "mil",
        "physics", "astron", "baseb", "biol", "bot", "bus", "chem", "econ", "engr", "finc", "geol",
        "law", "mahj", "med", "music", "shogi", "sports", "sumo", "zool", "anat", "archit", "art",
        "audvid", "aviat", "biochem", "boxing", "cards", "chmyth", "civeng", "cloth", "cryst",
        "dent", "ecol", "elec", "electr", "embryo", "ent", "figskt", "film", "fish", "gardn",
        "genet", "geogr", "go", "golf", "grmyth", "hanaf", "horse", "internet", "jpmyth", "kabuki",
        "logic", "manga", "mech", "met", "min", "mining", "motor", "noh", "ornith", "paleo",
        "pathol", "pharm", "phil", "photo", "physiol", "politics", "print", "psy", "psyanal",
        "psych", "rail", "ski", "stat", "stockm", "telec", "tradem", "tv", "vet", "vidg", "zool",
        "ksb", "ktb", "kyb", "osb", "rkb", "thb", "tsb", "tsug", "kyu", "hob", "nab", "bra"};
    return tags;
}

// Splits "a,b,c" into its parts; true when every part is a known tag (or a
// sense number when numbers is set).
bool read_tag_group(const std::string& inside, std::vector<std::string>* parts) {
    parts->clear();
    std::string part;
    std::istringstream in(inside);
    while (std::getline(in, part, ',')) {
        // The match is exact, blanks included: one unknown part makes the whole group gloss text.
        // *parts may then hold the tags read so far and counts only when the result is true.
        if (!known_tags().count(part)) return false;
        parts->push_back(part);
    }
    // An empty group "()" yields no parts and so stays in the gloss.
    return !parts->empty();
}

bool is_pos_tag(const std::string& tag) {
    static const std::unordered_set<std::string> pos = {
        "n",      "n-adv",  "n-t",     "n-suf", "n-pref",  "n-pr",   "adj-i",     "adj-ix",
        "adj-na", "adj-no", "adj-pn",  "adj-t", "adj-f",   "adj-ku", "adj-shiku", "adj-nari",
        "adv",    "adv-to", "aux",     "aux-v", "aux-adj", "conj",   "cop",       "ctr",
        "exp",    "int",    "num",     "pn",    "pref",    "prt",    "suf",       "unc",
        "vi",     "vt",     "vz",      "vn",    "vr",      "vk",     "vs",        "vs-i",
        "vs-s",   "vs-c",   "v-unspec"};
    // Numbered verb classes (v1, v5k, v4r, v2a-s) are recognised by their digit; verb tags without
    // one, such as vk or vs-i, must be in the list above, or they end up in misc.
    return pos.count(tag) || (tag.size() >= 2 && tag[0] == 'v' &&
                              (tag[1] == '1' || tag[1] == '2' || tag[1] == '4' || tag[1] == '5'));
}

}  // namespace

// Cuts the line at the first " /" into head and body, then walks the body's parts. "猫 [ねこ] /(n)
// cat/(P)/" gives headword 猫, reading ねこ, one sense with pos n and gloss cat, and common set.
// After a false result *entry may be partly filled.
bool parse_edict_line(const std::string& line, EdictEntry* entry) {
    *entry = EdictEntry();
    const std::size_t slash = line.find(" /");
    if (slash == std::string::npos || slash == 0 || line.back() != '/') return false;
    std::string head = line.substr(0, slash);
    const std::size_t bracket = head.find(" [");
    if (bracket != std::string::npos) {
        // " [x]" is the shortest bracket accepted, so an empty reading "[]" is refused.
        if (head.back() != ']' || head.size() < bracket + 4) return false;
        entry->reading = head.substr(bracket + 2, head.size() - bracket - 3);
        head.resize(bracket);
    }
    if (head.empty() || head.find(' ') != std::string::npos) return false;
    entry->headword = head;

    // The parts between slashes: glosses, each possibly led by tag groups.
    // A line without any ("HEAD [READING] /") is an entry without senses.
    if (line.size() == slash + 2) return true;
    // Drops the leading " /" and the closing slash: for "X /a/" slash is 1 and the size 5, which
    // leaves one character, "a".
    const std::string body = line.substr(slash + 2, line.size() - slash - 3);
    std::vector<std::string> current_pos;
    bool first_part = true;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('/', start);
        if (end == std::string::npos) end = body.size();
        std::string part = body.substr(start, end - start);
        // Advanced before the (P) test, whose continue would otherwise read the same part for
        // ever.
        start = end + 1;
        if (part == "(P)") {
            entry->common = true;
            continue;
        }
        std::vector<std::string> pos, misc;
        bool new_sense = first_part;
        // Peels groups off the front until one is neither number nor tags. "(2) (uk) whip" opens a
        // new sense, puts uk in misc and leaves "whip".
        while (!part.empty() && part[0] == '(') {
            const std::size_t close = part.find(')');
            if (close == std::string::npos) break;
            const std::string inside = part.substr(1, close - 1);
            std::vector<std::string> tags;
            if (!inside.empty() && inside.find_first_not_of("0123456789") == std::string::npos) {
                new_sense = true;
            } else if (read_tag_group(inside, &tags)) {
                for (const std::string& t : tags) (is_pos_tag(t) ? pos : misc).push_back(t);
            } else {
                break;
            }
            std::size_t next = close + 1;
            while (next < part.size() && part[next] == ' ') ++next;
            part.erase(0, next);
        }
        // A part of speech opens a sense even without a number, and replaces the carried tags
        // instead of adding to them. A numbered sense without one takes current_pos from before.
        if (!pos.empty()) {
            new_sense = true;
            current_pos = pos;
        }
        if (new_sense || entry->senses.empty()) {
            // Tags before the first part of speech belong to the headword.
            if (entry->senses.empty() && pos.empty() && !misc.empty() && first_part) {
                // Reached only when the first part names no part of speech: "(uk) cat" gives uk to
                // the headword, "(n) (uk) cat" leaves it with the sense. Clearing misc keeps the
                // tag from being recorded twice.
                entry->head_tags = misc;
                misc.clear();
            }
            EdictSense sense;
            sense.pos = current_pos;
            entry->senses.push_back(sense);
        }
        EdictSense& sense = entry->senses.back();
        // A tag before a later gloss joins the whole sense, since glosses carry no tags of their
        // own.
        sense.misc.insert(sense.misc.end(), misc.begin(), misc.end());
        if (!part.empty()) sense.glosses.push_back(part);
        first_part = false;
        if (end == body.size()) break;
    }
    return true;
}

std::vector<EdictEntry> read_edict(const std::string& path, long* skipped) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ImportError(path + " を開けません.");
    Converter to_utf8("UTF-8", "EUC-JP");
    std::vector<EdictEntry> entries;
    std::string raw, text;
    long number = 0;
    *skipped = 0;
    while (std::getline(in, raw)) {
        // Counted before blank lines are passed over, so messages and entry.line give the true
        // position in the file.
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.empty()) continue;
        if (!convert(to_utf8.cd, raw, &text)) refuse(path, number, "EUC-JP として読めません.");
        EdictEntry entry;
        if (!parse_edict_line(text, &entry))
            refuse(path, number, "見出し [読み] /訳/ の形になっていません.");
        // Only the headword and reading are tested, not the glosses. An empty reading has length 0
        // and passes.
        if (sjis_length(entry.headword) < 0 || sjis_length(entry.reading) < 0) {
            ++*skipped;
            continue;
        }
        // An entry without senses is dropped without being added to *skipped.
        if (entry.senses.empty()) continue;
        entry.line = number;
        entries.push_back(std::move(entry));
    }
    return entries;
}

int sjis_length(const std::string& utf8) {
    // Opened at the first call and kept until the program ends. Every call shares this descriptor
    // and its state, so calls must not overlap between threads.
    static Converter to_sjis("CP932", "UTF-8");
    std::string out;
    if (!convert(to_sjis.cd, utf8, &out)) return -1;
    // The length is in bytes, not characters: 研究 gives 4 and "cat" 3, so the 31-byte limit used in
    // ranking holds fifteen full-width characters.
    return static_cast<int>(out.size());
}

}  // namespace ej::import
