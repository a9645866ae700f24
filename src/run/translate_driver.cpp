// The translation run: one pass over an English file, sentence by sentence,
// in the current RunMode.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/base.h"
#include "dict/dict.h"
#include "dict/grammar_codes.h"
#include "english/english.h"
#include "japanese/japanese.h"
#include "japanese/phrase_tree.h"
#include "japanese/trace.h"
#include "platform/platform.h"
#include "run/run.h"
#include "run/sentence_pieces.h"
#include "syntax/analysis.h"
#include "syntax/match_memo.h"

namespace ej {

namespace {

constexpr unsigned note_ms = 600;

// A note on row 25 about the named file, shown for a moment; without a
// terminal it goes to standard error. Every note of a run tells of a failure.
void status_note(const char* format, const char* name) {
    run_state.failed = 1;
    if (!console_on_terminal()) {
        char message[600];
        std::snprintf(message, sizeof message, format, name);
        error_line(message);
        return;
    }
    con_cursor(1, 25);
    con_printf(format, name);
    con_flush();
    delay_ms(note_ms);
}

// The reverse-green band of row 1: "英　語", the sentence number and the
// product name, 80 columns. A number of four or more digits takes its room
// from the blanks before it, so the band keeps its width.
void english_header(int counter) {
    int digits = std::snprintf(nullptr, 0, "%d", counter);
    int width = digits > 3 ? digits : 3;
    int before = 28 - (width - 3);
    if (before < 0) before = 0;
    con_attribute(attr_reverse_green);
    con_printf("英　語%*s%*d 番目%21s%-17s", before, "", width, counter, "", "翔文堂");
    con_attribute(attr_normal);
    con_printf("\n\n");
}

// True when both names lead to one existing file: writing the output would
// destroy the input before it is read.
bool same_file(const char* a, const char* b) {
    struct stat sa, sb;
    if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The English file for reading; null when it cannot be opened or is not a
// file one can read text from (a folder opens, but reads as nothing).
std::FILE* open_input(const char* name) {
    std::FILE* input = std::fopen(name, "r");
    if (input == nullptr) return nullptr;
    struct stat info;
    if (fstat(fileno(input), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(input);
        return nullptr;
    }
    return input;
}

// What one sentence writes to the output file, collected in memory and then
// written whole. One memory stream serves the whole run: it starts again
// from its beginning for every sentence.
struct SentenceLines {
    std::FILE* file = nullptr;  // null when there is no output file
    char* bytes = nullptr;
    std::size_t length = 0;
};

SentenceLines open_lines(std::FILE* output) {
    SentenceLines lines;
    if (output != nullptr) lines.file = open_memstream(&lines.bytes, &lines.length);
    return lines;
}

// Writes the sentence's lines to the output file and empties the stream.
void write_lines(SentenceLines* lines, std::FILE* output) {
    if (lines->file == nullptr) return;
    std::fflush(lines->file);
    if (lines->length > 0) std::fwrite(lines->bytes, 1, lines->length, output);
    std::fseek(lines->file, 0, SEEK_SET);
}

void close_lines(SentenceLines* lines) {
    if (lines->file == nullptr) return;
    std::fclose(lines->file);
    std::free(lines->bytes);
    *lines = SentenceLines{};
}

bool given(const char* name) {
    return name != nullptr && name[0] != 0;
}

// The analysis that gives a sentence up leaves each word at the sense it
// tried last. Word by word, a content word or pronoun reads best in its first
// sense that is no verb (the everyday one: an exceptional memory is 記憶, his
// retirement 彼の, a fervent desire 欲望 rather than the verb listed first),
// a plural in its first noun sense (kinds of beans 種類, not kind 親切な), a
// stem with -ed or -ing or a word after a subject pronoun in its first verb
// sense (charged particles is no 料金 + ed, I need no 必要).
// Verbs keep their sense (a participle's own gloss is listed before its
// verb's, and the verb's reads right both as verb and before a noun), as do
// function words, expressions and the verb group.
bool content_pos(int pos) {
    return pos == pos_noun || pos == pos_pronoun || pos == pos_adjective || pos == pos_adverb;
}

bool has_ending(const WordNode* w, const char* first, const char* second) {
    const Sense* suffix = w->suffix;
    return suffix != nullptr && suffix->key != nullptr &&
           (std::strcmp(suffix->key, first) == 0 || std::strcmp(suffix->key, second) == 0);
}

// A word right after a subject pronoun (I, he, they, who) is its verb.
bool after_subject(const WordNode* w) {
    const WordNode* prev = w->prev;
    return prev != nullptr && prev->expression == nullptr && has_pos(prev, pos_pronoun) != 0 &&
           has_code(prev, code_subject_case) != 0;
}

// A word right after a modal (can swim, does not work), or after "to" that
// follows a verb (try to push), is a verb.
bool after_modal(const WordNode* w) {
    const WordNode* prev = w->prev;
    // A negation may stand between (does not work).
    if (prev != nullptr && prev->expression == nullptr && has_pos(prev, pos_adverb) &&
        has_code(prev, code_negation))
        prev = prev->prev;
    if (prev == nullptr || prev->expression != nullptr) return false;
    if (has_pos(prev, pos_auxiliary) && has_code(prev, code_auxiliary)) return true;
    // An auxiliary left on another sense (doesn't read as do).
    const SenseList* list = prev->sense != nullptr ? prev->sense->senses : nullptr;
    for (int n = 0; list != nullptr && n < list->count; n++) {
        const DictEntry& entry = list->entries[n];
        if (entry.pos != pos_auxiliary) continue;
        for (std::uint8_t c : entry.codes) {
            if (c == code_auxiliary) return true;
        }
    }
    const WordNode* verb = prev->prev;
    return has_code(prev, code_infinitive_to) && verb != nullptr && verb->expression == nullptr &&
           has_pos(verb, pos_verb);
}

// True when a coordinating conjunction joins the word to an adjective, the
// one after it (stern and unmitigable) or before it (colorful and striking).
bool joined_to_adjective(const WordNode* w) {
    const auto joint = [](const WordNode* c) {
        return c != nullptr && c->expression == nullptr && has_pos(c, pos_conjunction) &&
               has_code(c, code_coordinating_conjunction);
    };
    const auto adjective = [](const WordNode* a) {
        return a != nullptr && a->expression == nullptr && has_pos(a, pos_adjective);
    };
    return (joint(w->next) && adjective(w->next->next)) ||
           (joint(w->prev) && adjective(w->prev->prev));
}

void first_content_sense(WordNode* w) {
    const SenseList* list = w->sense->senses;
    const DictEntry* own = w->sense->entry;
    if (w->expression != nullptr || list == nullptr || own == nullptr) return;
    // Where English has a noun (a stretch of, the play) a verb reads as its
    // noun; after a modal or "try to" a noun as its verb (must push, try to
    // push).
    const bool noun_place = own->pos == pos_verb && !has_ending(w, "ed", "ing") &&
                            !has_code(w, code_past_participle) &&
                            !has_code(w, code_present_participle) && in_noun_position(w);
    const bool verb_place = content_pos(own->pos) && own->pos != pos_adverb && after_modal(w);
    // Joined by and, or, but to an adjective, a word is one (stern and
    // unmitigable, colorful and striking).
    const bool adjective_place =
        content_pos(own->pos) && own->pos != pos_adjective && joined_to_adjective(w);
    if (!content_pos(own->pos) && !noun_place) return;
    int current = list->current;
    if (list->dict != w->sense->dict || current < 0 || current >= list->count) return;
    if (list->places[current].block != w->sense->block ||
        list->places[current].slot != w->sense->slot) {
        return;
    }
    bool plural = has_ending(w, "s", "es");
    bool participle = has_ending(w, "ed", "ing") || after_subject(w);
    for (int n = 0; n < list->count; n++) {
        const DictEntry& entry = list->entries[n];
        if (entry.japanese[0] == 0) continue;
        if (noun_place                 ? entry.pos != pos_noun
            : adjective_place          ? entry.pos != pos_adjective
            : verb_place || participle ? entry.pos != pos_verb
            : plural                   ? entry.pos != pos_noun
                                       : !content_pos(entry.pos)) {
            continue;
        }
        if (n != current) select_sense(w, n);
        return;
    }
    // A verb with no noun sense reads as the noun of its first sense that
    // is more than a bare する (play: 遊び, not する).
    for (int n = 0; noun_place && n < list->count; n++) {
        const DictEntry& entry = list->entries[n];
        const char* text = entry.japanese;
        const std::size_t length = strnlen(text, sizeof entry.japanese);
        const std::size_t from = entry.attr == verb_svc || entry.attr == verb_svo ? 3 : 1;
        if (entry.pos != pos_verb || length <= from) continue;
        if (text[0] == '4' && std::strcmp(text + from, "する") == 0) continue;
        if (n != current) select_sense(w, n);
        return;
    }
}

// The verb group's verb with -ed or -ing or after a subject pronoun, left
// at a sense that is no verb (charged: the noun 料金 + ed), takes its first
// verb sense, so that the group reads as a verb. Otherwise the word may well
// be the noun it was left at (an exceptional desire).
void verb_sense_of_group(const VerbGroup& group) {
    WordNode* verb = group.verb;
    if (verb == nullptr || verb->expression != nullptr) return;
    if (!has_ending(verb, "ed", "ing") && !after_subject(verb) && !after_modal(verb)) return;
    const SenseList* list = verb->sense->senses;
    const DictEntry* own = verb->sense->entry;
    if (list == nullptr || own == nullptr || own->pos == pos_verb) return;
    if (list->dict != verb->sense->dict) return;
    for (int n = 0; n < list->count; n++) {
        if (list->entries[n].pos == pos_verb) {
            select_sense(verb, n);
            return;
        }
    }
}

}  // namespace

void first_senses_outside(const WordRange& words, const VerbGroup& group) {
    verb_sense_of_group(group);
    bool in_group = false;
    for (WordNode* w = words.start; w != nullptr && w != words.stop; w = w->next) {
        if (w == group.first) in_group = true;
        if (!in_group) first_content_sense(w);
        if (w == group.last) in_group = false;
    }
}

namespace {

// A reading of a sentence's words made apart from them: its own words,
// range, verb group and flags, taken in the sentence's place when analysed.
struct Reading {
    Sentence words{nullptr, nullptr};
    ClauseRange whole;
    VerbGroup group{};
    ClauseFlags flags{};
};

// The sentence's words as read (not the words a contraction put in), with
// the reader's flags: a comma, a word in braces (literal, which the lookup
// also sets on an unregistered word). After `after` the word `inserted` is
// put in as no word of the input, returned in `put_in`.
Sentence words_as_read(const Sentence* sentence, const WordNode* after = nullptr,
                       const char* inserted = nullptr, WordNode** put_in = nullptr) {
    Sentence again{nullptr, nullptr};
    for (const WordNode* w = sentence->first; w != nullptr; w = w->next) {
        if ((w->marks & from_input) == 0) continue;
        append_word(w->text, static_cast<int>(std::strlen(w->text)), &again);
        again.last->flags = static_cast<std::uint8_t>(
            w->flags & ((w->flags & unregistered) != 0 ? comma : comma | literal));
        if (w == after && inserted != nullptr) {
            append_word(inserted, static_cast<int>(std::strlen(inserted)), &again);
            again.last->marks = 0;
            if (put_in != nullptr) *put_in = again.last;
        }
    }
    return again;
}

// The reading's words, looked up already, analysed as the sentence.
PhraseNode* analyse_reading(Reading* reading) {
    reading->whole = ClauseRange{reading->words.first, nullptr, reading->words.first};
    return analyse_clause(&reading->whole, sentence_mode, &reading->group, &reading->flags);
}

// The analysed reading takes the sentence's place.
void take_reading(Reading* reading, Sentence* sentence, ClauseRange* range, VerbGroup* group,
                  ClauseFlags* flags) {
    free_words(sentence->first);
    *sentence = reading->words;
    *range = reading->whole;
    *group = reading->group;
    *flags = reading->flags;
}

// A sentence given up with the words' own senses is read once more from its
// words, with the later senses of their keys as well (a core word's other part
// of speech from the general dictionary: a warm smile, could not face his
// father). When that reading is analysed, its words replace the sentence's
// (the first analysis's changes to them, expressions taken apart and senses
// left where they failed, go with them); otherwise the sentence keeps its own
// words for the fallback, which then may select the later senses too.
PhraseNode* analyse_with_later_senses(Sentence* sentence, ClauseRange* range, VerbGroup* group,
                                      ClauseFlags* flags) {
    if (analysis.exhausted || show_later_senses(sentence) == 0) return nullptr;
    // The words show more senses now: what the memo holds of them is stale.
    memo_forget();
    Reading again;
    again.words = words_as_read(sentence);
    if (again.words.first == nullptr) return nullptr;
    look_up_sentence(&again.words);
    show_later_senses(&again.words);
    PhraseNode* tree = analyse_reading(&again);
    // A later verb sense makes a clause of many a noun phrase (hardback books:
    // ハードカバーは予約する): it is taken only after an auxiliary (could not
    // face) or a subject pronoun (they face), which ask for a verb, or in a
    // form that is only a verb's past (the soil needed water: needed is no
    // noun).
    const WordNode* verb = again.group.verb;
    if (tree != nullptr && verb != nullptr && has_code(verb, code_later_sense) != 0 &&
        again.group.first == verb && !after_subject(verb) && has_code(verb, code_past_form) == 0) {
        free_phrase_tree(tree);
        tree = nullptr;
    }
    if (tree == nullptr) {
        free_words(again.words.first);
        withdraw_later_past_verbs(sentence);
        return nullptr;
    }
    take_reading(&again, sentence, range, group, flags);
    return tree;
}

// The number of the sense the word is on, for selecting it again after a
// look at its other senses.
int current_sense(const WordNode* w) {
    return w->sense != nullptr && w->sense->senses != nullptr ? w->sense->senses->current : 0;
}

// True when the word may be a verb: one of its senses is.
bool may_be_verb(WordNode* w) {
    if (w->expression != nullptr) return false;
    const int current = current_sense(w);
    bool verb = false;
    for (int m = 0; !verb && select_sense(w, m); ++m) verb = has_pos(w, pos_verb);
    select_sense(w, current);
    return verb;
}

// A verb of saying or thinking takes its clause without "that" as often as
// with it (I think he is right. She said she was tired.). A sentence given up
// is read once more with "that" understood after the first verb that a
// subject follows, at most at two such places; the reading is taken when it
// is analysed, and the word put in reads as the clause's particle. Not in an
// interactive run, where the user sees the words as written, nor in a
// sentence with commas, which is read in its pieces.
PhraseNode* analyse_with_implied_that(Sentence* sentence, ClauseRange* range, VerbGroup* group,
                                      ClauseFlags* flags) {
    if (analysis.exhausted || program.run_mode == interactive) return nullptr;
    // A sentence with commas is read in its pieces.
    for (const WordNode* w = sentence->first; w != nullptr; w = w->next)
        if (w->flags & comma) return nullptr;
    constexpr int most_tries = 2;
    int tries = 0;
    for (WordNode* w = sentence->first; w != nullptr && w->next != nullptr && tries < most_tries;
         w = w->next) {
        if (w == sentence->first || (w->marks & from_input) == 0 || !opens_subject(w->next) ||
            !may_be_verb(w))
            continue;
        ++tries;
        Reading again;
        WordNode* put_in = nullptr;
        again.words = words_as_read(sentence, w, "that", &put_in);
        look_up_sentence(&again.words);
        PhraseNode* tree = analyse_reading(&again);
        // The word put in must have opened the clause, not stood for a thing
        // (あれ) or a noun's determiner.
        if (tree != nullptr && (put_in == nullptr || !has_pos(put_in, pos_conjunction))) {
            free_phrase_tree(tree);
            tree = nullptr;
        }
        if (tree == nullptr) {
            free_words(again.words.first);
            if (analysis.exhausted) return nullptr;
            continue;
        }
        take_reading(&again, sentence, range, group, flags);
        return tree;
    }
    return nullptr;
}

// True when a statement opens with a word read as a question word that is
// also a subordinating conjunction (when), its subject right after it: with
// no inversion and no question mark (When he comes. When he saw the dog he
// ran away.) it is the conjunction's clause, not a question.
bool question_word_opens_statement(const Sentence* sentence, const char* end_mark) {
    WordNode* first = sentence->first;
    if (std::strcmp(end_mark, "?") == 0 || first == nullptr || first->next == nullptr) return false;
    if (first->expression != nullptr || !has_code(first, code_interrogative_adverb)) return false;
    if (!opens_subject(first->next)) return false;
    const int current = current_sense(first);
    const bool conjunction = adverbial_sense(first) != nullptr;
    select_sense(first, current);
    return conjunction;
}

}  // namespace

char* sentence_japanese(Sentence* sentence, const char* end_mark) {
    TraceEvent begun;
    begun.kind = TraceKind::sentence;
    begun.word = sentence->first;
    trace(begun);
    ClauseRange range;
    range.start = sentence->first;
    range.search_from = sentence->first;
    range.stop = nullptr;
    VerbGroup group;
    ClauseFlags flags;
    // One memo for every reading of the sentence's words: the readings after
    // the analysis gives up ask many of its requests again. A reading of new
    // words has its own; the memo closes when they take the sentence's place.
    std::optional<MemoScope> memo_scope(std::in_place, sentence->first);
    WordNode* const first_word = sentence->first;
    PhraseNode* tree = analyse_clause(&range, sentence_mode, &group, &flags);
    if (tree == nullptr) tree = analyse_with_later_senses(sentence, &range, &group, &flags);
    if (tree == nullptr) tree = analyse_with_implied_that(sentence, &range, &group, &flags);
    if (sentence->first != first_word) memo_scope.reset();
    char* text;
    if (tree != nullptr) {
        text = final_fixups(tree_text(nullptr, tree));
        if (std::strcmp(end_mark, "?") == 0) text = append_text(text, "か");
        if (question_word_opens_statement(sentence, end_mark)) {
            if (char* pieces = piecewise_japanese(sentence)) {
                std::free(text);
                text = pieces;
            }
        }
    } else {
        // The word-by-word reading is made first, on the senses the analysis
        // left; a sentence that is one noun phrase (a thin smile.) reads as
        // that phrase instead, one that begins with its verb (sealed the
        // deal.) as a clause without a subject, and any other in pieces.
        WordRange words;
        words.start = range.start;
        words.stop = range.stop;
        first_senses_outside(words, group);
        text = word_by_word(&words, &group);
        // The sentence's memo stays open for the later readings of a long
        // sentence: the fragment, the clause without a subject and the pieces
        // ask many requests alike, and many the analysis asked. In a short
        // one they ask few twice, and remembering them costs more than it
        // spares.
        constexpr int long_sentence = 8;  // words
        int words_in_sentence = 0;
        for (const WordNode* w = range.start; w != nullptr && words_in_sentence < long_sentence;
             w = w->next)
            ++words_in_sentence;
        if (words_in_sentence < long_sentence) memo_scope.reset();
        // A clause read without its subject keeps the question (Was in the
        // room? 部屋にいたか); a noun phrase and the words read one by one
        // do not.
        bool read = false;
        PhraseNode* fragment = analyse_fragment(&range);
        if (fragment == nullptr) {
            fragment = analyse_without_subject(&range, &group, &flags);
            read = fragment != nullptr;
        }
        if (fragment != nullptr) {
            std::free(text);
            text = final_fixups(tree_text(nullptr, fragment));
            free_phrase_tree(fragment);
        } else if (char* pieces = piecewise_japanese(sentence)) {
            std::free(text);
            text = pieces;
        } else if (PhraseNode* apart = analyse_with_inner_apart(&range, &group, &flags)) {
            read = true;
            std::free(text);
            text = final_fixups(tree_text(nullptr, apart));
            free_phrase_tree(apart);
        } else {
            TraceEvent fallback;
            fallback.kind = TraceKind::word_by_word;
            fallback.word = sentence->first;
            trace(fallback);
        }
        if (read && text != nullptr && text[0] != '\0' && std::strcmp(end_mark, "?") == 0)
            text = append_text(text, "か");
    }
    free_phrase_tree(tree);
    if (text == nullptr) text = append_text(nullptr, "");
    return text;
}

namespace {

void terminal_begin(void*) {
    con_cursor(1, 1);
    con_clear_screen();
}

void terminal_checked(void*, int counter, WordNode* first, std::FILE* output,
                      const char* end_mark) {
    // "#%3d", formatted by hand: the line comes once per sentence.
    char digits[12];
    int n = 0;
    unsigned value = counter < 0 ? 0u : static_cast<unsigned>(counter);
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char number[16] = {'#'};
    int at = 1;
    for (int pad = n; pad < 3; ++pad) number[at++] = ' ';
    while (n > 0) number[at++] = digits[--n];
    number[at] = 0;
    con_putc('\n');
    con_in_attribute(attr_green, number);
    con_putc('\n');
    show_sentence(first, output, 0, end_mark);
    con_flush_shown();
}

void terminal_translating(void*, int counter, WordNode* first, std::FILE* output,
                          const char* end_mark) {
    if (program.run_mode == interactive) {
        con_cursor(1, 1);
        english_header(counter);
        con_clear_below();
        con_cursor(1, 3);
        con_save_cursor();
        show_sentence(first, output, 0, end_mark);
        con_restore_cursor();
        show_sentence(first, output, 1, end_mark);
    }
    con_cursor(1, 25);
    con_in_attribute(attr_blinking_red, "翻訳中［ESCｷｰで中止］");
    con_flush_shown();
}

void terminal_translated(void*, int counter, WordNode* first, std::FILE* output,
                         const char* end_mark, const char* japanese) {
    con_cursor(1, 1);
    english_header(counter);
    con_clear_below();
    show_sentence(first, output, 0, end_mark);
    con_cursor(1, 13);
    con_attribute(attr_reverse_cyan);
    con_printf("日本語%74s", "");
    con_attribute(attr_normal);
    con_printf("\n\n");
    con_printf("%s", japanese);
    con_flush_shown();
}

}  // namespace

const RunScreen terminal_screen = {nullptr, terminal_begin, terminal_checked, terminal_translating,
                                   terminal_translated};

bool ask_to_quit(void*, char* answer) {
    if (!key_waiting()) return false;
    if (key_read() != key_escape) return false;
    con_show_cursor(true);
    con_cursor(1, 25);
    con_printf("翔文堂を終了しますか (y/n) ［y］");
    while (yes_no_field(30, 25, answer) != key_return) con_putc(7);
    con_show_cursor(false);
    if (*answer == 'y') fatal_error("\n終了しました.", 0);
    con_clear_line();
    return false;
}

void run_sentences(std::FILE* input, std::FILE* output, const RunScreen* screen) {
    const RunScreen none{};
    if (screen == nullptr) screen = &none;
    if (screen->begin) screen->begin(screen->context);
    Sentence sentence{nullptr, nullptr};
    char end_mark[2] = {0, 0};
    int counter = 0;
    SentenceLines lines = open_lines(output);
    while (read_sentence(input, &sentence, &end_mark[0]) == 1) {
        // A lone end mark is no sentence: nothing is shown, written or counted.
        if (sentence.first == nullptr) continue;
        look_up_sentence(&sentence);
        counter++;
        if (program.run_mode == spell_check) {
            if (screen->checked)
                screen->checked(screen->context, counter, sentence.first, lines.file, end_mark);
            write_lines(&lines, output);
            free_words(sentence.first);
            sentence = Sentence{nullptr, nullptr};
            continue;
        }
        if (screen->translating)
            screen->translating(screen->context, counter, sentence.first, lines.file, end_mark);
        char* text = sentence_japanese(&sentence, end_mark);
        text = append_text(text, "。");
        if (run_state.output_open != 0) {
            std::fputs(text, lines.file);
            std::fputc('\n', lines.file);
        }
        if (screen->translated)
            screen->translated(screen->context, counter, sentence.first, lines.file, end_mark,
                               text);
        write_lines(&lines, output);
        free_words(sentence.first);
        sentence = Sentence{nullptr, nullptr};
        std::free(text);
    }
    close_lines(&lines);
    if (program.run_mode == spell_check && run_state.any_unregistered == 0 &&
        run_state.output_open != 0) {
        std::fputs("\n＊＊＊ 未登録単語はありません ＊＊＊\n", output);
    }
}

void translate_file(const char* input_name, const char* output_name) {
    run_state.output_open = 0;
    run_state.any_unregistered = 0;
    run_state.failed = 0;
    if (!given(input_name)) {
        status_note("%s入力ファイルを指定してください.", "");
        return;
    }
    std::FILE* input = standard_stream_name(input_name) ? stdin : open_input(input_name);
    if (input == nullptr) {
        status_note("ファイル %s をオープンできません.", input_name);
        return;
    }
    input = open_text_reader(input);
    std::FILE* output = nullptr;
    if (given(output_name)) {
        if (standard_stream_name(output_name)) {
            output = open_text_writer(stdout, stdout_codeset().c_str());
        } else if (!same_file(input_name, output_name)) {
            // Opening the input as output would empty it before it is read.
            output = std::fopen(output_name, "w");
            if (output != nullptr && program.output_utf8)
                output = open_text_writer(output, "UTF-8");
        }
        if (output == nullptr) {
            status_note("ファイル %s をオープンできません.", output_name);
            if (input != stdin) std::fclose(input);
            return;
        }
        run_state.output_open = 1;
        // Unbuffered: each sentence's lines reach the file in one write (see
        // run_sentences), so a run ended by a signal or a kill leaves whole
        // lines only.
        std::setvbuf(output, nullptr, _IONBF, 0);
    }
    run_sentences(input, output, &terminal_screen);
    if (input != stdin) std::fclose(input);
    if (output != nullptr) {
        bool failed = std::ferror(output) != 0;
        // Standard output itself stays open for whatever comes after the run.
        failed = (output == stdout ? std::fflush(output) : std::fclose(output)) != 0 || failed;
        run_state.output_open = 0;
        // A full disk must not pass for a complete output file.
        if (failed) status_note("ファイル %s に書き込めません.", output_name);
    }
}

}  // namespace ej
