// State of the code generator ccgen: options, input and output, sections,
// the per-function code lists and labels, expression nodes and operand
// places. Every module works on one `Gen` record that the driver owns.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "support/ir_codes.h"

namespace ccgen {

// The codes of the intermediate file (record codes REC_*, node codes
// NODE_*, type classes CLASS_*, storage bytes STORAGE_*), shared with the
// front end that writes them.
using namespace vy::ir;

struct Gen;

// ------------------------------------------------------------ options

struct Options {
    bool alu = false;             // alu: use the arithmetic unit
    bool asm_opt = false;         // a: no "VL:" after inline assembly lines
    bool no_bss = false;          // bss: uninitialised data in the data section
    bool check_stack = false;     // ck: call c_check in every entry sequence
    bool const_in_code = false;   // ct: constants in the text section
    int line_debug_kind = -1;     // dl#: -1 not given; 1 names the function
    bool full_listing = false;    // f
    bool listing = false;         // l
    bool no_opt = false;          // no: no optimiser hints, real branches
    int static_model = 0;         // st#: STATIC_ZERO_PAGE, STATIC_BY_DCALL
    int proc_type = 0;            // t?
    bool verbose = false;         // v
};

// Bits of the static model (-st#) of the frames of nostack functions.
enum : int {
    STATIC_ZERO_PAGE = 0x01,  // in the zero-page section, referenced as such
    STATIC_BY_DCALL = 0x02,   // declared by a .dcall record and referenced, not reserved here
};

// ------------------------------------------------------------ output

// Output classes of what is written.
enum OutputClass : std::uint16_t {
    OC_DATA = 1,
    OC_CONST = 2,
    OC_TEXT = 4,
    OC_BSS = 8,
    OC_BSCT = 16,
    OC_EEPROM = 32,
    OC_DEBUG = 64,
};

enum : std::uint8_t { SECTION_DECLARED = 0x01, SECTION_PREDEFINED = 0x02 };

struct SectionRecord {
    std::uint8_t flags = 0;
    std::uint8_t cls = 0;
    std::string name;  // at most 13 characters
};

struct ClassEntry {
    std::uint16_t cls = 0;
    std::uint16_t effective = 0;
    SectionRecord* section = nullptr;
};

// The control codes 0x08 to 0x1F of the compact notation: each writes a
// tab and an instruction's mnemonic stem, its register letter and operand
// to follow.
enum Stem : std::uint8_t {
    STEM_XGD = 0x08,
    STEM_ST = 0x09,
    STEM_SEX = 0x0A,
    STEM_LD = 0x0B,
    STEM_PSH = 0x0C,
    STEM_CLR = 0x0D,
    STEM_CMP = 0x0E,
    STEM_ADD = 0x0F,
    STEM_SUB = 0x10,
    STEM_INC = 0x11,
    STEM_DEC = 0x12,
    STEM_ASR = 0x13,
    STEM_LSR = 0x14,
    STEM_ROR = 0x15,
    STEM_LSL = 0x16,
    STEM_ROL = 0x17,
    STEM_AND = 0x18,
    STEM_BIT = 0x19,
    STEM_ORA = 0x1A,
    STEM_EOR = 0x1B,
    STEM_TST = 0x1C,
    STEM_CP = 0x1D,
    STEM_NEG = 0x1E,
    STEM_COM = 0x1F,
    STEM_FIRST = STEM_XGD,
    STEM_LAST = STEM_COM,
};

// One argument of `emit_asm`: a text for "%p" and "%S", a number for the
// other directives.
struct AsmArg {
    const char* text = nullptr;
    std::int32_t number = 0;
    bool is_text = false;

