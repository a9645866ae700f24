// The sentence reader: English text to a list of word nodes, one sentence per
// call, byte by byte.
#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "dict/dict.h"
#include "english/english.h"
#include "platform/platform.h"

namespace ej {

namespace {

// The word being collected. It grows as needed, so a word of any length is
// kept whole.
struct WordBuffer {
    char* bytes = nullptr;
    int pending = 0;
    int capacity = 0;
};

void collect(WordBuffer* buffer, char byte) {
    if (buffer->pending + 1 >= buffer->capacity) {
        buffer->capacity = buffer->capacity == 0 ? 80 : buffer->capacity * 2;
        buffer->bytes = static_cast<char*>(checked_realloc(buffer->bytes, buffer->capacity));
    }
    buffer->bytes[buffer->pending++] = byte;
}

struct ReaderState {
    bool close_word = true;
    bool end_seen = false;
    bool at_start = true;
    bool in_braces = false;
    bool in_parens = false;
    bool in_comment = false;
    bool done = false;
    // A blank came after an abbreviation with inner dots (p.m., U.S.): the
    // next byte decides whether its dot ended the sentence.
    bool after_abbreviation = false;
};

bool is_end_mark(int byte) {
    return byte == '!' || byte == '.' || byte == ':' || byte == ';' || byte == '?';
}

// Makes a node of the collected bytes: a comma word is flagged comma, a word
// closed inside braces is flagged literal and ends the braces. A semicolon or
// colon at the end of a word outside braces is punctuation, not part of the
// word (notice; before a further end mark); a word of nothing else makes no
// node.
void make_node(WordBuffer* buffer, ReaderState* state, Sentence* sentence) {
    if (!state->in_braces) {
        while (buffer->pending > 0 && (buffer->bytes[buffer->pending - 1] == ';' ||
                                       buffer->bytes[buffer->pending - 1] == ':')) {
            buffer->pending--;
        }
        if (buffer->pending == 0) return;
    }
    append_word(buffer->bytes, buffer->pending, sentence);
    if (buffer->bytes[0] == ',') sentence->last->flags |= comma;
    if (state->in_braces) {
        sentence->last->flags |= literal;
        state->in_braces = false;
    }
    buffer->pending = 0;
}

// A blank, tab or line end, or a double quote, right after an end mark: the
// sentence is complete and the end mark leaves the word.
void end_sentence(WordBuffer* buffer, ReaderState* state) {
    state->done = true;
    state->close_word = true;
    buffer->pending--;
}

bool is_letter(int byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// The collected word is an abbreviation with inner dots and ends in its dot:
// groups of one or two letters, each closed by a dot, at least two groups
// (p.m., a.m., e.g., U.S., Ph.D.).
bool is_dotted_abbreviation(const WordBuffer* buffer) {
    int groups = 0;
    int letters = 0;
    for (int i = 0; i < buffer->pending; i++) {
        char byte = buffer->bytes[i];
        if (is_letter(byte)) {
            if (++letters > 2) return false;
        } else if (byte == '.' && letters > 0) {
            letters = 0;
            groups++;
        } else {
            return false;
        }
    }
    return letters == 0 && groups >= 2;
}

// After an abbreviation with inner dots, a small letter, a digit or a comma
// goes on with the sentence (at 3 p.m. he left); anything else starts a new
// one.
bool continues_sentence(int byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == ',';
}

// A byte handle_byte only collects, outside comments and parentheses: not a
// blank, line end, end mark, comma, quote, bracket, brace or '#'.
struct PlainBytes {
    bool plain[256];
    constexpr PlainBytes() : plain() {
        for (int c = 0; c < 256; ++c) plain[c] = true;
        for (unsigned char c : " \t\n!.:;?,\"(){}#") plain[c] = false;
    }
};
constexpr PlainBytes plain_bytes;

void handle_byte(int byte, WordBuffer* buffer, ReaderState* state, Sentence* sentence,
                 char* end_mark) {
    bool skipped = state->in_comment || state->in_parens;
    if (byte == '\n') {
        state->in_comment = false;
        skipped = state->in_parens;
        byte = ' ';
    }
    if (byte == ' ' || byte == '\t') {
        if (skipped) return;
        if (state->end_seen && *end_mark == '.' && !state->in_braces &&
            is_dotted_abbreviation(buffer)) {
            // The dot leaves the word as at a sentence end (the key is p.m);
            // whether the sentence ends is left to the next byte.
            buffer->pending--;
            state->close_word = true;
            state->end_seen = false;
            state->after_abbreviation = true;
        } else if (state->end_seen) {
            end_sentence(buffer, state);
        } else if (state->in_braces) {
            collect(buffer, static_cast<char>(byte));
            state->close_word = false;
        } else {
            state->close_word = true;
        }
    } else if (is_end_mark(byte)) {
        if (skipped) return;
        collect(buffer, static_cast<char>(byte));
        *end_mark = static_cast<char>(byte);
        state->close_word = false;
        state->end_seen = true;
    } else if (byte == ',') {
        if (skipped) return;
        if (state->in_braces) {
            collect(buffer, ',');
            state->close_word = false;
        } else {
            if (buffer->pending > 0) make_node(buffer, state, sentence);
            collect(buffer, ',');
            state->close_word = true;
            state->at_start = false;
            state->end_seen = false;
        }
    } else if (byte == '"') {
        if (skipped) return;
        if (state->end_seen) {
            end_sentence(buffer, state);
        } else if (state->in_braces) {
            collect(buffer, '"');
            state->close_word = false;
        } else {
            collect(buffer, '"');
            state->close_word = true;
            state->at_start = false;
            state->end_seen = false;
        }
    } else if (byte == '(' || byte == ')') {
        if (state->in_comment) return;
        state->in_parens = byte == '(';
        state->at_start = false;
        state->end_seen = false;
    } else if (byte == '{') {
        if (skipped) return;
        state->in_braces = true;
        state->at_start = false;
        state->end_seen = false;
    } else if (byte == '}') {
        if (skipped) return;
        state->close_word = true;
        state->at_start = false;
        state->end_seen = false;
        // Empty braces make no word; they must not leave the rest of the
        // sentence inside braces.
        if (buffer->pending == 0) state->in_braces = false;
    } else {
        if (state->at_start && byte == '#') state->in_comment = true;
        if (state->in_comment || state->in_parens) return;
        collect(buffer, static_cast<char>(byte));
        state->close_word = false;
        state->at_start = false;
        state->end_seen = false;
    }
}

}  // namespace

void append_word(const char* buffer, int length, Sentence* sentence) {
    WordNode* word = new_word_node();
    word->text = copy_text(buffer, length);
    word->sense = make_sense(word->text);
    // The word is searched once the sentence is read: the search's table
    // entry is fetched meanwhile.
    prepare_key_search(word->text);
    word->suffix = nullptr;
    word->expression = nullptr;
    word->flags = 0;
    word->marks = from_input;
    word->prev = sentence->last;
    word->next = nullptr;
    if (sentence->last != nullptr) {
        sentence->last->next = word;
    } else {
        sentence->first = word;
    }
    sentence->last = word;
}

int read_sentence(std::FILE* file, Sentence* sentence, char* end_mark) {
    sentence->first = nullptr;
    sentence->last = nullptr;
    WordBuffer buffer;
    ReaderState state;
    bool ended = false;
    while (!state.done) {
        int byte = text_getc(file);
        if (byte == EOF) {
            ended = true;
            break;
        }
        if (plain_bytes.plain[byte] && !state.after_abbreviation && !state.in_comment &&
            !state.in_parens) {
            // The most common byte: a letter of a word, collected.
            collect(&buffer, static_cast<char>(byte));
            state.close_word = false;
            state.at_start = false;
            state.end_seen = false;
            continue;
        }
        if (state.after_abbreviation && byte != ' ' && byte != '\t' && byte != '\n') {
            state.after_abbreviation = false;
            if (!continues_sentence(byte)) {
                // The byte starts the next sentence. A lone CR is dropped
                // rather than given back: text_getc may have given back the
                // byte after it already.
                if (byte != '\r') std::ungetc(byte, file);
                break;
            }
        }
        handle_byte(byte, &buffer, &state, sentence, end_mark);
        if (buffer.pending > 0 && state.close_word) make_node(&buffer, &state, sentence);
    }
    if (ended) {
        // The last sentence of a file need not be followed by a blank: its
        // end mark (if it has one) leaves the word as usual, and the bytes
        // still collected become its last word.
        if (state.end_seen) buffer.pending--;
        if (buffer.pending > 0) make_node(&buffer, &state, sentence);
        if (sentence->first != nullptr && !state.end_seen && !state.after_abbreviation) {
            *end_mark = 0;
        }
    }
    std::free(buffer.bytes);
    if (ended && sentence->first == nullptr) return 0;
    return 1;
}

}  // namespace ej
