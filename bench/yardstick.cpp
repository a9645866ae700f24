// The yardstick report: translates the everyday sentences of
// bench/corpus/everyday.tsv with a translator over the default dictionaries
// and prints the share analysed (a phrase tree, not the word-by-word
// fallback), the share equal to an accepted translation, the figures per
// construction and the sentences that fail. With --real it also reads plain
// sentences, one per line (bench/corpus/real_sentences.txt), and counts the
// analysed ones, those that lose a word and the questions that end in か.
//
//   yardstick [--dict FOLDER] [--quiet] [--real FILE] [CORPUS]
//
// FOLDER holds CONFIG.EJ and the dictionaries it names (default: dict/ of
// the build tree); CORPUS defaults to the everyday sentences of the source
// tree. Output is UTF-8.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ej.h"
#include "english/english.h"
#include "platform/platform.h"
#include "run/run.h"
#include "support/word_presence.h"

namespace ej {
namespace {

// One corpus line. With no accepted translation the sentence still runs and counts in the totals,
// but it can never count as accepted.
struct Case {
    std::string construction;
    std::string english;
    std::vector<std::string> accepted;  // UTF-8
};

// "English TAB accepted..." lines; "# construction: NAME" starts a group.
std::vector<Case> read_corpus(const std::string& name) {
    std::vector<Case> cases;
    // A file that cannot be opened yields no lines, so the result is empty and run reports that
    // there are no sentences.
    std::ifstream in(name);
    // The construction name holds for all following lines until the next mark; sentences before
    // the first mark are grouped under "(none)".
    std::string line, construction = "(none)";
    const std::string group_mark = "# construction: ";
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // This test must precede the one for '#', because a group mark begins with '#' too and
        // would be dropped as an ordinary comment.
        if (line.compare(0, group_mark.size(), group_mark) == 0) {
            construction = line.substr(group_mark.size());
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        Case c;
        c.construction = construction;
        std::size_t start = 0;
        // Cuts the line at tabs. "He runs.", tab, "A", tab, tab, "B" gives the English "He runs."
        // and the accepted list A, B; the empty field between the two tabs is dropped.
        for (;;) {
            std::size_t tab = line.find('\t', start);
            // Without a further tab the length is npos, which takes the rest of the line.
            std::string field = line.substr(start, tab == std::string::npos ? tab : tab - start);
            if (c.english.empty()) {
                c.english = field;
            } else if (!field.empty()) {
                c.accepted.push_back(field);
            }
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        cases.push_back(c);
    }
    return cases;
}

// The plain sentences of a file, one per line.
std::vector<std::string> read_lines(const std::string& name) {
    std::vector<std::string> lines;
    std::ifstream in(name);
    std::string line;
    while (std::getline(in, line)) {
        // A carriage return left at the end would also hide the '?' that run looks for as the last
        // character.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Lines starting with '#' are kept here, unlike in read_corpus.
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// What run needs to know about one translated sentence. The defaults describe a sentence that
// could not be run: not analysed, no text, nothing missing.
struct Outcome {
    bool analysed = false;
    std::string japanese;              // UTF-8, "。" included
    bool asks = false;                 // ends in "か。"
    std::vector<std::string> missing;  // English words that left no trace
};

// The context is the fell_back flag of translate. It is only ever set, so one word-by-word event
// marks the whole sentence as not analysed; other events are ignored.
void note_fallback(void* context, const TraceEvent& event) {
    if (event.kind == TraceKind::word_by_word) *static_cast<bool*>(context) = true;
}

// One sentence through the translator, as a batch run translates it.
Outcome translate(Translator* translator, const std::string& english) {
    Outcome outcome;
    bool fell_back = false;
    set_trace(translator, TraceHook{note_fallback, &fell_back});
    TranslatorScope scope(translator);
    // read_sentence wants a FILE, so the string is opened as one in place. The cast is needed
    // because fmemopen takes a non-const buffer; mode "r" does not write to it.
    std::FILE* input = fmemopen(const_cast<char*>(english.data()), english.size(), "r");
    if (input == nullptr) return outcome;
    Sentence sentence{nullptr, nullptr};
    char end_mark[2] = {0, 0};
    while (read_sentence(input, &sentence, &end_mark[0]) == 1) {
        // Empty results are skipped and the loop ends after the first sentence with words, so a
        // line holding several sentences is judged by the first alone.
        if (sentence.first == nullptr) continue;
        look_up_sentence(&sentence);
        // The full stop is added before the checks below, since the question test looks for "か。"
        // and the accepted translations are compared with it included.
        char* text = append_text(sentence_japanese(&sentence, end_mark), "。");
        // The missing words and the ending are checked on the raw text, before its conversion to
        // UTF-8; only the converted copy is kept for comparison with the corpus.
        outcome.missing = presence::missing_words(sentence, text);
        outcome.asks = presence::ends_with(text, "か。");
        outcome.japanese = sjis_to_utf8(text);
        std::free(text);
        break;
    }
    free_words(sentence.first);
    std::fclose(input);
    // Success is inferred from the absence of a fallback event; no event reports it directly.
    outcome.analysed = !fell_back;
    // An empty hook replaces the one that points at the local fell_back, which ends with this
    // call.
    set_trace(translator, TraceHook{});
    return outcome;
}

// For a program at /x/build/bench/yardstick this returns /x/build/bench, so the default dictionary
// folder becomes /x/build/bench/../dict. If the link cannot be read, the current folder is used.
std::string folder_of_program() {
    char self[4096];
    // readlink does not terminate the string, so one byte is held back for the zero.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    self[n] = '\0';
    std::string path(self);
    return path.substr(0, path.rfind('/'));
}

// A percentage, 3 of 8 giving 37.5. An empty whole gives 0 instead of a division by zero.
double share(int part, int whole) {
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

// Returns 2 for bad arguments, 1 when the corpus, folder, configuration or dictionaries cannot be
// used, and 0 once the report is printed, however many sentences failed.
int run(int argc, char** argv) {
    std::string dict_folder = folder_of_program() + "/../dict";
    std::string corpus = std::string(EJ_SOURCE_DIR) + "/bench/corpus/everyday.tsv";
    std::string real;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that lacks its value, such as a final "--dict", matches no branch and ends in
        // the usage message.
        if (arg == "--dict" && i + 1 < argc) {
            dict_folder = argv[++i];
        } else if (arg == "--real" && i + 1 < argc) {
            real = argv[++i];
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (!arg.empty() && arg[0] != '-') {
            corpus = arg;
        } else {
            std::fprintf(stderr,
                         "usage: yardstick [--dict FOLDER] [--quiet] [--real FILE] "
                         "[CORPUS]\n");
            return 2;
        }
    }
    // Both sentence files are read before the chdir below, so that relative names on the command
    // line refer to the folder the user started in.
    std::vector<Case> cases = read_corpus(corpus);
    if (cases.empty()) {
        std::fprintf(stderr, "no sentences in %s\n", corpus.c_str());
        return 1;
    }
    std::vector<std::string> real_lines;
    // An unreadable file gives an empty list, and the second part of the report is then left out.
    if (!real.empty()) real_lines = read_lines(real);

    if (chdir(dict_folder.c_str()) != 0) {
        std::fprintf(stderr, "no folder %s\n", dict_folder.c_str());
        return 1;
    }
    Config config;
    std::memset(&config, 0, sizeof config);
    std::FILE* file = std::fopen("CONFIG.EJ", "r");
    // The null test comes first, so read_config is never given a missing file.
    if (file == nullptr || read_config(file, &config) != config_ok) {
        std::fprintf(stderr, "no usable CONFIG.EJ in %s\n", dict_folder.c_str());
        if (file != nullptr) std::fclose(file);
        return 1;
    }
    std::fclose(file);
    Translator* translator = new_translator(batch);
    if (open_dictionaries(translator, &config) != 0) {
        std::fprintf(stderr, "the dictionary names of CONFIG.EJ are too long\n");
        free_translator(translator);
        return 1;
    }

    struct Tally {
        int total = 0, analysed = 0, accepted = 0;
    };
    std::map<std::string, Tally> groups;
    // The map sorts by name; this list keeps the constructions in the order in which the corpus
    // first names them.
    std::vector<std::string> order;
    Tally all;
    int losing = 0;
    std::string failures;
    for (const Case& c : cases) {
        Outcome o = translate(translator, c.english);
        bool accepted = false;
        // Only an exact match counts, punctuation included.
        for (const std::string& a : c.accepted) accepted = accepted || a == o.japanese;
        // This must run before the next line, because indexing the map creates the group and count
        // would then always find it.
        if (!groups.count(c.construction)) order.push_back(c.construction);
        Tally& g = groups[c.construction];
        ++g.total;
        ++all.total;
        g.analysed += o.analysed;
        all.analysed += o.analysed;
        g.accepted += accepted;
        all.accepted += accepted;
        // Counted whether or not the translation is accepted, while the lost words are listed for
        // failures only, so the figure can exceed the list.
        if (!o.missing.empty()) ++losing;
        if (!accepted) {
            failures += "  [" + c.construction + "] " + c.english +
                        "\n    got:      " + o.japanese + (o.analysed ? "" : "   (word by word)");
            if (!o.missing.empty()) {
                failures += "   (lost:";
                for (const std::string& m : o.missing) failures += " " + m;
                failures += ")";
            }
            // Only the first accepted translation is shown, even when there are several.
            failures += "\n    accepted: " + (c.accepted.empty() ? "" : c.accepted[0]) + "\n";
        }
    }
    std::printf("%s: %d sentences\n", corpus.c_str(), all.total);
    std::printf("analysed: %d (%.1f%%)\naccepted: %d (%.1f%%)\nlosing a word: %d\n", all.analysed,
                share(all.analysed, all.total), all.accepted, share(all.accepted, all.total),
                losing);
    std::printf("\nper construction (analysed, accepted, sentences):\n");
    for (const std::string& name : order) {
        const Tally& g = groups[name];
        std::printf("  %3d %3d %3d  %s\n", g.analysed, g.accepted, g.total, name.c_str());
    }
    // The quiet option drops the lists of sentences but leaves all the figures.
    if (!quiet) std::printf("\nfailures:\n%s", failures.c_str());

    if (!real_lines.empty()) {
        int analysed = 0, lose = 0, questions = 0, asked = 0;
        std::string lost_list;
        for (const std::string& english : real_lines) {
            Outcome o = translate(translator, english);
            analysed += o.analysed;
            if (!o.missing.empty()) {
                ++lose;
                lost_list += "  " + english + "\n    got:  " + o.japanese + "\n    lost:";
                for (const std::string& m : o.missing) lost_list += " " + m;
                lost_list += "\n";
            }
            // Only a '?' as the very last character makes a question; a trailing space would hide
            // it.
            if (!english.empty() && english.back() == '?') {
                ++questions;
                asked += o.asks;
            }
        }
        std::printf(
            "\n%s: %zu sentences\nanalysed: %d (%.1f%%)\nlosing a word: %d\n"
            "questions ending in ka: %d of %d\n",
            real.c_str(), real_lines.size(), analysed,
            share(analysed, static_cast<int>(real_lines.size())), lose, asked, questions);
        if (!quiet) std::printf("\nsentences losing a word:\n%s", lost_list.c_str());
    }
    free_translator(translator);
    return 0;
}

}  // namespace
}  // namespace ej

int main(int argc, char** argv) {
    return ej::run(argc, argv);
}