    AsmArg(const char* t) : text(t ? t : ""), is_text(true) {}
    AsmArg(const std::string& s) : text(s.c_str()), is_text(true) {}
    template <class I>
        requires std::is_integral_v<I>
    AsmArg(I v) : number(static_cast<std::int32_t>(v)) {}
};

// The engine that turns compact notation into assembly text.
struct AsmOut {
    std::FILE* file = nullptr;
    std::string path;        // the -o file, removed after a failed write
    bool created = false;    // this run created `path`
    std::array<std::uint8_t, 128> buffer{};
    std::uint16_t fill = 0;
    bool failed = false;
    int last_byte = '\n';
    // engine state, kept across calls
    bool in_comment = false;
    bool skip_class = false;
    bool raw = false;
    bool debug_string = false;
    bool split_percent = false;
    bool kept_separator = false;
    bool skip_label_pending = false;
    std::uint32_t skip_label = 0;
    // While a function's body is generated its output and diagnostics are
    // held back, in their order (true: a diagnostic), to be written or
    // dropped when it ends.
    bool holding = false;
    std::vector<std::pair<bool, std::string>> held;
};

// ------------------------------------------------------------ input

struct IrIn {
    std::FILE* file = nullptr;
    std::array<std::uint8_t, 128> buffer{};
    std::uint16_t count = 0;  // bytes not yet taken
    std::uint16_t pos = 0;    // read position in the buffer
    // A function's body can be generated again: its bytes are kept while
    // `keeping`, and taken again from `kept` while `replay_pos` is below
    // `replay_end`; after them, from the file when `then_read` (a body
    // given up before its end).
    std::vector<std::uint8_t> kept;
    bool keeping = false;
    bool then_read = false;
    bool last_replayed = false;  // the last byte taken came from `kept`
    std::size_t replay_pos = 0;
    std::size_t replay_end = 0;
};

constexpr int IR_EOF = 0xFFFF;

// One row of the space-modifier table.
struct SpaceKeyword {
    const char* name;
    std::uint16_t mask;
    std::uint16_t bits;
};

// Space bits, ccgen's own 16-bit word.
enum : std::uint16_t {
    SP_NEAR = 0x0001,
    SP_DIR = 0x0002,
    SP_EEPROM = 0x0004,
    SP_FAST = 0x0008,
    SP_PORT = 0x0010,
    SP_INTERRUPT = 0x0010,
    SP_BUILTIN = 0x0020,
    SP_FAR = 0x0040,
    SP_VOL = 0x0080,
    SP_CONST = 0x0100,
    SP_FUNC = 0x0200,
    SP_TINY = 0x0400,
    SP_NOSTACK = 0x0800,
    SP_KERNEL = 0x1000,
};

// ------------------------------------------------------------ expressions

// Register codes of operand places.
enum : std::uint8_t {
    REG_NONE = 0,
    REG_D = 8,
    REG_X = 9,
    REG_Y = 10,
    REG_S = 16,
    REG_FRAME = 17,  // the frame, addressed through X
    REG_TEMP = 18,   // a temporary in the frame
};

// Node codes the generator makes of its own, beside those of the file.
constexpr std::uint16_t NODE_STRUCT_COPY = 164;  // an assignment of a structure: a copy
constexpr std::uint16_t NODE_TEST = 174;         // a value tested for a branch (the test rows)
// The distance of two pointers with the borrow of its subtraction, its 17
// bits shifted right by the node's `shift` (a pointer difference divided by
// an even element size).
constexpr std::uint16_t NODE_POINTER_DISTANCE = 172;
static_assert(!is_node(NODE_STRUCT_COPY) && !is_node(NODE_TEST) &&
              !is_node(NODE_POINTER_DISTANCE), "a node of the generator's own is a node of the file");

// Addressing modes: the one an operand's place is in (mode_of_operand),
// and the sets of them that a row or a caller accepts.
enum : std::uint16_t {
    MODE_FORM_FIRST = 0x0001,  // its address must be formed first (contents of contents, beyond the index)
    MODE_MEMORY = 0x0002,      // memory: direct, or a small index
    MODE_IMMEDIATE = 0x0004,
    MODE_EXTENDED = 0x0008,    // memory: extended, or an index beyond the small one
    MODE_Y = 0x0010,           // register Y
    MODE_STACK = 0x0020,       // register S: on the stack
    MODE_ADDRESS = 0x0040,     // an address to be formed
    MODE_D = 0x0080,           // register D
    MODE_REG_OFFSET = 0x0100,  // a register plus a small offset
    MODE_VOID = 0x0200,        // asked: evaluated for its effect only
    MODE_DEST = 0x0400,        // asked: the destination of an assignment
    MODE_BUILTIN = 0x0800,     // an operand of the builtin space
    MODE_PORT = 0x4000,        // a port operand without a register
    MODE_ANY_MEMORY = MODE_MEMORY | MODE_EXTENDED,
};

// Register masks of free-register sets; 0x200 marks statement level.
enum : std::uint16_t {
    RM_D = 0x01,
    RM_X = 0x02,
    RM_Y = 0x04,
    RM_S = 0x20,
    RM_STATEMENT = 0x200,
    RM_TOP = 0x205,  // a statement's evaluation: D and Y free, statement level
};

// Offsets and constants from the input wrap as the target's 32 bits do.
inline std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// A place where a value is: the operand descriptor.
struct Operand {
    std::uint16_t type = 0;    // machine type; bit-field position and width above
    std::uint16_t space = 0;   // space bits of the value (pointers: of the object)
    std::int32_t offset = 0;   // constant value or offset
    const char* name = "";     // symbol in compact notation ("" none)
    std::uint8_t reg = 0;      // register code
    std::uint8_t ind = 0;      // indirection level: 0 address or value, 1 contents
    std::uint16_t flags = 0;   // operand flags (space bits of the operand)
};

// Expression node flags.
enum : std::uint16_t {
    NF_ROW4 = 0x4000,      // a row with flag 0x04 was applied
    NF_RAISED = 0x1000,    // a constant raised by one for a comparison
    NF_POINTER = 0x0100,   // the value is a pointer (its class says only its size)
};

struct ExprNode {
    std::uint16_t code = 0;
    std::uint16_t type = 0;
    std::uint16_t space = 0;
    std::uint32_t struct_size = 0;
    ExprNode* left = nullptr;
    ExprNode* right = nullptr;
    ExprNode* third = nullptr;  // ?: false value, a call's result area
    Operand leaf;               // a leaf's own fields
    Operand place;              // where the value is now
    std::uint16_t flags = 0;
    std::uint8_t cls = 0;       // class settled by a row
    std::uint8_t shift = 0;     // NODE_POINTER_DISTANCE: the bits the distance is shifted right
    bool unused = false;        // the value is not used
    // Places that nothing the function calls can reach, so that a call
    // may write its result straight there: the leaf's own object (a local
    // or parameter whose address the function never takes), or the object
    // it points to (the result area the function's caller gave it).
    bool private_object = false;
    bool private_target = false;
    std::string text;           // a leaf's name, an _asm call's text
};

// Generation state saved before an attempt and restored when it fails.
struct GenState {
    std::uint32_t label_counter = 0;
    std::int32_t item_text = 0;
    std::uint16_t func_free = 0;
    std::int32_t store_pos = 0;
    std::uint16_t code_offset = 0;
    std::int16_t frame_low = 0;
    std::int16_t frame_cur = 0;
    std::int16_t temp_low = 0;
    std::uint16_t frame_flags = 0;
    std::uint16_t value = 0;
};

// A node's evaluation remembered for the statement: the same node asked
// for the same modes with the same free registers from the same state gives
// the same text, so an evaluation order or row tried again replays it. A
// failure is remembered at once; the text of a success from the second
// time it is asked for (a node asked once, as most are, costs nothing).
struct EvalKey {
    const ExprNode* node;
    std::uint16_t modes;
    std::uint16_t regs;
    std::uint32_t label_counter;
    std::int16_t frame_low;
    std::int16_t frame_cur;
    std::int16_t temp_low;
    int move_count;
    bool operator==(const EvalKey&) const = default;
};

struct EvalKeyHash {
    std::size_t operator()(const EvalKey& k) const {
        std::size_t h = std::hash<const void*>()(k.node);
        for (std::uint32_t v : {static_cast<std::uint32_t>(k.modes) << 16 | k.regs, k.label_counter,
                                static_cast<std::uint32_t>(static_cast<std::uint16_t>(k.frame_low)) << 16 |
                                    static_cast<std::uint16_t>(k.frame_cur),
                                static_cast<std::uint32_t>(static_cast<std::uint16_t>(k.temp_low)),
                                static_cast<std::uint32_t>(k.move_count)})
            h = h * 1000003u ^ v;
        return h;
    }
};

struct EvalResult {
    bool ok = false;
    bool kept = false;         // the text and state below are kept (asked twice)
    std::string text;          // what the evaluation stored
    std::uint16_t code_bytes = 0;
    std::uint32_t label_counter = 0;
    std::uint16_t func_free = 0;
    std::int16_t frame_low = 0;
    std::int16_t frame_cur = 0;
    std::int16_t temp_low = 0;
    std::uint16_t frame_flags = 0;
    Operand place;
    std::uint8_t cls = 0;
    std::uint16_t flags = 0;
};

// ------------------------------------------------------------ functions

enum : std::uint16_t {
    FRAME_ARGS = 0x01,
    FRAME_LOCALS = 0x02,
    FRAME_LINK = 0x04,
    FRAME_LREG = 0x08,
    FRAME_PUSHES = 0x10,
};

// Codes of the items of a code list: some are the codes of the records
// they come from, the others the generator's own, clear of every record
// code (the conditional branches are the compare-and-jump records' codes).
enum : std::uint16_t {
    CODE_JUMP = REC_JUMP,
    CODE_EXIT = REC_RETURN,
    CODE_TABLE = REC_SWITCH2,
    CODE_LTABLE = REC_SWITCH4,
    CODE_SWITCH1 = REC_SWITCH1,
    CODE_BRA = 158,
    CODE_TEXT = 160,
    CODE_DELETED = 161,
    CODE_FALLIN = 162,
    // the dispatch of a switch on a byte: read_switch_table's answer, read
    // among the record codes
    CODE_BYTE_DISPATCH = 191,
};
static_assert(!is_record(CODE_BRA) && !is_record(CODE_TEXT) && !is_record(CODE_DELETED) && !is_record(CODE_FALLIN) &&
                  !is_record(CODE_BYTE_DISPATCH),
              "a code of the generator's own is a record code");

// Label flags.
enum : std::uint16_t {
    LF_KEPT = 0x01,
    LF_VISITED = 0x02,
    LF_INLINE = 0x04,
    LF_BLOCK = 0x08,
    LF_FORWARD = 0x20,
};

struct LabelNode;

struct CodeNode {
    CodeNode* next = nullptr;
    std::uint16_t size = 0;
    std::uint16_t code = 0;
    std::uint16_t first_line = 0;
    std::uint16_t last_line = 0;
    const std::string* file = nullptr;  // -l: directory and name of its source
    LabelNode* target = nullptr;        // branches, fall-ins; an exit's own label
    std::uint32_t table_label = 0;      // table jumps
    std::int32_t text = -1;             // code-store position of its stored lines
};

struct LabelNode {
    LabelNode* next = nullptr;
    LabelNode* prev = nullptr;
    CodeNode* head = nullptr;  // the block that starts here
    CodeNode* tail = nullptr;
    std::int64_t address = 0;  // byte offset in the function; 0 unknown
    std::uint32_t number = 0;
    std::uint16_t refs = 0;
    std::uint16_t flags = 0;
    std::uint16_t line = 0;
};

// The text of the current function, in chunks of 512 bytes whose last byte
// stays NUL.
struct CodeStore {
    static constexpr std::int32_t CHUNK = 512;
    std::vector<std::unique_ptr<std::array<char, CHUNK>>> chunks;
    std::int32_t write_pos = 0;
    std::int32_t read_pos = 0;
};

// One entry of the branch table.
struct BranchRow {
    std::uint16_t code;
    const char* mnemonic;
    std::uint8_t size;
    std::uint8_t cls;
    std::uint16_t short_inverse;
    std::uint16_t long_inverse;
};

// A branch written in direct mode while a conditional operator is compiled.
constexpr int DIRECT_JUMP = 0;
constexpr int DIRECT_LABEL = 100;
struct DirectBranch {
    int kind;  // DIRECT_JUMP, DIRECT_LABEL, else the short code's position
    std::uint32_t label;
    std::int32_t line_pos;
    std::uint16_t offset;
};

// ------------------------------------------------------------ the run

struct Gen {
    Options opt;
    std::string input_name;
    IrIn in;
    AsmOut out;
    std::FILE* err = nullptr;  // diagnostics; stderr when null
    bool errors = false;

