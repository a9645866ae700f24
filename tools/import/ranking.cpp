// From EDICT entries and WordNet to the senses of each English key.
//
// Every EDICT gloss that is one word, or a phrase of up to three words that
// WordNet lists in the same part of speech, is a candidate: an English key,
// a part of speech and one Japanese text. Candidates are ranked by a score
// (see the scoring comment before add_candidates), the parts of speech of a
// key are ordered by WordNet's sense counts, and each key keeps at most three
// senses. WordNet then supplies what the glosses cannot: verb types and
// particles from the verb frames, noun attribute bits from the lexicographer
// files, inflected forms from the exception lists, and words derived from
// related words that have a Japanese already.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "import.h"

namespace ej::import {

namespace {

enum Pos { p_noun = 0, p_verb = 1, p_adj = 2, p_adv = 3 };

// The least score a participle's own adjective gloss needs, and its noun
// gloss (see choose_senses).
constexpr int participle_floor = 100;
constexpr int participle_noun_floor = 50;
// The least score a regular plural's own noun gloss needs when its singular
// has entries (see choose_senses).
constexpr int plural_noun_floor = 100;
constexpr int plural_margin = 40;
// The least SemCor count of a verb whose participles take the import's verb
// senses where a table gives the word no verb (see untabled_verbs).
constexpr int untabled_verb_uses = 3;
// The least SemCor count of a word's main use that the glosses left out
// (see main_use_missing).
constexpr int main_use_floor = 2;
// ... and the least score of its gloss: a common entry's (締め出す for "to
// bar"); a rarer entry's verb is mostly a narrow one (camp イモる, subject
// 会す), and the table's noun through the ending rules reads no worse.
constexpr int untabled_verb_score = 80;
// The code byte of a sense that the lookup shows only when the analysis gave
// the sentence up with the key's earlier senses (the program's
// code_later_sense).
constexpr const char* later_sense_code = "99";

struct Candidate {
    std::string key;
    int pos = p_noun;
    std::string japanese;           // the text; for verbs without class digit and particle
    char verb_class = 0;            // '0' to '4' for verbs
    int transitivity = 0;           // +1 vt, -1 vi, 0 not given
    bool from_vs = false;           // a する verb made from a noun entry
    bool vs_noun = false;           // a noun whose entry also takes する
    bool from_placeholder = false;  // from a gloss with a placeholder
    int japanese_transitivity = 0;  // EDICT's vt (+1) or vi (-1) of the Japanese
    int score = 0;
};

// ---- text helpers ----

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The WordNet lemma of an English key or phrase: lower case, "_" for blanks.
std::string lemma_of(const std::string& phrase) {
    std::string s = lower(phrase);
    std::replace(s.begin(), s.end(), ' ', '_');
    return s;
}

int utf8_chars(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The WordNet verbs of which a word is the -ed or -ing form (moved, studied,
// dying, stopping): the stem as it stands, with e, with its doubled last
// letter single, y for i (ie for the y of -ying), or the verb's exception
// list. Empty for any other word.
std::vector<std::string> participle_bases(const WordNet& wn, const std::string& word) {
    std::string stem;
    if (ends_with(word, "ed"))
        stem = word.substr(0, word.size() - 2);
    else if (ends_with(word, "ing"))
        stem = word.substr(0, word.size() - 3);
    else
        return {};
    std::vector<std::string> bases;
    if (stem.size() >= 2) {
        std::vector<std::string> tried = {stem, stem + "e"};
        const std::size_t n = stem.size();
        if (stem[n - 1] == stem[n - 2]) tried.push_back(stem.substr(0, n - 1));
        if (stem[n - 1] == 'i') tried.push_back(stem.substr(0, n - 1) + "y");
        if (stem[n - 1] == 'y') tried.push_back(stem.substr(0, n - 1) + "ie");
        for (const std::string& base : tried)
            if (wn.has(base, wn_verb)) bases.push_back(base);
    }
    for (const auto& [form, base] : wn.exceptions[wn_verb])
        if (form == word) bases.push_back(base);
    return bases;
}

bool participle_of_verb(const WordNet& wn, const std::string& word) {
    return !participle_bases(wn, word).empty();
}

// The full-width Latin letters of a Japanese text, as upper-case ASCII
// (Ａ..Ｚ U+FF21..FF3A: EF BC A1..BA; ａ..ｚ U+FF41..FF5A: EF BD 81..9A).
std::string wide_latin(const std::string& s) {
    std::string letters;
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(s[i]), b1 = static_cast<unsigned char>(s[i + 1]),
                   b2 = static_cast<unsigned char>(s[i + 2]);
        if (b0 != 0xEF) continue;
        if (b1 == 0xBC && b2 >= 0xA1 && b2 <= 0xBA) letters += static_cast<char>('A' + (b2 - 0xA1));
        if (b1 == 0xBD && b2 >= 0x81 && b2 <= 0x9A) letters += static_cast<char>('A' + (b2 - 0x81));
    }
    return letters;
}

bool has_upper(const std::string& s) {
    for (char c : s)
        if (std::isupper(static_cast<unsigned char>(c))) return true;
    return false;
}

bool all_katakana(const std::string& s) {
    // Katakana and the long-vowel mark are U+30A1..U+30FC: E3 82 A1 .. E3 83 BC.
    if (s.empty() || s.size() % 3 != 0) return false;
    for (std::size_t i = 0; i < s.size(); i += 3) {
        const unsigned char a = s[i], b = s[i + 1], c = s[i + 2];
        const bool kata = a == 0xE3 && ((b == 0x82 && c >= 0xA1) || (b == 0x83 && c <= 0xBC));
        if (!kata) return false;
    }
    return true;
}

// Removes every parenthesised part (nested too), trims and squeezes blanks.
std::string strip_parentheses(const std::string& gloss) {
    std::string out;
    int depth = 0;
    for (char c : gloss) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            depth = std::max(0, depth - 1);
        else if (depth == 0)
            out += c;
    }
    std::string squeezed;
    for (char c : out) {
        if (c == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
        squeezed += c;
    }
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    return squeezed;
}

std::vector<std::string> split_words(const std::string& s) {
    std::vector<std::string> words;
    std::string w;
    for (char c : s) {
        if (c == ' ') {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) words.push_back(w);
    return words;
}

// The English phrase a gloss stands for in a part of speech, or "" when the
// gloss is no candidate: "to " is required and removed for verbs, a leading
// article removed otherwise; placeholders and other characters refused.
std::string normalise_gloss(const std::string& gloss, int pos, bool verb_from_noun) {
    std::string g = strip_parentheses(gloss);
    if (pos == p_verb && !verb_from_noun) {
        if (g.compare(0, 3, "to ") != 0) return "";
        g.erase(0, 3);
    } else if (pos == p_verb && g.compare(0, 3, "to ") == 0) {
        return "";
    }
    for (const char* article : {"a ", "an ", "the "})
        if (pos != p_verb && g.compare(0, std::strlen(article), article) == 0)
            g.erase(0, std::strlen(article));
    if (g.empty()) return "";
    for (char c : g)
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '\'')
            return "";
    if (!std::isalpha(static_cast<unsigned char>(g[0]))) return "";
    const std::vector<std::string> words = split_words(g);
    if (words.empty() || words.size() > 3) return "";
    static const std::unordered_set<std::string> placeholders = {
        "someone",    "somebody",    "something", "oneself", "one's", "someone's",
        "somebody's", "something's", "sb",        "sth",     "etc"};
    // A reflexive verb (to conduct oneself) stays: its key is written out for
    // every reflexive pronoun.
    if (pos == p_verb && words.size() == 2 && lower(words[1]) == "oneself") return g;
    for (const std::string& w : words)
        if (placeholders.count(lower(w))) return "";
    return g;
}

// True for the key of a reflexive verb ("conduct+oneself+").
bool reflexive_key(const std::string& key) {
    return ends_with(key, "+oneself+");
}

bool in_any_pos(const WordNet& wn, const std::string& lemma) {
    for (int pos = 0; pos < 4; ++pos)
        if (wn.has(lemma, pos)) return true;
    return false;
}

// The words that stand for a phrase's object, its possessor, or the subject
// itself in a gloss ("to turn something to account", "to pull someone's
// leg", "to pride oneself on").
bool object_placeholder(const std::string& w) {
    return w == "someone" || w == "somebody" || w == "something" || w == "sb" || w == "sth";
}
bool possessive_placeholder(const std::string& w) {
    return w == "one's" || w == "someone's" || w == "somebody's";
}

// Function words an expression may hold besides WordNet's words.
bool expression_function_word(const std::string& w) {
    static const std::unordered_set<std::string> words = {
        "a",    "an",   "the",  "to",    "of",     "in",      "on",    "at",  "with", "for",
        "from", "into", "onto", "upon",  "up",     "down",    "out",   "off", "over", "away",
        "back", "by",   "as",   "about", "around", "through", "under", "it",  "all"};
    return words.count(w) != 0;
}

// True when a verb's Japanese holds a noun with its を (手を抜く, 時間を稼ぐ).
// (A が cannot tell: it is as often part of a word, 転がす, 上がる.)
bool holds_its_object(const std::string& japanese) {
    return japanese.find("を") != std::string::npos;
}

// A last word that the grammar reads with what follows it: a determiner, a
// pronoun, the copula or a function word.
bool closes_no_phrase(const std::string& w) {
    static const std::unordered_set<std::string> words = {
        "this", "that", "these", "those", "be", "is",   "are",   "was",
        "were", "been", "so",    "such",  "as", "then", "there", "here"};
    return words.count(w) != 0 || expression_function_word(w);
}

// The particles that end a phrasal verb (lead away, put aside).
bool adverb_particle(const std::string& w) {
    static const std::unordered_set<std::string> words = {
        "up", "down", "out", "off", "away", "back", "aside", "apart", "together", "forth"};
    return words.count(w) != 0;
}

// The number of WordNet senses of a verb; a verb with many_senses or more is
// one of the light verbs whose phrases are many (get, have, make).
constexpr int many_senses = 10;
int verb_senses(const WordNet& wn, const std::string& verb) {
    const auto found = wn.index[wn_verb].find(verb);
    return found == wn.index[wn_verb].end() ? 0 : static_cast<int>(found->second.synsets.size());
}

// True when a noun (or the singular of a plural) is a part of the body by
// the lexicographer file of its first sense.
bool body_part(const WordNet& wn, const std::string& noun) {
    for (const std::string& lemma :
         {noun, ends_with(noun, "s") ? noun.substr(0, noun.size() - 1) : noun}) {
        const auto found = wn.index[wn_noun].find(lemma);
        if (found == wn.index[wn_noun].end() || found->second.synsets.empty()) continue;
        const auto synset = wn.data[wn_noun].find(found->second.synsets[0]);
        if (synset != wn.data[wn_noun].end() && synset->second.lex_file == 8) return true;
    }
    return false;
}

// The key of a verb gloss with one placeholder, in a form the expression
// search can match, or "" when the keys cannot hold it:
//   an object at the end is left out: "to look after someone" is look+after+
//     ("to visit someone" is the verb visit itself);
//   an object inside cuts the key into a separated expression, whose second
//     part follows the object: "to turn something to account" is
//     turn~to+account+;
//   a possessor is one's: "to pull someone's leg" is pull+one's+leg+, written
//     out for every possessive pronoun at the end of the import;
//   a reflexive inside stays oneself: "to pride oneself on" is
//     pride+oneself+on+, written out for every reflexive pronoun.
// The first word must be a WordNet verb and every other word a WordNet word or
// a function word; two placeholders, or one before the verb, give "".
// *object is set when the phrase takes an object of its own.
std::string placeholder_key(const WordNet& wn, const std::string& gloss, bool* object) {
    std::string g = strip_parentheses(gloss);
    if (g.compare(0, 3, "to ") != 0) return "";
    g.erase(0, 3);
    for (char c : g)
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '\'')
            return "";
    std::vector<std::string> words = split_words(g);
    if (words.size() < 2 || words.size() > 5) return "";
    int at = -1;
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = lower(words[i]);
        const std::string& w = words[i];
        if (object_placeholder(w) || possessive_placeholder(w) || w == "oneself") {
            if (at >= 0) return "";
            at = static_cast<int>(i);
        } else if (w == "etc" || w == "something's" || w == "one") {
            return "";
        }
    }
    if (at < 1 || !wn.has(words[0], wn_verb)) return "";
    for (std::size_t i = 1; i < words.size(); ++i)
        if (static_cast<int>(i) != at && !expression_function_word(words[i]) &&
            !in_any_pos(wn, words[i]))
            return "";
    const std::string placeholder = words[at];
    const bool last = at + 1 == static_cast<int>(words.size());
    *object = false;
    std::string key;
    if (object_placeholder(placeholder)) {
        *object = true;
        if (last) {
            words.pop_back();
            if (words.size() == 1) return words[0];
            // A phrase ending in a preposition is mostly the verb and a
            // phrase of its own (come for dinner): only one WordNet lists.
            std::string lemma;
            for (const std::string& w : words) {
                key += w + "+";
                lemma += (lemma.empty() ? "" : "_") + w;
            }
            if (expression_function_word(words.back()) && !adverb_particle(words.back()) &&
                !wn.has(lemma, wn_verb))
                return "";
            return key;
        }
        // The object follows the verb itself (overflow from ~ full is no
        // phrase the search can find). A second part of one word is found
        // after nearly any object: it must be a particle that begins no
        // phrase of its own (lead ~ away, not do ~ in, which would take "do
        // the work in an hour"), after a verb of few senses (not get ~ out).
        // The search starts from the first word whatever its part of
        // speech, so a word that is mostly a noun would take the phrase as a
        // noun too (the fire lit up the room is no fire ~ up).
        if (at != 1 || wn.tag_count(words[0], wn_verb) < wn.tag_count(words[0], wn_noun)) return "";
        if (at + 2 == static_cast<int>(words.size()) &&
            (!adverb_particle(words[at + 1]) || verb_senses(wn, words[0]) >= many_senses))
            return "";
        for (int i = 0; i < at; ++i) key += words[i] + (i + 1 == at ? "~" : "+");
        for (std::size_t i = at + 1; i < words.size(); ++i) key += words[i] + "+";
        return key;
    }
    // A possessor needs its noun after it; a reflexive at the end is the
    // reflexive verb that normalise_gloss keeps.
    if (last) return "";
    if (possessive_placeholder(placeholder)) {
        // A part of the body is mostly meant as it stands (wash your hands,
        // shook his head): the idiom (見切りをつける) would take those.
        if (body_part(wn, words[at + 1])) return "";
        words[at] = "one's";
    }
    for (const std::string& w : words) key += w + "+";
    return key;
}

// True for a key that holds a placeholder written out for every pronoun at
// the end of the import ("pull+one's+leg+", "pride+oneself+on+").
bool pronoun_slot_key(const std::string& key) {
    return key.find("+one's+") != std::string::npos || key.find("+oneself+") != std::string::npos;
}

// The key of an English phrase: words each followed by "+" for a phrase.
std::string key_of(const std::string& phrase) {
    const std::vector<std::string> words = split_words(phrase);
    if (words.size() == 1) return words[0];
    std::string key;
    for (const std::string& w : words) key += w + "+";
    return key;
}

bool has(const std::vector<std::string>& v, const char* tag) {
    return std::find(v.begin(), v.end(), tag) != v.end();
}

// ---- scoring ----
//
// score = 100 for a common entry (P)
//       − 12 per earlier sense of the entry, − 6 per earlier gloss of the sense
//       + 20 for the entry's very first gloss, + 10 for a gloss alone in its sense
//       + agreement with WordNet: per other gloss of the sense that is a WordNet
//         synonym of the key (same part of speech), 15 + the SemCor count of
//         that sense (at most 25); at most 60 in all
//       − 3 per Japanese character beyond three
//       − 25 for a katakana loan word under a lower-case key
//       − 50 for a register tag (archaic, obsolete, vulgar, slang, honorific,
//         humble, male or female speech, rare, dialect, ...)
//       − 25 for an irregular spelling (iK, oK, ateji, ...), − 20 for a field tag
//       − 20 for a noun of one character that the entry also gives as a
//         suffix or prefix (評 "criticism" is mostly the bound -評; 批判 wins)
//       − 60 for a gloss narrowed by an "(i.e. ...)" note ("pottery (i.e. the
//         place)" is 窯元, a pottery works, not pottery itself)
//       − 40 for いい (its adverbial form is wrong) and for pre-noun adjectives
//       − 30 for a word WordNet does not know, − 15 for a する verb made from a noun.

const std::unordered_set<std::string>& register_tags() {
    static const std::unordered_set<std::string> tags = {
        "arch", "obs",      "obsc",  "vulg", "sl",   "hon",    "hum",  "male", "fem", "rare",
        "X",    "derog",    "dated", "hist", "m-sl", "net-sl", "poet", "joc",  "id",  "proverb",
        "yoji", "aphorism", "quote", "chn",  "ksb",  "ktb",    "kyb",  "osb",  "rkb", "thb",
        "tsb",  "tsug",     "kyu",   "hob",  "nab",  "bra",    "euph", "sens"};
    return tags;
}
const std::unordered_set<std::string>& spelling_tags() {
    static const std::unordered_set<std::string> tags = {"iK",    "oK", "ik", "ok", "ateji", "io",
                                                         "gikun", "rK", "sK", "eK", "rk",    "sk"};
    return tags;
}
// The spelling tags of a kana reading (irregular, out-dated, rare, search-only
// kana), which do touch a sense written in its reading.
bool kana_spelling_tag(const std::string& tag) {
    return tag == "ik" || tag == "ok" || tag == "rk" || tag == "sk";
}
const std::unordered_set<std::string>& field_tags() {
    static const std::unordered_set<std::string> tags = {
        "Buddh", "Christn", "MA",     "Shinto", "comp",   "geom",    "gram",  "ling",  "math",
        "mil",   "physics", "astron", "baseb",  "biol",   "bot",     "bus",   "chem",  "econ",
        "engr",  "finc",    "geol",   "law",    "mahj",   "med",     "music", "shogi", "sports",
        "sumo",  "zool",    "anat",   "archit", "aviat",  "biochem", "cards", "elec",  "electr",
        "ent",   "genet",   "go",     "golf",   "kabuki", "logic",   "mech",  "min",   "mining",
        "noh",   "ornith",  "pathol", "pharm",  "phil",   "physiol", "print", "psych", "rail",
        "stat",  "stockm",  "telec",  "vet",    "vidg"};
    return tags;
}

// Words of the synsets of a lemma, each with the SemCor count of the most
// frequent sense it shares with the lemma (+1).
std::unordered_map<std::string, int> synonyms(const WordNet& wn, const std::string& lemma,
                                              int pos) {
    std::unordered_map<std::string, int> out;
    const auto found = wn.index[pos].find(lemma);
    if (found == wn.index[pos].end()) return out;
    int sense = 0;
    for (uint32_t offset : found->second.synsets) {
        ++sense;
        const auto synset = wn.data[pos].find(offset);
        if (synset == wn.data[pos].end()) continue;
        const int weight = wn.sense_count(lemma, pos, sense) + 1;
        auto add = [&](const WnSynset& s) {
            for (const std::string& w : s.words) {
                int& slot = out[lower(w)];
                slot = std::max(slot, weight);
            }
        };
        add(synset->second);
        for (const WnPointer& p : synset->second.pointers)
            if ((p.symbol == "@" || p.symbol == "&") && p.target_pos == pos) {
                const auto target = wn.data[pos].find(p.target);
                if (target != wn.data[pos].end()) add(target->second);
            }
    }
    return out;
}

// ---- candidates from EDICT ----

struct Variant {
    int pos;
    std::string japanese;
    char verb_class;
    bool from_vs, vs_noun, pre_noun;
    bool phrases_only = false;  // only for a gloss of several words
};

// The parts of speech a sense's tags give, with the Japanese for each.
std::vector<Variant> variants(const EdictSense& sense, const std::string& text) {
    std::vector<Variant> out;
    const auto& p = sense.pos;
    const bool vs = has(p, "vs");
    for (const std::string& t : p) {
        if (t == "n" || t == "n-adv" || t == "n-t")
            out.push_back({p_noun, text, 0, false, vs, false});
        else if (t == "vs" && (has(p, "n") || p.size() <= 2))
            out.push_back({p_verb, text + "する", '4', true, false, false});
        else if ((t == "vs-i" || t == "vs-s") && ends_with(text, "する"))
            out.push_back({p_verb, text, '4', false, false, false});
        else if (t == "v5r-i")
            out.push_back({p_verb, text, text == "ある" ? '0' : '1', false, false, false});
        else if (t.compare(0, 2, "v5") == 0)
            out.push_back({p_verb, text, '1', false, false, false});
        else if (t == "v1" || t == "v1-s")
            out.push_back({p_verb, text, '2', false, false, false});
        else if (t == "vk")
            out.push_back({p_verb, text, '3', false, false, false});
        else if (t == "adj-i" && ends_with(text, "い"))
            out.push_back({p_adj, text, 0, false, false, false});
        else if (t == "adj-na")
            out.push_back({p_adj, text + "な", 0, false, false, false});
        else if (t == "adj-no")
            out.push_back({p_adj, text + "の", 0, false, false, false});
        else if (t == "adj-pn")
            out.push_back({p_adj, text, 0, false, false, true});
        else if (t == "adv" || t == "adv-to")
            out.push_back({p_adv, text, 0, false, false, false});
    }
    // An adverbial noun or an expression glossed by a phrase that WordNet
    // lists as an adverb (these days 近頃, in no time): the phrase is an
    // adverb. (A single word keeps its noun: the WordNet check below is what
    // tells an adverbial phrase.)
    if (has(p, "n-adv") || has(p, "n-t") || has(p, "exp")) {
        bool adverb = false;
        for (const Variant& v : out) adverb = adverb || v.pos == p_adv;
        if (!adverb) out.push_back({p_adv, text, 0, false, false, false, true});
    }
    return out;
}

// True when the phrase is one word that is the regular plural of a WordNet
// noun and no WordNet adjective (negotiations, feathers; not arms, which is
// a noun of its own, nor a word WordNet has as an adjective).
bool plural_noun_only(const WordNet& wn, const std::string& phrase) {
    const std::string word = lower(phrase);
    if (word.find(' ') != std::string::npos || !ends_with(word, "s") || word.size() < 4)
        return false;
    if (wn.has(word, wn_adj) || wn.has(word, wn_noun)) return false;
    const std::string stem = word.substr(0, word.size() - 1);
    if (wn.has(stem, wn_noun)) return true;
    if (ends_with(word, "es") && wn.has(word.substr(0, word.size() - 2), wn_noun)) return true;
    return ends_with(word, "ies") && wn.has(word.substr(0, word.size() - 3) + "y", wn_noun);
}

// "be quiet", "be full": the copula and an adjective, which the grammar reads
// itself (静かである); as an expression the EDICT verb (落ち着く, to calm
// down) would take every "is quiet". A participle stays (be born 生まれる).
bool copula_and_adjective(const WordNet& wn, const std::string& phrase) {
    const std::vector<std::string> words = split_words(phrase);
    if (words.size() != 2 || words[0] != "be" || !wn.has(words[1], wn_adj)) return false;
    if (ends_with(words[1], "ed")) return false;
    for (const auto& [form, base] : wn.exceptions[wn_verb])
        if (form == words[1]) return false;
    return true;
}

// +30 when a gloss's note, "(person)", "(people)" or "(language)", names
// the kind of WordNet's first sense of the noun (a person, a language); 0
// otherwise (a note naming the other kind loses nothing: where no gloss names
// the first sense's kind, the language is still the best reading).
int note_agreement(const WordNet& wn, const std::string& lemma, const std::string& gloss) {
    const bool person =
        gloss.find("(person)") != std::string::npos || gloss.find("(people)") != std::string::npos;
    const bool language = gloss.find("(language)") != std::string::npos;
    if (!person && !language) return 0;
    const auto found = wn.index[wn_noun].find(lemma);
    if (found == wn.index[wn_noun].end() || found->second.synsets.empty()) return 0;
    const auto synset = wn.data[wn_noun].find(found->second.synsets[0]);
    if (synset == wn.data[wn_noun].end()) return 0;
    const int file = synset->second.lex_file;
    if (file != 18 && file != 10) return 0;  // noun.person, noun.communication
    return (file == 18) == person ? 30 : 0;
}

void add_candidates(const EdictEntry& entry, const WordNet& wn,
                    std::map<std::string, std::vector<Candidate>>* out,
                    std::set<std::pair<std::string, std::string>>* compounds) {
    for (std::size_t si = 0; si < entry.senses.size(); ++si) {
        const EdictSense& sense = entry.senses[si];
        const bool kana = has(sense.misc, "uk") || has(entry.head_tags, "uk");
        const bool reading_used = kana && !entry.reading.empty();
        const std::string text = reading_used ? entry.reading : entry.headword;
        int penalty = 0;
        // The spelling tags of the kanji do not touch the kana reading that
        // a (uk) sense is written in (土耳古 is ateji; トルコ is not).
        for (const std::string& t : sense.misc) {
            if (register_tags().count(t)) penalty += 50;
            if (spelling_tags().count(t) && (!reading_used || kana_spelling_tag(t))) penalty += 25;
            if (field_tags().count(t)) penalty += 20;
        }
        for (const std::string& t : entry.head_tags)
            if (spelling_tags().count(t) && (!reading_used || kana_spelling_tag(t))) penalty += 25;
        // A one-character word that is also a suffix or a prefix.
        bool bound = false;
        if (utf8_chars(entry.headword) == 1)
            for (const EdictSense& any : entry.senses)
                for (const char* tag : {"suf", "n-suf", "pref", "n-pref"})
                    if (has(any.pos, tag)) bound = true;
        // A one-character abbreviation (伊 for Italy, 土 for Turkey) is the
        // bound form of compounds too, not the word of running text.
        if (utf8_chars(entry.headword) == 1 && has(sense.misc, "abbr")) bound = true;
        const bool letters_only = wide_latin(entry.headword).size() * 3 == entry.headword.size();
        bool sign = has(sense.misc, "astron");
        for (const std::string& g : sense.glosses)
            if (g.find("zodiac") != std::string::npos ||
                g.find("constellation") != std::string::npos)
                sign = true;
        const int transitivity = has(sense.pos, "vt") ? 1 : has(sense.pos, "vi") ? -1 : 0;
        for (const Variant& v : variants(sense, text)) {
            // The other glosses of the sense, for the agreement with WordNet.
            std::vector<std::string> phrases(sense.glosses.size());
            for (std::size_t gi = 0; gi < sense.glosses.size(); ++gi)
                phrases[gi] = normalise_gloss(sense.glosses[gi], v.pos, v.from_vs);
            for (std::size_t gi = 0; gi < sense.glosses.size(); ++gi) {
                const std::string& phrase = phrases[gi];
                // Such a phrase ends in a word of its own: one ending in a
                // pronoun or the copula (in this, may be) is read by the
                // grammar (in this room, may be right).
                if (v.phrases_only &&
                    (phrase.find(' ') == std::string::npos ||
                     closes_no_phrase(lower(phrase.substr(phrase.rfind(' ') + 1)))))
                    continue;
                if (phrase.empty()) {
                    // A verb gloss with a placeholder, as an expression the
                    // keys can hold (see placeholder_key).
                    bool object = false;
                    const std::string key = v.pos == p_verb && !v.from_vs
                                                ? placeholder_key(wn, sense.glosses[gi], &object)
                                                : std::string();
                    // A tagged sense (baseball's 打取る for get ~ out) is too
                    // narrow for a phrase of everyday words; a verb alone
                    // keeps only a Japanese verb, not an idiom that holds its
                    // own object (顔を潰す for embarrass someone).
                    if (key.empty() || penalty > 0) continue;
                    if (key.find('+') == std::string::npos && holds_its_object(v.japanese))
                        continue;
                    Candidate c;
                    c.key = key;
                    c.pos = p_verb;
                    c.japanese = v.japanese;
                    c.verb_class = v.verb_class;
                    c.transitivity = object ? 1 : transitivity;
                    c.from_placeholder = true;
                    c.japanese_transitivity = transitivity;
                    c.score = (entry.common ? 100 : 0) - 12 * static_cast<int>(si) -
                              6 * static_cast<int>(gi) + (si == 0 && gi == 0 ? 20 : 0) +
                              (sense.glosses.size() == 1 ? 10 : 0) -
                              3 * std::max(0, utf8_chars(v.japanese) - 3) - penalty;
                    (*out)[c.key].push_back(c);
                    continue;
                }
                // "the Bird" (酉), "the Fish" (双魚宮): the title of a zodiac
                // sign or a constellation, not a name that running text uses;
                // as a key it would take the common word at the start of a
                // sentence (Birds sing).
                if (sign && std::isupper(static_cast<unsigned char>(phrase[0])) &&
                    strip_parentheses(sense.glosses[gi]).compare(0, 4, "the ") == 0)
                    continue;
                // Ｍ for "one thousand", ＯＵＴ for "finished": a word written
                // in full-width letters alone is an abbreviation, the Japanese
                // of a lower-case key only where its letters are the initials
                // of the phrase's words (ＣＤ for compact disk, ＬＥＤ for
                // light-emitting diode; ＡＴＭ for ATM and Ｔシャツ stay too).
                if (letters_only && !has_upper(phrase)) {
                    std::string initials;
                    for (std::size_t i = 0; i < phrase.size(); ++i)
                        if (i == 0 || phrase[i - 1] == ' ' || phrase[i - 1] == '-')
                            initials += static_cast<char>(
                                std::toupper(static_cast<unsigned char>(phrase[i])));
                    if (wide_latin(entry.headword) != initials) continue;
                }
                if (v.pos == p_verb && copula_and_adjective(wn, phrase)) continue;
                // "negotiations" (交渉の), "feathers" (羽毛の): the の form of a
                // noun glossed by a plural that WordNet has only as a noun
                // would make the plural an adjective (the negotiations read
                // as people, 交渉の人達); the noun stays.
                if (v.pos == p_adj && v.japanese == text + "の" && plural_noun_only(wn, phrase))
                    continue;
                // A possessive of a common noun (women's ウィメンズの, men's
                // 男持ち, tailor's 洋服屋): the grammar reads the noun and its
                // の (女達の権利); a name keeps its own (McDonald's マック).
                if (phrase.find(' ') == std::string::npos &&
                    std::islower(static_cast<unsigned char>(phrase[0])) &&
                    (ends_with(phrase, "'s") || ends_with(phrase, "s'")))
                    continue;
                const std::string lemma = lemma_of(phrase);
                const bool multi = phrase.find(' ') != std::string::npos;
                int score = 0;
                std::string key_phrase = phrase;
                if (!wn.has(lemma, v.pos) && multi && v.pos == p_verb) {
                    // "to consist of", "to belong to": the verb alone, when
                    // WordNet knows it but not the phrase.
                    const std::vector<std::string> words = split_words(phrase);
                    static const std::unordered_set<std::string> particles = {
                        "of", "to", "in", "on", "at", "with", "for", "from", "into", "about"};
                    if (words.size() == 2 && particles.count(words[1]) &&
                        wn.has(lower(words[0]), p_verb)) {
                        key_phrase = words[0];
                        score -= 20;
                    }
                }
                const bool reflexive = v.pos == p_verb && reflexive_key(key_of(phrase)) &&
                                       wn.has(lower(split_words(phrase)[0]), p_verb);
                // A compound written as two or three words (lamp post, guard
                // rail) whose words joined or hyphenated are a WordNet lemma
                // (lamppost, guardrail): the phrase is a key, and so is the
                // word WordNet writes.
                std::string compound;
                if (multi && !reflexive && key_phrase == phrase && !wn.has(lemma, v.pos) &&
                    !has_upper(phrase)) {
                    std::string joined, hyphenated;
                    for (char ch : lemma) {
                        if (ch != '_') joined += ch;
                        hyphenated += ch == '_' ? '-' : ch;
                    }
                    if (wn.has(joined, v.pos))
                        compound = joined;
                    else if (wn.has(hyphenated, v.pos))
                        compound = hyphenated;
                }
                if (!reflexive && compound.empty() && !wn.has(lemma_of(key_phrase), v.pos)) {
                    if (multi || in_any_pos(wn, lemma) || v.from_vs) continue;
                    score -= 30;
                }
                if (entry.common) score += 100;
                score -= 12 * static_cast<int>(si) + 6 * static_cast<int>(gi);
                if (si == 0 && gi == 0) score += 20;
                if (sense.glosses.size() == 1) score += 10;
                int agreement = 0;
                if (sense.glosses.size() > 1) {
                    const auto syn = synonyms(wn, lemma, v.pos);
                    for (std::size_t other = 0; other < phrases.size(); ++other) {
                        if (other == gi || phrases[other].empty()) continue;
                        const auto found = syn.find(lemma_of(phrases[other]));
                        if (found != syn.end()) agreement += 15 + std::min(found->second, 25);
                    }
                }
                score += std::min(agreement, 60);
                score -= 3 * std::max(0, utf8_chars(v.japanese) - 3);
                if (sense.glosses[gi].find("(i.e.") != std::string::npos) score -= 60;
                // "Italian (person)" and "Italian (language)": the note that
                // agrees with WordNet's first sense of the noun wins.
                if (v.pos == p_noun) score += note_agreement(wn, lemma, sense.glosses[gi]);
                if (bound && v.pos == p_noun) score -= 20;
                if (all_katakana(v.japanese) && std::islower(static_cast<unsigned char>(phrase[0])))
                    score -= 25;
                if (v.japanese == "いい" || v.pre_noun) score -= 40;
                if (v.from_vs) score -= 15;
                score -= penalty;
                Candidate c;
                c.key = key_of(key_phrase);
                c.pos = v.pos;
                c.japanese = v.japanese;
                c.verb_class = v.verb_class;
                c.transitivity = transitivity;
                c.from_vs = v.from_vs;
                c.vs_noun = v.vs_noun;
                c.score = score;
                (*out)[c.key].push_back(c);
                if (!compound.empty()) {
                    compounds->emplace(c.key, compound);
                    c.key = compound;
                    (*out)[c.key].push_back(c);
                }
            }
        }
    }
}

// ---- WordNet fields ----

// Noun attribute bits from the lexicographer file of the noun's first sense.
int noun_attr(const WordNet& wn, const std::string& lemma) {
    const auto found = wn.index[wn_noun].find(lemma);
    if (found == wn.index[wn_noun].end() || found->second.synsets.empty()) return 0x0020;
    const auto synset = wn.data[wn_noun].find(found->second.synsets[0]);
    if (synset == wn.data[wn_noun].end()) return 0x0020;
    int file = synset->second.lex_file;
    if (file == 3) {  // noun.Tops: by the synset's first word
        const std::string top = lower(synset->second.words[0]);
        if (top == "person")
            file = 18;
        else if (top == "animal")
            file = 5;
        else if (top == "plant")
            file = 20;
        else if (top == "location")
            file = 15;
        else if (top == "time")
            file = 28;
        else if (top == "object" || top == "thing" || top == "entity" || top == "physical_entity" ||
                 top == "matter" || top == "substance" || top == "artifact" || top == "food")
            file = 17;
    }
    switch (file) {
        case 18:
            return 0x0002;  // person
        case 5:
            return 0x0004;  // animal
        case 20:
            return 0x0008;  // plant
        case 6:
        case 8:
        case 13:
        case 17:
        case 27:
            return 0x0010;  // things
        case 23:
            return 0x0120;  // quantity: unit
        case 15:
            return 0x0210;  // location: place
        case 28:
            return 0x0420;  // time
        case 14:
            return 0x0022;  // group: people too
        default:
            return 0x0020;  // abstract
    }
}

struct VerbFrames {
    double intransitive = 0, transitive = 0;
    bool person_object_only = true;  // every object frame takes "somebody"
};

// Frames summed over the verb's senses, each weighted by its SemCor count.
VerbFrames verb_frames(const WordNet& wn, const std::string& lemma) {
    VerbFrames f;
    const auto found = wn.index[wn_verb].find(lemma);
    if (found == wn.index[wn_verb].end()) {
        f.person_object_only = false;
        return f;
    }
    bool any_object = false;
    int sense = 0;
    for (uint32_t offset : found->second.synsets) {
        ++sense;
        const auto synset = wn.data[wn_verb].find(offset);
        if (synset == wn.data[wn_verb].end()) continue;
        int word = 0;
        for (std::size_t i = 0; i < synset->second.words.size(); ++i)
            if (lower(synset->second.words[i]) == lemma) word = static_cast<int>(i) + 1;
        const double weight = wn.sense_count(lemma, wn_verb, sense) + 1.0 / sense;
        bool intr = false, tr = false;
        for (const auto& [frame, w] : synset->second.frames) {
            if (w != 0 && w != word) continue;
            static const std::set<int> transitive = {5,  8,  9,  10, 11, 14, 15, 16, 17, 18,
                                                     19, 20, 21, 24, 25, 26, 29, 30, 31, 33};
            static const std::set<int> person_object = {9, 10, 14, 17, 18, 20, 24, 25, 30};
            if (transitive.count(frame)) {
                tr = true;
                any_object = true;
                if (!person_object.count(frame)) f.person_object_only = false;
            } else {
                intr = true;
            }
        }
        if (intr) f.intransitive += weight;
        if (tr) f.transitive += weight;
    }
    if (!any_object) f.person_object_only = false;
    return f;
}

// The particle of a transitive verb's object: を, or に for a Japanese verb
// that takes no object (彼に会う), except verbs of leaving and passing.
std::string object_particle(const Candidate& c, const std::string& key) {
    if (c.transitivity >= 0) return "を";
    // A phrase ending in a word of direction takes the place it goes to
    // with に whatever its verb (come to: パーティーに出る).
    for (const char* towards : {"+to+", "+into+", "+onto+", "+toward+", "+towards+"})
        if (ends_with(key, towards)) return "に";
    for (const char* leaving : {"出る", "離れる", "去る", "通る", "渡る", "過ぎる", "歩く", "走る",
                                "飛ぶ", "登る", "越える"})
        if (ends_with(c.japanese, leaving)) return "を";
    return "に";
}

std::string hex(int value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%04X", value);
    return buffer;
}

bool fits(const std::string& text, int limit) {
    const int n = sjis_length(text);
    return n >= 0 && n <= limit;
}

// True for a verb expression that ends in its object, a word WordNet has as
// a noun only (make sense, take a breath), not in a particle or an adjective
// (give up, cut short).
bool ends_in_its_object(const WordNet& wn, const std::string& key) {
    if (key.empty() || key.back() != '+') return false;
    const std::string words = key.substr(0, key.size() - 1);
    const std::size_t plus = words.rfind('+');
    if (plus == std::string::npos) return false;
    const std::string last = lower(words.substr(plus + 1));
    // Particles WordNet also has as nouns (at, the Lao coin; in, the inch).
    static const std::set<std::string> particles = {
        "about", "across", "after",   "against", "along", "around", "at",    "away",
        "back",  "by",     "down",    "for",     "from",  "in",     "into",  "of",
        "off",   "on",     "onto",    "out",     "over",  "past",   "round", "through",
        "to",    "toward", "towards", "under",   "up",    "upon",   "with",  "without"};
    return !particles.count(last) && wn.has(last, wn_noun) && !wn.has(last, wn_adj) &&
           !wn.has(last, wn_adv);
}

LexEntry verb_entry(const std::string& key, int type, const Candidate& c, bool person_object) {
    LexEntry e;
    e.key = key;
    e.pos = "verb";
    e.attr = std::to_string(type);
    if (type == 3 && person_object) e.obj = "0x0006";
    e.codes = "75,76";
    e.base = key.find('+') == std::string::npos ? key : "-";
    e.japanese =
        std::string(1, c.verb_class) + (type == 3 ? object_particle(c, key) : "") + c.japanese;
    return e;
}

// The senses of one key from its candidates.
std::vector<LexEntry> choose_senses(const std::string& key, std::vector<Candidate> cands,
                                    const WordNet& wn,
                                    std::unordered_map<std::string, std::string>* vs_nouns,
                                    bool weak_participle_glosses_out = false,
                                    int plural_floor = -1) {
    // The WordNet lemma of the key: look+after+ is look_after.
    std::string lemma =
        lemma_of(key.find('+') == std::string::npos ? key : key.substr(0, key.size() - 1));
    std::replace(lemma.begin(), lemma.end(), '+', '_');
    std::string phrase = lemma;
    std::sort(cands.begin(), cands.end(),
              [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    // A participle's own adjective gloss must be a common entry's near-first
    // gloss (finished 済みの, boring つまらない); a weaker one (studied
    // わざとらしい, prepared いい) gives way to the verb, which reads right
    // before a noun too (勉強した). Its noun gloss needs less (building 建物,
    // wedding 結婚式 stay), but a weak one (getting 頂戴, doing 決行) gives way
    // too. The caller asks for this only when the verb has entries.
    if (weak_participle_glosses_out)
        cands.erase(std::remove_if(cands.begin(), cands.end(),
                                   [](const Candidate& c) {
                                       return (c.pos == p_adj && c.score <= participle_floor) ||
                                              (c.pos == p_noun && c.score <= participle_noun_floor);
                                   }),
                    cands.end());
    // A regular plural's own noun gloss hides the singular's everyday senses,
    // which the ending rules would reach (aliens 夷狄 for 外国人, weeds 衣装
    // for 雑草); it keeps its key only when it scores above the floor the
    // caller gives: a little under the singular's best noun, at most a common
    // entry's near-first gloss (glasses 眼鏡, goods 商品, casualties 死傷者,
    // crutches 松葉杖 over crutch 股 stay). -1 for a word that is no plural of a noun with entries.
    if (plural_floor >= 0)
        cands.erase(std::remove_if(cands.begin(), cands.end(),
                                   [&](const Candidate& c) {
                                       return c.pos == p_noun && c.score <= plural_floor;
                                   }),
                    cands.end());
    int counts[4] = {0, 0, 0, 0};
    bool present[4] = {false, false, false, false};
    for (const Candidate& c : cands) present[c.pos] = true;
    int top = 0;
    for (int p = 0; p < 4; ++p) {
        counts[p] = wn.tag_count(lemma, p);
        if (present[p]) top = std::max(top, counts[p]);
    }
    // Rare parts of speech give way (water as a verb, take as a noun).
    for (int p = 0; p < 4; ++p)
        if (present[p] && top >= 20 && counts[p] * 20 < top) present[p] = false;
    // An adjective or an adverb, not both: after a verb an adjective reading
    // would make the word an adjective phrase.
    if (present[p_adj] && present[p_adv]) {
        if (counts[p_adv] > counts[p_adj])
            present[p_adj] = false;
        else
            present[p_adv] = false;
    }
    std::vector<LexEntry> out;
    if (present[p_verb]) {
        VerbFrames f = verb_frames(wn, lemma);
        int best_vt = 0;
        for (const Candidate& c : cands)
            if (c.pos == p_verb) {
                best_vt = c.transitivity;
                break;
            }
        if (f.transitive == 0 && f.intransitive == 0) {
            if (best_vt < 0)
                f.intransitive = 1;
            else
                f.transitive = 1;
        }
        std::vector<int> types;
        if (f.transitive >= f.intransitive) {
            types.push_back(3);
            if (f.intransitive >= 0.35 * f.transitive && f.intransitive > 0 && counts[p_verb] >= 3)
                types.push_back(2);
        } else {
            types.push_back(2);
            if (f.transitive >= 0.35 * f.intransitive && f.transitive > 0 && counts[p_verb] >= 3)
                types.push_back(3);
        }
        // An expression keeps one type: its entry is linked as one unit, and
        // a second reading of it would stand for the first where the first
        // fitted (passed by when ... is not を通り過ぎる).
        // Where the frames allow both, the type is the one EDICT's vt or vi
        // gives the best candidate (pass by: 通り過ぎる, vi). Its Japanese is
        // the best by score alone: the frames of a phrase are its own, not
        // its Japanese's (come to a decision: come+to+ is に出る, not the
        // transitive を遂げる of "to come to something").
        const bool expression = key.find_first_of("+~") != std::string::npos;
        if (expression) {
            if (types.size() == 2 && best_vt != 0) types = {best_vt > 0 ? 3 : 2};
            types.resize(1);
        }
        for (int type : types) {
            const Candidate* best = nullptr;
            int best_score = 0;
            for (const Candidate& c : cands) {
                if (c.pos != p_verb) continue;
                int s = c.score;
                if (c.transitivity != 0 && !expression)
                    s += (c.transitivity > 0) == (type == 3) ? 40 : -40;
                if (!best || s > best_score) {
                    best = &c;
                    best_score = s;
                }
            }
            if (!best) continue;
            // A Japanese verb phrase with its own object (時間を稼ぐ for buy
            // time) or an expression ending in its object (make sense) takes
            // none: type 2.
            int own_type = type == 3 && (holds_its_object(best->japanese) ||
                                         ends_in_its_object(wn, key) || reflexive_key(key))
                               ? 2
                               : type;
            Candidate chosen = *best;
            if (key.find('~') != std::string::npos) {
                // A separated expression has its object between its parts
                // (turn ~ to account). One whose Japanese holds its own を,
                // or whose second part is a noun phrase of its own (drop ~ a
                // line: the object between is the one it is given to), takes
                // that object with に (彼に一筆書く), unless its Japanese is
                // a transitive verb or already holds a に (give ~ a good
                // time: 彼を楽しませる; give ~ a break: 彼を大目に見る).
                own_type = 3;
                const std::string rest = key.substr(key.find('~') + 1);
                bool second_object = false;
                for (const char* article : {"a+", "an+", "the+", "some+"})
                    second_object =
                        second_object || rest.compare(0, std::strlen(article), article) == 0;
                second_object = second_object && best->japanese_transitivity <= 0 &&
                                best->japanese.find("に") == std::string::npos;
                chosen.transitivity = holds_its_object(best->japanese) || second_object ? -1 : 1;
            } else if (pronoun_slot_key(key) && !ends_with(key, "+oneself+")) {
                // The pronoun's noun or particle closes the phrase: lose one's
                // temper takes no object, pride oneself on takes on's.
                const std::string rest = key.substr(0, key.size() - 1);
                const std::string last = rest.substr(rest.rfind('+') + 1);
                own_type =
                    expression_function_word(last) && !holds_its_object(best->japanese) ? 3 : 2;
            }
            LexEntry e = verb_entry(key, own_type, chosen, f.person_object_only);
            // The second part of a separated expression joins the verb's
            // group and reads as nothing (the verb's Japanese says it all).
            if (key.find('~') != std::string::npos) e.codes = "75,76,98";
            bool repeated = false;
            for (const LexEntry& o : out) repeated = repeated || o.japanese == e.japanese;
            if (fits(e.japanese, 31) && !repeated) out.push_back(e);
        }
    }
    // The other parts of speech by their WordNet counts.
    std::vector<int> order;
    for (int p : {p_noun, p_adj, p_adv})
        if (present[p]) order.push_back(p);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return counts[a] > counts[b]; });
    bool first_other = true;
    for (int p : order) {
        int taken = 0;
        int best_score = 0;
        std::vector<std::string> seen;
        for (const Candidate& c : cands) {
            if (c.pos != p || out.size() >= 3) continue;
            if (std::find(seen.begin(), seen.end(), c.japanese) != seen.end()) continue;
            if (taken == 0) best_score = c.score;
            // A second sense only for the key's main part of speech and when close.
            // (and only for a word seen in WordNet's tagged text: a rare word
            // needs no second reading, and the index must fit its memory).
            if (taken > 0 &&
                (!first_other || c.score < best_score - 25 || taken >= 2 || counts[p] < 3))
                break;
            LexEntry e;
            e.key = key;
            if (p == p_noun) {
                e.pos = "noun";
                e.attr = hex(noun_attr(wn, lemma));
                if (c.vs_noun && taken == 0) (*vs_nouns)[key] = c.japanese;
            } else if (p == p_adj) {
                e.pos = "adjective";
            } else {
                e.pos = "adverb";
                e.codes = "60";
            }
            e.japanese = c.japanese;
            if (!fits(e.japanese, 31)) continue;
            out.push_back(e);
            seen.push_back(c.japanese);
            ++taken;
        }
        first_other = false;
    }
    return out;
}

// ---- forms the ending rules cannot reach ----

bool has_pos(const std::vector<LexEntry>& entries, const char* pos) {
    for (const LexEntry& e : entries)
        if (e.pos == pos) return true;
    return false;
}

std::vector<LexEntry> copies(const std::vector<LexEntry>& entries, const char* pos,
                             const std::string& key, const std::string& codes,
                             const std::string& base, const std::string& prefix) {
    std::vector<LexEntry> out;
    for (const LexEntry& e : entries) {
        if (e.pos != pos) continue;
        LexEntry c = e;
        c.key = key;
        if (!codes.empty()) c.codes = codes;
        if (std::string(pos) == "verb") c.base = base;
        if (!prefix.empty()) c.japanese = prefix + c.japanese;
        if (fits(c.japanese, 31)) out.push_back(c);
    }
    return out;
}

// Where the lookup lands for a word that is not a key: the stem after the
// first matching ending, or its repaired spelling ("" when nowhere).
std::string lookup_target(const std::string& word, const std::set<std::string>& keys,
                          bool as_written = true) {
    if (as_written && keys.count(word)) return word;
    for (const char* ending : {"es", "s", "ed", "ing", "ly", "er", "est"}) {
        if (!ends_with(word, ending)) continue;
        std::string stem = word.substr(0, word.size() - std::strlen(ending));
        if (keys.count(stem)) return stem;
        if (!stem.empty() && stem.back() == 'i')
            stem.back() = 'y';
        else if (stem.size() >= 2 && stem[stem.size() - 1] == stem[stem.size() - 2])
            stem.pop_back();
        else
            stem += 'e';
        return keys.count(stem) ? stem : "";
    }
    return "";
}

// The adjectives an adverb in -ly may come from, as the lookup tries them:
// the stem (mathematical), -ic for -ical (organically), -le after a
// consonant (possibly, gently), y for i (happily).
std::vector<std::string> adverb_stems(const std::string& adverb) {
    std::vector<std::string> out;
    if (!ends_with(adverb, "ly") || adverb.size() < 4) return out;
    const std::string stem = adverb.substr(0, adverb.size() - 2);
    out.push_back(stem);
    if (ends_with(stem, "ical")) out.push_back(stem.substr(0, stem.size() - 2));
    out.push_back(stem + "le");
    if (stem.back() == 'i') out.push_back(stem.substr(0, stem.size() - 1) + "y");
    return out;
}

// The adverbial form of an adjective's Japanese: い → く (いい: よく), な, の,
// だ → に; empty for any other ending.
std::string adverbial_of(const std::string& adjective) {
    auto replaced = [&](const char* ending, const char* by) {
        return adjective.substr(0, adjective.size() - std::strlen(ending)) + by;
    };
    if (adjective == "いい") return "よく";
    if (adjective.size() <= 3) return "";
    if (ends_with(adjective, "い")) return replaced("い", "く");
    for (const char* ending : {"な", "の", "だ"})
        if (ends_with(adjective, ending)) return replaced(ending, "に");
    return "";
}

bool is_vowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

std::string third_person(const std::string& v) {
    if (ends_with(v, "s") || ends_with(v, "x") || ends_with(v, "z") || ends_with(v, "ch") ||
        ends_with(v, "sh") || ends_with(v, "o"))
        return v + "es";
    if (v.size() >= 2 && v.back() == 'y' && !is_vowel(v[v.size() - 2]))
        return v.substr(0, v.size() - 1) + "ies";
    return v + "s";
}
// True when a verb doubles its last letter before -ed and -ing: one
// syllable ending in a single vowel and a consonant other than w, x, y
// (tap: tapped, tapping; rid: ridding), so that its forms are not taken for
// another verb's (taping is tape's, riding ride's).
bool doubles_last(const std::string& v) {
    const std::size_t n = v.size();
    if (n < 3 || is_vowel(v[n - 1]) || std::strchr("wxy", v[n - 1]) || !is_vowel(v[n - 2]) ||
        is_vowel(v[n - 3]))
        return false;
    int groups = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (is_vowel(v[i]) && (i == 0 || !is_vowel(v[i - 1]))) ++groups;
    return groups == 1;
}
std::string past_form(const std::string& v) {
    if (doubles_last(v)) return v + v.back() + "ed";
    if (ends_with(v, "e")) return v + "d";
    if (v.size() >= 2 && v.back() == 'y' && !is_vowel(v[v.size() - 2]))
        return v.substr(0, v.size() - 1) + "ied";
    return v + "ed";
}
std::string ing_form(const std::string& v) {
    if (doubles_last(v)) return v + v.back() + "ing";
    if (ends_with(v, "ie")) return v.substr(0, v.size() - 2) + "ying";
    if (ends_with(v, "e") && !ends_with(v, "ee") && !ends_with(v, "ye") && !ends_with(v, "oe") &&
        v.size() > 2)
        return v.substr(0, v.size() - 1) + "ing";
    return v + "ing";
}

// A lower-case word, perhaps hyphenated (black-and-white).
bool plain_word(const std::string& key) {
    if (key.empty() || key.front() == '-' || key.back() == '-') return false;
    for (char c : key)
        if (!std::islower(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

int pos_number(const std::string& pos) {
    return pos == "noun" ? p_noun : pos == "verb" ? p_verb : pos == "adjective" ? p_adj : p_adv;
}

std::vector<std::string> split_codes(const std::string& codes) {
    std::vector<std::string> out;
    if (codes == "-") return out;
    std::size_t start = 0;
    while (start <= codes.size()) {
        std::size_t comma = codes.find(',', start);
        if (comma == std::string::npos) comma = codes.size();
        out.push_back(codes.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

// The codes of a plain content word: a verb's forms (75 to 79, 81) and an
// adverb that joins the verb group (60).
bool content_code(const std::string& code) {
    static const std::set<std::string> plain = {"75", "76", "77", "78", "79", "81", "60"};
    return plain.count(code) != 0;
}

// The import's senses of a key of the dictionaries searched first whose
// entries there are all content words, in the parts of speech those entries
// lack (the noun smile after the hand lexicon's verb, the noun kind after its
// adjective). They follow the key's own entries in the same dictionary and
// carry the later-sense code: the lookup shows them only to a sentence that
// the analysis gave up with the key's own senses, so that a verb keeps its
// place wherever it fits (She made him cry).
std::vector<LexEntry> later_senses(const std::string& key, const std::vector<Candidate>& cands,
                                   const WordNet& wn, const Lexicon& own) {
    const auto found = own.find(key);
    if (found == own.end() || !plain_word(key)) return {};
    std::set<std::string> parts;
    int own_uses = 0;
    for (const LexEntry& e : found->second) {
        if (e.pos != "noun" && e.pos != "verb" && e.pos != "adjective" && e.pos != "adverb")
            return {};
        // An inflected form (drunk, won, sent) is its verb's: what else it
        // spells is seldom meant.
        if (e.pos == "verb" && e.base != key) return {};
        own_uses = std::max(own_uses, wn.tag_count(key, pos_number(e.pos)));
        // A word with a grammar role (be, cannot, a comparative) keeps its own.
        for (const std::string& code : split_codes(e.codes))
            if (!content_code(code)) return {};
        parts.insert(e.pos);
    }
    std::unordered_map<std::string, std::string> unused;
    std::vector<LexEntry> out;
    for (LexEntry& e : choose_senses(key, cands, wn, &unused)) {
        if (parts.count(e.pos)) continue;
        // Only the reading a phrase cannot do without: a noun for a verb or
        // an adjective (a distant smile, kinds of beans). A noun already
        // modifies a noun (home needs no 家庭の), an adverb stands for its
        // adjective, and the import's verbs of core nouns are mostly narrow
        // (house 宿す, station 貼り付ける): those come from the hand table.
        if (e.pos != "noun" || !(parts.count("verb") || parts.count("adjective"))) continue;
        // A reading seldom met beside the word's own (few, good and young as
        // nouns) would only mislead: it needs a tenth of the uses.
        if (wn.tag_count(key, pos_number(e.pos)) * 10 < own_uses) continue;
        e.codes = later_codes(e.codes);
        out.push_back(e);
    }
    return out;
}

}  // namespace

std::string later_codes(const std::string& codes) {
    if (codes == "-" || codes.empty()) return later_sense_code;
    for (const std::string& code : split_codes(codes))
        if (code == later_sense_code) return codes;
    return codes + "," + later_sense_code;
}

Lexicon build_lexicon(const std::vector<EdictEntry>& edict, const WordNet& wn, const Lexicon& hand,
                      const std::set<std::string>& known, ImportStats* stats) {
    std::map<std::string, std::vector<Candidate>> candidates;
    std::set<std::pair<std::string, std::string>> compounds;
    for (const EdictEntry& entry : edict) add_candidates(entry, wn, &candidates, &compounds);
    // A phrase that glosses of its own give keeps their senses: one from a
    // gloss with a placeholder would come first as the only transitive one
    // (come to: 出る, not を遂げる from "to come to something").
    for (auto& [key, cands] : candidates) {
        if (key.find('+') == std::string::npos || key.find('~') != std::string::npos) continue;
        bool own = false;
        for (const Candidate& c : cands) own = own || !c.from_placeholder;
        if (own)
            cands.erase(std::remove_if(cands.begin(), cands.end(),
                                       [](const Candidate& c) { return c.from_placeholder; }),
                        cands.end());
    }
    // A compound's two spellings share their candidates (guard rail takes
    // guardrail's ガードレール as well as its own 欄干, and the other way).
    for (const auto& [phrase, joined] : compounds) {
        std::vector<Candidate> both = candidates[phrase];
        both.insert(both.end(), candidates[joined].begin(), candidates[joined].end());
        std::sort(both.begin(), both.end(), [](const Candidate& a, const Candidate& b) {
            return a.japanese != b.japanese ? a.japanese < b.japanese : a.score > b.score;
        });
        std::vector<Candidate> kept;
        for (const Candidate& c : both)
            if (kept.empty() || kept.back().japanese != c.japanese || kept.back().pos != c.pos)
                kept.push_back(c);
        for (const std::string& key : {phrase, joined}) {
            candidates[key] = kept;
            for (Candidate& c : candidates[key]) c.key = key;
        }
    }

    Lexicon lexicon;
    std::unordered_map<std::string, std::string> vs_nouns;
    // The senses of participles without their weak glosses, taken below for
    // a participle whose verb has entries; one left with none keeps a key of
    // its own with the verb's senses (bare), as it had one before, so that
    // the expressions it is part of (standard operating procedure) stay.
    Lexicon without_weak;
    std::set<std::string> bare;
    Lexicon later;
    // True when the word is the regular plural of a WordNet noun that has
    // candidates here or entries in the tables given (aliens: alien).
    auto plural_of_noun = [&](const std::string& word) {
        if (!plain_word(word) || !ends_with(word, "s")) return false;
        for (const std::size_t cut : {1, 2, 3}) {
            if (word.size() <= cut + 1) break;
            std::string base = word.substr(0, word.size() - cut);
            if (cut == 3) base += 'y';
            if (third_person(base) != word || !wn.has(base, wn_noun)) continue;
            if (candidates.count(base) || hand.count(base) || known.count(base)) return true;
        }
        return false;
    };
    // The best noun score of every key's candidates (taken before the loop
    // below moves them).
    std::unordered_map<std::string, int> best_noun;
    for (const auto& [key, cands] : candidates)
        for (const Candidate& c : cands)
            if (c.pos == p_noun) {
                const auto seen = best_noun.find(key);
                if (seen == best_noun.end() || seen->second < c.score) best_noun[key] = c.score;
            }
    // The floor a plural's own noun gloss must pass: its singular's best noun
    // score less plural_margin, at most plural_noun_floor (a table's word
    // counts as plural_noun_floor); -1 for a word that is no plural.
    auto plural_floor = [&](const std::string& word) {
        if (!plural_of_noun(word)) return -1;
        int floor = -1;
        for (const std::size_t cut : {1, 2, 3}) {
            if (word.size() <= cut + 1) break;
            std::string base = word.substr(0, word.size() - cut);
            if (cut == 3) base += 'y';
            if (third_person(base) != word) continue;
            if (hand.count(base) || known.count(base)) return plural_noun_floor;
            const auto found = best_noun.find(base);
            if (found == best_noun.end()) continue;
            floor = std::max(floor, std::min(found->second - plural_margin, plural_noun_floor));
        }
        return floor;
    };
    // The same floor for a capitalised word whose lower-case form has
    // entries: a weak gloss of the title (Mother マザー, Sister 大姉) would
    // take the common word at the start of a sentence, where the lookup
    // tries the word as written first; a common entry's first gloss stays
    // (China 中国, Turkey トルコ).
    auto title_floor = [&](const std::string& word) {
        if (word.size() < 2 || !std::isupper(static_cast<unsigned char>(word[0]))) return -1;
        const std::string base = lower(word);
        if (!plain_word(base) || base.substr(1) != word.substr(1)) return -1;
        if (hand.count(base) || known.count(base)) return plural_noun_floor;
        const auto found = best_noun.find(base);
        if (found == best_noun.end()) return -1;
        return std::min(found->second - plural_margin, plural_noun_floor);
    };
    // The import's own verb senses of a word whose entries in the tables
    // given are no verb (bar: 酒場, 棒 in the hand table; EDICT's "to bar"
    // 締め出す): the word keeps the table's senses, but its participles are
    // the verb's (was barred from 締め出された), not an adjective that a
    // synonym of the participle brings (著しい, from marked).
    std::unordered_map<std::string, std::vector<LexEntry>> untabled_verbs;
    auto table_entries = [&](const std::string& key) -> const std::vector<LexEntry>* {
        const auto given = hand.find(key);
        return given != hand.end() ? &given->second : nullptr;
    };
    for (auto& [key, cands] : candidates) {
        if (known.count(key)) {
            std::vector<LexEntry> senses = later_senses(key, cands, wn, hand);
            if (!senses.empty()) later[key] = std::move(senses);
        }
        if (hand.count(key) && !known.count(key) && plain_word(key) &&
            wn.tag_count(key, wn_verb) >= untabled_verb_uses &&
            !has_pos(*table_entries(key), "verb")) {
            // Only a gloss "to VERB" of a common entry speaks for the verb: a
            // する verb made from the noun's gloss is mostly the noun's sense
            // (line 行列する, fashion 流行する).
            std::vector<Candidate> glossed;
            for (const Candidate& c : cands)
                if (c.pos == p_verb && !c.from_vs && c.score >= untabled_verb_score)
                    glossed.push_back(c);
            std::unordered_map<std::string, std::string> unused;
            std::vector<LexEntry> verbs;
            for (LexEntry& e : choose_senses(key, glossed, wn, &unused))
                if (e.pos == "verb") verbs.push_back(std::move(e));
            if (!verbs.empty()) untabled_verbs[key] = std::move(verbs);
        }
        if (known.count(key) || hand.count(key)) continue;
        if (sjis_length(key) > 31) continue;
        if (participle_of_verb(wn, lemma_of(key)))
            without_weak[key] = choose_senses(key, cands, wn, &vs_nouns, true);
        std::vector<LexEntry> senses = choose_senses(key, std::move(cands), wn, &vs_nouns, false,
                                                     std::max(plural_floor(key), title_floor(key)));
        if (!senses.empty()) lexicon[key] = std::move(senses);
    }
    for (const auto& [key, entries] : hand)
        if (!known.count(key)) lexicon[key] = entries;
    stats->hand_keys = static_cast<long>(hand.size());

    // True when the import gave a word glosses in other parts of speech only,
    // while WordNet's tagged text uses it mostly as a verb (cope, glossed
    // only as 笠石, the coping stone, is a verb in 5 of 5 uses; clamp 締め具
    // in 8 of 8): the verb is taken from the word's WordNet relations below,
    // as for a word no gloss names, and comes first. Not for a table's word.
    // (A noun taken so for a word glossed as a verb or an adjective is too
    // often the other word of a compound: anionic 洗剤, corral ペン.)
    auto main_use_missing = [&](const std::string& lemma, int pos) {
        const auto have = lexicon.find(lemma);
        if (have == lexicon.end() || hand.count(lemma) || known.count(lemma)) return false;
        if (pos != p_verb) return false;
        const int uses = wn.tag_count(lemma, pos);
        if (uses < main_use_floor) return false;
        for (const LexEntry& e : have->second)
            if (pos_number(e.pos) == pos || wn.tag_count(lemma, pos_number(e.pos)) > uses)
                return false;
        return true;
    };
    // Verbs no gloss names, from their derivationally related noun with a
    // する entry (explode: explosion 爆発 → 爆発する).
    for (const auto& [lemma, index] : wn.index[wn_verb]) {
        if (!plain_word(lemma) || known.count(lemma)) continue;
        if (lexicon.count(lemma) && !main_use_missing(lemma, p_verb)) continue;
        std::string noun;
        for (std::size_t s = 0; s < index.synsets.size() && s < 2 && noun.empty(); ++s) {
            const auto synset = wn.data[wn_verb].find(index.synsets[s]);
            if (synset == wn.data[wn_verb].end()) continue;
            for (const WnPointer& p : synset->second.pointers) {
                if (p.symbol != "+" || p.target_pos != wn_noun || p.source_word == 0) continue;
                if (lower(synset->second.words[p.source_word - 1]) != lemma) continue;
                const auto target = wn.data[wn_noun].find(p.target);
                if (target == wn.data[wn_noun].end() || p.target_word == 0 ||
                    p.target_word > static_cast<int>(target->second.words.size()))
                    continue;
                const std::string n = lower(target->second.words[p.target_word - 1]);
                if (vs_nouns.count(n)) {
                    noun = n;
                    break;
                }
            }
        }
        if (noun.empty()) continue;
        Candidate c;
        c.key = lemma;
        c.pos = p_verb;
        c.japanese = vs_nouns[noun] + "する";
        c.verb_class = '4';
        const VerbFrames f = verb_frames(wn, lemma);
        LexEntry e =
            verb_entry(lemma, f.transitive >= f.intransitive ? 3 : 2, c, f.person_object_only);
        if (!fits(e.japanese, 31)) continue;
        std::vector<LexEntry>& entries = lexicon[lemma];
        entries.insert(entries.begin(), e);
        if (entries.size() > 3) entries.pop_back();
    }
    // The entries of a word here or in the hand tables: as WordNet writes it
    // (Rome) or in lower case.
    auto entries_of = [&](const std::string& word) -> const std::vector<LexEntry>* {
        for (const std::string& w : {word, lower(word)}) {
            const auto own = lexicon.find(w);
            if (own != lexicon.end()) return &own->second;
            const auto given = hand.find(w);
            if (given != hand.end()) return &given->second;
        }
        return nullptr;
    };
    auto first_of = [](const std::vector<LexEntry>* entries, const char* pos) -> const LexEntry* {
        if (!entries) return nullptr;
        for (const LexEntry& e : *entries)
            if (e.pos == pos) return &e;
        return nullptr;
    };
    // True when the word is a participle of a verb that has entries here, in
    // the hand tables or in the dictionaries before us.
    auto verb_of_participle = [&](const std::string& word) {
        for (const std::string& base : participle_bases(wn, word)) {
            if (known.count(base) || untabled_verbs.count(base)) return true;
            const std::vector<LexEntry>* entries = entries_of(base);
            if (entries && first_of(entries, "verb")) return true;
        }
        return false;
    };
    for (auto& [key, senses] : without_weak) {
        if (!lexicon.count(key) || !verb_of_participle(key)) continue;
        if (senses.empty()) {
            lexicon.erase(key);
            bare.insert(key);
        } else {
            lexicon[key] = std::move(senses);
        }
    }
    // Adjectives no gloss names: from the noun they pertain to or are derived
    // from (solar: sun 太陽 → 太陽の; protective: protection 保護 → 保護の), or
    // from the head of their similarity cluster (untroubled: calm).
    // A head whose own first sense is another (wild: 野生の, for godforsaken)
    // gives its Japanese only after the synonyms below have been tried.
    std::map<std::string, std::string> cluster_heads;
    {
        std::map<std::string, std::string>& fallback = cluster_heads;
        std::vector<std::pair<std::string, LexEntry>> found;
        for (const auto& [lemma, index] : wn.index[wn_adj]) {
            if (!plain_word(lemma) || lexicon.count(lemma) || known.count(lemma)) continue;
            // A participle is the verb's (moved: move, not a neighbour's gloss).
            if (verb_of_participle(lemma)) {
                bare.insert(lemma);
                continue;
            }
            std::string japanese;
            for (const char* wanted : {"\\", "+", "&"}) {
                for (std::size_t s = 0; s < index.synsets.size() && s < 3 && japanese.empty();
                     ++s) {
                    const auto synset = wn.data[wn_adj].find(index.synsets[s]);
                    if (synset == wn.data[wn_adj].end()) continue;
                    int own_word = 0;
                    for (std::size_t i = 0; i < synset->second.words.size(); ++i)
                        if (lower(synset->second.words[i]) == lemma)
                            own_word = static_cast<int>(i) + 1;
                    for (const WnPointer& p : synset->second.pointers) {
                        if (p.symbol != wanted) continue;
                        if (p.source_word != 0 && p.source_word != own_word) continue;
                        const int target_pos = p.target_pos;
                        const auto target = wn.data[target_pos].find(p.target);
                        if (target == wn.data[target_pos].end()) continue;
                        std::vector<std::string> words;
                        if (p.target_word > 0 &&
                            p.target_word <= static_cast<int>(target->second.words.size()))
                            words.push_back(target->second.words[p.target_word - 1]);
                        else
                            words = target->second.words;
                        for (const std::string& w : words) {
                            if (target_pos == wn_noun) {
                                const LexEntry* e = first_of(entries_of(w), "noun");
                                if (e) japanese = e->japanese + "の";
                            } else if (target_pos == wn_adj) {
                                // The head's Japanese is that of its own most
                                // frequent sense: only where that is the
                                // cluster's (godforsaken is no 野生の, the
                                // first sense of wild).
                                const auto head = wn.index[wn_adj].find(lower(w));
                                const LexEntry* e = first_of(entries_of(w), "adjective");
                                if (!e) continue;
                                if (head == wn.index[wn_adj].end() ||
                                    head->second.synsets.empty() ||
                                    head->second.synsets[0] != p.target) {
                                    // Taken only where nothing else gives
                                    // one (see cluster_heads below).
                                    if (!fallback.count(lemma)) fallback[lemma] = e->japanese;
                                    continue;
                                }
                                japanese = e->japanese;
                            }
                            if (!japanese.empty()) break;
                        }
                        if (!japanese.empty()) break;
                    }
                }
                if (!japanese.empty()) break;
            }
            if (japanese.empty() || !fits(japanese, 31)) continue;
            LexEntry a;
            a.key = lemma;
            a.pos = "adjective";
            a.japanese = japanese;
            found.emplace_back(lemma, a);
        }
        for (auto& [lemma, e] : found) lexicon[lemma] = {e};
    }

    // A capitalised adjective of a country or a people (Italian, Swedish)
    // whose glosses give only the noun (伊語, the language) pertains to the
    // place's noun (イタリア → イタリアの). It comes first where WordNet's
    // sense counts have the adjective the more used (an Italian mosaic), last
    // otherwise.
    for (const auto& [lemma, index] : wn.index[wn_adj]) {
        if (index.synsets.empty()) continue;
        const auto synset = wn.data[wn_adj].find(index.synsets[0]);
        if (synset == wn.data[wn_adj].end()) continue;
        std::string written;
        for (const std::string& w : synset->second.words)
            if (lower(w) == lemma && std::isupper(static_cast<unsigned char>(w[0]))) written = w;
        if (written.empty() || known.count(written) || hand.count(written)) continue;
        const auto own = lexicon.find(written);
        if (own == lexicon.end() || has_pos(own->second, "adjective")) continue;
        std::string japanese;
        for (const WnPointer& p : synset->second.pointers) {
            if (p.symbol != "\\" || p.target_pos != wn_noun) continue;
            const auto target = wn.data[wn_noun].find(p.target);
            if (target == wn.data[wn_noun].end()) continue;
            for (const std::string& w : target->second.words) {
                const LexEntry* e = first_of(entries_of(w), "noun");
                if (e) {
                    japanese = e->japanese + "の";
                    break;
                }
            }
            if (!japanese.empty()) break;
        }
        if (japanese.empty() || !fits(japanese, 31)) continue;
        LexEntry a;
        a.key = written;
        a.pos = "adjective";
        a.japanese = japanese;
        std::vector<LexEntry>& entries = own->second;
        if (wn.tag_count(lemma, wn_adj) > wn.tag_count(lemma, wn_noun))
            entries.insert(entries.begin(), a);
        else
            entries.push_back(a);
        if (entries.size() > 3) entries.pop_back();
    }

    // Words no gloss names, from a synonym of their first (most frequent)
    // WordNet sense that has a Japanese here (math: mathematics 数学).
    {
        const char* names[4] = {"noun", "verb", "adjective", "adverb"};
        std::vector<std::pair<std::string, LexEntry>> found;
        for (int pos = 0; pos < 4; ++pos) {
            for (const auto& [lemma, index] : wn.index[pos]) {
                if (!plain_word(lemma) || known.count(lemma) || index.synsets.empty()) continue;
                if (lexicon.count(lemma) && !main_use_missing(lemma, pos)) continue;
                // An adjective or noun that is a participle takes the verb's
                // senses (moved is no synonym's 病気の: touched, but move +
                // ed; getting is get + ing, not acquiring's 行為).
                if ((pos == wn_adj || pos == wn_noun) && verb_of_participle(lemma)) {
                    if (!lexicon.count(lemma)) bare.insert(lemma);
                    continue;
                }
                // A plural of a noun with entries takes the singular's senses
                // through the ending rules (weeds is 雑草, not its synonym's
                // 衣装: widow's weeds).
                if (pos == wn_noun && plural_of_noun(lemma)) continue;
                const auto synset = wn.data[pos].find(index.synsets[0]);
                if (synset == wn.data[pos].end()) continue;
                // The synonyms first, then the words of the sense's hypernym
                // (champagne: wine), which is near enough in running text.
                std::vector<std::string> words = synset->second.words;
                // A verb added beside the glosses' other parts of speech
                // comes from a synonym only: the hypernym is too far from a
                // word the glosses know (articulate: express, not supply).
                const bool beside_glosses = lexicon.count(lemma) != 0;
                for (const WnPointer& p : synset->second.pointers)
                    if (p.symbol == "@" && p.target_pos == pos && !beside_glosses) {
                        const auto up = wn.data[pos].find(p.target);
                        if (up != wn.data[pos].end())
                            words.insert(words.end(), up->second.words.begin(),
                                         up->second.words.end());
                        break;
                    }
                // A name (Sunday) is left to the names below; a capitalised
                // synonym (Sun, the abbreviation of Sunday) is another word
                // than its lower case (sun).
                bool name = false;
                for (const std::string& word : synset->second.words)
                    if (lower(word) == lemma && std::isupper(static_cast<unsigned char>(word[0])))
                        name = true;
                if (name) continue;
                for (const std::string& word : words) {
                    if (std::isupper(static_cast<unsigned char>(word[0]))) continue;
                    const std::string w = lower(word);
                    if (w == lemma || !plain_word(w)) continue;
                    const auto own = lexicon.find(w);
                    const auto given = hand.find(w);
                    const std::vector<LexEntry>* entries = own != lexicon.end()  ? &own->second
                                                           : given != hand.end() ? &given->second
                                                                                 : nullptr;
                    if (!entries) continue;
                    const LexEntry* match = nullptr;
                    for (const LexEntry& e : *entries)
                        if (e.pos == names[pos]) {
                            match = &e;
                            break;
                        }
                    if (!match) continue;
                    LexEntry e = *match;
                    e.key = lemma;
                    if (pos == wn_verb) {
                        e.base = lemma;
                        e.codes = "75,76";
                    }
                    found.emplace_back(lemma, e);
                    break;
                }
            }
        }
        for (auto& [lemma, e] : found) {
            std::vector<LexEntry>& entries = lexicon[lemma];
            if (!entries.empty() && !main_use_missing(lemma, pos_number(e.pos))) continue;
            // The main use goes first (cope: 処す before 笠石, the coping stone).
            entries.insert(entries.begin(), e);
            if (entries.size() > 3) entries.pop_back();
        }
    }

    for (const auto& [lemma, japanese] : cluster_heads) {
        if (lexicon.count(lemma) || !fits(japanese, 31)) continue;
        LexEntry a;
        a.key = lemma;
        a.pos = "adjective";
        a.japanese = japanese;
        lexicon[lemma] = {a};
    }

    // Names (York, Shakespeare, Princeton) that no gloss gives a Japanese:
    // registered as written, so that they are read as nouns of the right
    // kind (a person, a place) and printed as they stand; never a plural of
    // a noun with entries (Laws, Writings), which at the start of a sentence
    // would take the common word.
    for (const auto& [lemma, index] : wn.index[wn_noun]) {
        if (!plain_word(lemma) || index.synsets.empty()) continue;
        const auto synset = wn.data[wn_noun].find(index.synsets[0]);
        if (synset == wn.data[wn_noun].end()) continue;
        for (const std::string& word : synset->second.words) {
            if (lower(word) != lemma || !std::isupper(static_cast<unsigned char>(word[0])))
                continue;
            if (lexicon.count(word) || lexicon.count(lemma) || known.count(word) ||
                known.count(lemma) || hand.count(word) || hand.count(lemma) ||
                plural_of_noun(lemma))
                break;
            LexEntry e;
            e.key = word;
            e.pos = "noun";
            e.attr = hex(noun_attr(wn, lemma));
            e.japanese = word;
            if (fits(word, 31)) lexicon[word] = {e};
            break;
        }
    }

    // A plural or third-person form of a word of the hand-written tables
    // goes to that word through the ending rules; a gloss of its own
    // ("years": 月日, "works": 製作所) would hide the everyday reading.
    {
        std::set<std::string> hand_keys = known;
        for (const auto& [key, entries] : hand) hand_keys.insert(key);
        for (auto it = lexicon.begin(); it != lexicon.end();) {
            const std::string& key = it->first;
            bool drop = false;
            if (!hand.count(key) && plain_word(key) && ends_with(key, "s")) {
                const std::string base = lookup_target(key, hand_keys, false);
                drop = !base.empty() && third_person(base) == key;
            }
            it = drop ? lexicon.erase(it) : std::next(it);
        }
    }

    // All the entries a base form has, here or in the dictionaries before us.
    Lexicon everything = lexicon;
    for (const auto& [key, entries] : hand) everything[key] = entries;
    std::set<std::string> keys = known;
    for (const auto& [key, entries] : lexicon) keys.insert(key);
    auto base_entries = [&](const std::string& base) -> const std::vector<LexEntry>* {
        const auto found = everything.find(base);
        return found == everything.end() ? nullptr : &found->second;
    };
    auto add_form = [&](const std::string& form, std::vector<LexEntry> senses) {
        if (senses.empty() || known.count(form) || hand.count(form) || sjis_length(form) > 31)
            return;
        std::vector<LexEntry>& slot = lexicon[form];
        if (slot.empty()) ++stats->derived_keys;
        for (LexEntry& e : senses)
            if (slot.size() < 4) slot.push_back(e);
        keys.insert(form);
    };

    // Irregular forms of WordNet's exception lists, as keys of their own.
    std::set<std::string> irregular_bases;
    for (const auto& [form, base] : wn.exceptions[wn_verb]) {
        // A base whose past is irregular; an -ing form alone (dying) is not.
        if (!ends_with(form, "ing")) irregular_bases.insert(base);
        const auto* entries = base_entries(base);
        if (!entries || !has_pos(*entries, "verb")) {
            // A table's word that is no verb there lends its import verbs
            // (barred, listed for its doubled r).
            const auto untabled = untabled_verbs.find(base);
            if (untabled == untabled_verbs.end()) continue;
            entries = &untabled->second;
        }
        const auto existing = lexicon.find(form);
        if (existing != lexicon.end() && has_pos(existing->second, "verb")) continue;
        add_form(form,
                 copies(*entries, "verb", form, ends_with(form, "ing") ? "79" : "77,78", base, ""));
    }
    for (const auto& [form, base] : wn.exceptions[wn_noun]) {
        const auto* entries = base_entries(base);
        if (!entries || !has_pos(*entries, "noun") || lexicon.count(form)) continue;
        add_form(form, copies(*entries, "noun", form, "", "", ""));
    }
    for (const auto& [form, base] : wn.exceptions[wn_adj]) {
        const auto* entries = base_entries(base);
        if (!entries || !has_pos(*entries, "adjective") || lexicon.count(form)) continue;
        const bool superlative = ends_with(form, "st");
        add_form(form, copies(*entries, "adjective", form, "", "", superlative ? "最も" : "より"));
    }

    // Regular forms that the ending rules would take for another word
    // (uses: us + es; hoping: hop + ing) get keys of their own, unless they
    // are that word's own regular forms; forms that are
    // words themselves (building, used) also get the verb's sense.
    std::vector<std::pair<std::string, std::vector<LexEntry>>> forms;
    for (const auto& [key, entries] : everything) {
        if (!plain_word(key)) continue;
        if (has_pos(entries, "verb")) {
            std::vector<std::pair<std::string, std::string>> regular = {{third_person(key), "76"},
                                                                        {ing_form(key), "79"}};
            if (!irregular_bases.count(key)) regular.emplace_back(past_form(key), "77,78");
            for (const auto& [form, codes] : regular) {
                const auto own = lexicon.find(form);
                if (own != lexicon.end()) {
                    if (!has_pos(own->second, "verb") && !hand.count(form))
                        forms.emplace_back(form, copies(entries, "verb", form, codes, key, ""));
                    // A table's participle written as an adjective only
                    // (developed 発達した, following 次の) keeps its senses
                    // and takes the verb's as later senses (code 99), read
                    // where the sentence needs a verb (He developed a
                    // method) while the adjective keeps its place (the
                    // developed countries, the price is fixed).
                    if (hand.count(form) && !known.count(form) && codes != "76" &&
                        !has_pos(own->second, "verb")) {
                        for (LexEntry& e :
                             copies(entries, "verb", form, codes + "," + later_sense_code, key, ""))
                            if (own->second.size() < 4) own->second.push_back(e);
                    }
                    continue;
                }
                // A past or -ing form that is the regular form of the verb
                // the ending rules reach is that verb's (putted is putt's,
                // not put's).
                const std::string target = lookup_target(form, keys);
                const auto* target_entries = base_entries(target);
                if (!target.empty() && target != key && !bare.count(form) &&
                    !irregular_bases.count(target) &&
                    (past_form(target) == form || ing_form(target) == form) &&
                    (known.count(target) || (target_entries && has_pos(*target_entries, "verb"))))
                    continue;
                if (target != key || bare.count(form))
                    forms.emplace_back(form, copies(entries, "verb", form, codes, key, ""));
            }
        }
        if (has_pos(entries, "noun")) {
            const std::string plural =
                ends_with(key, "man") ? key.substr(0, key.size() - 3) + "men" : third_person(key);
            if (!keys.count(plural) && lookup_target(plural, keys) != key)
                forms.emplace_back(plural, copies(entries, "noun", plural, "", "", ""));
        }
    }
    // The past and -ing forms of a table's word that is no verb there take
    // the import's verb senses (barred 締め出された); an -ing form that
    // WordNet has as a noun and no gloss names is left to the ending rules,
    // which reach the table's noun (a noun reading is the likelier one).
    for (const auto& [base, verbs] : untabled_verbs) {
        std::vector<std::pair<std::string, std::string>> regular = {{ing_form(base), "79"}};
        if (!irregular_bases.count(base)) regular.emplace_back(past_form(base), "77,78");
        for (const auto& [form, codes] : regular) {
            const auto own = lexicon.find(form);
            if (own != lexicon.end() && has_pos(own->second, "verb")) continue;
            if (own == lexicon.end() && codes == "79" && wn.has(form, wn_noun)) continue;
            forms.emplace_back(form, copies(verbs, "verb", form, codes, base, ""));
        }
    }
    for (auto& [form, senses] : forms) add_form(form, std::move(senses));

    // Adverbs in -ly of an adjective: the adjective's adverbial form under a
    // key of their own (mathematically 数学的に, beautifully 美しく), which
    // reads as an adverb wherever the word stands (a beautifully simple idea,
    // mathematically impossible as a phrase alone); an adjective + ly found
    // through the ending reads as the adjective outside a clause. The
    // import's own adverb gloss of such a word gives way to it; a word whose
    // adjective has no such form is left to the ending rules as before.
    auto derived_adverb = [&](const std::string& key) -> std::vector<LexEntry> {
        const std::vector<LexEntry>* entries = nullptr;
        for (const std::string& stem : adverb_stems(key)) {
            if (!keys.count(stem)) continue;
            entries = base_entries(stem);
            if (entries && has_pos(*entries, "adjective")) break;
            entries = nullptr;
        }
        if (!entries) return {};
        for (const LexEntry& e : *entries) {
            if (e.pos != "adjective") continue;
            const std::string form = adverbial_of(e.japanese);
            if (form.empty()) return {};
            LexEntry adverb;
            adverb.key = key;
            adverb.pos = "adverb";
            adverb.codes = "60";
            adverb.japanese = form;
            return {adverb};
        }
        return {};
    };
    for (auto it = lexicon.begin(); it != lexicon.end();) {
        const std::string& key = it->first;
        bool drop = false;
        if (ends_with(key, "ly") && !hand.count(key) && it->second.size() == 1 &&
            it->second[0].pos == "adverb") {
            const std::string stem = lookup_target(key, keys, false);
            const auto* entries = stem.empty() ? nullptr : base_entries(stem);
            if (entries && has_pos(*entries, "adjective")) {
                std::vector<LexEntry> derived = derived_adverb(key);
                drop = derived.empty();
                if (!drop) it->second = std::move(derived);
            }
        }
        it = drop ? lexicon.erase(it) : std::next(it);
    }
    for (const auto& [lemma, index] : wn.index[wn_adv]) {
        if (!plain_word(lemma) || !ends_with(lemma, "ly") || lexicon.count(lemma) ||
            known.count(lemma) || hand.count(lemma) || sjis_length(lemma) > 31)
            continue;
        std::vector<LexEntry> derived = derived_adverb(lemma);
        if (!derived.empty()) lexicon[lemma] = std::move(derived);
    }

    for (auto& [key, senses] : later) lexicon[key] = std::move(senses);

    // A reflexive verb under every reflexive pronoun (conducted himself:
    // 振る舞った), an expression with a possessor under every possessive
    // (pulled his leg: からかった); the expression search matches the words as
    // written.
    {
        std::vector<std::pair<std::string, std::vector<LexEntry>>> reflexives;
        for (const auto& [key, entries] : lexicon) {
            if (!pronoun_slot_key(key)) continue;
            const bool reflexive = key.find("+oneself+") != std::string::npos;
            const std::string slot = reflexive ? "+oneself+" : "+one's+";
            const std::size_t at = key.find(slot);
            static const char* const reflexive_pronouns[] = {"myself",     "yourself",  "himself",
                                                             "herself",    "itself",    "ourselves",
                                                             "yourselves", "themselves"};
            static const char* const possessives[] = {"my",  "your", "his",  "her",
                                                      "its", "our",  "their"};
            for (const char* pronoun :
                 reflexive
                     ? std::vector<const char*>(std::begin(reflexive_pronouns),
                                                std::end(reflexive_pronouns))
                     : std::vector<const char*>(std::begin(possessives), std::end(possessives))) {
                const std::string written =
                    key.substr(0, at + 1) + pronoun + key.substr(at + slot.size() - 1);
                std::vector<LexEntry> copy = entries;
                for (LexEntry& e : copy) e.key = written;
                reflexives.emplace_back(written, std::move(copy));
            }
        }
        for (auto& [key, entries] : reflexives)
            if (!lexicon.count(key) && !known.count(key) && !hand.count(key))
                lexicon[key] = std::move(entries);
    }

    // The words of an expression key as the lookup leaves them: a word that
    // is no key of its own is found with its first letter lowered or through
    // the ending rules, and the search puts that key into the text it
    // compares (move ~ to tears is found as move~to+tear+, cold cuts as
    // cold+cut+, New York as new+York+).
    {
        std::set<std::string> all_keys = known;
        for (const auto& [key, entries] : lexicon) all_keys.insert(key);
        std::vector<std::pair<std::string, std::vector<LexEntry>>> respelled;
        for (auto it = lexicon.begin(); it != lexicon.end();) {
            const std::string& key = it->first;
            if (key.find_first_of("+~") == std::string::npos) {
                ++it;
                continue;
            }
            std::string written, word;
            for (char c : key) {
                if (c != '+' && c != '~') {
                    word += c;
                    continue;
                }
                if (!all_keys.count(word)) {
                    // A capitalised word that is no key is looked up with its
                    // first letter lowered (New York: new, a key of its own).
                    std::string lowered = word;
                    lowered[0] =
                        static_cast<char>(std::tolower(static_cast<unsigned char>(lowered[0])));
                    if (all_keys.count(lowered)) {
                        word = lowered;
                    } else if (plain_word(lowered)) {
                        const std::string stem = lookup_target(lowered, all_keys, false);
                        if (!stem.empty()) word = stem;
                    }
                }
                // The first word stands for its verb by its base form
                // (United Nations starts from unite, united's verb).
                if (written.empty()) {
                    const auto own = lexicon.find(word);
                    if (own != lexicon.end() && !own->second.empty() &&
                        own->second[0].pos == "verb" && own->second[0].base != "-")
                        word = own->second[0].base;
                }
                written += word + c;
                word.clear();
            }
            if (written == key || lexicon.count(written) || known.count(written)) {
                ++it;
                continue;
            }
            std::vector<LexEntry> entries = std::move(it->second);
            for (LexEntry& e : entries) e.key = written;
            respelled.emplace_back(written, std::move(entries));
            it = lexicon.erase(it);
        }
        for (auto& [key, entries] : respelled)
            if (!lexicon.count(key)) lexicon[key] = std::move(entries);
    }

    // Every key and text must fit its field.
    for (auto it = lexicon.begin(); it != lexicon.end();) {
        auto& entries = it->second;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const LexEntry& e) {
                                         return !fits(e.japanese, 31) || !fits(e.base, 31);
                                     }),
                      entries.end());
        it = entries.empty() || !fits(it->first, 31) ? lexicon.erase(it) : std::next(it);
    }

    for (const auto& [key, entries] : lexicon) {
        ++stats->keys;
        for (const LexEntry& e : entries) {
            ++stats->entries;
            if (e.pos == "noun")
                ++stats->nouns;
            else if (e.pos == "verb")
                ++stats->verbs;
            else if (e.pos == "adjective")
                ++stats->adjectives;
            else if (e.pos == "adverb")
                ++stats->adverbs;
        }
    }
    return lexicon;
}

}  // namespace ej::import
