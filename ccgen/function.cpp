// One function: its statement records read into code lists, one list per
// label; then block placement, the entry sequence, branch shortening and
// the emission of the placed blocks, framed by the debug directives.
#include "ccgen/ccgen.h"
#include "ccparse/toolkit/toolkit.h"

#include <algorithm>

namespace ccgen {

// ------------------------------------------------------------ labels and items

namespace {

// The node is appended to the label pool and lives until free_function clears it; only its number
// is set here, so its flags, links and counts start at their defaults.
LabelNode* new_label_node(Gen& g, std::uint32_t number) {
    g.label_pool.emplace_back();
    LabelNode* l = &g.label_pool.back();
    l->number = number;
    return l;
}

// Appends `l` at the tail of the doubly linked label list; on an empty list it also becomes the
// head. `l` must not already be in the list, which is why move_label_last unlinks first.
void link_last(Gen& g, LabelNode* l) {
    l->next = nullptr;
    l->prev = g.labels_tail;
    if (g.labels_tail)
        g.labels_tail->next = l;
    else
        g.labels = l;
    g.labels_tail = l;
}

// Takes `l` out of the list, moving the head or tail when `l` was at an end, and clears its links
// so that link_last can put it back.
void unlink(Gen& g, LabelNode* l) {
    if (l->prev)
        l->prev->next = l->next;
    else
        g.labels = l->next;
    if (l->next)
        l->next->prev = l->prev;
    else
        g.labels_tail = l->prev;
    l->next = l->prev = nullptr;
}

}  // namespace

// The label of that number, created (as a forward reference) when absent.
LabelNode* find_label(Gen& g, std::uint32_t number) {
    // Each label number maps to one node, so a use before the definition and the definition itself
    // share that node.
    auto it = g.label_index.find(number);
    if (it != g.label_index.end()) return it->second;
    // An unknown number is a forward reference: it is linked at the end for now and moved again
    // when its definition arrives.
    LabelNode* l = new_label_node(g, number);
    l->flags = LF_FORWARD;
    g.label_index.emplace(number, l);
    link_last(g, l);
    return l;
}

// A label of the generator's own, in no list (exits, switch splits).
LabelNode* new_generated_label(Gen& g) { return new_label_node(g, new_label_number(g)); }

// Once defined, a label moves to the end, so the list runs in the order the labels were defined;
// compile_function walks it in that order to place blocks.
void move_label_last(Gen& g, LabelNode* l) {
    l->flags &= static_cast<std::uint16_t>(~LF_FORWARD);
    unlink(g, l);
    link_last(g, l);
}

void set_code_node(CodeNode* c, std::uint16_t code, LabelNode* target, std::uint16_t size) {
    c->code = code;
    c->target = target;
    c->size = size;
}

// Like labels, code items live in a pool until free_function clears it.
CodeNode* new_code_node(Gen& g, std::uint16_t code, LabelNode* target, std::uint16_t size) {
    g.code_pool.emplace_back();
    CodeNode* c = &g.code_pool.back();
    set_code_node(c, code, target, size);
    return c;
}

// Appends to the open list; an item that is not stored text takes over the
// debug lines stored since the last item.
void append_item(Gen& g, CodeNode* c) {
    // The debug lines stored since the last item start at `pending_lines`; a branch or exit item
    // records that position and closes the piece, and -1 means no lines are waiting.
    if (c->code != CODE_TEXT && g.pending_lines >= 0) {
        c->text = g.pending_lines;
        code_end_piece(g);
        g.pending_lines = -1;
    }
    LabelNode* l = g.open;
    // With no open list the code is unreachable: the item is made but linked into no label's list.
    if (!l) return;
    c->next = nullptr;
    if (l->tail)
        l->tail->next = c;
    else
        l->head = c;
    l->tail = c;
    // The statement's latest item, which note_statement_source tags with the source lines.
    g.stmt_item = c;
}

void begin_text(Gen& g) {
    // Waiting debug lines become the start of the text item, so lines and code form one item;
    // `code_offset` then counts the item's code bytes from zero.
    g.item_text = g.pending_lines >= 0 ? g.pending_lines : g.store.write_pos;
    g.pending_lines = -1;
    g.code_offset = 0;
}

// The text stored since `begin_text` as one item.
void append_text_item(Gen& g) {
    // The item's size is the code counted since begin_text, and its text is the stored piece that
    // starts at `item_text`.
    code_end_piece(g);
    CodeNode* c = new_code_node(g, CODE_TEXT, nullptr, g.code_offset);
    c->text = g.item_text;
    append_item(g, c);
    g.code_offset = 0;
}

void append_branch(Gen& g, std::uint16_t code, LabelNode* target, std::uint16_t size) {
    append_item(g, new_code_node(g, code, target, size));
    // `refs` counts the branches to a label; an exit has no target and counts nothing.
    if (target) ++target->refs;
}

// Clears every pool, so any LabelNode or CodeNode pointer kept from this function is no longer
// valid afterwards.
void free_function(Gen& g) {
    g.labels = g.labels_tail = g.open = nullptr;
    g.label_pool.clear();
    g.label_index.clear();
    g.code_pool.clear();
    g.stmt_item = nullptr;
    g.pending_lines = -1;
    store_reset(g);
    free_exprs(g);
}

// ------------------------------------------------------------ lines and listing

void emit_line_record(Gen& g, std::uint16_t line, std::uint16_t column, std::uint16_t end_line,
                      std::uint16_t end_column) {
    if (!g.open) return;  // unreachable code has no lines
    // The first line record of a run marks where the run begins in the store; append_item or
    // begin_text later take it over.
    if (g.pending_lines < 0) g.pending_lines = g.store.write_pos;
    std::string t = "%I";
    t += g.opt.line_debug_kind == 1 ? g.plain_name : g.raw_name;
    t += ':' + std::to_string(line);
    if (column || (end_column && end_line == line)) t += '.' + std::to_string(column);
    if (end_line != line) t += '-' + std::to_string(end_line);
    if (end_column != column) t += '.' + std::to_string(end_column);
    t += ';';
    code_text(g, t);
}

void list_source(Gen& g, std::uint16_t first, std::uint16_t last) {
    // Only while code is being written, with a listing asked for and a known first line.
    if (!g.writing_code || !g.opt.listing || first == 0) return;
    // A full listing also covers the lines skipped since the last one listed: with `listed_last`
    // 10 and `first` 14 it lists 11 to 14.
    if (g.opt.full_listing && first > g.listed_last && g.listed_last) first = static_cast<std::uint16_t>(g.listed_last + 1);
    if (last < first) last = first;
    std::string t = "\t.source\t\"";
    t += g.listing_current;
    t += ':' + std::to_string(first);
    if (last != first) t += '-' + std::to_string(last);
    t += "\"\n";
    // The directive names the file and range, for example "\t.source\t\"dir/file.c:11-14\"\n".
    put_chars(g, t);
    out_flush(g);
    if (last > g.listed_last) g.listed_last = last;
}

namespace {

// With -l: the statement's last item carries its lines and file.
void note_statement_source(Gen& g) {
    // Read and cleared after each record, so only an item appended during that record is tagged.
    CodeNode* c = g.stmt_item;
    g.stmt_item = nullptr;
    if (!g.opt.listing || !c) return;
    std::string name = g.directory + g.file_name;
    // Consecutive statements of one file share one name entry.
    if (g.listing_names.empty() || g.listing_names.back() != name) g.listing_names.push_back(name);
    c->file = &g.listing_names.back();
    c->first_line = g.line;
    // The range never ends before it starts, even when no end line was given.
    c->last_line = g.end_line > g.line ? g.end_line : g.line;
}

// Items until the next label are unreachable and are linked nowhere.
void close_list(Gen& g) { g.open = nullptr; }

// A label definition (REC_SWITCH_LABEL, REC_LABEL).
void define_label(Gen& g, int code) {
    std::uint16_t number = read_ir_word(g);
    std::uint16_t line = read_ir_word(g);
    ++g.label_records;
    LabelNode* l = find_label(g, number);
    if (l->flags & LF_FORWARD) move_label_last(g, l);
    // The LINE_LOOP_TEST bit of the line word marks the label as kept; the other bits, when
    // nonzero, give the new current line.
    std::uint16_t own_line = static_cast<std::uint16_t>(line & ~LINE_LOOP_TEST);
    if (own_line) g.line = own_line;
    if (line & LINE_LOOP_TEST) l->flags |= LF_KEPT;
    l->line = g.line;
    // Code that runs into the label ends its list with an explicit jump of size 3 to it instead of
    // falling into it.
    bool was_open = g.open != nullptr;
    if (was_open) append_branch(g, CODE_JUMP, l, 3);
    // A case label is always kept; it counts a reference only outside a dead switch, and in dead
    // code with no fall-in its list stays closed.
    if (code == REC_SWITCH_LABEL) {
        l->flags |= LF_KEPT;
        if (g.dead_depth == 0) ++l->refs;
        if (g.dead_depth >= 1 && !was_open) return;
    }
    g.open = l;
}

void jump_record(Gen& g) {
    std::uint16_t number = read_ir_word(g);
    // A jump from unreachable code is dropped, and the list is closed either way.
    if (g.open) append_branch(g, CODE_JUMP, find_label(g, number), 3);
    close_list(g);
}

// Sets the register part of the parameters from one parameter's type; each record overwrites it,
// so the last one read decides.
void param_type(Gen& g) {
    std::uint16_t space, pointer;
    std::uint32_t size;
    int t = type_class(read_ir_node_type(g, space, pointer, size));
    // A float that would be widened to double is passed like a double.
    bool wide_float = t == CLASS_FLOAT && !(g.single_precision || g.no_promotion);
    // Nothing goes in a register for stack-only functions, interrupt functions, structures or
    // doubles; narrow types without promotion take 1 byte, long-class types other than pointers
    // take 4, and the rest take 2.
    if (g.stack_only_args || (g.func_attrs & SP_INTERRUPT) || t == CLASS_STRUCT || t == CLASS_DOUBLE || wide_float)
        g.regarg_size = 0;
    else if (g.no_promotion && t < CLASS_INT)
        g.regarg_size = 1;
    else if (t >= CLASS_LONG && t != CLASS_POINTER)
        g.regarg_size = 4;
    else
        g.regarg_size = 2;
}

void switch_dispatch(Gen& g) {
    LabelNode* d = find_label(g, g.switch_table);
    LabelNode* f = find_label(g, g.switch_default);
    LabelNode* c = nullptr;
    // Code that reaches the dispatch continues after it through a generated label: the current
    // list jumps there and the dispatch list comes between.
    if (g.open) {
        c = new_generated_label(g);
        link_last(g, c);
        append_branch(g, CODE_JUMP, c, 3);
    }
    if (d->flags & LF_FORWARD) move_label_last(g, d);
    g.open = d;
    // The dispatch list opens at the table's label, holds the chain of case tests and ends with a
    // jump to the default label.
    emit_switch_chain(g, g.switch_default);
    append_branch(g, CODE_JUMP, f, 3);
    if (c) {
        c->line = g.line;
        g.open = c;
    } else {
        close_list(g);
    }
    // The dispatch ends one level of dead switch nesting.
    if (g.dead_depth >= 1) --g.dead_depth;
}

void expression_statement(Gen& g) {
    // The frame position is saved so that the statement's temporaries are given back when it ends.
    std::int16_t frame = g.frame_cur;
    start_statement_temps(g);
    // The tree is read even when the code is unreachable, so the record stream stays in step.
    ExprNode* tree = read_ir_tree(g);
    if (g.open) {
        begin_text(g);
        // The statement's free registers plus RM_TOP are the registers generation may use.
        if (!gen_void(g, tree, static_cast<std::uint16_t>(g.stmt_free | RM_TOP))) generation_failed(g, "VOID");
        append_text_item(g);
    }
    // Resetting `frame_cur` and `temp_low` frees the temporaries for the next statement, while
    // `frame_low` keeps the lowest place reached.
    g.frame_cur = g.temp_low = frame;
    free_exprs(g);
}

void branch_statement(Gen& g, int code) {
    std::uint16_t target = read_ir_word(g);
    std::int16_t frame = g.frame_cur;
    start_statement_temps(g);
    ExprNode* left = read_ir_tree(g);
    ExprNode* right = read_ir_tree(g);
    // Both operand trees are always read, but a branch is generated only in reachable code.
    if (g.open) emit_cond_branch(g, false, code, target, left, right, static_cast<std::uint16_t>(g.stmt_free | RM_TOP));
    g.frame_cur = g.temp_low = frame;
    free_exprs(g);
}

void reset_function(Gen& g) {
    free_function(g);
    g.frame_low = g.frame_cur = g.temp_low = 0;
    // 1 matches no offset that alloc_temp returns, since those stay at or below zero, so no result
    // area can be given back yet.
    g.last_area.offset = 1;
    g.result_type = CLASS_NONE;
    // The same bit that REC_FREE_REGISTERS always adds is the first free-register set.
    g.stmt_free = g.func_free = 4;
    g.frame_flags = 0;
    g.regarg_size = 0;
    g.stackarg_size = 0;
    g.stackless = g.func_attrs & SP_NOSTACK;
    // A function without a stack keeps its locals in a static area named after it with ".L" added.
    g.frame_name = g.stackless ? g.func_name + ".L" : std::string();
    g.epilogue_size = 4;
    g.dead_depth = 0;
    g.exit_number = 0;
    g.label_records = 0;
    g.code_offset = 0;
    g.end_line = 0;
    g.listed_last = 0;
    // INT32_MIN means no small frame index has been taken yet; mode_of_operand raises it as
    // indexes are taken.
    g.frame_need = INT32_MIN;
    g.frame_reached = 0;
    g.in_function = true;
    // The entry label is kept, comes first in the list and opens the first list.
    LabelNode* entry = new_generated_label(g);
    entry->flags = LF_KEPT;
    entry->line = g.line;
    link_last(g, entry);
    g.open = entry;
}

// What read_body returns for a generation given up for a larger frame.
constexpr int BODY_BEYOND_REACH = -2;

// The statement records of the body, up to the code that ends it, or until
// the generation is given up.
int read_body(Gen& g) {
    for (;;) {
        // A generation given up for a frame index stops at the next record boundary.
        if (g.beyond_reach) return BODY_BEYOND_REACH;
        int c = read_ir_records(g, 1);
        g.stmt_item = nullptr;
        // Each record starts without a statement item and with a fresh attempt count.
        g.attempts = 0;
        switch (c) {
        case REC_FUNCTION:
        case REC_END_FUNCTION:
        case END_OF_RECORDS: return c;
        case RECORDS_AT_END: genpanic(g, "EOF");
        case REC_FRAME: {
            // The locals' extent is checked, then clamped to at most 0: with -20, `frame_cur` and
            // `temp_low` become -20 and `frame_low` falls to -20 if it was higher.
            std::int32_t v = static_cast<std::int32_t>(read_ir_long(g));
            check_frame(g, v);
            if (v > 0) v = 0;  // locals lie below the frame's top
            g.frame_cur = g.temp_low = static_cast<std::int16_t>(v);
            if (g.frame_cur < g.frame_low) g.frame_low = g.frame_cur;
            if (g.frame_low < g.frame_reached) g.frame_reached = g.frame_low;
            break;
        }
        case REC_SWITCH_LABEL:
        case REC_LABEL: define_label(g, c); break;
        case REC_JUMP_GE:
        case REC_JUMP_GT:
        case REC_JUMP_EQ:
        case REC_JUMP_LT:
        case REC_JUMP_LE:
        case REC_JUMP_NE: branch_statement(g, c); break;
        case REC_JUMP: jump_record(g); break;
        case REC_FREE_REGISTERS: {
            std::uint8_t b = read_ir_byte(g);
            // The byte always gets the bit 4 added; `func_free` keeps only the registers that are
            // free in every statement so far.
            g.stmt_free = static_cast<std::uint16_t>(b | 4);
            g.func_free &= g.stmt_free;
            break;
        }
        case REC_RETURN:
            if (g.open) append_branch(g, CODE_EXIT, nullptr, 4);
            close_list(g);
            break;
        case REC_SWITCH2:
        case REC_SWITCH4: {
            std::uint16_t table = read_ir_word(g);
            bool was_open = g.open != nullptr;
            if (was_open) {
                // The table item of size 5 carries the table's label; a switch reached from dead
                // code adds one dead level.
                CodeNode* t = new_code_node(g, static_cast<std::uint16_t>(c), nullptr, 5);
                t->table_label = table;
                append_item(g, t);
            }
            if (!(g.dead_depth < 1 && was_open)) ++g.dead_depth;
            close_list(g);
            break;
        }
        case REC_EXPR: expression_statement(g); break;
        case REC_SWITCH_END:
            if (g.dead_depth >= 1) --g.dead_depth;
            break;
        case REC_POSITION: {
            std::uint16_t line = read_ir_word(g), column = read_ir_word(g);
            std::uint16_t end_line = read_ir_word(g), end_column = read_ir_word(g);
            g.end_line = end_line;
            if (g.full_debug || g.line_debug) emit_line_record(g, line, column, end_line, end_column);
            break;
        }
        case REC_SWITCH1:
            // A one-byte switch in dead code, or with no open list, also goes one dead level
            // deeper before its jump.
            if (g.dead_depth > 0 || !g.open) ++g.dead_depth;
            jump_record(g);
            break;
        case CODE_BYTE_DISPATCH: switch_dispatch(g); break;
        case REC_ASM: {
            std::string text = read_asm_text(g);
            if (g.open) emit_inline_asm(g, text);
            break;
        }
        case REC_IGNORED1:
        case REC_IGNORED2: break;
        case REC_PARAM_TYPE: param_type(g); break;
        case REC_PARAM_SIZE:
            // The stack part is the whole parameter size, capped at 0x10000, less the register
            // part: 6 bytes with 2 in a register leave 4.
            g.stackarg_size = static_cast<int>(std::min<std::uint32_t>(read_ir_long(g), 0x10000)) - g.regarg_size;
            check_frame(g, g.frame_low);
            break;
        default: genpanic(g, "BAD INPUT");
        }
        note_statement_source(g);
    }
}

// What generating a body changes outside the function's own store, kept
// so that the body can be generated again from the same start.
struct BodyStart {
    // The output state, held back while the body is generated.
    AsmOut out;
    std::uint32_t label_counter = 0, pool_label_high = 0, interrupt_entry = 0;
    std::uint32_t switch_table = 0, switch_default = 0;
    // Pool and list sizes at the start; entries appended by a generation are cut back to these on
    // restore.
    std::size_t long_pool = 0, far_pool = 0, double_pool = 0, runtime_refs = 0, extern_refs = 0;
    std::size_t listing_names = 0;
    // Only each section's flags, by index; sections added later are removed on restore.
    std::vector<std::uint8_t> section_flags;
    std::array<ClassEntry, 7> classes{};
    SectionRecord* current_section = nullptr;
    std::array<SpaceKeyword, 14> spaces{};
    std::uint16_t next_space_bit = 0;
    std::string file_name, raw_name, directory;
    std::uint16_t line = 0, first_line = 0, brace_line = 0;
    bool verbatim = false, errors = false;
};

template <class C>
void cut_to(C& c, std::size_t n) {
    while (c.size() > n) c.pop_back();
}

void save_body_start(const Gen& g, BodyStart& s) {
    s.out = g.out;
    s.label_counter = g.label_counter;
    s.pool_label_high = g.pool_label_high;
    s.interrupt_entry = g.interrupt_entry;
    s.switch_table = g.switch_table;
    s.switch_default = g.switch_default;
    s.long_pool = g.long_pool.size();
    s.far_pool = g.far_pool.size();
    s.double_pool = g.double_pool.size();
    s.runtime_refs = g.runtime_refs.size();
    s.extern_refs = g.extern_refs.size();
    s.listing_names = g.listing_names.size();
    s.section_flags.clear();
    for (const SectionRecord& r : g.sections) s.section_flags.push_back(r.flags);
    s.classes = g.classes;
    s.current_section = g.current_section;
    s.spaces = g.spaces;
    s.next_space_bit = g.next_space_bit;
    s.file_name = g.file_name;
    s.raw_name = g.raw_name;
    s.directory = g.directory;
    s.line = g.line;
    s.first_line = g.first_line;
    s.brace_line = g.brace_line;
    s.verbatim = g.verbatim;
    s.errors = g.errors;
}

void restore_body_start(Gen& g, const BodyStart& s) {
    g.out = s.out;
    g.label_counter = s.label_counter;
    g.pool_label_high = s.pool_label_high;
    g.interrupt_entry = s.interrupt_entry;
    g.switch_table = s.switch_table;
    g.switch_default = s.switch_default;
    cut_to(g.long_pool, s.long_pool);
    cut_to(g.far_pool, s.far_pool);
    cut_to(g.double_pool, s.double_pool);
    cut_to(g.runtime_refs, s.runtime_refs);
    cut_to(g.extern_refs, s.extern_refs);
    cut_to(g.listing_names, s.listing_names);
    cut_to(g.sections, s.section_flags.size());
    for (std::size_t i = 0; i < s.section_flags.size(); ++i) g.sections[i].flags = s.section_flags[i];
    g.classes = s.classes;
    g.current_section = s.current_section;
    g.spaces = s.spaces;
    g.next_space_bit = s.next_space_bit;
    g.file_name = s.file_name;
    g.raw_name = s.raw_name;
    g.directory = s.directory;
    g.line = s.line;
    g.first_line = s.first_line;
    g.brace_line = s.brace_line;
    g.verbatim = s.verbatim;
    g.errors = s.errors;
}

// The body, generated again when a frame place was given a small index
// that the frame puts out of reach (the frame grew after it, by a later
// block's locals, a call's result area or a temporary of the same
// statement): with the lowest frame reached as the floor of every
// classification, and if an index then still does not fit, once more with
// a floor that low again, and last as if the frame were as large as it can
// be (no small frame index at all). A generation that fails on such an
// index is given up where it fails (generation_failed), not only one that
// ends with it. The output and diagnostics of a generation are held back
// until it stands.
int generate_body(Gen& g) {
    // Passes 0 to 3: at most four generations of one body.
    constexpr int last_pass = 3;
    BodyStart start;
    g.out.holding = true;
    save_body_start(g, start);
    IrIn& in = g.in;
    // The records read are kept so that later passes can replay them.
    in.kept.clear();
    in.keeping = true;
    in.then_read = false;
    bool body_read = false;  // a generation read the whole body
    const int move_count = g.move_count;
    g.frame_floor = 0;
    int c = 0;
    for (int pass = 0;; ++pass) {
        reset_function(g);
        // Every pass but the last may give up on an index that is out of reach.
        g.frame_retry = pass < last_pass;
        g.beyond_reach = false;
        c = read_body(g);
        bool given_up = c == BODY_BEYOND_REACH;
        if (given_up) {
            // A given-up pass has its move count restored and its trees freed.
            g.move_count = move_count;
            free_exprs(g);
        }
        g.frame_retry = false;
        g.beyond_reach = false;
        if (!given_up) {
            // A completed replay must use up every kept record.
            if (pass > 0 && in.replay_pos != in.replay_end) genpanic(g, "REPLAY");
            body_read = true;
            in.keeping = false;
            in.then_read = false;
            // Stops when every small index taken still fits the final frame, that is when
            // `frame_low` is at or above `frame_need`, or after the last pass.
            if (pass == last_pass || g.frame_low >= g.frame_need) break;
        }
        // The next floor is the lowest frame seen so far, for example -300 after a first pass that
        // reached -300; before the last pass it becomes INT16_MIN, as if the frame were as large
        // as it can be.
        std::int16_t low = given_up ? g.frame_reached : g.frame_low;
        g.frame_floor = pass + 1 == last_pass ? INT16_MIN : std::min(low, g.frame_floor);
        restore_body_start(g, start);
        in.replay_pos = 0;
        in.replay_end = in.kept.size();
        // Until one generation has read the whole body, reading goes on from the input after the
        // replay.
        in.then_read = !body_read;
    }
    in.replay_pos = in.replay_end = 0;
    in.kept.clear();
    in.then_read = false;
    g.frame_floor = 0;
    // Releases the output held back since the start, now that a generation stands.
    release_output(g);
    return c;
}

}  // namespace

// A REC_FUNCTION record and the body that follows; returns the next top-level code.
int compile_function(Gen& g) {
    read_ir_name(g, &g.func_name);
    g.plain_name = plain_name_of(g.func_name);
    if (g.opt.verbose) vy::toolwrite(g.plain_name + ":\n");
    std::uint16_t space;
    std::uint32_t returns = read_ir_symbol_attrs(g, space, g.func_name);
    g.func_attrs = space;
    g.func_kind = name_marker(g, g.func_name);
    // Any nonzero value read with the attributes makes all parameters go on the stack.
    g.stack_only_args = returns != 0;
    int c = generate_body(g);

    // Blocks are placed from each kept label not yet visited, in the order the labels were
    // defined.
    for (LabelNode* l = g.labels; l; l = l->next)
        if ((l->flags & (LF_KEPT | LF_VISITED)) == LF_KEPT) {
            l->flags |= LF_VISITED | LF_BLOCK;
            place_blocks(g, l, g.label_records);
        }
    g.writing_code = true;
    g.listing_current = g.directory + g.file_name;
    // Lists the source from the function's first line to its brace line.
    list_source(g, g.first_line, g.brace_line);
    // The prologue also gives the exit text that each exit item is written with.
    std::string exit_text = emit_prologue(g);
    // Branch sizes are settled before emission, so the emitted code matches them.
    relax_branches(g);
    emit_function_code(g, exit_text);
    if (g.full_debug && g.opt.line_debug_kind < 0) emit_asm(g, "%F%p:%u-%u;", g.raw_name, g.line, g.line);
    if (!g.opt.no_opt) emit_asm(g, "%p:;", "FL");
    g.writing_code = false;
    g.in_function = false;
    free_function(g);
    // After REC_END_FUNCTION, the next top-level record is read and returned.
    return c == REC_END_FUNCTION ? read_ir_records(g, 0) : c;
}

}  // namespace ccgen
