// The Japanese of a clause's verb group, the pieces of an expression's text,
// and the word-by-word translation used when the analysis finds no structure.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/base.h"
#include "dict/dict.h"
#include "dict/grammar_codes.h"
#include "english/english.h"
#include "japanese/japanese.h"
#include "japanese/text_pieces.h"
#include "japanese/trace.h"

namespace ej {

namespace {

constexpr char piece_marker = '~';
constexpr const char* fallback_comma = "、";

// Verb types whose Japanese starts with a two-byte particle after the digit.
bool has_particle(const DictEntry* entry) {
    return entry->attr == verb_svc || entry->attr == verb_svo;
}

// The entry a word's translation comes from: its expression's, else its own.
const DictEntry* chosen_entry(const WordNode* word) {
    if (word->expression != nullptr && word->expression->sense != nullptr) {
        return word->expression->sense->entry;
    }
    return word->sense != nullptr ? word->sense->entry : nullptr;
}

// True when `target` is one of the words from `from` to `to` along next.
bool in_span(const WordNode* from, const WordNode* to, const WordNode* target) {
    for (const WordNode* w = from; w != nullptr; w = w->next) {
        if (w == target) return true;
        if (w == to) break;
    }
    return false;
}

// Decides the tense from the word's codes while it is still open: the first
// present or past code wins, else a base-form code means present.
void decide_tense(const WordNode* w, ClauseFlags* flags, bool* tense_open) {
    std::uint16_t codes[8];
    const int count = collect_codes(w, codes);
    for (int i = 0; i < count; ++i) {
        if (codes[i] == code_present_form || codes[i] == code_present_tense) {
            *tense_open = false;
            return;
        }
        if (codes[i] == code_past_form) {
            flags->clause_flags |= ClauseFlags::past;
            *tense_open = false;
            return;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (codes[i] == code_base_form) {
            *tense_open = false;
            return;
        }
    }
}

// Position of the next piece marker at a character boundary, or null. A
// marker byte that is the second byte of a double-byte character (as in
// "ミ") is part of that character.
const char* next_marker(const char* p, const char* end) {
    while (p < end) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == static_cast<unsigned char>(piece_marker)) return p;
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        p += (lead && p + 1 < end) ? 2 : 1;
    }
    return nullptr;
}

}  // namespace

void meaning_of_may(ClauseFlags* flags, const DictEntry* E) {
    std::uint16_t& bits = flags->verb_flags;
    if (!(bits & ClauseFlags::permission) || E == nullptr) return;
    if (std::strncmp(E->base_form, "be", sizeof E->base_form) == 0) {
        bits &= static_cast<std::uint16_t>(~ClauseFlags::permission);
        bits |= ClauseFlags::possibility;
    } else if (bits & ClauseFlags::negative) {
        bits &= static_cast<std::uint16_t>(~ClauseFlags::permission);
        bits |= ClauseFlags::obligation;
    }
}

void lift_negated_obligation(const VerbGroup* g, ClauseFlags* flags) {
    std::uint16_t& bits = flags->verb_flags;
    if (!(bits & ClauseFlags::obligation) || !(bits & ClauseFlags::negative)) return;
    for (WordNode* w = g->first; w != nullptr; w = w->next) {
        const ExpressionSpan* span = w->expression;
        const DictEntry* own = w->sense != nullptr ? w->sense->entry : nullptr;
        if (span != nullptr && span->first == w && span->sense != nullptr &&
            span->sense->entry != nullptr && span->sense->entry->pos == pos_auxiliary &&
            own != nullptr &&
            (std::strncmp(own->base_form, "have", sizeof own->base_form) == 0 ||
             std::strncmp(own->base_form, "need", sizeof own->base_form) == 0)) {
            bits &= static_cast<std::uint16_t>(~ClauseFlags::obligation);
            bits |= ClauseFlags::permission;
            return;
        }
        if (w == g->last) break;
    }
}

