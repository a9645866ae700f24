// Whether every word of a translated sentence shows up in its Japanese: the
// check behind "no word vanishes". Framework-free, for tests and the
// yardstick report.
//
// A word shows up when one of its senses is found in the Japanese (for a
// verb or an adjective its stem, since the ending is conjugated), or, for a
// word no dictionary holds, its English text. A word with a sense whose
// Japanese is empty (articles, auxiliaries, "not", relative pronouns) may
// leave no trace, and so may a one-kana particle of a preposition or a
// conjunction (the verb's own particle can stand in its place), existential
// "there", anticipatory "it", the multipliers of a number (one thousand
// two hundred is 1200), a causative verb whose complement's verb carries
// the causative (made me go: 行かせた), giving to the speaker, which is
// くれる (gave me: くれた), wanting, carried by the たい of the infinitive
// (want to go: 行きたい), start to read 始める (歌い始めた),
// a request with an infinitive read ように言う or ように頼む, "please", carried by 下さい, "how
// many" read as 何 with a counter (何冊の本), "one" after a demonstrative read in its pronoun (this
// one: これ), "for" before a length of time read 間 (3日間), "first" read 最初, "where" read どこで
// with a verb of doing and a place preposition read で or を instead of に (の上で, の上を),
// and a preposition whose phrase stands before a noun in its adnominal form (の上の, による).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "dict/dict.h"
#include "dict/grammar_codes.h"
#include "english/english.h"
#include "japanese/japanese.h"

