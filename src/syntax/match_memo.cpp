// The match memo: category requests remembered within one sentence and
// replayed with every change the matcher made while it tried them.
#include "syntax/match_memo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/base.h"
#include "dict/dict.h"
#include "english/english.h"
#include "japanese/trace.h"
#include "syntax/analysis.h"
#include "syntax/grammar_tables.h"
#include "syntax/rule_actions.h"

namespace ej {

namespace {

// What the matcher may change on a word: the positions of its own sense and
// of its expression's sense (which entry each holds), packed 16 bits each
// into one value (block, slot, expression block, expression slot; -1 for a
// word of no expression), and its flags.
struct WordState {
    // No initialisers: a trivial type, so that runs of states copy as bytes.
    std::uint64_t places;
    std::uint64_t flags;  // a whole word, so that runs of states compare as bytes
    bool operator==(const WordState&) const = default;

    static std::uint64_t pack(std::int16_t block, std::int16_t slot) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(block)) << 16 |
               static_cast<std::uint16_t>(slot);
    }
    std::int16_t block() const { return static_cast<std::int16_t>(places >> 48); }
    std::int16_t slot() const { return static_cast<std::int16_t>(places >> 32); }
    std::int16_t expression_block() const { return static_cast<std::int16_t>(places >> 16); }
    std::int16_t expression_slot() const { return static_cast<std::int16_t>(places); }
};

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

// A word state as one value: the positions, the flags spread over them.
std::uint64_t hash_of(const WordState& s) {
    return s.places ^ (s.flags * 0x9E3779B97F4A7C15ull);
}

// The hash of a tail of the sentence from the hash of the tail after its first
// word and that word's state: a polynomial over the states, cheap enough to be
// taken for every tail at every lookup. Equal hashes are only a sign: the
// states are compared one by one before a replay.
std::uint64_t tail_step(std::uint64_t after, const WordState& s) {
    return after * 0xC2B2AE3D27D4EB4Full + hash_of(s);
}

// The hash of the states from `first` to `last` (exclusive), combined from
// the end, so that the hash of every tail of one sentence can be had in one
// pass.
std::uint64_t tail_hash(const WordState* first, const WordState* last) {
    std::uint64_t h = 0;
    while (last != first) h = tail_step(h, *--last);
    return h;
}

[[gnu::always_inline]] inline WordState state_of(const WordNode* word) {
    WordState s{};
    const Sense* own = word->sense;
    std::uint64_t expression = 0xFFFFFFFFull;  // -1, -1
    if (word->expression != nullptr && word->expression->sense != nullptr) {
        const Sense* e = word->expression->sense;
        expression = WordState::pack(e->block, e->slot);
    }
    s.places = WordState::pack(own->block, own->slot) << 32 | expression;
    s.flags = word->flags;
    return s;
}

// The slot particles that differ from the built tables: slot number and the
// particle's two bytes.
struct ParticleChange {
    std::int16_t slot;
    char bytes[2];
    bool operator==(const ParticleChange& other) const {
        return slot == other.slot && bytes[0] == other.bytes[0] && bytes[1] == other.bytes[1];
    }
};
// A list of such changes, kept in the memo's pool (Memo::particle_pool) from
// `first` on.
struct Particles {
    std::size_t first = 0;
    std::size_t count = 0;
};

// Appends the table's changes to the pool; their list.
Particles scan_particles(std::vector<ParticleChange>* pool) {
    Particles changes{pool->size(), 0};
    for (int i = 0; i < pattern_slot_count; ++i) {
        const char* live = syntax.pattern_slots[i].particle;
        const char* built = initial_pattern_slots[i].particle;
        if (live[0] != built[0] || (live[0] != '\0' && live[1] != built[1]))
            pool->push_back(ParticleChange{static_cast<std::int16_t>(i), {live[0], live[1]}});
    }
    changes.count = pool->size() - changes.first;
    return changes;
}