namespace {

// What the words of a verb group say about the verb when no analysis set
// its flags: a negation word makes it negative, the first modal code of an
// auxiliary gives its meaning. Without them the fallback would turn "did not
// go" into 行った.
void group_meaning(const VerbGroup* g, const DictEntry* E, ClauseFlags* flags) {
    bool modal_found = false;
    for (WordNode* w = g->first; w != nullptr; w = w->next) {
        std::uint16_t codes[8];
        const int count = collect_codes(w, codes);
        for (int i = 0; i < count; ++i) {
            if (codes[i] == code_negation) flags->verb_flags |= ClauseFlags::negative;
            if (!modal_found && modal_flag(codes[i]) != 0) {
                flags->verb_flags |= modal_flag(codes[i]);
                modal_found = true;
            }
        }
        if (w == g->last) break;
    }
    meaning_of_may(flags, E);
    lift_negated_obligation(g, flags);
}

// True when the text ends in the fallback's comma.
bool ends_with_comma(const char* text) {
    const std::size_t n = std::strlen(text), m = std::strlen(fallback_comma);
    return n >= m && std::strcmp(text + n - m, fallback_comma) == 0;
}

// True when the word is "and" or "but" between two adjectives, the second
// before its noun or the end (an upright and respectable man): the first
// adjective takes its joined form and the conjunction reads as nothing.
bool joins_adjectives(const WordNode* first, const WordNode* conjunction) {
    if (conjunction == nullptr || conjunction->next == nullptr || conjunction->text == nullptr)
        return false;
    if (first->expression != nullptr || conjunction->expression != nullptr) return false;
    if (!has_pos(first, pos_adjective) || !has_pos(conjunction->next, pos_adjective) ||
        !has_pos(conjunction, pos_conjunction) ||
        !has_code(conjunction, code_coordinating_conjunction))
        return false;
    return std::strcmp(conjunction->text, "and") == 0 || std::strcmp(conjunction->text, "but") == 0;
}

// True when the word ends in the possessive 's or s'.
bool genitive_ending(const WordNode* w) {
    const Sense* suffix = w->suffix;
    return suffix != nullptr && suffix->key != nullptr &&
           (std::strcmp(suffix->key, "'s") == 0 || std::strcmp(suffix->key, "s'") == 0);
}

// True when the text ends with `tail`.
bool ends_with_text(const char* text, const char* tail) {
    const std::size_t n = std::strlen(text), m = std::strlen(tail);
    return n >= m && std::strcmp(text + n - m, tail) == 0;
}

// True when the word ends in -ed or -ing, or is a participle with a key of
// its own: a participle, which may stand
// before a noun as it is.
bool participle_ending(const WordNode* w) {
    const Sense* suffix = w->suffix;
    if (suffix != nullptr && suffix->key != nullptr &&
        (std::strcmp(suffix->key, "ed") == 0 || std::strcmp(suffix->key, "ing") == 0))
        return true;
    // A participle that is a key of its own (covered, written, taken).
    return has_pos(w, pos_verb) &&
           (has_code(w, code_past_participle) || has_code(w, code_present_participle));
}

// The Japanese of a verb read as a noun, its stem form without the class
// digit and the particle of types 1 and 3: 破裂する gives 破裂, 伸びる 伸び,
// 遊ぶ 遊び (a burst, a stretch, the play).
char* verb_as_noun(const char* japanese, std::size_t length, const DictEntry* entry) {
    static constexpr const char* godan[][2] = {{"う", "い"}, {"く", "き"}, {"ぐ", "ぎ"},
                                               {"す", "し"}, {"つ", "ち"}, {"ぬ", "に"},
                                               {"ぶ", "び"}, {"む", "み"}, {"る", "り"}};
    static const char suru[] = "する";
    constexpr std::size_t kana = 2;
    std::size_t from = 1;
    if (entry != nullptr && has_particle(entry) && length >= 3) from = 3;
    const char verb_class = japanese[0];
    std::string text(japanese + from, length - from);
    const auto ends_in = [&text](const char* tail) {
        const std::size_t n = std::strlen(tail);
        return text.size() > n && text.compare(text.size() - n, n, tail) == 0;
    };
    if (verb_class == '4' && ends_in(suru)) {
        text.resize(text.size() - (sizeof suru - 1));
    } else if ((verb_class == '2' || verb_class == '3') && ends_in("る")) {
        text.resize(text.size() - kana);
    } else if (verb_class == '1') {
        for (const auto& pair : godan) {
            if (!ends_in(pair[0])) continue;
            text.replace(text.size() - kana, kana, pair[1]);
            break;
        }
    }
    return append_bytes(nullptr, text.data(), text.size());
}

// True when the word may belong to a noun phrase read word by word: a noun,
// pronoun, article, adjective or number, a word no dictionary holds, or a
// verb where English has a noun.
bool nominal_word(const WordNode* w) {
    if (w->flags & comma) return false;
    const DictEntry* entry = chosen_entry(w);
    if (japanese_text(w) == nullptr || entry == nullptr) return (w->flags & literal) != 0;
    if (w->expression != nullptr) return entry->pos == pos_noun || entry->pos == pos_adjective;
    if (has_pos(w, pos_verb)) return in_noun_position(w);
    return has_pos(w, pos_noun) || has_pos(w, pos_pronoun) || has_pos(w, pos_article) ||
           has_pos(w, pos_adjective) || has_code(w, code_numeral);
}

// The first word after the noun phrase that begins at `w`, read word by word,
// before `stop`: `w` itself when no noun phrase begins there.
// "and" or "or" between two nouns (time and energy) joins them into one.
WordNode* noun_phrase_end(WordNode* w, WordNode* stop) {
    WordNode* start = w;
    while (w != nullptr && w != stop) {
        const bool joined = w != start && w->expression == nullptr && has_pos(w, pos_conjunction) &&
                            has_code(w, code_coordinating_conjunction) && w->next != stop &&
                            w->next != nullptr && nominal_word(w->next);
        if (!joined && !nominal_word(w)) break;
        WordNode* last = expression_end(w, 1);
        if (stop != nullptr && last != w && in_span(w->next, last, stop)) break;
        w = last->next;
    }
    return w;
}

// True when the word is "of" (a preposition read の) with a noun phrase
// after it before `stop`.
bool of_before_phrase(WordNode* w, WordNode* stop) {
    if (w == nullptr || w == stop || w->expression != nullptr || !has_pos(w, pos_preposition))
        return false;
    const char* particle = japanese_text(w);
    if (particle == nullptr || std::strcmp(particle, "の") != 0) return false;
    WordNode* next = w->next;
    return next != nullptr && next != stop && noun_phrase_end(next, stop) != next;
}

}  // namespace

