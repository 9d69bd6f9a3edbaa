// The browse data from the debug tree in an object's ".debug" section.
//
// Object layout read here (32-bit fields most significant byte first):
//   header (28 bytes)   byte 3 section count, +16 debug record count,
//                       +20 offset of the debug records
//   section (40 bytes)  byte 1 name length (low 4 bits), +2 name,
//                       +16 data offset, +20 data size
//   debug record        32-bit value, kind, section, text length, text;
//                       kind 0x40: the value is the tree's offset in
//                       ".debug"; kind 0x80: the extended layout
// Tree (offsets relative to ".debug"): the file node's word 1 is the first
// function node; a node holds next, -, name, two numbers, type word (least
// significant byte first), type data, variable list; a node without a name
// holds the file's variables. Variable entries are 16 bytes: name, value,
// type word (least significant byte first), type data; a zero name ends
// the list. A name is followed by its class byte after the NUL.
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include "ide/project/browse.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "support/byte_order.h"
#include "support/debug_codes.h"
#include "support/file_read.h"

namespace vesk {
namespace {

constexpr std::size_t OBJECT_HEADER_SIZE = 28, SECTION_SIZE = 40, DEBUG_HEAD_SIZE = 7;
constexpr std::uint8_t KIND_TREE = 0x40, KIND_EXTENDED = 0x80;

// The ".debug" data with reads that check every offset; the first failed
// read keeps its reason in `problem` and every later read fails too.
struct DebugData {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    bool extended = false;
    std::string problem;
    // Reads that may still be made: an honest tree reads each of its words
    // a few times at most, one made to share its lists very often.
    std::uint64_t budget = 0;

    bool inside(std::uint32_t offset, std::uint32_t n) {
        if (problem.empty() && (offset > size || size - offset < n))
            problem = "offset " + std::to_string(offset) + " outside the debug data";
        return problem.empty();
    }
    bool fits(std::uint32_t offset, std::uint32_t n) {
        if (inside(offset, n) && budget-- == 0) problem = "more reads than the tree has words";
        return problem.empty();
    }
    std::uint32_t word(std::uint32_t offset) { return fits(offset, 4) ? vy::load_be32(data + offset) : 0; }
    std::uint32_t type_word(std::uint32_t offset) { return fits(offset, 4) ? vy::load_le32(data + offset) : 0; }

    // The NUL-terminated name at `offset` and the class byte behind it.
    std::string name(std::uint32_t offset, std::uint8_t& storage_class) {
        std::string text;
        if (!fits(offset, 1)) return text;
        for (std::uint32_t at = offset;; ++at) {
            if (!inside(at, 1)) return text;
            if (data[at] == 0) {
                storage_class = inside(at + 1, 1) ? data[at + 1] : 0;
                return text;
            }
            if (text.size() == BROWSE_NAME_LIMIT) {
                problem = "a name longer than " + std::to_string(BROWSE_NAME_LIMIT) + " characters";
                return text;
            }
            text += static_cast<char>(data[at]);
        }
    }

    // The derivation words of a type and the tag behind them.
    TypeExtra extra(std::uint32_t offset, std::uint32_t type) {
        TypeExtra extra;
        if (offset == 0) return extra;
        if (extended) offset += 4;
        int n = vy::debugcode::nderivations(type);
        for (int i = 0; i < n; ++i) extra.words.push_back(word(offset + 4 * i));
        if (type_has_tag(type)) {
            std::uint32_t members = word(offset + 4 * n);
            std::uint32_t tag = members ? word(members) : 0;
            std::uint8_t ignored = 0;
            if (tag) extra.tag = name(tag, ignored);
        }
        return extra;
    }

