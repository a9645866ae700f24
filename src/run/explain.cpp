// The explanation of each translation, made from the analysis trace.
#include "run/explain.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dict/dict.h"
#include "english/english.h"
#include "syntax/grammar_tables.h"
#include "syntax/rule_matcher.h"

namespace ej {
namespace {

// Each explanation line leaves through here. With no `line` function set the text is dropped, but
// the sentence count and flags still advance.
void put(Explanation* x, const std::string& text) {
    if (x->line != nullptr) x->line(x->context, text);
}

std::string number(int value) {
    return std::to_string(value);
}

std::string hex(unsigned value) {
    // Pads to at least four digits, so 0x12 gives "0x0012"; a 32-bit value needs at most ten
    // characters and the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04X", value);
    return buffer;
}

// The entry as "base form「Japanese」", or "(なし)".
std::string entry_text(const DictEntry* entry) {
    if (entry == nullptr) return "(なし)";
    // A field filled to its last byte has no terminating zero, so the length is bounded by the
    // field's size.
    std::string base(entry->base_form, strnlen(entry->base_form, sizeof entry->base_form));
    std::string japanese(entry->japanese, strnlen(entry->japanese, sizeof entry->japanese));
    return base + "「" + japanese + "」";
}

std::string word_text(const WordNode* word) {
    return word != nullptr && word->text != nullptr ? word->text : "(文末)";
}

// The names of the flag bits set, or "なし".
std::string flag_names(const ClauseFlags& flags) {
    // The flags lie in two separate words; `clause` says which of them `bit` is tested in.
    struct Bit {
        bool clause;
        std::uint16_t bit;
        const char* name;
    };
    static constexpr Bit bits[] = {
        {false, ClauseFlags::causative, "使役"},   {false, ClauseFlags::passive, "受身"},
        {false, ClauseFlags::negative, "否定"},    {false, ClauseFlags::potential, "可能"},
        {false, ClauseFlags::permission, "許可"},  {false, ClauseFlags::obligation, "義務"},
        {false, ClauseFlags::possibility, "推量"}, {false, ClauseFlags::certainty, "確信"},
        {false, ClauseFlags::intention, "意図"},   {false, ClauseFlags::advice, "当為"},
        {true, ClauseFlags::past, "過去"},         {true, ClauseFlags::imperative, "命令"},
        {true, ClauseFlags::inverted, "倒置"},     {true, ClauseFlags::extraposed, "外置"},
    };
    std::string names;
    // Names come out in table order: passive, negative and past give "受身・否定・過去".
    for (const Bit& b : bits) {
        std::uint16_t word = b.clause ? flags.clause_flags : flags.verb_flags;
        if ((word & b.bit) == 0) continue;
        if (!names.empty()) names += "・";
        names += b.name;
    }
    return names.empty() ? "なし" : names;
}

// The fallback line is held back until the sentence closes, because the word-by-word event may
// arrive at any point within it. Clearing `open` makes a repeated call write nothing.
void end_sentence(Explanation* x) {
    if (!x->open) return;
    put(x,
        x->fallback ? "  逐語訳: 使用 (構文解析で文の構造が得られなかった)" : "  逐語訳: 不使用");
    x->open = false;
}

void observe(void* context, const TraceEvent& e) {
    Explanation* x = static_cast<Explanation*>(context);
    switch (e.kind) {
        case TraceKind::sentence: {
            // Must run before the fields below are reset: the closing line of the previous
            // sentence still reads its `fallback`.
            end_sentence(x);
            x->sentence++;
            x->open = true;
            x->fallback = false;
            std::string words;
            for (const WordNode* w = e.word; w != nullptr; w = w->next) {
                if ((w->marks & from_input) == 0) continue;
                if (!words.empty()) words += ' ';
                words += word_text(w);
            }
            put(x, "文 " + number(x->sentence) + ": " + words);
            break;
        }
        case TraceKind::verb_chosen:
            put(x, "  動詞: " + word_text(e.word) + " = " + entry_text(e.entry) +
                       (e.entry != nullptr ? " (動詞型 " + number(e.entry->attr) + ")" : ""));
            break;
        case TraceKind::rule_applied:
            put(x, "  規則 " + number(e.rule) + ": 「" + word_text(e.word) + "」から句 (範疇 " +
                       number(e.category) + ")");
            break;
        case TraceKind::pattern_fitted: {
            std::string slots;
            for (int i = 0; i < e.slot_count; ++i) {
                int index = e.first_slot + i;
                // A slot index outside the table ends the list; the slots gathered so far are
                // still written.
                if (index < 0 || index >= pattern_slot_count) break;
                const PatternSlot& slot = syntax.pattern_slots[index];
                slots += " [位置 " + number(slot.position) + " 範疇 " + number(slot.category) +
                         " 語順 " + number(slot.order);
                if (slot.particle[0] != 0) slots += std::string(" 「") + slot.particle + "」";
                // `particle_slot` is an index into the whole table, not a count from `first_slot`:
                // with `first_slot` 40, the value 42 marks the third slot.
                if (index == e.particle_slot) slots += " 動詞の助詞";
                slots += "]";
            }
            put(x, "  文型 " + number(e.pattern) + " (" + entry_text(e.entry) + "):" + slots);
            break;
        }
        case TraceKind::conjugated:
            // The raw words follow the names, so a set bit that the table does not name still
            // shows.
            put(x, "  活用: " + flag_names(e.flags) + " (" + hex(e.flags.verb_flags) + "/" +
                       hex(e.flags.clause_flags) + ") → " + (e.text != nullptr ? e.text : ""));
            break;
        case TraceKind::word_by_word:
            // Only noted here; end_sentence writes it. For a sentence read in pieces, one piece
            // falling back is enough to set it for the whole sentence.
            x->fallback = true;
            break;
    }
}

}  // namespace

// The hook keeps the bare pointer, and observe casts it back to Explanation, so the two must be
// set together.
TraceHook explanation_hook(Explanation* explanation) {
    TraceHook hook;
    hook.observe = observe;
    hook.context = explanation;
    return hook;
}

// No further sentence event arrives to close the last sentence, so without this call its fallback
// line would be missing.
void finish_explanation(Explanation* explanation) {
    end_sentence(explanation);
}

}  // namespace ej