    // header
    bool single_precision = false;
    bool no_promotion = false;
    bool full_debug = false;
    bool line_debug = false;

    // current source
    std::string file_name;   // the name proper ("t.c")
    std::string raw_name;    // 0x06, name, 0x06
    std::string directory;   // the directory part, or empty
    std::uint16_t line = 0;
    std::deque<std::string> listing_names;  // shared copies for code items
    std::uint16_t listed_last = 0;
    std::string listing_current;            // directory and name

    // sections
    std::deque<SectionRecord> sections;  // newest first is searched from the back
    std::array<ClassEntry, 7> classes{};
    std::array<SectionRecord*, 7> initial_sections{};
    SectionRecord* current_section = nullptr;
    std::vector<std::string> runtime_refs;  // newest last
    std::vector<std::string> extern_refs;   // newest last

    // reader
    std::array<SpaceKeyword, 14> spaces{};
    std::uint16_t next_space_bit = 0x0100;
    std::array<std::uint8_t, 15> eval_size{};
    std::array<std::uint8_t, 15> size_class{};
    std::array<std::uint8_t, 15> promoted{};
    std::string name_buffer;     // the shared name text
    std::string last_name;       // the name bytes of the last name read
    bool verbatim = false;       // a file-level verbatim block is open
    struct PoolEntry {
        std::uint32_t value;
        std::string label;
    };
    std::deque<PoolEntry> long_pool;
    struct FarEntry {
        std::string name;
        std::string label;
    };
    std::deque<FarEntry> far_pool;
    struct DoubleEntry {
        std::string bytes;  // the target's eight bytes
        std::string label;
    };
    std::deque<DoubleEntry> double_pool;
    std::set<std::string> names;  // texts that operands name, kept for the run
    std::uint32_t interrupt_entry = 0;  // label of the file's entry for calls of interrupt functions
    std::uint32_t pool_label_high = 0;  // highest label written by a pool
    std::uint32_t switch_table = 0;    // T and F of a 1-byte switch
    std::uint32_t switch_default = 0;
    int tree_depth = 0;