bool same_particles(const std::vector<ParticleChange>& pool, Particles a, Particles b) {
    if (a.count != b.count) return false;
    if (a.first == b.first) return true;
    return std::equal(pool.begin() + static_cast<std::ptrdiff_t>(a.first),
                      pool.begin() + static_cast<std::ptrdiff_t>(a.first + a.count),
                      pool.begin() + static_cast<std::ptrdiff_t>(b.first));
}

void set_particles(const std::vector<ParticleChange>& pool, Particles changes) {
    ++syntax.particle_writes;
    for (int i = 0; i < pattern_slot_count; ++i) {
        char* live = syntax.pattern_slots[i].particle;
        const char* built = initial_pattern_slots[i].particle;
        live[0] = built[0];
        live[1] = built[1];
        live[2] = '\0';
    }
    for (std::size_t k = changes.first; k < changes.first + changes.count; ++k) {
        const ParticleChange& c = pool[k];
        char* live = syntax.pattern_slots[c.slot].particle;
        live[0] = c.bytes[0];
        live[1] = c.bytes[0] != '\0' ? c.bytes[1] : '\0';
        live[2] = '\0';
    }
}

// One trace event as the observer saw it: the entry and text it pointed at and
// the particles of the slots it named, copied when it was told.
struct RecordedEvent {
    TraceEvent event;
    DictEntry entry{};
    bool has_entry = false;
    std::string text;
    bool has_text = false;
    std::vector<std::array<char, 3>> particles;  // slots first_slot on
};

// A change of one word's senses that a replay makes.
struct SenseMove {
    WordNode* word;
    bool own;
    int n;
};
// One remembered request.
struct Remembered {
    WordNode* stop = nullptr;
    CategoryRequest request{};
    int low = 0;                    // the first word compared and restored
    std::uint64_t before_hash = 0;  // tail_hash of `before`
    // The states of the words from low to the sentence's end when it began,
    // in Memo::states from `before` on.
    std::size_t before = 0;
    std::size_t before_count = 0;
    // The words whose state differs when the request ended, in Memo::changes
    // from `first_change` on: position from low and the state it ended with.
    std::size_t first_change = 0;
    std::size_t change_count = 0;
    Particles particles_before;
    Particles particles_after;
    WordNode* cursor = nullptr;
    PhraseNode* result = nullptr;  // private copy, MATCHED or null
    ClauseFlags flags{};           // the bits the rule's action set
    std::int32_t work = 0;         // units of the budget spent
    int depth_reach = 0;           // nested clause levels opened below the request
    std::int16_t dictionary = 0;   // the current dictionary at the end
    std::size_t first_event = 0;   // its trace events in Memo::events
    std::size_t end_event = 0;
    long polls = 0;  // cancel checks asked
};

// A bound on what one sentence may keep, so a pathological sentence cannot
// make the memo grow without end: beyond it, requests are no longer stored.
constexpr std::size_t max_remembered_words = 4u << 20;  // word states kept
// Particle changes kept over all scans: beyond it the memo neither answers
// nor stores for the rest of the sentence.
constexpr std::size_t max_particle_changes = 1u << 20;

// What a request is remembered under: its start word, its range's stop,
// the request itself, and whether the verb's restrictions were relaxed (a
// clause fitted by its structure alone may take what its senses refuse).
struct Key {
    const WordNode* start;
    const WordNode* stop;
    std::int16_t mode;
    std::int16_t category;
    bool relaxed;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::uint64_t h = mix(reinterpret_cast<std::uintptr_t>(k.start),
                              reinterpret_cast<std::uintptr_t>(k.stop));
        return mix(h, static_cast<std::uint64_t>(k.relaxed) << 32 |
                          static_cast<std::uint32_t>(k.mode) << 16 |
                          static_cast<std::uint16_t>(k.category));
    }
};

