// The ejimport command: writes the general dictionary's lexicon source from EDICT and
// WordNet.
//
//   ejimport EDICT WORDNET_DIR OUTPUT [--second OUTPUT2] [--hand FILE]... [--known FILE]...
//
// --second: the keys are shared out between OUTPUT and OUTPUT2 in key order,
// half of the entries each, for two dictionaries whose indexes each fit the
// 99 expanded-memory units a dictionary may have; an expression goes with its
// first word (into OUTPUT when that word is a known key).
// --hand: lexicon sources whose keys take their senses from the file instead
// of the import. --known: lexicon sources of dictionaries searched before this
// one; their keys are left out (the lookup would never reach them here), but
// their verbs still give their inflected forms.
#include <chrono>
#include <cstring>
#include <iostream>

#include "import.h"

namespace ej::import {

int import_main(int argc, char** argv) {
    ImportOptions options;
    std::vector<std::string> positional;
    std::string second;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--hand" || arg == "--known") && i + 1 < argc) {
            (arg == "--hand" ? options.hand_tables : options.known).push_back(argv[++i]);
        } else if (arg == "--second" && i + 1 < argc) {
            second = argv[++i];
        } else if (arg.compare(0, 2, "--") == 0) {
            positional.clear();
            break;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3) {
        std::cerr
            << "使い方: ejimport EDICT WORDNET_DIR OUTPUT [--second OUTPUT2] [--hand FILE]... "
               "[--known FILE]...\n";
        return 2;
    }
    options.edict_path = positional[0];
    options.wordnet_dir = positional[1];
    options.output_path = positional[2];
    const auto start = std::chrono::steady_clock::now();
    try {
        Lexicon hand;
        for (const std::string& path : options.hand_tables)
            for (LexEntry& e : read_lexicon(path)) hand[e.key].push_back(e);
        std::set<std::string> known;
        for (const std::string& path : options.known)
            for (LexEntry& e : read_lexicon(path)) known.insert(e.key);
        // A hand table's entries of a known key are that key's later senses,
        // after its own in the first dictionary (frequent_later.tsv: the noun
        // study 研究 after the core's verb), in place of the import's.
        Lexicon hand_later;
        for (auto it = hand.begin(); it != hand.end();) {
            if (!known.count(it->first)) {
                ++it;
                continue;
            }
            for (LexEntry& e : it->second) e.codes = later_codes(e.codes);
            hand_later[it->first] = std::move(it->second);
            it = hand.erase(it);
        }
        // The known dictionaries' entries serve as bases of inflected forms.
        Lexicon bases = hand;
        for (const std::string& path : options.known)
            for (LexEntry& e : read_lexicon(path))
                if (!hand.count(e.key)) bases[e.key].push_back(e);
        long skipped = 0;
        const std::vector<EdictEntry> edict = read_edict(options.edict_path, &skipped);
        WordNet wn;
        read_wordnet(options.wordnet_dir, &wn);
        ImportStats stats;
        const long hand_keys = static_cast<long>(hand.size());
        stats.edict_entries = static_cast<long>(edict.size());
        stats.edict_skipped = skipped;
        Lexicon lexicon = build_lexicon(edict, wn, bases, known, &stats);
        for (auto& [key, entries] : hand_later) lexicon[key] = std::move(entries);
        stats.hand_keys = hand_keys;
        if (second.empty()) {
            write_lexicon(lexicon, options.output_path);
        } else {
            // Words in key order, half of the entries each. An expression goes
            // where its first word is found first (the expression search goes
            // on from that word's key in its dictionary): with a word of the
            // known dictionaries, which are built into the first, in the first.
            Lexicon first_half, second_half;
            long written = 0;
            std::vector<std::string> expressions;
            for (auto& [key, entries] : lexicon) {
                if (key.find_first_of("+~") != std::string::npos) {
                    expressions.push_back(key);
                    continue;
                }
                // A known key's later senses follow its entries in the first.
                (known.count(key) || written * 2 < stats.entries ? first_half : second_half)[key] =
                    entries;
                written += static_cast<long>(entries.size());
            }
            for (const std::string& key : expressions) {
                const std::string word = key.substr(0, key.find_first_of("+~"));
                const bool second_word =
                    !known.count(word) && !first_half.count(word) &&
                    (second_half.count(word) ||
                     (!first_half.empty() && key > first_half.rbegin()->first));
                (second_word ? second_half : first_half)[key] = lexicon[key];
            }
            write_lexicon(second_half, second);
            write_lexicon(first_half, options.output_path);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << options.output_path << ": " << stats.keys << " 見出し, " << stats.entries
                  << " 項目 (名詞 " << stats.nouns << ", 動詞 " << stats.verbs << ", 形容詞 "
                  << stats.adjectives << ", 副詞 " << stats.adverbs << "; 変化形 "
                  << stats.derived_keys << " 見出し, 手作業の表 " << stats.hand_keys
                  << " 見出し). EDICT " << stats.edict_entries << " 行 (Shift-JIS にない "
                  << skipped << " 行を除く), " << seconds << " 秒.\n";
    } catch (const ImportError& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace ej::import