    // labels
    std::uint32_t label_counter = 1;  // generated labels are odd: 3, 5, ...

    // the current function
    std::string func_name;      // assembly name ("<@main")
    std::string plain_name;     // "main"
    std::string frame_name;     // static frame of a nostack function
    std::uint16_t func_attrs = 0;
    char func_kind = 0;         // 'n', 'r', 'w'
    std::int16_t frame_low = 0;
    std::int16_t frame_cur = 0;
    std::uint16_t frame_flags = 0;
    // Frame places are classified as if the frame were at least this low.
    std::int16_t frame_floor = 0;
    // The lowest final frame for which every frame place classified so far
    // as reached by a small index still is: the body is generated again,
    // with the final frame as its floor, when the frame ends lower.
    mutable std::int32_t frame_need = INT32_MIN;
    // The lowest frame any evaluation reached, those given up included;
    // while `frame_retry`, a panic after a small index that such a frame
    // put out of reach gives up the generation for a more cautious one.
    std::int16_t frame_reached = 0;
    bool frame_retry = false;
    bool beyond_reach = false;  // the generation is given up for a larger frame
    // Temporaries of a statement whose frame reaches far below its locals
    // (a call's result area of an earlier statement, free again, lies
    // between) are taken from the bottom of that free space, near X: the
    // next free offset from below; `frame_cur` when there is none.
    std::int16_t temp_low = 0;
    // the frame as it was before the latest result area of a call, which
    // an assignment that gives the call its destination instead gives back
    // when nothing was taken after it
    struct {
        std::int16_t offset = 1;  // the area's offset; 1: none
        std::int16_t frame_low = 0, frame_cur = 0, temp_low = 0;
        std::int16_t after_cur = 0, after_low = 0;
        std::uint16_t frame_flags = 0;
    } last_area;
    int regarg_size = 0;
    int stackarg_size = 0;
    int result_type = 0;
    bool stackless = false;
    bool stack_only_args = false;
    std::uint16_t epilogue_size = 4;
    int dead_depth = 0;
    std::uint16_t code_offset = 0;
    std::uint16_t first_line = 0;   // record 251
    std::uint16_t brace_line = 0;
    std::uint16_t end_line = 0;     // of the current statement (record 188)
    std::uint16_t stmt_free = 4;
    std::uint16_t func_free = 4;
    int ofst = 0;
    int exit_number = 0;
    int label_records = 0;
    bool in_function = false;
    bool writing_code = false;