// The position of every word of the sentence: an open-addressed table.
struct WordIndex {
    std::vector<std::pair<const WordNode*, int>> cells;
    std::size_t mask = 0;
    int shift = 60;
    // The top bits of the address times the golden ratio: one multiply.
    std::size_t spread(const WordNode* w) const {
        return static_cast<std::size_t>(
            (reinterpret_cast<std::uintptr_t>(w) * 0x9E3779B97F4A7C15ull) >> shift);
    }
    void build(const std::vector<WordNode*>& words) {
        std::size_t size = 16;
        shift = 60;
        while (size < 2 * words.size()) {
            size *= 2;
            --shift;
        }
        cells.assign(size, {nullptr, 0});
        mask = size - 1;
        last = nullptr;
        last_at = -1;
        for (std::size_t i = 0; i < words.size(); ++i) {
            std::size_t c = spread(words[i]) & mask;
            while (cells[c].first != nullptr) c = (c + 1) & mask;
            cells[c] = {words[i], static_cast<int>(i)};
        }
    }
    // The word found last and its position: the matcher reads one word
    // many times over.
    mutable const WordNode* last = nullptr;
    mutable int last_at = -1;
    // The word's position, or -1 when it is not one of the sentence's.
    int find(const WordNode* w) const {
        if (w == last && w != nullptr) return last_at;
        if (cells.empty() || w == nullptr) return -1;
        for (std::size_t c = spread(w) & mask;; c = (c + 1) & mask) {
            if (cells[c].first == w) {
                last = w;
                last_at = cells[c].second;
                return last_at;
            }
            if (cells[c].first == nullptr) return -1;
        }
    }
    void clear() {
        cells.clear();
        mask = 0;
        last = nullptr;
        last_at = -1;
    }
};

struct Memo {
    bool enabled = true;
    bool open = false;
    std::vector<WordNode*> words;
    WordIndex index;
    std::unordered_map<Key, std::vector<Remembered>, KeyHash> remembered;
    std::vector<std::uint64_t> tails;  // tail hashes of the current states
    std::vector<WordState> current;    // the current states, where `tails` has them
    // The word states and changes of every remembered request, one after
    // another (Remembered::before, Remembered::first_change).
    std::vector<WordState> states;
    std::vector<std::pair<int, WordState>> changes;
    std::vector<SenseMove> moves;  // the sense changes of the replay being checked
    std::deque<RecordedEvent> events;
    bool tracing = false;
    TraceHook observer;
    int deepest = 0;
    long refused = 0;
    long diagnostics = 0;
    long polls = 0;
    long answered = 0;        // cancel questions a replay asked that are not asked again
    bool cancel_due = false;  // the question after those cancels
    std::size_t kept_words = 0;
    // The word states of the open requests at their start word and after it,
    // one request after another.
    std::vector<WordState> starts;
    // The open requests being tried: where their states begin in `starts`,
    // their start word and the first word they reached, with the states of
    // the words from that one to the start word (taken when first reached,
    // before anything could change them).
    // The states below are kept from the start word down (the word before it
    // first). The frames are reused: the first `open_frames` are in use.
    struct Frame {
        std::size_t mark = 0;
        int start = 0;
        int low = 0;
        std::vector<WordState> below;
    };
    std::vector<Frame> frames;
    std::size_t open_frames = 0;
    // The slot table as last scanned and its changes from the built one; the
    // lists of changes of every scan, one after another.
    std::array<PatternSlot, pattern_slot_count> scanned_slots{};
    Particles scanned;
    std::vector<ParticleChange> particle_pool;
    bool pool_full = false;
    std::size_t particle_limit = max_particle_changes;
    bool scanned_valid = false;
    std::uint64_t scanned_writes = 0;  // syntax.particle_writes at the last scan
    MemoCounts counts;
    // The rules holding a sub-phrase or clause element, for the tables below.
    const RuleHeader* rules_of = nullptr;
    const RuleElement* elements_of = nullptr;
    std::array<bool, rule_count> nested{};
    // memo_wanted's answers by request mode and category (-1: not known
    // yet), for the same tables.
    static constexpr int wanted_categories = 512;
    std::array<std::int8_t, (request_by_trigger + 1) * wanted_categories> wanted{};
};
Memo memo;