std::string adnominal_particle(const char* particle) {
    static const char no[] = "の";
    std::string text(particle);
    const std::size_t kana = sizeof no - 1;
    if (text == "に") return "への";
    if (text == "で") return no;
    if (text.size() >= kana && text.compare(text.size() - kana, kana, no) == 0) return text;
    // like: のような, not のようの.
    static const char like[] = "ように";
    const std::size_t like_length = sizeof like - 1;
    if (text.size() >= like_length &&
        text.compare(text.size() - like_length, like_length, like) == 0)
        return text.substr(0, text.size() - kana) + "な";
    if (text.size() > kana && (text.compare(text.size() - kana, kana, "に") == 0 ||
                               text.compare(text.size() - kana, kana, "で") == 0))
        return text.substr(0, text.size() - kana) + no;
    return text + no;
}

bool in_noun_position(const WordNode* w) {
    const WordNode* before = w->prev;
    // Adjectives, participles (covered works), adverbs in -ly (the elegantly
    // attired gentleman) and words no dictionary holds may stand between.
    bool adjectives = false;
    while (before != nullptr && before->expression == nullptr && !(before->flags & comma) &&
           ((before->flags & literal) || participle_ending(before) ||
            (has_pos(before, pos_adverb) && !has_pos(before, pos_verb) && before->text != nullptr &&
             std::strlen(before->text) > 2 &&
             std::strcmp(before->text + std::strlen(before->text) - 2, "ly") == 0) ||
            (has_pos(before, pos_adjective) && !has_pos(before, pos_verb) &&
             !has_pos(before, pos_article) && !has_code(before, code_genitive) &&
             !has_code(before, code_determiner)))) {
        adjectives = adjectives || (!(before->flags & literal) && !has_pos(before, pos_adverb));
        before = before->prev;
    }
    // An adjective that begins the sentence stands before its noun (fond
    // hopes).
    if (before == nullptr) return adjectives;
    if (before->expression != nullptr || (before->flags & comma)) return false;
    // reported several anonymous calls: adjectives after a verb stand before
    // its object.
    if (adjectives && has_pos(before, pos_verb) && !has_code(before, code_be)) return true;
    // A determiner (this, every, any) is an article here: this License.
    return has_pos(before, pos_article) || has_code(before, code_genitive) ||
           has_code(before, code_determiner) || has_code(before, code_numeral);
}

