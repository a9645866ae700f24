// The texts of words inside noun phrases: counted numbers, adjectives
// standing for people or things, comparatives, ordinals and possessives.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/base.h"
#include "dict/dict.h"
#include "dict/grammar_codes.h"
#include "english/english.h"
#include "japanese/counter_table.h"
#include "japanese/japanese.h"
#include "japanese/text_pieces.h"

namespace ej {

namespace {

constexpr const char* text_people = "人達";
constexpr const char* text_person = "ひと";
constexpr const char* text_thing = "もの";
constexpr const char* text_ordinal = "番目";
constexpr const char* text_ordinal_attributive = "番目の";
constexpr const char* text_first = "最初";
constexpr const char* text_century = "世紀";
constexpr const char* text_first_attributive = "最初の";
constexpr const char* text_possessive = "の";
constexpr const char* text_possessive_pronoun = "のもの";
constexpr const char* text_place_particle = "で";
constexpr const char* text_time_particle = "に";
constexpr const char* text_purpose = "のために";
constexpr const char* text_on = "の上に";
constexpr const char* text_agent = "によって";
constexpr const char* text_duration = "間";
constexpr const char* counter_persons = "人の";
constexpr const char* counter_animals = "匹の";
constexpr const char* counter_things = "個の";

const DictEntry* sense_entry(const WordNode* w) {
    return w != nullptr && w->sense != nullptr ? w->sense->entry : nullptr;
}

// The word's own text: the Japanese of its sense entry, also when the word
// belongs to an expression.
char* own_text(const WordNode* w) {
    return append_entry_text(nullptr, entry_japanese(sense_entry(w)));
}

// The English a word no dictionary holds stands for, without a possessive
// ending ("Bob's" and "boys'" are the names Bob and boys).
char* literal_text(const WordNode* w) {
    std::size_t length = std::strlen(w->text);
    if (length > 2 && std::strcmp(w->text + length - 2, "'s") == 0) {
        length -= 2;
    } else if (length > 1 && w->text[length - 1] == '\'') {
        length -= 1;
    }
    return append_bytes(nullptr, w->text, length);
}

// The Japanese of a multiplier's value: 百, 千, 万, 百万, 億 and so on.
const char* multiplier_kanji(const char* digits) {
    static constexpr const char* by_zeros[] = {"",     "十", "百",   "千",   "万",   "十万", "百万",
                                               "千万", "億", "十億", "百億", "千億", "兆"};
    if (digits == nullptr || digits[0] != '1') return nullptr;
    std::size_t zeros = 0;
    while (digits[zeros + 1] == '0') ++zeros;
    if (digits[zeros + 1] != '\0' || zeros == 0) return nullptr;
    if (zeros >= sizeof by_zeros / sizeof by_zeros[0]) return nullptr;
    return by_zeros[zeros];
}

// The counter the table gives the noun's Japanese (冊 for 本), or null.
const char* listed_counter(const DictEntry* entry) {
    const char* noun = entry_japanese(entry);
    if (noun == nullptr) return nullptr;
    for (const CounterPair& pair : counter_table) {
        if (std::strcmp(noun, pair.noun) == 0) return pair.counter;
    }
    return nullptr;
}

// The dictionary's "how many" without a counter: いくつ, or いくつの before a
// noun.
constexpr const char* text_how_many = "いくつ";

// True when the words between the preposition and its time noun are an
// article or a quantity, then adjectives or adverbs describing the length
// (for a very long time, for long hours, for several long weeks): the
// phrase is a length of time, 長い時間の間. An ordinal (for the first time)
// or a possessive tells which time, not how long.
bool described_length(const WordNode* preposition, const WordNode* object) {
    const WordNode* w = object->prev;
    bool described = false;
    while (w != nullptr && w != preposition) {
        if (w->flags & comma) return false;
        if (has_code(w, code_ordinal) || has_code(w, code_genitive)) return false;
        const bool modifier = (has_pos(w, pos_adjective) && !has_code(w, code_numeral) &&
                               !has_code(w, code_determiner)) ||
                              has_pos(w, pos_adverb);
        if (!modifier) break;
        if (has_pos(w, pos_adjective)) described = true;
        w = w->prev;
    }
    if (!described || w == nullptr) return false;
    if (w == preposition) return true;
    if (w->prev != preposition) return false;
    // One article or quantity opens the phrase: a, an, many, several.
    if (has_pos(w, pos_article)) return !has_code(w, code_definite_article);
    return has_code(w, code_numeral) || has_code(w, code_determiner);
}

}  // namespace

char* counted_question_text(const WordNode* question, const WordNode* counted) {
    const char* own = japanese_text(question);
    if (own == nullptr || counted == nullptr || counted == question) return nullptr;
    // A word of the question's own expression (the "many" of "how many") is
    // no counted noun.
    if (question->expression != nullptr && counted->expression == question->expression)
        return nullptr;
    const std::size_t length = std::strlen(text_how_many);
    if (std::strncmp(own, text_how_many, length) != 0) return nullptr;
    if (own[length] != '\0' && std::strcmp(own + length, text_possessive) != 0) return nullptr;
    return counter_suffix(append_text(nullptr, "何"), counted);
}

char* ordinal_text(char* number, bool attributive, const WordNode* counted) {
    // A century is counted by its ordinal itself: the 19th century is
    // 19世紀, not 19番目の世紀.
    if (number != nullptr && counted != nullptr && has_pos(counted, pos_noun)) {
        const char* noun = japanese_text(counted);
        if (noun != nullptr && std::strcmp(noun, text_century) == 0) return number;
    }
    // The first is 最初, not 1番目.
    if (number != nullptr && std::strcmp(number, "1") == 0) {
        std::free(number);
        return append_text(nullptr, attributive ? text_first_attributive : text_first);
    }
    return append_text(number, attributive ? text_ordinal_attributive : text_ordinal);
}

char* container_count_text(const char* number_text, const WordNode* container) {
    struct Pair {
        const char* container;
        const char* counter;
    };
    static constexpr Pair containers[] = {{"カップ", "杯"}, {"コップ", "杯"}, {"グラス", "杯"},
                                          {"茶碗", "杯"},   {"椀", "杯"},     {"瓶", "本"},
                                          {"ボトル", "本"}};
    if (number_text == nullptr || container == nullptr || !has_pos(container, pos_noun))
        return nullptr;
    const char* own = japanese_text(container);
    if (own == nullptr) return nullptr;
    std::size_t digits = 0;
    while (number_text[digits] >= '0' && number_text[digits] <= '9') ++digits;
    if (digits == 0) return nullptr;
    for (const Pair& pair : containers) {
        if (std::strcmp(own, pair.container) != 0) continue;
        char* text = append_bytes(nullptr, number_text, digits);
        return append_text(append_text(text, pair.counter), text_possessive);
    }
    return nullptr;
}

char* determiner_pronoun_text(const WordNode* determiner, const WordNode* noun) {
    struct Pair {
        const char* determiner;
        const char* pronoun;
    };
    static constexpr Pair pairs[] = {
        {"この", "これ"}, {"その", "それ"}, {"あの", "あれ"}, {"どの", "どれ"}};
    if (determiner == nullptr || noun == nullptr || !has_pos(noun, pos_noun)) return nullptr;
    const char* thing = japanese_text(noun);
    const char* own = japanese_text(determiner);
    if (thing == nullptr || own == nullptr || std::strcmp(thing, text_thing) != 0) return nullptr;
    for (const Pair& pair : pairs) {
        if (std::strcmp(own, pair.determiner) == 0) return append_text(nullptr, pair.pronoun);
    }
    return nullptr;
}

char* time_preposition_text(const WordNode* preposition, const WordNode* object) {
    if (preposition == nullptr || object == nullptr || !has_pos(preposition, pos_preposition))
        return nullptr;
    const char* own = japanese_text(preposition);
    if (own == nullptr) return nullptr;
    // "with" (と) before a thing is its means, not a companion: 小刀で (with
    // a knife), 水で (filled with water), 適時な扱いで; a person or an animal
    // keeps と (with his friend).
    if (std::strcmp(own, "と") == 0 && preposition->text != nullptr &&
        (std::strcmp(preposition->text, "with") == 0 ||
         std::strcmp(preposition->text, "With") == 0)) {
        const DictEntry* entry = sense_entry(object);
        constexpr std::uint16_t things = attr_plant | attr_inanimate | attr_abstract;
        if (entry == nullptr || entry->pos != pos_noun ||
            (entry->attr & (attr_human | attr_animal)) || !(entry->attr & things))
            return nullptr;
        return append_text(nullptr, text_place_particle);
    }
    // "at" (で) before a person or an animal is whom something is aimed at:
    // 彼に見つめた (stared at him), 犬に笑った.
    if (std::strcmp(own, text_place_particle) == 0 && preposition->text != nullptr &&
        (std::strcmp(preposition->text, "at") == 0 || std::strcmp(preposition->text, "At") == 0)) {
        const DictEntry* entry = sense_entry(object);
        if (entry != nullptr && (entry->pos == pos_noun || entry->pos == pos_pronoun) &&
            (entry->attr & (attr_human | attr_animal)))
            return append_text(nullptr, text_time_particle);
    }
    if (std::strcmp(own, text_purpose) == 0) {
        // "for" before a counted length of time (for three days): 3日間; a
        // unit that says 間 itself takes nothing more (2時間, 3週間).
        const DictEntry* entry = sense_entry(object);
        if (entry == nullptr || entry->pos != pos_noun) return nullptr;
        if (!(entry->attr & attr_time)) return nullptr;
        if (described_length(preposition, object))
            return append_text(append_text(nullptr, text_possessive), text_duration);
        if (!(entry->attr & attr_unit)) return nullptr;
        // Counted by a number or by "a" (for an hour: 1時間).
        const WordNode* count = object->prev;
        const bool one = count != nullptr && has_pos(count, pos_article) &&
                         !has_code(count, code_definite_article);
        if (count == nullptr) return nullptr;
        // A length told by a quantity (for many years, for several days):
        // 多くの年の間.
        if (!one && !has_code(count, code_numeral)) {
            static constexpr const char* quantities[] = {"many", "several", "few", "some"};
            bool quantity = false;
            for (const char* q : quantities)
                quantity = quantity || (count->text != nullptr && std::strcmp(count->text, q) == 0);
            return quantity ? append_text(append_text(nullptr, text_possessive), text_duration)
                            : nullptr;
        }
        const std::string_view unit(entry_japanese(entry));
        return append_text(nullptr, unit.ends_with(text_duration) ? "" : text_duration);
    }
    // A year written in figures (in 1995, since 2010, until 2020): 1995年に,
    // 2010年以来, 2020年まで.
    const bool spatial = std::strncmp(own, text_possessive, std::strlen(text_possessive)) == 0;
    if (!spatial && object->text != nullptr && std::strlen(object->text) == 4) {
        bool digits = true;
        for (const char* c = object->text; *c != '\0'; ++c)
            digits = digits && *c >= '0' && *c <= '9';
        if (digits) {
            const bool in = std::strcmp(own, text_place_particle) == 0;
            return append_text(append_text(nullptr, "年"), in ? text_time_particle : own);
        }
    }
    // "by" or "on" before a means of going (by bus, on the train): バスで,
    // 電車で.
    const bool on = std::strcmp(own, text_on) == 0;
    const bool by = std::strcmp(own, text_agent) == 0;
    if (by || on) {
        static constexpr const char* vehicles[] = {
            "バス", "電車", "列車", "車", "自動車", "自転車", "飛行機", "船", "タクシー", "地下鉄"};
        const char* means = japanese_text(object);
        if (means != nullptr && has_pos(object, pos_noun)) {
            for (const char* vehicle : vehicles) {
                if (std::strcmp(means, vehicle) == 0)
                    return append_text(nullptr, text_place_particle);
            }
        }
        if (by) return nullptr;
    }
    // "on" (の上に) before a day: 誕生日に, 週末に.
    if (!on && std::strcmp(own, text_place_particle) != 0) return nullptr;
    const DictEntry* entry = sense_entry(object);
    if (entry == nullptr || entry->pos != pos_noun) return nullptr;
    // A point in time, not a length of time (in two hours stays で).
    if (!(entry->attr & attr_time) || (entry->attr & attr_unit)) return nullptr;
    return append_text(nullptr, text_time_particle);
}

const char* removal_particle(const DictEntry* verb) {
    // Japanese verbs of freeing and clearing that name what is taken away
    // with から: 借金から解放する, 癖から治す, 疑いから晴らす.
    static constexpr const char* verbs[] = {
        "解放する", "自由にする", "取り除く", "除く",     "取り去る", "治す",   "治療する",
        "救う",     "片付ける",   "空にする", "免除する", "清める",   "晴らす", "覚ます",
        "軽減する", "追い払う",   "一掃する", "浄化する", "解く",     "外す"};
    if (verb == nullptr || verb->pos != pos_verb) return nullptr;
    const std::size_t length = strnlen(verb->japanese, sizeof verb->japanese);
    const std::string_view text(verb->japanese, length);
    for (const char* own : verbs) {
        if (text.ends_with(own)) return "から";
    }
    return nullptr;
}

bool suggestion_of_lets(const WordNode* verb) {
    if (verb == nullptr || verb->text == nullptr || !has_code(verb, code_causative_verb))
        return false;
    return strcasecmp(verb->text, "let's") == 0;
}

char* plural_number_text(const WordNode* w) {
    if (w == nullptr || w->suffix == nullptr || (w->flags & literal)) return nullptr;
    if (!has_code(w, code_multiplier)) return nullptr;
    const char* ending = w->suffix->key;
    if (ending == nullptr || (std::strcmp(ending, "s") != 0 && std::strcmp(ending, "es") != 0))
        return nullptr;
    const char* kanji = multiplier_kanji(entry_japanese(sense_entry(w)));
    if (kanji == nullptr) return nullptr;
    return append_text(append_text(append_text(nullptr, "何"), kanji), "も");
}

char* counter_suffix(char* s, const WordNode* counted) {
    const DictEntry* entry = nullptr;
    if (counted != nullptr) {
        entry = counted->expression != nullptr && counted->expression->sense != nullptr
                    ? counted->expression->sense->entry
                    : sense_entry(counted);
    }
    const std::uint16_t attr = entry != nullptr ? entry->attr : 0;
    const char* counter = listed_counter(entry);
    if (counter != nullptr) return append_text(append_text(s, counter), text_possessive);
    if (attr & attr_human) return append_text(s, counter_persons);
    if (attr & attr_animal) return append_text(s, counter_animals);
    if (attr & attr_unit) return append_text(s, "");
    return append_text(s, counter_things);
}

char* noun_form(WordNode* w, int n, const WordNode* counted) {
    switch (n) {
        case 1: {
            // "thousands of people": many, not a thousand (何千もの).
            char* many = plural_number_text(w);
            if (many != nullptr) return append_text(many, text_possessive);
            return counter_suffix(append_entry_text(nullptr, japanese_text(w)), counted);
        }
        case 2:
            // An ordinal standing alone (the 9th, the first) is the one in
            // that place, not people: 9番目, 最初.
            if (has_code(w, code_ordinal)) return ordinal_text(own_text(w), false);
            return append_text(own_text(w), text_people);
        case 3: {
            const DictEntry* before = sense_entry(w->prev);
            const bool human = before != nullptr && (before->attr & attr_human);
            return append_text(own_text(w), human ? text_person : text_thing);
        }
        case 4: {
            // A word no dictionary holds is no comparative, whatever its
            // ending: it stands as written.
            if (w->flags & literal) return literal_text(w);
            if (w->suffix == nullptr) return own_text(w);
            char* s = append_entry_text(nullptr, entry_japanese(w->suffix->entry));
            return append_entry_text(s, entry_japanese(sense_entry(w)));
        }
        case 5:
        case 6: {
            char* number = own_text(w);
            return ordinal_text(number, n == 6, w->next);
        }
        case 7:
            // An unregistered possessor keeps its English name (Bobの).
            if (w->flags & literal) return append_text(literal_text(w), text_possessive);
            return append_text(own_text(w), text_possessive);
        case 8:
            if (w->flags & literal) return append_text(literal_text(w), text_possessive_pronoun);
            return append_text(own_text(w), text_possessive_pronoun);
        default:
            return nullptr;
    }
}

}  // namespace ej