// The particles that differ from the built table now; the table is compared
// with its last scan only after a write to it, and scanned again only when
// some byte of it changed.
Particles particles_now() {
    if (memo.particle_pool.size() > memo.particle_limit) memo.pool_full = true;
    if (memo.pool_full) return Particles{};
    if (memo.scanned_valid && memo.scanned_writes == syntax.particle_writes) return memo.scanned;
    if (!memo.scanned_valid || std::memcmp(memo.scanned_slots.data(), syntax.pattern_slots.data(),
                                           sizeof(PatternSlot) * pattern_slot_count) != 0) {
        memo.scanned = scan_particles(&memo.particle_pool);
        memo.scanned_slots = syntax.pattern_slots;
        memo.scanned_valid = true;
    }
    memo.scanned_writes = syntax.particle_writes;
    return memo.scanned;
}

void record_event(void*, const TraceEvent& e) {
    RecordedEvent& r = memo.events.emplace_back();
    r.event = e;
    if (e.entry != nullptr) {
        r.entry = *e.entry;
        r.has_entry = true;
    }
    if (e.text != nullptr) {
        r.text = e.text;
        r.has_text = true;
    }
    if (e.kind == TraceKind::pattern_fitted) {
        for (int i = 0; i < e.slot_count; ++i) {
            const int slot = e.first_slot + i;
            if (slot < 0 || slot >= pattern_slot_count) break;
            std::array<char, 3> p{};
            std::copy_n(syntax.pattern_slots[slot].particle, 3, p.begin());
            r.particles.push_back(p);
        }
    }
    if (memo.observer.observe != nullptr) memo.observer.observe(memo.observer.context, e);
}

// Tells the recorded events again; true when it set slot particles to show
// them as they were told.
bool replay_events(std::size_t first, std::size_t end) {
    bool particles = false;
    for (std::size_t i = first; i < end; ++i) {
        const RecordedEvent& r = memo.events[i];
        TraceEvent e = r.event;
        e.entry = r.has_entry ? &r.entry : nullptr;
        e.text = r.has_text ? r.text.c_str() : nullptr;
        for (std::size_t k = 0; k < r.particles.size(); ++k) {
            ++syntax.particle_writes;
            std::copy_n(r.particles[k].begin(), 3,
                        syntax.pattern_slots[e.first_slot + static_cast<int>(k)].particle);
            particles = true;
        }
        trace(e);
    }
    return particles;
}

PhraseNode* copy_tree(const PhraseNode* node) {
    PhraseNode* head = nullptr;
    PhraseNode* last = nullptr;
    for (; node != nullptr; node = node->next) {
        auto* copy = new (checked_alloc(sizeof(PhraseNode))) PhraseNode{};
        copy->word = node->word;
        copy->category = node->category;
        if (node->text != nullptr) copy->text = append_text(nullptr, node->text);
        copy->first_child = copy_tree(node->first_child);
        copy->second_child = copy_tree(node->second_child);
        copy->prev = last;
        if (last != nullptr) {
            last->next = copy;
        } else {
            head = copy;
        }
        last = copy;
    }
    return head;
}

PhraseNode* copy_result(const PhraseNode* result) {
    if (result == nullptr || result == MATCHED) return const_cast<PhraseNode*>(result);
    return copy_tree(result);
}

void free_result(PhraseNode* result) {
    if (result != nullptr && result != MATCHED) free_phrase_tree(result);
}

int index_of(const WordNode* word) {
    const int i = memo.index.find(word);
    return i >= 0 ? i : 0;
}

// The sense number that puts `sense` on block/slot, or -1 when its entries
// have not been read (it never moved) or hold no such place.
int sense_number(const Sense* sense, std::int16_t block, std::int16_t slot) {
    const SenseList* list = sense->senses;
    if (list == nullptr || list->dict != sense->dict) return -1;
    for (int n = 0; n < list->count; ++n) {
        if (list->places[n].block == block && list->places[n].slot == slot) return n;
    }
    return -1;
}