char* ordered_words_text(WordNode* first, WordNode* stop, bool fragment) {
    std::string text;
    bool any = false;
    // Where the noun phrase written last begins in the text, while the text
    // ends with it.
    std::size_t phrase_start = std::string::npos;
    // Whether that phrase ends in an adjective: the phrase of "of" still
    // reads before it (consumptive of time), another preposition's phrase is
    // its complement (available to the public).
    bool adjective_end = false;
    WordNode* w = first;
    while (w != nullptr && w != stop) {
        const char* particle = japanese_text(w);
        WordNode* object_end = w->next;
        const bool preposition = w->expression == nullptr && particle != nullptr &&
                                 particle[0] != '\0' && has_pos(w, pos_preposition) &&
                                 w->next != stop && w->next != nullptr;
        if (preposition) object_end = noun_phrase_end(w->next, stop);
        // The object takes the phrases of "of" after it with it (under the
        // terms of this License: この免許の用語の下に).
        bool object_of = false;
        while (preposition && object_end != w->next && of_before_phrase(object_end, stop)) {
            object_end = noun_phrase_end(object_end->next, stop);
            object_of = true;
        }
        if (preposition && object_end != w->next) {
            // in the room: 部屋で; the colour of the sky: 空の色.
            char* object = object_of ? ordered_words_text(w->next, object_end, true)
                                     : words_text(w->next, object_end);
            std::string phrase = object != nullptr ? object : "";
            std::free(object);
            const std::string own = particle;
            if ((own == "の" || (fragment && !adjective_end)) &&
                phrase_start != std::string::npos) {
                std::string head = text.substr(phrase_start);
                text.resize(phrase_start);
                text += phrase + adnominal_particle(particle) + head;
            } else {
                char* joined = append_piece(append_text(nullptr, text.c_str()), phrase.c_str());
                text = joined;
                std::free(joined);
                text += own;
                phrase_start = std::string::npos;
            }
            any = true;
            w = object_end;
            continue;
        }
        WordNode* end = noun_phrase_end(w, stop);
        if (end == w) end = expression_end(w, 1)->next;
        if (stop != nullptr && end != nullptr && in_span(w, end, stop)) end = stop;
        char* piece = words_text(w, end);
        const WordNode* last = w;
        for (const WordNode* x = w; x != nullptr && x != end; x = x->next) last = x;
        if (piece != nullptr) {
            const bool phrase = nominal_word(w);
            adjective_end = last->expression == nullptr && has_pos(last, pos_adjective) &&
                            !has_pos(last, pos_noun);
            const std::size_t before = text.size();
            char* joined = append_piece(append_text(nullptr, text.c_str()), piece);
            text = joined;
            std::free(joined);
            std::free(piece);
            // A blank put between two English words belongs to neither.
            std::size_t start = before;
            while (start < text.size() && text[start] == ' ') ++start;
            phrase_start = phrase ? start : std::string::npos;
            any = true;
        }
        w = end;
    }
    return any ? append_text(nullptr, text.c_str()) : nullptr;
}

char* joined_adjective_text(const char* own, bool but) {
    static const char na[] = "な";
    static const char no[] = "の";
    static const char i_ending[] = "い";
    const std::size_t kana = sizeof na - 1;
    char* text = append_text(nullptr, own);
    const std::size_t length = std::strlen(text);
    const bool nominal = length >= kana && (std::strcmp(text + length - kana, na) == 0 ||
                                            std::strcmp(text + length - kana, no) == 0);
    const bool adjective = length >= kana && std::strcmp(text + length - kana, i_ending) == 0;
    if (but) {
        if (nominal) text[length - kana] = '\0';
        return append_text(text, nominal ? "だが" : "が");
    }
    if (nominal) {
        text[length - kana] = '\0';
        return append_text(text, "で");
    }
    if (adjective) {
        text[length - kana] = '\0';
        return append_text(text, "くて");
    }
    return append_text(text, "で");
}

