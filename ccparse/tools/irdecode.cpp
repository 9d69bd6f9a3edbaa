// A decoder of the intermediate file, from its record layouts: u8, u16 and
// u32 least significant byte first; names as length (bytes + 1), number,
// attribute and bytes; types as machine type, optional attribute word and the
// extra bytes of pointers, bit-fields and structures.
#include "ccparse/tools/irdecode.h"

#include "ccparse/toolkit/toolkit.h"
#include "support/file_read.h"
#include "support/ir_codes.h"
#include "support/one_line.h"

#include <cstdio>
#include <new>
#include <cstring>

namespace vy::irdump {

namespace {

using namespace vy::ir;

// Reads the decoded file from the start, keeping a position and a sticky failure mark; it holds a
// reference, so the byte vector must outlive it. Reading past the end never throws: the read
// yields 0 and marks the failure, and `decode` checks `failed()` after each record to report it as
// truncated.
class Reader {
public:
    Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    bool at_end() const { return pos_ >= bytes_.size(); }
    std::size_t pos() const { return pos_; }
    bool failed() const { return failed_; }
    // Looks at the next byte without consuming it; at the end it gives 0 and, unlike `u8`, does
    // not mark a failure.
    std::uint8_t peek() const { return pos_ < bytes_.size() ? bytes_[pos_] : 0; }