// Moves the word's own sense (own true) or its expression's sense to sense n.
void move_sense(WordNode* word, bool own, int n) {
    const std::uint8_t flags = word->flags;
    word->flags = own ? static_cast<std::uint8_t>(flags | own_sense)
                      : static_cast<std::uint8_t>(flags & ~own_sense);
    select_sense(word, n);
    word->flags = flags;
}

// Whether `r` may answer the request now, the words from r.low on standing
// as in memo.current and the table's particle changes being `particles`; on
// true, `moves` holds the sense changes that bring the words to the state it
// ended with.
bool replayable(const Remembered& r, Particles particles, std::vector<SenseMove>* moves) {
    if (analysis.exhausted) return false;
    const std::int32_t limit = analysis.work_limit > 0 ? analysis.work_limit : default_work_limit;
    if (static_cast<std::int64_t>(analysis.work) + r.work > limit) return false;
    if (analysis.clause_depth + r.depth_reach > max_clause_depth) return false;
    const std::size_t count = memo.words.size() - static_cast<std::size_t>(r.low);
    if (r.before_count != count) return false;
    const WordState* before = memo.states.data() + r.before;
    const WordState* now = memo.current.data() + r.low;
    static_assert(sizeof(WordState) == 2 * sizeof(std::uint64_t), "no padding between states");
    if (count > 0 && std::memcmp(now, before, count * sizeof(WordState)) != 0) return false;
    if (!same_particles(memo.particle_pool, particles, r.particles_before)) return false;
    moves->clear();
    for (std::size_t c = r.first_change; c < r.first_change + r.change_count; ++c) {
        const auto& [i, to] = memo.changes[c];
        const WordState& from = before[static_cast<std::size_t>(i)];
        WordNode* word = memo.words[r.low + i];
        if (from.block() != to.block() || from.slot() != to.slot()) {
            const int n = sense_number(word->sense, to.block(), to.slot());
            if (n < 0) return false;
            moves->push_back(SenseMove{word, true, n});
        }
        if (from.expression_block() != to.expression_block() ||
            from.expression_slot() != to.expression_slot()) {
            const int n =
                sense_number(word->expression->sense, to.expression_block(), to.expression_slot());
            if (n < 0) return false;
            moves->push_back(SenseMove{word, false, n});
        }
    }
    return true;
}

// Asks the cancel check as often as the remembered request did. False when
// it cancels: the request must then be tried for real, where the questions
// already answered are not asked again and the one that cancelled cancels at
// the same place (memo_forced_answer).
bool polls_pass(long polls) {
    if (cancel_check.cancelled == nullptr) return true;
    for (long i = 0; i < polls; ++i) {
        char answer = 'y';
        if (cancel_check.cancelled(cancel_check.context, &answer)) {
            memo.answered = i;
            memo.cancel_due = true;
            return false;
        }
    }
    return true;
}

// Word i is reached: every open request that had not reached it yet takes
// the states of the words from it to its first word reached, as they are now.
void reach(int i) {
    for (std::size_t n = memo.open_frames; n-- > 0;) {
        Memo::Frame& f = memo.frames[n];
        if (f.low <= i) break;
        for (int k = f.low - 1; k >= i; --k) f.below.push_back(state_of(memo.words[k]));
        f.low = i;
    }
}

