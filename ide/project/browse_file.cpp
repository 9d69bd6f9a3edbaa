// The browse data from a browse file: the front end's intermediate file,
// read as a stream of coded records (operands least significant byte
// first). Its debug description is a web of records that name each other
// by label numbers: a debug label record gives a number the position after
// it, and the file's description starts after its debug file record.
#include <cstdio>
#include <set>
#include <unordered_map>

#include "ide/project/browse.h"
#include "ide/project/build_commands.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "support/debug_codes.h"
#include "support/file_read.h"
#include "support/ir_codes.h"

namespace vesk {
namespace {

namespace ir = vy::ir;

// The operands of each code, one letter each: B byte, W 16 bits, L 32
// bits, N name, S counted text, T tree, Y type descriptor, 8 eight bytes,
// C 16-bit count and that many bytes, D 16-bit count, L and count words,
// E 16-bit count and count pairs of L and W.
struct CodeOperands {
    std::uint8_t code;
    const char* operands;
};

constexpr CodeOperands CODES[] = {
    {ir::REC_FILE, "N"},          {ir::REC_LINE, "W"},           {ir::REC_FRAME, "L"},
    {ir::REC_SWITCH_LABEL, "WW"}, {ir::REC_DECLARE, "BN"},       {ir::REC_PUBLIC, "NWL"},
    {ir::REC_REAL_ITEM, "B8"},    {ir::REC_FUNCTION, "NWL"},     {ir::REC_JUMP_GE, "WTT"},
    {ir::REC_JUMP_GT, "WTT"},     {ir::REC_INT_ITEM, "BL"},      {ir::REC_JUMP_EQ, "WTT"},
    {ir::REC_JUMP, "W"},          {ir::REC_LABEL, "WW"},         {ir::REC_JUMP_LT, "WTT"},
    {ir::REC_JUMP_LE, "WTT"},     {ir::REC_JUMP_NE, "WTT"},      {ir::REC_EXTERN, "NWL"},
    {ir::REC_FREE_REGISTERS, "B"}, {ir::REC_RETURN, ""},         {ir::REC_ZERO, "L"},
    {ir::REC_STRING, "S"},        {ir::REC_SWITCH2, "W"},        {ir::REC_EXPR, "T"},
    {ir::REC_SWITCH_END, ""},     {ir::REC_LABEL_DATA, "BWN"},   {ir::REC_TABLE, "BWWWW"},
    {ir::REC_SPACE_NAME, "N"},    {ir::REC_USED_NAME, "S"},      {ir::REC_POSITION, "WWWW"},
    {ir::REC_SWITCH4, "W"},       {ir::REC_SWITCH1, "W"},        {ir::REC_ADDRESS2, "NL"},
    {ir::REC_OTHER_ADDRESS1, "NL"}, {ir::REC_OTHER_ADDRESS2, "NL"}, {ir::REC_OTHER_ADDRESS3, "NL"},
    {ir::REC_OTHER_ADDRESS4, "NL"}, {ir::REC_ADDRESS1, "NL"},    {ir::REC_DECLARE_SPACE, "BWN"},
    {ir::REC_ADDRESS4, "NL"},     {ir::REC_ABSOLUTE, "BNL"},     {ir::REC_OTHER_MARK1, ""},
    {ir::REC_ASM, "S"},           {ir::REC_SECTION, "WS"},       {ir::REC_JUMP_TABLE, "D"},
    {ir::REC_CASES, "E"},         {ir::REC_IGNORED1, ""},        {ir::REC_IGNORED2, ""},
    {ir::REC_END_DATA, ""},       {ir::REC_END_FUNCTION, ""},    {ir::REC_DEBUG_LABEL, "BN"},
    {ir::REC_DEBUG_FUNCTION, "BN"}, {ir::REC_DEBUG_FILE, "BN"},  {ir::REC_PARAM_TYPE, "Y"},
    {ir::REC_PARAM_SIZE, "L"},    {ir::REC_OTHER_MARK2, ""},     {ir::REC_OTHER_TEXT, "S"},
    {ir::REC_BODY, "WW"},         {ir::REC_FAILED, "C"},
};

const char* operands_of(std::uint8_t code) {
    for (const CodeOperands& c : CODES)
        if (code == c.code) return c.operands;
    return nullptr;
}

std::string octal(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%o", value);
    return text;
}

// The browse file's bytes with a running position. A read past the end
// gives zeros and sets `problem`; so does a link to no record.
class BrowseStream {
public:
    explicit BrowseStream(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::string problem;
    std::uint16_t last_name = 0;

    std::size_t position() const { return pos_; }
    bool at_end() const { return pos_ >= bytes_.size(); }
    void seek(std::size_t position) { pos_ = position; }
    bool ok() const { return problem.empty(); }

    std::uint8_t B() {
        if (pos_ >= bytes_.size()) {
            fail("the file ends inside a record");
            return 0;
        }
        return bytes_[pos_++];
    }
    std::uint16_t W() {
        std::uint16_t low = B();
        return static_cast<std::uint16_t>(low | B() << 8);
    }
    std::uint32_t L() {
        std::uint32_t low = W();
        return low | std::uint32_t{W()} << 16;
    }
    void skip(std::size_t n) {
        if (n > bytes_.size() - std::min(pos_, bytes_.size())) {
            fail("the file ends inside a record");
            pos_ = bytes_.size();
        } else {
            pos_ += n;
        }
    }
    std::uint16_t N() {
        std::uint8_t length = B();
        last_name = W();
        if (length) {
            B();  // character class
            skip(length - 1u);
        }
        return last_name;
    }
    // A counted text, kept up to the name bound.
    std::string S() {
        std::uint8_t count = B();
        std::size_t start = std::min(pos_, bytes_.size());
        skip(count);
        std::size_t end = std::min(pos_, bytes_.size());
        return std::string(bytes_.begin() + static_cast<std::ptrdiff_t>(start),
                           bytes_.begin() + static_cast<std::ptrdiff_t>(end));
    }
    void Y() {
        std::uint8_t flags = B();
        if (flags & ir::TYPE_ATTRIBUTE_FOLLOWS) W();
        skip(static_cast<std::size_t>(ir::type_extra_bytes(flags & ir::TYPE_CLASS_BITS)));
    }
    // A tree, passed over: a work list in place of recursion, so that no
    // depth of nesting reaches the stack.
    void T() {
        enum Work : std::uint8_t { TREE, TEXT };
        std::vector<Work> work{TREE};
        while (!work.empty() && ok()) {
            Work w = work.back();
            work.pop_back();
            if (w == TEXT) {
                B();
                while (ok() && B() != 0) {
                }
                continue;
            }
            std::uint8_t op = B();
            Y();
            int operands = ir::node_operands(op);
            if (operands == 0) {
                N();
                L();
                B();
                B();
                continue;
            }
            for (int i = 1; i < operands; ++i) work.push_back(TREE);
            if (ir::node_has_text(op)) work.push_back(TEXT);
            work.push_back(TREE);
        }
    }
    // A name written as a run of string chunks: a full chunk goes on in
    // the next one. Bounded.
    std::string name_run() {
        std::string text;
        for (;;) {
            std::size_t before = pos_;
            std::string chunk = S();
            text += chunk;
            if (!ok()) break;
            if (text.size() > BROWSE_NAME_LIMIT) {
                fail("a name longer than " + std::to_string(BROWSE_NAME_LIMIT) + " characters");
                break;
            }
            if (pos_ - before != 1 + ir::CHUNK_BYTES || at_end() || bytes_[pos_] != ir::REC_STRING) break;
            B();
        }
        return text;
    }

    void fail(const std::string& why) {
        if (problem.empty()) problem = why;
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t pos_ = 0;
};

class BrowseReader {
public:
    explicit BrowseReader(const std::vector<std::uint8_t>& bytes) : in(bytes), budget(bytes.size() + 1000) {}

    BrowseStream in;

    // The records one after the other: the label index and the root.
    bool scan() {
        in.seek(ir::HEADER_BYTES);
        while (!in.at_end() && in.ok()) {
            std::uint8_t code = in.B();
            if (code == ir::END_OF_RECORDS) break;
            const char* operands = operands_of(code);
            if (!operands) {
                unknown = code;
                return false;
            }
            for (const char* op = operands; *op && in.ok(); ++op) operand(*op);
            if (code == ir::REC_DEBUG_LABEL) index.emplace(in.last_name, in.position());
            if (code == ir::REC_DEBUG_FILE) root = in.position();
        }
        return in.ok();
    }

    // The functions and file-level variables from the root on.
    void structure(ProjectFile& file) {
        if (!root) {
            in.fail("no description of a source file");
            return;
        }
        in.seek(root);
        in.B();
        in.B();
        in.N();
        link();
        std::size_t function = link();
        std::set<std::size_t> seen;
        while (function && in.ok()) {
            if (!seen.insert(function).second) {
                in.fail("the chain of functions loops");
                return;
            }
            in.seek(function);
            std::size_t next = link();
            link();
            std::uint16_t own_number = 0;
            std::size_t own = link(&own_number);
            BrowseFunction f;
            f.Value1 = integer();
            f.Value2 = integer();
            f.Type = type_word();
            std::size_t extra = link();
            std::size_t list = link();
            if (own_number == 0) {
                if (list) file.Variables = variables(list);
                return;
            }
            link();
            std::uint8_t storage_class = 0;
            std::string name = own_record(own, storage_class);
            f.Text = FormatDeclaration(name, storage_class, f.Type, type_extra(extra, f.Type)) + "()";
            if (list) f.Locals = variables(list);
            file.Functions.push_back(std::move(f));
            function = next;
        }
    }

    std::uint8_t unknown = 0;

private:
    std::unordered_map<std::uint16_t, std::size_t> index;  // the first position of each label
    std::size_t root = 0;
    // Links that may still be followed: an honest file follows each of its
    // links a few times at most, one made to share its lists very often.
    std::size_t budget;

    void operand(char op) {
        switch (op) {
        case 'B': in.B(); break;
        case 'W': in.W(); break;
        case 'L': in.L(); break;
        case 'N': in.N(); break;
        case 'S': in.S(); break;
        case 'T': in.T(); break;
        case 'Y': in.Y(); break;
        case '8': in.skip(8); break;
        case 'C': in.skip(in.W()); break;
        case 'D': {
            std::uint16_t count = in.W();
            in.L();
            in.skip(2u * count);
            break;
        }
        case 'E': in.skip(6u * in.W()); break;
        default: break;
        }
    }

    // B N L: a link; the position of the record it names (0 for none).
    std::size_t link(std::uint16_t* number = nullptr) {
        in.B();
        std::uint16_t n = in.N();
        in.L();
        if (number) *number = n;
        if (n == 0 || !in.ok()) return 0;
        if (budget-- == 0) {
            in.fail("more links than records");
            return 0;
        }
        auto found = index.find(n);
        if (found == index.end()) {
            in.fail("a link to label " + std::to_string(n) + ", which is defined nowhere");
            return 0;
        }
        return found->second;
    }
    // B B L: an integer item.
    std::uint32_t integer() {
        in.B();
        in.B();
        return in.L();
    }
    // A type word stands most significant byte first inside its integer.
    std::uint32_t type_word() {
        std::uint32_t w = integer();
        return (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
    }
    // At a symbol's own record: its name and its class.
    std::string own_record(std::size_t position, std::uint8_t& storage_class) {
        std::size_t back = in.position();
        in.seek(position);
        in.B();
        std::string name = in.name_run();
        storage_class = static_cast<std::uint8_t>(integer() & 0xFF);
        in.seek(back);
        return name;
    }
    // The words of a type's derivations and its tag: the tag is the text of
    // the record that the member list's first link names.
    TypeExtra type_extra(std::size_t position, std::uint32_t type) {
        TypeExtra extra;
        if (!position) return extra;
        std::size_t back = in.position();
        in.seek(position);
        int n = vy::debugcode::nderivations(type);
        for (int i = 0; i < n; ++i) extra.words.push_back(integer());
        if (type_has_tag(type)) {
            std::size_t members = link();
            if (members) {
                in.seek(members);
                std::size_t tag = link();
                if (tag) {
                    in.seek(tag);
                    in.B();
                    extra.tag = in.name_run();
                }
            }
        }
        in.seek(back);
        return extra;
    }
    // A variable list: B N L (the own record; none ends the list), the
    // value (an integer, or an address N L), the type word and its data.
    std::vector<BrowseVariable> variables(std::size_t position) {
        std::vector<BrowseVariable> list;
        std::size_t back = in.position();
        in.seek(position);
        while (in.ok()) {
            std::uint16_t number = 0;
            std::size_t own = link(&number);
            if (number == 0) break;
            BrowseVariable v;
            v.Name = own_record(own, v.Class);
            if (in.B() == ir::REC_INT_ITEM) {
                in.B();
                v.Value = in.L();
            } else {
                in.N();
                v.Value = in.L();
            }
            v.Type = type_word();
            std::size_t extra = link();
            if (v.Class == CLASS_STATEMENT_LABEL) continue;
            v.Text = FormatDeclaration(v.Name, v.Class, v.Type, type_extra(extra, v.Type));
            list.push_back(std::move(v));
        }
        in.seek(back);
        SortVariables(list);
        return list;
    }
};

}  // namespace

int LoadBrowseInfo(ProjectFile& file, std::int64_t source_time) {
    std::string browse = with_extension(file.FileName, ".sbr");
    std::optional<std::int64_t> browse_time = file_time(browse);
    if (!browse_time || *browse_time < source_time) {
        if (frame().runhidden(AnalyzerCommand(browse, file.FileName)) != 0) {
            std::remove(browse.c_str());
            return 2;
        }
    }
    std::FILE* in = std::fopen(browse.c_str(), "rb");
    if (!in) return 3;
    std::vector<std::uint8_t> bytes;
    vy::FileRead read = vy::read_whole(in, bytes);
    std::fclose(in);
    FreeBrowseData(file);
    auto stop = [&](const std::string& message) {
        frame().error(message);
        FreeBrowseData(file);
        return 4;
    };
    if (read != vy::FileRead::ok) return stop("Bad browse file " + browse + ": " + vy::file_read_message(read));
    if (!bytes.empty() && bytes[0] != ir::MAGIC) return stop("ERROR UNKNOWN CODE: " + octal(bytes[0]));
    if (bytes.size() < ir::HEADER_BYTES) return stop("Bad browse file " + browse + ": the header is cut short");
    BrowseReader reader(bytes);
    if (!reader.scan()) {
        if (reader.in.ok()) return stop("ERROR UNKNOWN CODE: " + octal(reader.unknown));
        return stop("Bad browse file " + browse + ": " + reader.in.problem);
    }
    reader.structure(file);
    if (!reader.in.ok()) return stop("Bad browse file " + browse + ": " + reader.in.problem);
    return 0;
}

}  // namespace vesk