    // Each wider read and each `bytes` call is built from this, so any short read anywhere sets
    // `failed_` and leaves it set.
    std::uint8_t u8() {
        if (pos_ >= bytes_.size()) {
            failed_ = true;
            return 0;
        }
        return bytes_[pos_++];
    }
    std::uint16_t u16() {
        // The low byte is read in its own statement so that it is certainly consumed before the
        // high one; bytes 0x34 0x12 give 0x1234.
        std::uint16_t lo = u8();
        return static_cast<std::uint16_t>(lo | (u8() << 8));
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        // Byte i lands at bit 8*i, least significant first: bytes 01 02 00 00 give 0x0201 (513).
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return v;
    }
    std::string bytes(std::size_t n) {
        std::string s;
        // Stops once a read fails, but the read that failed still appends a zero character, so a
        // short result can end in '\0'; the record is then rejected as truncated anyway.
        for (std::size_t i = 0; i < n && !failed_; ++i) s += static_cast<char>(u8());
        return s;
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

std::string hex(std::uint32_t v, int digits) {
    char buf[16];
    // The width is a minimum, not a limit: hex(0x1234, 2) gives "0x1234". Sixteen bytes hold "0x"
    // plus the eight digits of any 32-bit value.
    std::snprintf(buf, sizeof buf, "0x%0*x", digits, v);
    return buf;
}

// Makes any bytes printable on one line: quote and backslash get a backslash, printable ASCII
// stays, newline becomes \n, and every other byte becomes \xNN, so 0x07 shows as "\x07".
std::string quoted_text(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out + "\"";
}

// The length byte counts the text plus one, and a zero length means no attribute byte and no text
// follow. For example, length 4, number 9, attribute 0x20 and "abc" give name="abc" num=9
// nattr=0x20.
std::string name(Reader& r) {
    std::uint8_t len = r.u8();
    std::uint16_t number = r.u16();
    if (len == 0) return std::string("name=- num=") + std::to_string(number);
    std::uint8_t attr = r.u8();
    std::string text = r.bytes(len - 1u);
    return std::string("name=") + quoted_text(text) + std::string(" num=") + std::to_string(number) + std::string(" nattr=") + hex(attr, 2);
}

// Indexed by the machine class left after the attribute flag is masked off; a class beyond the
// table prints as "type" and its number.
const char* const machine_names[] = {"none", "char", "uchar", "int", "field", "uint", "long", "lfield",
                                     "ulong", "float", "double", "ptr", "sreal", "cfield", "struct"};

std::string type(Reader& r) {
    std::uint8_t byte = r.u8();
    std::uint8_t machine = byte & ~TYPE_ATTRIBUTE_FOLLOWS;
    std::string out = machine < std::size(machine_names) ? machine_names[machine] : std::string("type") + std::to_string(machine);
    // The attribute word, when flagged, comes before the class's extra bytes, so it must be read
    // first.
    if (byte & TYPE_ATTRIBUTE_FOLLOWS) out += std::string("@") + hex(r.u16(), 4);
    switch (machine) {
    case CLASS_POINTER: out += std::string("[") + hex(r.u16(), 4) + "]"; break;
    case CLASS_FIELD16:
    case CLASS_FIELD32:
    case CLASS_FIELD8: {
        // A bit-field carries its bit offset and then a width byte whose low bits, under
        // FIELD_WIDTH_BITS, are the width and whose high bits are the marks tested below.
        int offset = r.u8();
        int width = r.u8();
        // the marks of how the front end reads it: s sign-extended, i
        // promoted to int (or long)
        out += std::string("[") + std::to_string(offset) + std::string(":") + std::to_string(width & FIELD_WIDTH_BITS) +
               (width & FIELD_WIDTH_SIGNED ? "s]" : width & FIELD_WIDTH_PROMOTES_SIGNED ? "i]" : "]");
        break;
    }
    case CLASS_STRUCT: out += std::string("[") + std::to_string(r.u32()) + "]"; break;
    default: break;
    }
    return out;
}

// The C operator of a tree node code, as the record layouts pair them
// (null for a code that has none).
const char* node_name(std::uint8_t code) {
    // Pairs each node code with its printed operator; a linear search is enough for a table this
    // small. The call and asm codes share their names, so only the number tells them apart.
    struct Row {
        std::uint8_t code;
        const char* name;
    };
    static const Row rows[] = {
        {NODE_ADD, "+"},           {NODE_SUB, "-"},           {NODE_MUL, "*"},
        {NODE_DIV, "/"},           {NODE_MOD, "%"},           {NODE_SHL, "<<"},
        {NODE_SHR, ">>"},          {NODE_AND, "&"},           {NODE_XOR, "^"},
        {NODE_OR, "|"},            {NODE_LT, "<"},            {NODE_GE, ">="},
        {NODE_GT, ">"},            {NODE_LE, "<="},           {NODE_EQ, "=="},
        {NODE_NE, "!="},           {NODE_ANDAND, "&&"},       {NODE_OROR, "||"},
        {NODE_ASSIGN, "="},        {NODE_ADD_ASSIGN, "+="},   {NODE_SUB_ASSIGN, "-="},
        {NODE_MUL_ASSIGN, "*="},   {NODE_DIV_ASSIGN, "/="},   {NODE_MOD_ASSIGN, "%="},
        {NODE_SHL_ASSIGN, "<<="},  {NODE_SHR_ASSIGN, ">>="},  {NODE_AND_ASSIGN, "&="},
        {NODE_XOR_ASSIGN, "^="},   {NODE_OR_ASSIGN, "|="},    {NODE_POST_INC, "post++"},
        {NODE_POST_DEC, "post--"}, {NODE_COMMA, ","},         {NODE_CONDITIONAL, "?:"},
        {NODE_NEGATE, "neg"},      {NODE_COMPLEMENT, "~"},    {NODE_NOT, "!"},
        {NODE_INDIRECT, "ind"},    {NODE_ADDRESS, "addr"},    {NODE_CAST, "cast"},
        {NODE_NEGATE_IN_PLACE, "neg-in-place"}, {NODE_COMPLEMENT_IN_PLACE, "not-in-place"},
        {NODE_CALL_ARGS, "call"},  {NODE_CALL, "call"},       {NODE_ARGUMENT, "arg"},
        {NODE_ASM, "asm"},         {NODE_ASM_ARGS, "asm"},
    };
    for (const Row& row : rows)
        if (row.code == code) return row.name;
    return nullptr;
}

// A tree in prefix form: "(code type fields subtrees...)"; the _asm calls
// carry a text after their first subtree. Read with a stack of open nodes instead
// of recursion, so that a tree of any depth fits.
std::string tree(Reader& r) {
    // One entry per interior node still waiting for subtrees; `done` counts how many of them have
    // been written, and `node_operands` says how many it needs.
    struct Open {
        std::uint8_t code;
        int done;  // subtrees written
    };
    std::vector<Open> open;
    std::string out;
    while (!r.failed()) {
        std::uint8_t code = r.u8();
        // The machine class is peeked before `type` consumes the byte, because a leaf needs it
        // later to decide whether its value prints unsigned.
        std::uint8_t machine = r.peek() & ~TYPE_ATTRIBUTE_FOLLOWS;
        const char* op = node_name(code);
        out += std::string("(") + std::to_string(code) + (op ? std::string(":") + op : std::string()) + " " + type(r);
        // An interior node has only its code and type here; its subtrees follow at once in prefix
        // order, so it is pushed and the loop reads the next node.
        if (node_operands(code) != 0) {
            open.push_back({code, 0});
            out += ' ';
            continue;
        }
        // A leaf carries a name, a 32-bit value, a storage byte and a memory byte, in that order.
        std::string leaf_name = name(r);
        std::uint32_t value = r.u32();
        std::uint8_t storage = r.u8();
        std::uint8_t memory = r.u8();
        // Constants of unsigned types (uchar, uint, ulong) read unsigned;
        // offsets of objects signed.
        bool constant = leaf_name == "name=- num=0" && storage == STORAGE_NAMED;
        bool is_unsigned = constant && (machine == CLASS_UCHAR || machine == CLASS_UINT || machine == CLASS_ULONG);
        out += " " + leaf_name + " value=" +
               (is_unsigned ? std::to_string(value) : std::to_string(static_cast<std::int32_t>(value)));
        out += " storage=" + std::to_string(storage) + " mem=" + std::to_string(memory) + ")";
        // Close the nodes whose last subtree this was.
        while (!open.empty()) {
            // Each finished subtree counts toward its parent. For "a + b" the + node is pushed
            // with done 0; leaf a raises it to 1, below 2, so a space follows. Leaf b raises it to
            // 2, which closes ")" and pops it, and the empty stack ends the tree.
            Open& node = open.back();
            ++node.done;
            // The text of a node that carries one sits right after its first subtree: a length
            // byte counting the text plus one, the text, and a terminator byte that is skipped.
            if (node_has_text(node.code) && node.done == 1) {
                std::uint8_t n = r.u8();
                std::string text = r.bytes(n ? n - 1u : 0);
                r.u8();  // the terminator
                out += std::string(" text=") + quoted_text(text);
            }
            if (node.done < node_operands(node.code)) {
                out += ' ';
                break;
            }
            out += ')';
            open.pop_back();
        }
        // A tree ends when its root closes; on a failed read the loop stops with nodes still open,
        // and the caller reports the record as truncated.
        if (open.empty()) break;
    }
    return out;
}

// One record after its code; false when the code is not a record.
bool record(Reader& r, std::uint8_t code, std::string& out) {
    // Puts a blank before each later field of the record's line.
    auto field = [&](const std::string& s) { out += std::string(" ") + s; };
    switch (code) {
    case REC_FILE: out += "file"; field(name(r)); break;
    case REC_LINE: out += std::string("line ") + std::to_string(r.u16()); break;
    case REC_ASM: {
        // Here the count byte is the exact number of text bytes, unlike a name's length, which
        // counts one more.
        std::uint8_t n = r.u8();
        out += std::string("asm n=") + std::to_string(n) + std::string(" ") + quoted_text(r.bytes(n));
        break;
    }
    case REC_SECTION: {
        std::uint16_t word = r.u16();
        std::uint8_t n = r.u8();
        // A zero count means no text bytes follow and prints as "-".
        out += std::string("section word=") + hex(word, 4) + std::string(" ") + (n ? quoted_text(r.bytes(n)) : std::string("-"));
        break;
    }
    case REC_SPACE_NAME: out += "space"; field(name(r)); break;
    case REC_DECLARE: out += std::string("declare model=") + std::to_string(r.u8()); field(name(r)); break;
    case REC_DECLARE_SPACE: {
        out += std::string("declare model=") + std::to_string(r.u8());
        field(std::string("attr=") + hex(r.u16(), 4));
        field(name(r));
        break;
    }
    case REC_ABSOLUTE: {
        out += std::string("absolute model=") + std::to_string(r.u8());
        field(name(r));
        field(std::string("address=") + hex(r.u32(), 4));
        break;
    }
    case REC_PUBLIC:
    case REC_FUNCTION:
    case REC_EXTERN: {
        out += code == REC_PUBLIC ? "public" : code == REC_FUNCTION ? "function" : "extern";
        field(name(r));
        field(std::string("attr=") + hex(r.u16(), 4));
        field(std::string("size=") + std::to_string(r.u32()));
        break;
    }
    case REC_LABEL_DATA: {
        out += std::string("data model=") + std::to_string(r.u8());
        field(std::string("attr=") + hex(r.u16(), 4));
        field(name(r));
        break;
    }
    case REC_END_DATA: out += "end-data"; break;
    case REC_DEBUG_FILE:
    case REC_DEBUG_FUNCTION:
    case REC_DEBUG_LABEL: {
        out += code == REC_DEBUG_FILE ? "debug-file" : code == REC_DEBUG_FUNCTION ? "debug-function" : "debug-label";
        field(std::string("model=") + std::to_string(r.u8()));
        field(name(r));
        break;
    }
    case REC_USED_NAME: {
        std::uint8_t n = r.u8();
        out += std::string("used ") + quoted_text(r.bytes(n));
        break;
    }
    case REC_INT_ITEM: {
        std::uint8_t size = r.u8();
        std::uint32_t value = r.u32();
        out += std::string("int size=") + std::to_string(size) + std::string(" value=") + hex(value, 8);
        break;
    }
    case REC_REAL_ITEM: {
        std::uint8_t size = r.u8();
        // The eight bytes are copied as they stand into a host double; after a short read `d`
        // stays 0, and "%.17g" prints enough digits to give back the same double.
        std::string raw = r.bytes(8);
        double d = 0;
        if (raw.size() == 8) std::memcpy(&d, raw.data(), 8);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", d);
        out += std::string("real size=") + std::to_string(size) + std::string(" value=") + buf;
        break;
    }
    case REC_ZERO: out += std::string("zero ") + std::to_string(r.u32()); break;
    case REC_STRING: {
        std::uint8_t n = r.u8();
        out += std::string("string n=") + std::to_string(n) + std::string(" ") + quoted_text(r.bytes(n));
        break;
    }
    case REC_ADDRESS4:
    case REC_ADDRESS2:
    case REC_ADDRESS1: {
        out += code == REC_ADDRESS4 ? "address4" : code == REC_ADDRESS2 ? "address2" : "address1";
        field(name(r));
        field(std::string("offset=") + std::to_string(static_cast<std::int32_t>(r.u32())));
        break;
    }
    case REC_OTHER_ADDRESS1:
    case REC_OTHER_ADDRESS2:
    case REC_OTHER_ADDRESS3:
    case REC_OTHER_ADDRESS4: {
        // The digit printed is the code's distance from REC_OTHER_ADDRESS1 plus one.
        out += std::string("other-address") + std::to_string(code - REC_OTHER_ADDRESS1 + 1);
        field(name(r));
        field(std::string("value=") + std::to_string(static_cast<std::int32_t>(r.u32())));
        break;
    }
    case REC_OTHER_MARK1: out += "other-mark1"; break;
    case REC_OTHER_MARK2: out += "other-mark2"; break;
    case REC_OTHER_TEXT: {
        std::uint8_t n = r.u8();
        out += std::string("other-text ") + quoted_text(r.bytes(n));
        break;
    }
    case REC_FREE_REGISTERS: out += std::string("free-registers ") + hex(r.u8(), 2); break;
    case REC_IGNORED1: out += "ignored1"; break;
    case REC_IGNORED2: out += "ignored2"; break;
    case REC_FAILED: {
        // This text's length is a 16-bit word rather than a byte.
        std::uint16_t n = r.u16();
        out += std::string("failed n=") + std::to_string(n) + std::string(" ") + quoted_text(r.bytes(n));
        break;
    }
    case REC_BODY: {
        std::uint16_t first = r.u16();
        out += std::string("body first=") + std::to_string(first) + std::string(" brace=") + std::to_string(r.u16());
        break;
    }
    case REC_PARAM_TYPE: out += std::string("param-type ") + type(r); break;
    case REC_PARAM_SIZE: out += std::string("param-size ") + std::to_string(r.u32()); break;
    case REC_FRAME: out += std::string("frame ") + std::to_string(static_cast<std::int32_t>(r.u32())); break;
    case REC_END_FUNCTION: out += "end-function"; break;
    case REC_LABEL:
    case REC_SWITCH_LABEL: {
        std::uint16_t label = r.u16();
        std::uint16_t line = r.u16();
        // The LINE_LOOP_TEST bit is not part of the line number: it is masked out and shown as the
        // word loop-test.
        out += (code == REC_LABEL ? "label " : "case-label ") + std::to_string(label) + std::string(" line=") + std::to_string(line & ~LINE_LOOP_TEST);
        if (line & LINE_LOOP_TEST) out += " loop-test";
        break;
    }
    case REC_JUMP: out += std::string("jump ") + std::to_string(r.u16()); break;
    case REC_EXPR: out += std::string("expr ") + tree(r); break;
    case REC_JUMP_GE:
    case REC_JUMP_GT:
    case REC_JUMP_EQ:
    case REC_JUMP_LT:
    case REC_JUMP_LE:
    case REC_JUMP_NE: {
        const char* rel = code == REC_JUMP_LT ? "<" : code == REC_JUMP_GE ? ">=" : code == REC_JUMP_GT ? ">" : code == REC_JUMP_LE ? "<=" : code == REC_JUMP_EQ ? "==" : "!=";
        // A conditional jump carries its label and then the two trees that are compared, the left
        // one first.
        out += std::string("jump-if ") + rel + std::string(" ") + std::to_string(r.u16());
        field(tree(r));
        field(tree(r));
        break;
    }
    case REC_RETURN: out += "return"; break;
    case REC_SWITCH1:
    case REC_SWITCH2:
    case REC_SWITCH4: {
        int size = code == REC_SWITCH1 ? 1 : code == REC_SWITCH2 ? 2 : 4;
        out += std::string("switch size=") + std::to_string(size) + std::string(" table=") + std::to_string(r.u16());
        break;
    }
    case REC_TABLE: {
        std::uint8_t zero = r.u8();
        std::uint16_t table = r.u16(), dflt = r.u16(), count = r.u16(), size = r.u16();
        out += std::string("table ") + std::to_string(zero) + std::string(" label=") + std::to_string(table) + std::string(" default=") + std::to_string(dflt) +
               std::string(" cases=") + std::to_string(count) + std::string(" size=") + std::to_string(size);
        break;
    }
    case REC_JUMP_TABLE: {
        std::uint16_t span = r.u16();
        std::uint32_t low = r.u32();
        out += std::string("jump-table span=") + std::to_string(span) + std::string(" low=") + std::to_string(static_cast<std::int32_t>(low)) + " labels=";
        // Each loop over a count read from the file also stops at the first failed read, so a
        // large count in a cut-off file ends early.
        for (std::uint16_t i = 0; i < span && !r.failed(); ++i) out += (i ? "," : "") + std::to_string(r.u16());
        break;
    }
    case REC_CASES: {
        std::uint16_t n = r.u16();
        out += std::string("cases n=") + std::to_string(n);
        for (std::uint16_t i = 0; i < n && !r.failed(); ++i) {
            std::int32_t value = static_cast<std::int32_t>(r.u32());
            out += std::string(" ") + std::to_string(value) + std::string(":") + std::to_string(r.u16());
        }
        break;
    }
    case REC_SWITCH_END: out += "end-table"; break;
    case REC_POSITION: {
        std::uint16_t a = r.u16(), b = r.u16(), c = r.u16(), d = r.u16();
        out += std::string("position ") + std::to_string(a) + std::string(".") + std::to_string(b) + std::string("-") + std::to_string(c) + std::string(".") + std::to_string(d);
        break;
    }
    // The caller turns false into an "unknown record code" error, because the length of an unknown
    // record cannot be known and decoding cannot go on.
    default: return false;
    }
    return true;
}

}  // namespace

int irdump_main(int argc, char** argv) {
    // Allocation failures in the containers end through `nomemory`, with its one-line diagnostic
    // and status 1.
    std::set_new_handler(vy::nomemory);
    vy::setprogname(argv[0]);
    bool offsets = false;
    int arg = 1;
    // Only a leading "-o" is an option; after it exactly one file name must remain, else the usage
    // line and status 1.
    if (arg < argc && std::strcmp(argv[arg], "-o") == 0) {
        offsets = true;
        ++arg;
    }
    if (arg + 1 != argc) {
        std::fprintf(stderr, "usage: irdump [-o] file\n");
        return 1;
    }
    // Makes a "no memory" diagnostic name this file rather than the program.
    vy::set_input_name(argv[arg]);
    std::string out, errors;
    int status = irdump(argv[arg], offsets, out, errors);
    // The lines decoded before any error are still written, so a damaged file shows its dump up to
    // the first bad record before the error appears.
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(errors.data(), 1, errors.size(), stderr);
    return status;
}

int irdump(const std::string& path, bool with_offsets, std::string& out, std::string& errors) {
    std::vector<std::uint8_t> bytes;
    FileRead read = read_whole(path, bytes);
    if (read != FileRead::ok) {
        // An open failure is worded "can't open"; any other read result gets the message that
        // `file_read_message` gives for it.
        errors += "irdump: " + (read == FileRead::failed ? "can't open " + one_line(path)
                                                         : one_line(path) + ": " + file_read_message(read)) + "\n";
        return 1;
    }
    // Every message names the file: it may be one of several.
    Decoded decoded = decode(bytes, with_offsets);
    // The lines go out even when decoding failed, ahead of the error.
    for (const std::string& line : decoded.lines) out += line + "\n";
    if (!decoded.ok) {
        errors += "irdump: " + one_line(path) + ": " + one_line(decoded.error) + "\n";
        return 1;
    }
    return 0;
}

Decoded decode(const std::vector<std::uint8_t>& bytes, bool with_offsets) {
    Decoded result;
    Reader r(bytes);
    // A file shorter than the header is rejected before any byte is read.
    if (bytes.size() < HEADER_BYTES) {
        result.ok = false;
        result.error = "truncated header";
        return result;
    }
    std::uint8_t magic = r.u8(), model = r.u8(), flags = r.u8(), config = r.u8();
    // The header line is kept before the magic is checked, so a file with a bad magic still shows
    // what it holds.
    result.lines.push_back(std::string("header magic=") + hex(magic, 2) + std::string(" model=") + std::to_string(model) + std::string(" flags=") + hex(flags, 2) +
                           std::string(" config=") + std::to_string(config));
    if (magic != MAGIC) {
        result.ok = false;
        result.error = "bad magic";
        return result;
    }
    while (!r.at_end()) {
        // The record's start, taken before its code is read, is the offset that the line and any
        // error message name.
        std::size_t at = r.pos();
        std::uint8_t code = r.u8();
        std::string line;
        if (with_offsets) {
            char buf[16];
            // Six zero-padded hex digits and a blank: a record at byte 26 gets "00001a ".
            std::snprintf(buf, sizeof buf, "%06zx ", at);
            line = buf;
        }
        line += std::to_string(code) + " ";
        // Either error ends the decoding at once, and the line of the failing record is not kept.
        if (!record(r, code, line)) {
            result.ok = false;
            result.error = std::string("unknown record code ") + std::to_string(code) + std::string(" at offset ") + std::to_string(at);
            return result;
        }
        if (r.failed()) {
            result.ok = false;
            result.error = std::string("truncated record ") + std::to_string(code) + std::string(" at offset ") + std::to_string(at);
            return result;
        }
        result.lines.push_back(line);
    }
    return result;
}

}  // namespace vy::irdump