// Replays `r`; false when the cancel check stopped the replay before it
// changed anything.
bool replay(const Remembered& r, const std::vector<SenseMove>& moves, ClauseFlags* flags,
            PhraseNode** result) {
    const int depth = analysis.clause_depth;
    if (!polls_pass(r.polls)) return false;
    memo.polls += r.polls;
    reach(r.low);
    const bool shown = replay_events(r.first_event, r.end_event);
    for (const SenseMove& m : moves) move_sense(m.word, m.own, m.n);
    for (std::size_t c = r.first_change; c < r.first_change + r.change_count; ++c) {
        const auto& [i, to] = memo.changes[c];
        memo.words[r.low + i]->flags = static_cast<std::uint8_t>(to.flags);
    }
    // The table is as the request found it (replayable checked that), and
    // most requests leave it so.
    if (shown || !same_particles(memo.particle_pool, r.particles_after, r.particles_before))
        set_particles(memo.particle_pool, r.particles_after);
    if (dict_state.current != r.dictionary) select_dictionary(r.dictionary);
    syntax.cursor = r.cursor;
    if (flags != nullptr) {
        flags->verb_flags |= r.flags.verb_flags;
        flags->clause_flags |= r.flags.clause_flags;
    }
    analysis.work += r.work;
    memo.deepest = std::max(memo.deepest, depth + r.depth_reach);
    ++memo.counts.replayed;
    *result = copy_result(r.result);
    return true;
}

void refresh_nested() {
    if (memo.rules_of == syntax.rule_table && memo.elements_of == syntax.element_table) return;
    for (int i = 0; i < rule_count; ++i) {
        const RuleHeader& rule = syntax.rule_table[i];
        bool nested = false;
        for (int j = rule.first; j < rule.first + rule.count && !nested; ++j) {
            const int kind = syntax.element_table[j].kind;
            nested = kind == test_sub_phrase || kind == test_clause;
        }
        memo.nested[i] = nested;
    }
    memo.rules_of = syntax.rule_table;
    memo.elements_of = syntax.element_table;
    memo.wanted.fill(-1);
}

// Forgets the remembered requests; the sentence's words stay.
void forget_remembered() {
    for (auto& [key, list] : memo.remembered) {
        for (Remembered& r : list) free_result(r.result);
    }
    memo.remembered.clear();
    memo.states.clear();
    memo.changes.clear();
    memo.events.clear();
    memo.kept_words = 0;
    memo.answered = 0;
    memo.cancel_due = false;
    memo.particle_pool.clear();
    memo.pool_full = false;
    memo.scanned_valid = false;
}

void drop_memo() {
    forget_remembered();
    memo.words.clear();
    memo.index.clear();
    memo.starts.clear();
    memo.open_frames = 0;
}

// The memos set aside by the scopes of other readings, the innermost last.
std::vector<Memo> set_aside_memos;

}  // namespace

MemoScope::MemoScope(WordNode* first) {
    if (first == nullptr) return;
    while (first->prev != nullptr) first = first->prev;
    if (memo.open) {
        // Another reading's words, while the open memo tries no request:
        // they get a memo of their own.
        if (memo.open_frames != 0 || memo.words.front() == first) return;
        if (memo.tracing) trace_hook = memo.observer;
        Memo fresh;
        fresh.enabled = memo.enabled;
        fresh.particle_limit = memo.particle_limit;
        fresh.rules_of = memo.rules_of;
        fresh.elements_of = memo.elements_of;
        fresh.nested = memo.nested;
        fresh.wanted = memo.wanted;
        set_aside_memos.push_back(std::move(memo));
        memo = std::move(fresh);
        set_aside = true;
    } else {
        memo.counts = MemoCounts{};
        if (!memo.enabled || program.run_mode == interactive) return;
    }
    for (WordNode* w = first; w != nullptr; w = w->next) memo.words.push_back(w);
    memo.index.build(memo.words);
    memo.tracing = trace_hook.observe != nullptr;
    if (memo.tracing) {
        memo.observer = trace_hook;
        trace_hook = TraceHook{record_event, nullptr};
    }
    memo.open = true;
    opened = true;
}

MemoScope::~MemoScope() {
    if (!opened) return;
    if (memo.tracing) trace_hook = memo.observer;
    memo.observer = TraceHook{};
    memo.tracing = false;
    drop_memo();
    memo.open = false;
    if (set_aside) {
        // The counts are the sentence's, over every reading.
        const MemoCounts counts = memo.counts;
        memo = std::move(set_aside_memos.back());
        set_aside_memos.pop_back();
        memo.counts.remembered += counts.remembered;
        memo.counts.replayed += counts.replayed;
        if (memo.tracing) trace_hook = TraceHook{record_event, nullptr};
    }
}