void split_expression_text(char* pieces[3], const ExpressionSpan* span) {
    if (span == nullptr || span->sense == nullptr) return;
    const char* text = entry_japanese(span->sense->entry);
    if (text == nullptr) return;
    const char* end = text + strnlen(text, entry_text_limit);
    const char* p = text;
    for (int i = 0; i < 2; ++i) {
        const char* marker = next_marker(p, end);
        if (marker == nullptr) return;
        if (marker > p) pieces[i] = append_bytes(pieces[i], p, marker - p);
        p = marker + 1;
    }
    if (p < end) pieces[2] = append_bytes(pieces[2], p, end - p);
}

char* translate_verb_group(const VerbGroup* g, ClauseFlags* flags, const DictEntry* E) {
    ClauseFlags none;
    if (flags == nullptr) flags = &none;
    char* result = append_text(nullptr, "");
    char* extra = nullptr;
    bool tense_open = true;
    bool adverbs_open = true;

    WordNode* w = g != nullptr ? g->first : nullptr;
    while (w != nullptr) {
        if (tense_open && !(flags->clause_flags & ClauseFlags::past) &&
            (has_pos(w, pos_auxiliary) || has_pos(w, pos_verb))) {
            decide_tense(w, flags, &tense_open);
        }
        WordNode* step_end = w;  // the last word this step consumes
        if ((w->flags & literal) && w != g->verb && w->expression == nullptr) {
            // A word no dictionary holds that a rule took into the group (an
            // unknown participle after "has") is written as it stands; in an
            // expression (be able to) the expression's meaning stands for it.
            result = append_text(result, w->text);
        } else if (has_pos(w, pos_adverb)) {
            if ((w->flags & own_sense) && !(w->flags & inserted)) {
                // A word of the verb's own expression: its meaning is the verb's.
            } else {
                if (has_code(w, code_existential)) adverbs_open = false;
                if (adverbs_open) {
                    const char* adverb = japanese_text(w);
                    if (adverb != nullptr) {
                        result = append_adverb(result, w, adverb);
                    }
                }
                step_end = expression_end(w, 1);
            }
        } else if (has_code(w, code_expression_piece)) {
            step_end = expression_end(w, 1);
            char* pieces[3] = {nullptr, nullptr, nullptr};
            split_expression_text(pieces, step_end->expression);
            if (pieces[1] != nullptr) extra = append_text(extra, pieces[1]);
            for (char* piece : pieces) std::free(piece);
        }
        // The walk ends with the group's last word (or the sentence's end),
        // also when a step consumed a whole expression reaching past it.
        if (g->last != nullptr && in_span(w, step_end, g->last)) break;
        w = step_end->next;
    }

    if (E != nullptr) {
        const char* japanese = E->japanese;
        const std::size_t length = strnlen(japanese, entry_text_limit);
        char* verb_text = nullptr;
        if (has_particle(E) && length > 0) {
            // The class digit, then the verb after the two-byte particle.
            verb_text = append_bytes(nullptr, japanese, 1);
            if (length > 3) verb_text = append_bytes(verb_text, japanese + 3, length - 3);
        } else {
            verb_text = append_bytes(nullptr, japanese, length);
        }
        result = append_conjugated(result, conjugate_verb, verb_text, flags);
        std::free(verb_text);
        TraceEvent conjugated;
        conjugated.kind = TraceKind::conjugated;
        conjugated.entry = E;
        if (flags != nullptr) conjugated.flags = *flags;
        conjugated.text = result;
        trace(conjugated);
    }
    if (extra != nullptr) {
        result = append_text(result, extra);
        std::free(extra);
    }
    return result;
}

