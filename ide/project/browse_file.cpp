// The browse data from a browse file: the front end's intermediate file,
// read as a stream of coded records (operands least significant byte
// first). Its debug description is a web of records that name each other
// by label numbers: a label record (0xd5) gives a number the position
// after it, and the file's description starts after its 0xd7 record.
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

namespace vesk {
namespace {

constexpr std::uint8_t MAGIC = 0xCB;
constexpr std::size_t IR_HEADER_SIZE = 4;
constexpr std::uint8_t CODE_LABEL = 0xd5, CODE_ROOT = 0xd7, CODE_STRING = 0x94, CODE_INTEGER = 0x89;

// The operands of each code, one letter each: B byte, W 16 bits, L 32
// bits, N name, S counted text, T tree, Y type descriptor, 8 eight bytes,
// C 16-bit count and that many bytes, D 16-bit count, L and count words,
// E 16-bit count and count pairs of L and W.
struct CodeOperands {
    std::uint8_t first, last;
    const char* operands;
};

constexpr CodeOperands CODES[] = {
    {0x13, 0x13, "N"},    {0x14, 0x14, "W"},    {0x81, 0x81, "L"},    {0x82, 0x82, "WW"},
    {0x83, 0x83, "BN"},   {0x84, 0x84, "NWL"},  {0x85, 0x85, "B8"},   {0x86, 0x86, "NWL"},
    {0x87, 0x88, "WTT"},  {0x89, 0x89, "BL"},   {0x8a, 0x8a, "WTT"},  {0x8b, 0x8b, "W"},
    {0x8c, 0x8c, "WW"},   {0x8d, 0x8f, "WTT"},  {0x90, 0x90, "NWL"},  {0x91, 0x91, "B"},
    {0x92, 0x92, ""},     {0x93, 0x93, "L"},    {0x94, 0x94, "S"},    {0x95, 0x95, "W"},
    {0x96, 0x96, "T"},    {0x97, 0x97, ""},     {0xb8, 0xb8, "BWN"},  {0xb9, 0xb9, "BWWWW"},
    {0xba, 0xba, "N"},    {0xbb, 0xbb, "S"},    {0xbc, 0xbc, "WWWW"}, {0xbd, 0xbe, "W"},
    {0xc0, 0xc5, "NL"},   {0xc7, 0xc7, "BWN"},  {0xc8, 0xc8, "NL"},   {0xc9, 0xc9, "BNL"},
    {0xca, 0xca, ""},     {0xcb, 0xcb, "S"},    {0xcc, 0xcc, "WS"},   {0xcd, 0xcd, "D"},
    {0xce, 0xce, "E"},    {0xd0, 0xd3, ""},     {0xd5, 0xd5, "BN"},   {0xd6, 0xd6, "BN"},
    {0xd7, 0xd7, "BN"},   {0xd9, 0xd9, "Y"},    {0xda, 0xda, "L"},    {0xdb, 0xdb, ""},
    {0xdc, 0xdc, "S"},    {0xfb, 0xfb, "WW"},   {0xfe, 0xfe, "C"},
};

const char* operands_of(std::uint8_t code) {
    for (const CodeOperands& c : CODES)
        if (code >= c.first && code <= c.last) return c.operands;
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
        if (flags & 0x80) W();
        switch (flags & 15) {
        case 11: W(); break;
        case 4: case 7: case 13: B(); B(); break;
        case 14: L(); break;
        default: break;
        }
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
            if (op == 0) {
                N();
                L();
                B();
                B();
                continue;
            }
            if (op == 159) work.push_back(TREE);
            if (op > 127) work.push_back(TREE);
            if (op == 113 || op == 180) work.push_back(TEXT);
            work.push_back(TREE);
        }
    }
    // A name written as a run of 0x94 chunks: a chunk of 255 bytes goes on
    // in the next one. Bounded.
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
            if (pos_ - before != 256 || at_end() || bytes_[pos_] != CODE_STRING) break;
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
        in.seek(IR_HEADER_SIZE);
        while (!in.at_end() && in.ok()) {
            std::uint8_t code = in.B();
            if (code == 0) break;
            const char* operands = operands_of(code);
            if (!operands) {
                unknown = code;
                return false;
            }
            for (const char* op = operands; *op && in.ok(); ++op) operand(*op);
            if (code == CODE_LABEL) index.emplace(in.last_name, in.position());
            if (code == CODE_ROOT) root = in.position();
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
        int n = derivation_count(type);
        for (int i = 0; i < n; ++i) extra.words.push_back(integer());
        if (vy::debugcode::hasmemberlist(vy::debugcode::basecode(type))) {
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
            if (in.B() == CODE_INTEGER) {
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
    if (!bytes.empty() && bytes[0] != MAGIC) return stop("ERROR UNKNOWN CODE: " + octal(bytes[0]));
    if (bytes.size() < IR_HEADER_SIZE) return stop("Bad browse file " + browse + ": the header is cut short");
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