void memo_forget() {
    if (memo.open && memo.open_frames == 0) forget_remembered();
}

namespace {

bool any_nested_rule(CategoryRequest request) {
    int i = first_rule_of(request);
    if (i < 0) return false;
    for (; i <= last_rule && syntax.rule_table[i].key <= request.category; ++i) {
        if (memo.nested[i]) return true;
    }
    return false;
}

}  // namespace

bool memo_wanted(CategoryRequest request) {
    if (!memo.open) return false;
    refresh_nested();
    // A negative category is out of the table too.
    const std::size_t column = static_cast<std::uint16_t>(request.category);
    if (request.mode < 0 || request.mode > request_by_trigger || column >= Memo::wanted_categories)
        return any_nested_rule(request);
    std::int8_t& known = memo.wanted[request.mode * Memo::wanted_categories + column];
    if (known < 0) known = any_nested_rule(request) ? 1 : 0;
    return known != 0;
}

PhraseNode* remembered_match(const WordRange* range, CategoryRequest request, ClauseFlags* flags) {
    WordNode* start = syntax.rule_start;
    const int start_index = memo.index.find(start);
    if (start_index < 0) return try_category_rules(range, request, flags);

    // While a cancel found by a replay is pending, the requests are tried for
    // real up to the place where it cancels.
    if (memo.answered > 0 || memo.cancel_due || memo.pool_full)
        return try_category_rules(range, request, flags);
    const Key key{start, range->stop, request.mode, request.category, restrictions_relaxed};
    auto list = memo.remembered.find(key);
    Particles particles_before = particles_now();
    // Whether memo.current holds the states from the start word on.
    bool read = false;
    if (list != memo.remembered.end()) {
        // The hashes of the tails of the sentence's current state, from its
        // end down to the first word the remembered requests compare; only
        // a request whose states hash alike is compared word by word.
        std::size_t lowest = memo.words.size();
        for (const Remembered& r : list->second)
            lowest = std::min(lowest, static_cast<std::size_t>(r.low));
        memo.tails.resize(memo.words.size() + 1);
        memo.current.resize(memo.words.size());
        memo.tails[memo.words.size()] = 0;
        for (std::size_t i = memo.words.size(); i-- > lowest;) {
            memo.current[i] = state_of(memo.words[i]);
            memo.tails[i] = tail_step(memo.tails[i + 1], memo.current[i]);
        }
        read = lowest <= static_cast<std::size_t>(start_index);
        std::vector<SenseMove>& moves = memo.moves;
        for (const Remembered& r : list->second) {
            if (memo.tails[static_cast<std::size_t>(r.low)] != r.before_hash) continue;
            if (!replayable(r, particles_before, &moves)) continue;
            PhraseNode* result = nullptr;
            if (replay(r, moves, flags, &result)) return result;
            return try_category_rules(range, request, flags);
        }
    }

    // Try the rules, noting what they do.
    reach(start_index);
    const std::size_t mark = memo.starts.size();
    if (read) {
        memo.starts.insert(memo.starts.end(), memo.current.begin() + start_index,
                           memo.current.end());
    } else {
        for (std::size_t i = static_cast<std::size_t>(start_index); i < memo.words.size(); ++i)
            memo.starts.push_back(state_of(memo.words[i]));
    }
    if (memo.open_frames == memo.frames.size()) memo.frames.emplace_back();
    Memo::Frame& opened = memo.frames[memo.open_frames++];
    opened.mark = mark;
    opened.start = opened.low = start_index;
    opened.below.clear();
    const int outer_deepest = memo.deepest;
    const long refused = memo.refused;
    const long diagnostics = memo.diagnostics;
    const long polls = memo.polls;
    const std::int32_t work = analysis.work;
    const int depth = analysis.clause_depth;
    const bool exhausted = analysis.exhausted;
    const std::size_t first_event = memo.events.size();
    memo.deepest = depth;

    ClauseFlags set{};
    PhraseNode* result = try_category_rules(range, request, &set);
    if (flags != nullptr) {
        flags->verb_flags |= set.verb_flags;
        flags->clause_flags |= set.clause_flags;
    }

    Memo::Frame& frame = memo.frames[--memo.open_frames];
    const int low = frame.low;
    const int deepest = memo.deepest;
    const std::size_t kept = memo.words.size() - static_cast<std::size_t>(low);
    bool keep = !exhausted && !analysis.exhausted && memo.refused == refused &&
                memo.diagnostics == diagnostics &&
                memo.kept_words + 2 * kept <= max_remembered_words;
    // A scan that fills the pool keeps the request out.
    Particles particles_after;
    if (keep) {
        particles_after = particles_now();
        keep = !memo.pool_full;
    }
    if (keep) {
        Remembered r;
        r.stop = range->stop;
        r.request = request;
        r.low = low;
        r.before = memo.states.size();
        memo.states.insert(memo.states.end(), frame.below.rbegin(), frame.below.rend());
        memo.states.insert(memo.states.end(),
                           memo.starts.begin() + static_cast<std::ptrdiff_t>(mark),
                           memo.starts.end());
        r.before_count = memo.states.size() - r.before;
        const WordState* before = memo.states.data() + r.before;
        r.before_hash = tail_hash(before, before + r.before_count);
        r.first_change = memo.changes.size();
        for (std::size_t i = 0; i < std::min(kept, r.before_count); ++i) {
            const WordState now = state_of(memo.words[static_cast<std::size_t>(low) + i]);
            if (!(now == before[i])) memo.changes.emplace_back(static_cast<int>(i), now);
        }
        r.change_count = memo.changes.size() - r.first_change;
        r.particles_before = particles_before;
        r.particles_after = particles_after;
        r.cursor = syntax.cursor;
        r.result = copy_result(result);
        r.flags = set;
        r.work = analysis.work - work;
        r.depth_reach = deepest - depth;
        r.dictionary = dict_state.current;
        r.first_event = first_event;
        r.end_event = memo.events.size();
        r.polls = memo.polls - polls;
        memo.remembered[key].push_back(std::move(r));
        memo.kept_words += 2 * kept;
        ++memo.counts.remembered;
    }
    memo.starts.resize(mark);
    memo.deepest = std::max(outer_deepest, deepest);
    return result;
}