char* append_adverb(char* s, const WordNode* w, const char* text) {
    static const char da[] = "だ";
    const DictEntry* own =
        w->expression == nullptr && w->sense != nullptr ? w->sense->entry : nullptr;
    const std::size_t length = strnlen(text, entry_text_limit);
    if (own != nullptr && own->pos == pos_adverb && length >= sizeof da - 1 &&
        std::memcmp(text + length - (sizeof da - 1), da, sizeof da - 1) == 0)
        return append_bytes(s, text, length);
    return append_conjugated(s, conjugate_adverb, text, nullptr);
}

namespace {

// An adjective read with the adverb ending (mathematically: mathematical +
// ly), which reads in its adverbial form (数学的に).
bool adjective_with_adverb_ending(const WordNode* w) {
    return w->expression == nullptr && w->suffix != nullptr && w->suffix->entry != nullptr &&
           w->suffix->entry->pos == pos_adverb && w->sense->entry != nullptr &&
           w->sense->entry->pos == pos_adjective;
}

bool past_participle_form(const WordNode* w) {
    if (w == nullptr || w->expression != nullptr || !has_pos(w, pos_verb)) return false;
    return has_code(w, code_past_participle) ||
           (w->suffix != nullptr && w->suffix->key != nullptr &&
            std::strcmp(w->suffix->key, "ed") == 0);
}

// A form of "be" before a past participle (is covered, were designed): the
// two read as one passive verb, which takes the tense of "be".
bool be_before_participle(const WordNode* w) {
    return w != nullptr && w->expression == nullptr && has_code(w, code_be) &&
           !(w->flags & comma) && past_participle_form(w->next);
}

// A past participle between what may open a noun phrase and its noun (a
// covered work, convey modified versions): no clause's verb, which would
// follow a noun, a pronoun, be or have. The noun may lie past the piece
// being written.
bool participle_before_noun(const WordNode* w) {
    if ((w->flags & comma) || !past_participle_form(w)) return false;
    const WordNode* next = w->next;
    if (next == nullptr || next->expression != nullptr || (next->flags & literal) ||
        !has_pos(next, pos_noun))
        return false;
    const WordNode* prev = w->prev;
    if (prev == nullptr || has_code(prev, code_genitive)) return true;
    if (prev->expression != nullptr) return !has_pos(prev, pos_verb);
    return !has_pos(prev, pos_noun) && !has_pos(prev, pos_pronoun) &&
           !has_pos(prev, pos_auxiliary) && !has_code(prev, code_be) &&
           !has_code(prev, code_perfect);
}

// Such a participle reads as done to the noun, 覆われた for a verb that
// takes an object with を, and as done by it, 落ちた, for any other.
char* participle_text(char* result, const DictEntry* E, bool past) {
    const char* japanese = E->japanese;
    const std::size_t length = strnlen(japanese, entry_text_limit);
    std::string input;
    bool object = false;
    if (has_particle(E) && length >= 3) {
        input.assign(japanese, 1);
        input.append(japanese + 3, length - 3);
        object = std::strncmp(japanese + 1, "を", 2) == 0;
    } else {
        input.assign(japanese, length);
    }
    ClauseFlags flags;
    if (past) flags.clause_flags |= ClauseFlags::past;
    if (object) flags.verb_flags |= ClauseFlags::passive;
    return append_conjugated(result, conjugate_verb, input.c_str(), &flags);
}

}  // namespace

