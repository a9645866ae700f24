// The sentence reader: English text to a list of word nodes, one sentence per
// call, byte by byte.
#include <cstring>

#include "base/base.h"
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
};

bool is_end_mark(int byte) {
    return byte == '!' || byte == '.' || byte == ':' || byte == ';' || byte == '?';
}

// Makes a node of the collected bytes: a comma word is flagged comma, a word
// closed inside braces is flagged literal and ends the braces.
void make_node(WordBuffer* buffer, ReaderState* state, Sentence* sentence) {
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
        if (state->end_seen) {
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
    WordNode* word = static_cast<WordNode*>(checked_alloc(sizeof(WordNode)));
    word->text = copy_text(buffer, length);
    word->sense = make_sense(word->text);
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
        handle_byte(byte, &buffer, &state, sentence, end_mark);
        if (buffer.pending > 0 && state.close_word) make_node(&buffer, &state, sentence);
    }
    if (ended) {
        // The last sentence of a file need not be followed by a blank: its
        // end mark (if it has one) leaves the word as usual, and the bytes
        // still collected become its last word.
        if (state.end_seen) buffer.pending--;
        if (buffer.pending > 0) make_node(&buffer, &state, sentence);
        if (sentence->first != nullptr && !state.end_seen) *end_mark = 0;
    }
    std::free(buffer.bytes);
    if (ended && sentence->first == nullptr) return 0;
    return 1;
}

}  // namespace ej