void memo_note_word(const WordNode* word) {
    if (!memo.open || word == nullptr || memo.open_frames == 0) return;
    // The start word of the innermost open request (where its rules are
    // tried) is reached already, and so by every request around it.
    const Memo::Frame& innermost = memo.frames[memo.open_frames - 1];
    if (word == memo.words[static_cast<std::size_t>(innermost.start)] &&
        word->expression == nullptr)
        return;
    int i = index_of(word);
    if (word->expression != nullptr && word->expression->first != nullptr)
        i = std::min(i, index_of(word->expression->first));
    reach(i);
}

void memo_note_depth() {
    if (memo.open) memo.deepest = std::max(memo.deepest, static_cast<int>(analysis.clause_depth));
}

void memo_note_refused() {
    ++memo.refused;
}

void memo_note_diagnostic() {
    ++memo.diagnostics;
}

int memo_forced_answer() {
    ++memo.polls;
    if (memo.answered > 0) {
        --memo.answered;
        return 0;
    }
    if (memo.cancel_due) {
        memo.cancel_due = false;
        return 1;
    }
    return -1;
}

MemoCounts memo_counts() {
    return memo.counts;
}

void set_memo_enabled(bool enabled) {
    memo.enabled = enabled;
}

void set_memo_particle_limit(std::size_t changes) {
    memo.particle_limit = changes > 0 ? changes : max_particle_changes;
}

}  // namespace ej