namespace ej::presence {

inline constexpr std::size_t kana = 2;

inline bool ends_with(const std::string& text, const char* ending) {
    const std::size_t n = std::strlen(ending);
    return text.size() >= n && text.compare(text.size() - n, n, ending) == 0;
}

// The part of an entry's Japanese that any form of the word keeps; empty when
// the word may leave no trace in that sense.
inline std::string kept_part(const DictEntry* entry) {
    if (entry == nullptr) return "";
    std::string text(entry->japanese, strnlen(entry->japanese, sizeof entry->japanese));
    if (text.find('~') != std::string::npos) text = text.substr(0, text.find('~'));
    if (entry->pos == pos_verb) {
        if (text.empty()) return "";
        const char verb_class = text[0];
        text = text.substr(1);
        if ((entry->attr == verb_svc || entry->attr == verb_svo) && text.size() >= kana)
            text = text.substr(kana);
        if (verb_class == '0') return "";  // ある, である: the copula may change its shape
        if (verb_class == '4') {
            if (ends_with(text, "する")) text.resize(text.size() - 2 * kana);
            return text;  // bare する may become できる, さ, し
        }
        if (text.size() >= kana) text.resize(text.size() - kana);
        return text;
    }
    if (entry->pos == pos_adjective || entry->pos == pos_adverb) {
        for (const char* ending : {"い", "だ", "な", "の", "た"}) {
            if (ends_with(text, ending) && text.size() > kana) {
                text.resize(text.size() - kana);
                break;
            }
        }
        return text;
    }
    if ((entry->pos == pos_conjunction || entry->pos == pos_preposition) && text.size() <= kana)
        return "";
    return text;
}

// True when the word (or the expression it begins) shows up in `japanese`
// (both Shift-JIS).
inline bool shows_up(WordNode* w, const std::string& japanese) {
    if (w->flags & comma) return true;
    if (w->expression != nullptr && w->expression->sense != nullptr) {
        const std::string kept = kept_part(w->expression->sense->entry);
        if (kept.empty() || japanese.find(kept) != std::string::npos) return true;
        // "how many" (いくつ) before a noun reads 何 and the noun's counter.
        if (kept.starts_with("いくつ") && japanese.find("何") != std::string::npos) return true;
    }
    if (w->flags & unregistered) {
        std::string english(w->text);
        // A possessive ending stays outside the kept name (Bob's: Bobの).
        for (const char* ending : {"'s", "s'", "'"}) {
            if (ends_with(english, ending) && english.size() > std::strlen(ending)) {
                english.resize(english.size() - std::strlen(ending));
                break;
            }
        }
        return japanese.find(english) != std::string::npos;
    }
    bool any = false;
    for (int n = 0; select_sense(w, n); ++n) {
        any = true;
        const DictEntry* entry = w->sense->entry;
        if (entry == nullptr) return true;
        for (int c : {code_existential, code_anticipatory_it, code_multiplier}) {
            if (has_code(w, c)) return true;
        }
        // A causative verb (made me go, let me drive) is carried by the
        // causative ending of its complement's verb (行かせた).
        if (has_code(w, code_causative_verb) && japanese.find("せ") != std::string::npos)
            return true;
        // let's is carried by the volitional of its verb (行こう, しよう).
        if (suggestion_of_lets(w)) {
            for (const char* volitional :
                 {"よう", "こう", "ごう", "そう", "とう", "のう", "ぼう", "もう", "ろう", "おう"})
                if (japanese.find(volitional) != std::string::npos) return true;
        }
        // "please" asking politely is carried by 下さい (手伝って下さい).
        if (has_code(w, code_polite_request) && japanese.find("下さい") != std::string::npos)
            return true;
        const std::string kept = kept_part(entry);
        if (kept.empty() || japanese.find(kept) != std::string::npos) return true;
        // A verb of wanting before an infinitive is carried by the
        // infinitive's たい (行きたい, 行きたくない, 行きたかった).
        if (kept == "望" && (japanese.find("たい") != std::string::npos ||
                             japanese.find("たく") != std::string::npos ||
                             japanese.find("たか") != std::string::npos))
            return true;
        // start to (始まる) before an infinitive reads 始める (歌い始めた).
        if (kept == "始ま" && japanese.find("始め") != std::string::npos) return true;
        // A request told or asked with an infinitive reads ように言う or
        // ように頼む (私に待つように言った).
        if ((kept == "話" || kept == "尋ね") && (japanese.find("ように言") != std::string::npos ||
                                                 japanese.find("ように頼") != std::string::npos))
            return true;
        // Giving to the speaker (gave me) is くれる instead of あげる or やる.
        if (entry->pos == pos_verb && entry->attr == verb_svoo &&
            (kept == "あげ" || kept == "や") && japanese.find("くれ") != std::string::npos)
            return true;
        // A place preposition in に (の上に) reads で where something is done
        // and を for the way a movement goes (の上で, の上を).
        // So does an adverb of place in に (ここで, 外国で).
        if ((entry->pos == pos_preposition || entry->pos == pos_adverb) && ends_with(kept, "に") &&
            kept.size() > kana) {
            const std::string stem = kept.substr(0, kept.size() - kana);
            for (const char* particle : {"で", "を"}) {
                if (japanese.find(stem + particle) != std::string::npos) return true;
            }
        }
        // A preposition whose phrase stands before a noun reads adnominal: a
        // particle in に or で ends in の instead (の上の, の後の), によって is
        // による (机の上の本, ディケンズによる小説).
        if (entry->pos == pos_preposition && kept.size() > kana &&
            (ends_with(kept, "に") || ends_with(kept, "で"))) {
            const std::string stem = kept.substr(0, kept.size() - kana);
            if (japanese.find(stem + "の") != std::string::npos) return true;
        }
        if (kept == "によって" && japanese.find("による") != std::string::npos) return true;
        // "how" before an adjective asks how much (どのくらい大きい).
        if (kept == "どのように" && japanese.find("どのくらい") != std::string::npos) return true;
        // "by" before a means of going reads で (バスで).
        if (kept == "によって" && japanese.find("で") != std::string::npos) return true;
        // "some" before an amount reads 少しの (some water).
        if (kept == "いくつか" && japanese.find("少し") != std::string::npos) return true;
        // A container of something is counted by its counter (3杯のコーヒー).
        for (const char* container : {"カップ", "コップ", "グラス", "茶碗", "椀", "瓶", "ボトル"}) {
            if (kept == container && (japanese.find("杯") != std::string::npos ||
                                      japanese.find("本") != std::string::npos))
                return true;
        }
        // "on" before a day reads に alone (誕生日に), before a means of going
        // で (電車で).
        if (kept == "の上に" &&
            (japanese.find("に") != std::string::npos || japanese.find("で") != std::string::npos))
            return true;
        // "where" (どこに) with a verb of doing reads どこで.
        if (kept == "どこに" && japanese.find("どこで") != std::string::npos) return true;
        // The first is 最初.
        if (kept == "1" && has_code(w, code_ordinal) && japanese.find("最初") != std::string::npos)
            return true;
        // "for" before a length of time reads 間 (3日間).
        if (kept == "のために" && japanese.find("間") != std::string::npos) return true;
        // "one" after this, that or which is carried by the pronoun (これ,
        // あれ, どれ) that stands for both words.
        if (kept == "もの" && entry->pos == pos_noun) {
            for (const char* pronoun : {"これ", "それ", "あれ", "どれ"}) {
                if (japanese.find(pronoun) != std::string::npos) return true;
            }
        }
    }
    return !any;
}

// The English words of the sentence that do not show up in its Japanese.
inline std::vector<std::string> missing_words(const Sentence& sentence,
                                              const std::string& japanese) {
    std::vector<std::string> missing;
    for (WordNode* w = sentence.first; w != nullptr; w = w->next) {
        if (!(w->marks & from_input)) continue;
        if (!shows_up(w, japanese)) missing.push_back(w->text);
    }
    return missing;
}

}  // namespace ej::presence