    LabelNode* labels = nullptr;  // definition order
    LabelNode* labels_tail = nullptr;
    LabelNode* open = nullptr;    // the label whose list is being filled
    std::deque<LabelNode> label_pool;  // emptied for each function
    std::unordered_map<std::uint32_t, LabelNode*> label_index;
    std::deque<CodeNode> code_pool;
    CodeNode* stmt_item = nullptr;  // the last item the statement appended
    CodeStore store;
    std::int32_t pending_lines = -1;  // stored debug lines waiting for an item
    std::int32_t item_text = 0;       // where the current item's text starts

    // expressions
    std::deque<ExprNode> nodes;  // freed per statement
    ExprNode empty_node;         // the right operand of unary nodes
    Operand zero;                // the constant 0 of tests
    int move_count = 10;
    std::unordered_map<EvalKey, EvalResult, EvalKeyHash> evaluations;  // of the current statement
    long attempts = 0;           // nodes generated for the current statement
    std::uint16_t condition_class = 0;
    bool recording = false;
    std::vector<DirectBranch> direct_branches;
};

// ============================================================ modules

// ---- support.cpp: numbers, labels, floats, diagnostics
std::string label_text(std::uint32_t number);
std::string short_text(std::int16_t value, int base);
std::string long_text(std::int32_t value, int base);
std::uint16_t be16(std::uint8_t high, std::uint8_t low);
void target_float(const std::uint8_t host[8], bool wide, std::uint8_t out[8]);
char name_marker(const Gen& g, std::string_view name);
std::string plain_name_of(std::string_view name);
std::uint32_t new_label_number(Gen& g);
void generr(Gen& g, std::string_view message, std::string_view argument = {});
[[noreturn]] void genpanic(Gen& g, std::string_view text);
// A generation that failed (no row, no order of evaluation served). When a
// frame place was given a small index that the frame has since put out of
// the index's reach, the failure is that, not a fault: the body is to be
// generated again with a larger frame (generate_body), and this returns
// false, which the generation hands up while it gives up. Any other such
// failure is a fault: the PANIC with `text`.
bool generation_failed(Gen& g, std::string_view text);
[[noreturn]] void genfatal(Gen& g, std::string_view message);
[[noreturn]] void end_run(Gen& g, int status);
[[noreturn]] void write_failed(Gen& g);
void write_diagnostic(Gen& g, const std::string& text);

// ---- output.cpp: the compact notation, sections, references
void out_char(Gen& g, int byte);
void out_flush(Gen& g);
void put_chars(Gen& g, std::string_view text);
void release_output(Gen& g);
int emit_asm_v(Gen& g, const char* text, const AsmArg* args, std::size_t count);
template <class... A>
int emit_asm(Gen& g, const char* text, A&&... args) {
    const AsmArg list[] = {AsmArg(args)..., AsmArg(0)};
    return emit_asm_v(g, text, list, sizeof...(A));
}
void write_file_head(Gen& g);
void write_file_end(Gen& g);
void init_sections(Gen& g);
void write_section_switch(Gen& g, SectionRecord* s);
void select_section(Gen& g, std::uint16_t cls);
void set_class_section(Gen& g, std::uint16_t word, std::uint16_t space, std::string_view name);
std::size_t name_length(std::string_view name);
void note_runtime_ref(Gen& g, std::string_view name);
void note_extern_ref(Gen& g, std::string_view name);
void write_extern_refs(Gen& g);
void call_runtime(Gen& g, std::string_view name);

// ---- spaces.cpp: space modifiers
void init_spaces(Gen& g);
std::uint16_t map_space_modifiers(Gen& g, std::uint16_t word);
void define_space(Gen& g, std::string_view name);
std::uint16_t space_class(std::uint16_t space);
std::uint16_t space_access_kind(std::uint16_t pointer_space);

// ---- irread.cpp: reading the intermediate file, data emission
int next_input_byte(Gen& g);
std::uint8_t read_ir_byte(Gen& g);
std::uint16_t read_ir_word(Gen& g);
std::uint32_t read_ir_long(Gen& g);
const std::string& read_ir_name(Gen& g, std::string* buffer = nullptr);
std::uint16_t read_ir_node_type(Gen& g, std::uint16_t& space, std::uint16_t& pointer, std::uint32_t& size);
std::uint32_t read_ir_symbol_attrs(Gen& g, std::uint16_t& space, std::string_view name);
ExprNode* read_ir_tree(Gen& g);
// The code of the first record it does not handle, or at the end of the
// file RECORDS_AT_END.
int read_ir_records(Gen& g, int mode);
constexpr int RECORDS_AT_END = -1;
std::string read_asm_text(Gen& g);
// A new entry of a constant pool (long constants, doubles, far
// descriptors): its label, written at the top of the entry in the constant
// section.
std::string pool_entry_label(Gen& g);
std::string long_const_label(Gen& g, std::uint32_t value);
void init_reader(Gen& g);
void apply_char_config(Gen& g);
std::string far_descriptor(Gen& g, std::string_view name);

// ---- exprnode.cpp: nodes and operand places
ExprNode* new_expr(Gen& g);
void free_exprs(Gen& g);
void init_operand(Operand& o, std::uint16_t type, std::uint16_t space, std::uint8_t reg, std::uint8_t ind);
ExprNode* place_leaf(Gen& g, const Operand& o);
// A constant of a type.
ExprNode* constant_leaf(Gen& g, std::int32_t value, std::uint16_t type);
// A conversion of `x` to `type`.
ExprNode* cast_node(Gen& g, ExprNode* x, std::uint16_t type);
// A name an operand points at, kept as long as the run.
const char* kept_name(Gen& g, const std::string& text);
ExprNode* addrof(Gen& g, ExprNode* n);
void make_temp_operand(Gen& g, ExprNode* n, std::uint32_t size);
// Whether a call may write its result straight into the place at
// `address`, instead of into its own area that is copied after it: only
// into a place that the callee cannot reach, since it may read what it
// returns from memory that overlaps the destination.
bool result_in_place(const ExprNode* address);
ExprNode* call_into_target(Gen& g, ExprNode* assign);
void drop_result_area(Gen& g, const ExprNode* area);
bool is_const(const Operand& o);
bool is_unary_op(int code);
// The reach of the 8-bit index (n,x and n,y), the one answer that the modes
// and the rows ask: a place whose index from its base register lies in
// 0..240 is reached by the index itself. The bytes above 240 leave room
// for the later bytes of its value that a row names (up to +3), and for
// the two bytes of the long register that the prologue may still put
// below a frame classified before the function used it.
bool within_index_reach(std::int64_t index);
// The index from X of a frame place at `offset` when the frame's lowest
// place is `low` (X lies two bytes below it, at the link word).
std::int64_t frame_index(std::int32_t offset, std::int32_t low);
std::uint16_t mode_of_operand(const Gen& g, const Operand& o);
std::uint16_t mode_of_tree(const Gen& g, const ExprNode* n);
std::uint16_t mode_class(std::uint16_t value);
std::uint32_t field_mask(std::uint16_t type);
std::uint8_t type_class(std::uint16_t type);
int class_bytes(std::uint8_t cls);
// The bytes a value of `type` takes on the stack or in a temporary: its
// class's; a value of no size of its own (void) takes a word, as a
// register's would.
int value_bytes(std::uint16_t type);
bool bit_field_class(std::uint8_t cls);
// The type of a value read from a bit-field: the unsigned type of its unit.
std::uint16_t read_type(std::uint16_t type);
// A bit-field's type word: the class, the bit offset in bits 4-8, the width
// less one in bits 10-14, and how the front end reads the field (the marks
// of its width byte in the intermediate file).
constexpr std::uint16_t TYPE_FIELD_SIGNED = 0x0200;           // sign-extended
constexpr std::uint16_t TYPE_FIELD_PROMOTES_SIGNED = 0x8000;  // its value an int (a long)
std::uint16_t field_type(std::uint8_t cls, unsigned offset, std::uint8_t width_byte);
unsigned field_offset(std::uint16_t type);
unsigned field_width(std::uint16_t type);
bool field_read_signed(std::uint16_t type);
// The type of a field's value as the front end reads it: int or long for a
// field whose value promotes to them, else the unsigned type of its unit.
std::uint16_t field_value_type(std::uint16_t type);
// The value of a field read signed, from the bits a read gives (zero-
// extended): sign-extended as (bits ^ M) - M for its top bit M, an int (a
// long for a long unit).
ExprNode* signed_field_value(Gen& g, ExprNode* field);
std::uint8_t promote_class(std::uint8_t cls);
std::uint8_t unsigned_class(std::uint8_t cls);
// char, int and long: the classes whose values have a sign
bool signed_class(std::uint8_t cls);
int class_order(std::uint8_t cls);
std::uint16_t reg_to_mask(std::uint8_t reg);
// The registers an operand holds: its value, or the base of its address.
std::uint16_t held_mask(const Operand& o);
std::uint16_t take_free_reg(Gen& g, std::uint16_t mask);
bool same_place(const Operand& a, const Operand& b);
void save_gen_state(const Gen& g, GenState& s, std::uint16_t value = 0);
std::uint16_t restore_gen_state(Gen& g, const GenState& s);
// A frame whose lowest offset is `low` (with the function's arguments above
// it) must lie within the offsets the generated code reaches; a larger one
// ends the run with "frame too large", naming the function.
void check_frame(Gen& g, std::int64_t low);
// A temporary of the frame (or the static frame) for a value of `type`,
// as large as the type's class; its offset.
std::int16_t alloc_value_temp(Gen& g, Operand& t, std::uint16_t type);
// A temporary of `bytes` that no value type describes (the context a far
// call saves), addressed as an unsigned int; its offset.
std::int16_t alloc_raw_temp(Gen& g, int bytes, Operand& t);
void start_statement_temps(Gen& g);
// The temporaries of a statement as they stand; those taken after a mark
// are given back by `release_temps` once their values are consumed (the
// frame keeps its deepest extent), and `temp_since` tells whether a place
// is one of them: a value's own temporary, which the operation that
// consumes it may take over as its result.
struct TempMark {
    std::int16_t frame_cur;
    std::int16_t temp_low;
};
TempMark temp_mark(const Gen& g);
void release_temps(Gen& g, TempMark m);
bool temp_since(const Gen& g, const Operand& o, TempMark m);

// ---- codestore.cpp: the text of the current function
void store_reset(Gen& g);
void code_bytes(Gen& g, const char* bytes, std::size_t count);
void code_text(Gen& g, std::string_view text);
void code_end_piece(Gen& g);
void replay_text(Gen& g, std::int32_t pos);
// Stores `text` as the current item's code, of `size` bytes.
void emit_code(Gen& g, const std::string& text, int size);

// ---- templates.cpp: rows, row selection and expansion
struct TemplateRow {
    std::uint8_t left;
    std::uint8_t right;
    std::uint8_t flags;
    std::uint8_t first;  // special rows: handler number (+0x40 for a skip row)
    const char* text;
};
// A row's descriptor of an operand: its kind (the high nibble) and its
// class (the low nibble); the descriptors below 0x10 and from 0x20 to 0x2F
// stand for constants (rows.cpp lists them).
enum : std::uint8_t {
    KIND_STACK = 1,               // S
    KIND_IMMEDIATE_OR_REG = 3,    // immediate, D or Y
    KIND_D = 4,
    KIND_Y = 5,
    KIND_D_OR_Y = 6,
    KIND_Y_OR_MEMORY = 7,
    KIND_MEMORY = 8,
    KIND_NEAR_MEMORY = 9,         // memory: direct, or a small index
    KIND_NEAR_OR_IMMEDIATE = 10,  // memory (direct, small index) or immediate
    KIND_Y_OR_OFFSET = 11,        // Y, or a register plus a small offset
};
constexpr std::uint8_t descriptor(int kind, int cls) { return static_cast<std::uint8_t>(kind << 4 | cls); }
constexpr std::uint8_t descriptor_class(std::uint8_t desc) { return desc & TYPE_CLASS_BITS; }
enum : std::uint8_t {
    DESC_MINUS_ONE = 0x09,      // the constant -1
    DESC_UNSIGNED16 = 0x0A,     // a constant of 16 bits, unsigned
    DESC_SIXTEEN = 0x0B,        // the constant 16
    DESC_BYTE = 0x0D,           // a constant of one byte
    DESC_LOW_ZERO = 0x0E,       // a constant whose low byte is 0
    DESC_CONSTANT = 0x0F,       // any plain constant
    DESC_TABLE_FIRST = 0x20,    // 0x20-0x2F: the constants of a table (templates.cpp)
    DESC_TABLE_LAST = 0x2F,
};

// Flags of a row (rows.cpp says what each row's flags and descriptors mean).
enum : std::uint8_t {
    ROW_D_FREE = 0x01,   // D must be free (unless the right operand is in D)
    ROW_DIRECT = 0x02,   // the left operand must be a register or direct-page operand
    ROW_MARKS = 0x04,    // sets the node's NF_ROW4 (a test row: 0x08-0x20 are its condition classes)
    ROW_UNUSED = 0x40,   // only for a value that is not used
    ROW_SPECIAL = 0x80,  // `first` is the number of a special handler
};
// In `first` of a special row: its handler, and a row that skips others.
enum : std::uint8_t {
    ROW_HANDLER = 0x3F,
    ROW_SKIP = 0x40,
};
struct OperatorRows {
    std::uint8_t codes[3];
    const TemplateRow* rows;
    std::size_t count;
};
const OperatorRows* operator_rows(int code);
int operator_flag(int code);
// A special handler: the text to expand for the row, or false when it
// cannot serve.
using SpecialHandler = bool (*)(Gen& g, ExprNode* n, std::uint16_t free, const TemplateRow& row, std::string& text);
extern const SpecialHandler special_handlers[12];
bool fits(const Gen& g, const ExprNode* n, const Operand& o, std::uint8_t desc, std::uint16_t modes, std::uint8_t cls);
std::vector<const TemplateRow*> select_row(Gen& g, ExprNode* n, const Operand* left_given, std::uint16_t free);
std::uint16_t descriptor_modes(std::uint8_t desc);
bool expand_template(Gen& g, ExprNode* n, const TemplateRow* row, const char* text, std::uint16_t free);
bool operand_text(Gen& g, const Operand& o, int k, int part, int stem, bool complement, std::string& out, int& size);
// Expands `text` with `left` and `right` as the operands' places.
bool expand_places(Gen& g, const Operand& left, const Operand& right, const std::string& text, std::uint16_t regs);

// ---- address.cpp: addresses brought into registers
struct AddrText {
    std::string text;  // compact notation, instructions ended by ';'
    int size = 0;      // bytes
    void add(const std::string& s, int bytes);
};
bool address_into_y(Gen& g, const Operand& o, AddrText& t, bool keep_d = true);
bool address_into_d(Gen& g, const Operand& o, AddrText& t);
bool form_address(Gen& g, const Operand& o, std::uint8_t target, AddrText& t);

// ---- exprgen.cpp: expression code, the evaluation of a node
bool gen_node(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs);
bool force_reg(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs);
bool find_template(Gen& g, ExprNode* n, const Operand* left_given, std::uint16_t regs);
bool gen_void(Gen& g, ExprNode* tree, std::uint16_t regs);
bool settle(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs);
bool move_to(Gen& g, ExprNode* n, const Operand& dest, std::uint16_t regs);
// No operand: a unary node's right one.
bool is_empty(const Gen& g, const ExprNode* n);

// ---- assign.cpp: assignments and postfix steps
// The assignments: a move (=), the compound assignments (op=) and the
// in-place forms (x = -x, x = ~x).
bool is_move(int code);
bool is_compound(int code);
bool is_assignment(int code);
bool gen_assign(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs);
bool gen_postfix(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs);

// ---- operators.cpp: indirection, arithmetic and logical operators
bool is_relation(int code);
bool is_shift(int code);
// An operand converted to `type` when its class differs.
ExprNode* converted(Gen& g, ExprNode* x, std::uint16_t type);
// The operands of an arithmetic node in its own class.
void normalize_operands(Gen& g, ExprNode* n);
bool gen_indirection(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs);
bool gen_binary(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs);


// ---- convert.cpp: conversions and double arithmetic
bool gen_cast(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs);
bool gen_double_operation(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs);

// ---- calls.cpp: calls, arguments, results, builtins
bool emit_call(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs);

// ---- branches.cpp: compare and branch, switches
const BranchRow* branch_row(int code);
int long_to_short(int code);
void emit_cond_branch(Gen& g, bool direct, int code, std::uint32_t target, ExprNode* left, ExprNode* right,
                      std::uint16_t regs);
void emit_switch_chain(Gen& g, std::uint32_t default_label);
void emit_inline_asm(Gen& g, std::string_view text);
std::string asm_block_text(Gen& g, std::string_view text);
bool emit_conditional(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs);
bool emit_void_logical(Gen& g, ExprNode* n, std::uint16_t regs);
bool gen_truth_value(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs);

// ---- function.cpp: the statement loop and code lists
LabelNode* find_label(Gen& g, std::uint32_t number);
CodeNode* new_code_node(Gen& g, std::uint16_t code, LabelNode* target, std::uint16_t size);
void set_code_node(CodeNode* c, std::uint16_t code, LabelNode* target, std::uint16_t size);
void append_item(Gen& g, CodeNode* c);
void append_branch(Gen& g, std::uint16_t code, LabelNode* target, std::uint16_t size);
void begin_text(Gen& g);
void append_text_item(Gen& g);
LabelNode* new_generated_label(Gen& g);
int compile_function(Gen& g);
void list_source(Gen& g, std::uint16_t first, std::uint16_t last);

// ---- placement.cpp: block placement and branch shortening
void place_blocks(Gen& g, LabelNode* block, int n);
void relax_branches(Gen& g);
bool in_short_range(std::int64_t target, std::int64_t here);

// ---- prologue.cpp: entry and exit sequences
std::string emit_prologue(Gen& g);
std::string stack_adjust_text(Gen& g, int n);

// ---- emit.cpp: writing a function's placed blocks
void emit_function_code(Gen& g, const std::string& exit_text);

// ---- main.cpp
int code_generator_main(int argc, char** argv);

}  // namespace ccgen