    // A variable list; entries of class 18 are left out.
    std::vector<BrowseVariable> variables(std::uint32_t offset) {
        std::vector<BrowseVariable> list;
        for (std::uint32_t at = offset; problem.empty(); at += 16) {
            std::uint32_t name_offset = word(at);
            if (name_offset == 0) break;
            BrowseVariable v;
            v.Name = name(name_offset, v.Class);
            v.Value = word(at + 4);
            v.Type = type_word(at + 8);
            TypeExtra e = extra(word(at + 12), v.Type);
            if (v.Class == CLASS_STATEMENT_LABEL) continue;
            v.Text = FormatDeclaration(v.Name, v.Class, v.Type, e);
            list.push_back(std::move(v));
        }
        SortVariables(list);
        return list;
    }
};

// Walks the tree into the file's lists.
void read_tree(DebugData& debug, std::uint32_t tree, ProjectFile& file) {
    std::set<std::uint32_t> seen;
    for (std::uint32_t node = debug.word(tree + 4); node && debug.problem.empty(); node = debug.word(node)) {
        if (!seen.insert(node).second) {
            debug.problem = "the chain of functions loops";
            return;
        }
        if (!debug.fits(node, 32)) return;
        std::uint32_t name_offset = debug.word(node + 8);
        if (name_offset == 0) {
            std::uint32_t list = debug.word(node + 28);
            if (list) file.Variables = debug.variables(list);
            continue;
        }
        BrowseFunction f;
        std::uint8_t storage_class = 0;
        std::string name = debug.name(name_offset, storage_class);
        f.Value1 = debug.word(node + 12);
        f.Value2 = debug.word(node + 16);
        f.Type = debug.type_word(node + 20);
        f.Text = FormatDeclaration(name, storage_class, f.Type, debug.extra(debug.word(node + 24), f.Type)) + "()";
        std::uint32_t locals = debug.word(node + 28);
        if (locals) f.Locals = debug.variables(locals);
        file.Functions.push_back(std::move(f));
    }
}

}  // namespace

int ReadObjectDebug(ProjectFile& file, std::int64_t source_time) {
    std::string object = with_extension(file.FileName, ".o");
    std::FILE* in = std::fopen(object.c_str(), "rb");
    if (!in) return 2;
    std::optional<std::int64_t> object_time = file_time(object);
    if (!object_time || *object_time <= source_time) {
        std::fclose(in);
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    vy::FileRead read = vy::read_whole(in, bytes);
    std::fclose(in);
    auto bad = [&](const std::string& why) {
        frame().error("Bad debug data in " + object + ": " + why);
        FreeBrowseData(file);
        return 1;
    };
    if (read != vy::FileRead::ok) return bad(vy::file_read_message(read));
    if (bytes.size() < OBJECT_HEADER_SIZE) return bad("the header is cut short");
    std::uint32_t record_count = vy::load_be32(&bytes[16]);
    std::uint32_t record_offset = vy::load_be32(&bytes[20]);
    if (record_count == 0) return 3;

    DebugData debug;
    bool have_section = false;
    for (std::size_t i = 0; i < bytes[3]; ++i) {
        std::size_t at = OBJECT_HEADER_SIZE + i * SECTION_SIZE;
        if (at + SECTION_SIZE > bytes.size()) return bad("the section records are cut short");
        const std::uint8_t* s = &bytes[at];
        if ((s[1] & 15) != 6 || std::memcmp(s + 2, ".debug", 6) != 0) continue;
        std::uint32_t start = vy::load_be32(s + 16), size = vy::load_be32(s + 20);
        if (start > bytes.size() || bytes.size() - start < size) return bad("the debug section lies outside the file");
        debug.data = bytes.data() + start;
        debug.size = size;
        debug.budget = 4 * std::uint64_t{size} + 1000;
        have_section = true;
    }

    bool have_tree = false;
    std::uint32_t tree = 0;
    std::size_t at = record_offset;
    for (std::uint32_t i = 0; i < record_count; ++i) {
        if (at > bytes.size() || bytes.size() - at < DEBUG_HEAD_SIZE) return bad("the debug records are cut short");
        const std::uint8_t* r = &bytes[at];
        std::uint8_t kind = r[4];
        at += DEBUG_HEAD_SIZE + r[6];
        if (kind == KIND_TREE) {
            tree = vy::load_be32(r);
            have_tree = true;
        } else if (kind == KIND_EXTENDED) {
            if (have_tree) break;
            debug.extended = true;
        }
    }
    if (!have_tree) return 1;
    if (!have_section) return bad("no debug section for its tree");

    FreeBrowseData(file);
    read_tree(debug, tree, file);
    if (!debug.problem.empty()) return bad(debug.problem);
    return 0;
}

}  // namespace vesk