char* words_text(WordNode* first, WordNode* stop) {
    char* result = nullptr;
    WordNode* w = first;
    while (w != nullptr && w != stop) {
        const char* japanese = japanese_text(w);
        char* many = plural_number_text(w);
        if (many != nullptr) {
            result = append_text(result, many);
            std::free(many);
        } else if (japanese == nullptr) {
            result = append_piece(result, w->text);
        } else if (w->expression == nullptr && has_code(w, code_ordinal) && !has_pos(w, pos_verb)) {
            // An ordinal is no plain number: "first 3" is 1番目 and 3, not 13.
            char* ordinal = noun_form(w, 5);
            result = append_text(result, ordinal);
            std::free(ordinal);
        } else if (w->flags & comma) {
            // Two commas in a row read as one.
            if (result == nullptr || !ends_with_comma(result))
                result = append_bytes(result, japanese, strnlen(japanese, entry_text_limit));
        } else if (w->next != stop && joins_adjectives(w, w->next)) {
            char* joined = joined_adjective_text(japanese, std::strcmp(w->next->text, "but") == 0);
            result = append_text(result, joined);
            std::free(joined);
            w = w->next;
        } else {
            const std::size_t length = strnlen(japanese, entry_text_limit);
            if (has_pos(w, pos_verb) && length > 0 && w->expression == nullptr &&
                !participle_ending(w) && in_noun_position(w)) {
                // A verb where English has a noun reads as one: 破裂 for
                // 破裂する, and no particle (a stretch: 伸ばす).
                char* noun = verb_as_noun(japanese, length, w->sense->entry);
                result = append_text(result, noun);
                std::free(noun);
            } else if (be_before_participle(w)) {
                // Read with the participle after it.
            } else if (length > 1 && w->sense->entry != nullptr && past_participle_form(w) &&
                       be_before_participle(w->prev)) {
                result = participle_text(result, w->sense->entry,
                                         has_code(w->prev, code_past_form) != 0);
            } else if (length > 1 && w->sense->entry != nullptr && participle_before_noun(w)) {
                result = participle_text(result, w->sense->entry, true);
            } else if (has_pos(w, pos_verb) && length > 0) {
                // Without the class digit; a type 1 or 3 particle stays.
                result = append_bytes(result, japanese + 1, length - 1);
            } else if (adjective_with_adverb_ending(w)) {
                result = append_adverb(result, w, japanese);
            } else {
                result = append_bytes(result, japanese, length);
            }
        }
        // A possessive ending reads の (Moore's sculptures: Mooreの彫像).
        if (w->expression == nullptr && genitive_ending(w) && result != nullptr &&
            !ends_with_text(result, "の"))
            result = append_text(result, "の");
        WordNode* end = expression_end(w, 1);
        // An expression reaching over the stop word ends the range there.
        if (stop != nullptr && end != w && in_span(w->next, end, stop)) break;
        w = end->next;
    }
    return result;
}

namespace {

// True when the verb group holds nothing before its verb but adverbs.
bool only_adverbs_before(const VerbGroup* g) {
    for (const WordNode* w = g->first; w != nullptr && w != g->verb; w = w->next)
        if (!has_pos(w, pos_adverb) || has_pos(w, pos_verb)) return false;
    return true;
}

}  // namespace

char* word_by_word(const WordRange* range, const VerbGroup* g) {
    if (range->start == nullptr || range->start == range->stop) return nullptr;
    // A verb where English has a noun (a stretch of highway) is read in its
    // place, not as the clause's verb.
    if (g == nullptr || g->first == nullptr || g->last == nullptr ||
        (g->verb != nullptr && only_adverbs_before(g) && g->verb->expression == nullptr &&
         in_noun_position(g->verb))) {
        return ordered_words_text(range->start, range->stop, true);
    }
    char* result = ordered_words_text(range->start, g->first, false);
    // Words before the verb that read as nothing (an article) leave no comma
    // to open the line.
    if (result != nullptr && result[0] == '\0') {
        std::free(result);
        result = nullptr;
    }
    if (result != nullptr && !ends_with_comma(result)) result = append_text(result, fallback_comma);
    char* after = ordered_words_text(g->last->next, range->stop, false);
    if (after != nullptr) {
        // A comma word after the fallback's comma is not written twice.
        const char* rest = after;
        const std::size_t comma_length = std::strlen(fallback_comma);
        while (result != nullptr && ends_with_comma(result) &&
               std::strncmp(rest, fallback_comma, comma_length) == 0)
            rest += comma_length;
        result = append_piece(result, rest);
        std::free(after);
    }
    const DictEntry* E = g->verb != nullptr ? chosen_entry(g->verb) : nullptr;
    char* verb_text = nullptr;
    if (E != nullptr && E->pos == pos_verb) {
        ClauseFlags fresh;
        group_meaning(g, E, &fresh);
        verb_text = translate_verb_group(g, &fresh, E);
    } else {
        verb_text = words_text(g->first, g->last->next);
    }
    result = append_piece(result, verb_text);
    std::free(verb_text);
    return result;
}

}  // namespace ej
