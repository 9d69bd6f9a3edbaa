/*
 * Builds object images for debugger tests from a Program description. A Writer walks each file and
 * then each member list, laying out the debug tree in a Tree: links are stored as zero
 * placeholders and patched to label offsets only in finish, so a label may be bound after it is
 * linked. Alongside the tree it collects code bytes, code records tied to code addresses, symbols,
 * and records tied to tree labels. build resolves those labels, packs everything into an Object
 * with a .text and a .debug section and serializes it with Object::write. treesource prints a
 * built tree back as assembler, and writeold and oldsymbol assemble images in an older header
 * layout.
 */
#include "debugger/target/tools/program_builder.h"

#include <set>
#include <stdexcept>

namespace vy::progbuild {

// Fills every field except regmask, which keeps whatever Var's default gives it.
Var var(const std::string& name, uint8_t cls, uint32_t value, uint32_t type, std::vector<uint32_t> detail,
        const std::string& members, uint32_t regnumber) {
    Var v;
    v.name = name;
    v.cls = cls;
    v.value = value;
    v.type = type;
    v.detail = std::move(detail);
    v.members = members;
    v.regnumber = regnumber;
    return v;
}

// Binds the name to here(); binding the same name again replaces the earlier offset, so every link
// to it resolves to the last binding.
void Tree::label(const std::string& name) { labels_[name] = here(); }

// Big-endian: 0x01020304 is written as 01 02 03 04, the same order finish uses to patch links.
void Tree::word(uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<uint8_t>(value >> shift));
}

// Reserves a zero word and, for a non-empty name, remembers its offset so finish can overwrite it;
// an empty name leaves the zero as a null link and needs no label.
void Tree::link(const std::string& name) {
    if (!name.empty()) links_.emplace_back(here(), name);
    word(0);
}

// Type values are little-endian, unlike word and link: 0x01020304 becomes 04 03 02 01.
void Tree::type(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(value >> shift));
}

void Tree::byte(uint8_t value) { bytes_.push_back(value); }

// Writes the text and one NUL byte, so "ab" takes three bytes.
void Tree::string(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
}

// Throws for an unbound name, so a link to a label that no file, function or member list binds
// makes finish, links and build fail.
uint32_t Tree::at(const std::string& name) const {
    auto found = labels_.find(name);
    if (found == labels_.end()) throw std::runtime_error("no label " + name);
    return found->second;
}

// Pairs each placeholder's offset with its target's offset, which treesource uses for dc.l lines
// and T_ labels.
std::vector<std::pair<uint32_t, uint32_t>> Tree::links() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& [offset, name] : links_) out.emplace_back(offset, at(name));
    return out;
}

// Patches a copy, so bytes_ keeps its placeholders and finish can run again; every linked label
// only has to be bound by now.
std::vector<uint8_t> Tree::finish() const {
    std::vector<uint8_t> out = bytes_;
    for (const auto& [offset, name] : links_) {
        uint32_t v = at(name);
        for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
    return out;
}

static void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

// The offset at which write places trailer: 28 header bytes, 40 per section head, the section
// data, then 7 bytes plus the name or text for each symbol and each record. One 10-byte section
// and one record with text "ab" give 28+40+10+9 = 87.
uint32_t Object::traileroffset() const {
    uint32_t at = 28 + 40 * static_cast<uint32_t>(sections.size());
    for (const Section& s : sections) at += static_cast<uint32_t>(s.data.size());
    for (const Symbol& s : symbols) at += 7 + static_cast<uint32_t>(s.name.size());
    for (const Record& r : records) at += 7 + static_cast<uint32_t>(r.text.size());
    return at;
}

// Body offsets start after the header and all section heads; the heads, which hold those offsets,
// are built first and joined after the header.
std::vector<uint8_t> Object::write() const {
    std::vector<uint8_t> head, body;
    uint32_t at = 28 + 40 * static_cast<uint32_t>(sections.size());
    std::vector<uint8_t> records_;
    for (const Section& s : sections) {
        head.push_back(s.attr);
        // A negative namelength stores the true length; any other value is written as given, so a
        // head can claim a length unlike its name.
        head.push_back(static_cast<uint8_t>(s.namelength < 0 ? s.name.size() : s.namelength));
        for (std::size_t i = 0; i < 14; ++i) head.push_back(i < s.name.size() ? static_cast<uint8_t>(s.name[i]) : 0);
        // Bit 0 of attr marks a section without stored data: its offset and end are zero, its size
        // comes from bsssize and nothing goes into the body, so the next section starts at the
        // same offset.
        bool bss = s.attr & 1;
        uint32_t size = bss ? s.bsssize : static_cast<uint32_t>(s.data.size());
        put32(head, bss ? 0 : at);
        put32(head, size);
        put32(head, bss ? 0 : at + size);
        put32(head, 0);
        put32(head, s.first);
        put32(head, s.second);
        if (!bss) {
            body.insert(body.end(), s.data.begin(), s.data.end());
            at += size;
        }
    }
    uint32_t symbolsat = at, symbolbytes = 0;
    for (const Symbol& s : symbols) {
        put32(body, s.value);
        body.push_back(s.flags);
        body.push_back(s.section);
        body.push_back(static_cast<uint8_t>(s.name.size()));
        body.insert(body.end(), s.name.begin(), s.name.end());
        symbolbytes += 7 + static_cast<uint32_t>(s.name.size());
    }
    uint32_t debugat = symbolsat + symbolbytes, debugbytes = 0;
    for (const Record& r : records) {
        put32(body, r.value);
        body.push_back(r.kind);
        body.push_back(r.section);
        body.push_back(static_cast<uint8_t>(r.text.size()));
        body.insert(body.end(), r.text.begin(), r.text.end());
        debugbytes += 7 + static_cast<uint32_t>(r.text.size());
    }
    body.insert(body.end(), trailer.begin(), trailer.end());
    // Four bytes and six words make up the 28 header bytes counted above.
    std::vector<uint8_t> out = {magic, 1, 4, static_cast<uint8_t>(sections.size())};
    put32(out, static_cast<uint32_t>(symbols.size()));
    put32(out, symbolsat);
    put32(out, symbolbytes);
    put32(out, static_cast<uint32_t>(records.size()));
    put32(out, debugat);
    put32(out, debugbytes);
    out.insert(out.end(), head.begin(), head.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

namespace {

constexpr uint8_t TEXT = 1, DEBUG = 2;

// A debug record whose value is a tree label, resolved at the end.
struct TreeRecord {
    uint8_t kind;
    std::string label;
    uint32_t plus;
    std::string text;
};

// Holds one build in progress; address is the next code address, starting at codebase, and serial
// makes every fresh label distinct.
struct Writer {
    const Program& program;
    Tree tree;
    std::vector<TreeRecord> treerecords;
    std::vector<Record> coderecords;
    std::vector<Symbol> symbols;
    std::vector<uint8_t> codebytes;
    uint32_t address;
    Built built;
    int serial = 0;

    explicit Writer(const Program& p) : program(p), address(p.codebase) {}

    std::string fresh(const std::string& what) { return what + "#" + std::to_string(serial++); }

    // The variable list at the label: entries, the zero entry, then names
    // and details.
    void varlist(const std::string& list, const std::vector<Var>& vars, bool regmap) {
        std::vector<std::string> names, details;
        tree.label(list);
        for (const Var& v : vars) {
            names.push_back(fresh("name"));
            // With a register map every variable gets a detail block, because that block must
            // start with the variable's regmask.
            bool detail = regmap || !v.detail.empty() || !v.members.empty();
            details.push_back(detail ? fresh("detail") : "");
            tree.link(names.back());
            tree.word(v.value);
            tree.type(v.type);
            tree.link(details.back());
        }
        // Four zero words end the list, the same size as one entry.
        for (int i = 0; i < 4; ++i) tree.word(0);
        for (std::size_t i = 0; i < vars.size(); ++i) {
            const Var& v = vars[i];
            tree.label(names[i]);
            tree.string(v.name);
            tree.byte(v.cls);
            // A register argument keeps its register number right after the class byte.
            if (v.cls == debugcode::CL_REGARG) tree.word(v.regnumber);
            if (details[i].empty()) continue;
            tree.label(details[i]);
            if (regmap) tree.word(v.regmask);
            for (uint32_t w : v.detail) tree.word(w);
            if (!v.members.empty()) tree.link(v.members);
        }
    }

    // Takes the current address, so it must be called before address moves past the code the
    // record describes.
    void record(uint8_t kind, const std::string& text) {
        coderecords.push_back({address, kind, TEXT, text});
    }

    void function(const File& file, const Function& fn, const std::string& label, const std::string& next,
                  uint32_t& line) {
        bool regmap = !file.regmap.empty();
        std::string name = fn.name.empty() ? "" : fresh("fname");
        std::string detail = fn.typedetail.empty() && fn.typemembers.empty() ? "" : fresh("typedetail");
        std::string ref = fresh("ref");
        tree.label(label);
        tree.link(next);
        tree.link("file:" + file.name);
        tree.link(name);
        uint32_t first = fn.first ? fn.first : line;
        uint32_t last = fn.last ? fn.last : first + static_cast<uint32_t>(fn.lines) + 2;
        tree.word(first);
        tree.word(last);
        tree.type(fn.type);
        tree.link(detail);
        std::string vars = fresh("varlist");
        tree.link(fn.vars.empty() ? "" : vars);
        tree.link(ref);
        if (!name.empty()) {
            tree.label(name);
            tree.string(fn.name);
            tree.byte(fn.cls);
        }
        if (!detail.empty()) {
            tree.label(detail);
            // Function type details leave a zero word where variable details hold a regmask, so
            // both layouts stay alike under a register map.
            if (regmap) tree.word(0);
            for (uint32_t w : fn.typedetail) tree.word(w);
            if (!fn.typemembers.empty()) tree.link(fn.typemembers);
        }
        if (!fn.vars.empty()) varlist(vars, fn.vars, regmap);
        tree.label(ref);
        tree.word(static_cast<uint32_t>(fn.called.size()));
        tree.word(static_cast<uint32_t>(fn.refs.size()));
        std::string qualified = file.name + "~" + fn.name;
        // The kind-2 record ties the node to "file~name"; build later pairs these records with
        // built.funcs in the same order.
        treerecords.push_back({2, label, 0, qualified});
        // Called names resolve to the ref block's first word and referenced names, with plus 4, to
        // its second.
        for (const std::string& c : fn.called) treerecords.push_back({65, ref, 0, "~" + c});
        for (const std::string& r : fn.refs) treerecords.push_back({65, ref, 4, "~" + r});

        Placed placed{file.name, fn.name, 0, 0, 0, 0, first, last, {}};
        if (fn.hascode) code(file, fn, qualified, first, last, &placed);
        built.funcs.push_back(placed);
        line = last + 1;
    }

    // The code of a function with its start, set-up, line, exit and end records.
    void code(const File& file, const Function& fn, const std::string& qualified, uint32_t first, uint32_t last,
              Placed* out) {
        Placed placed{file.name, fn.name, 0, 0, 0, 0, first, last, {}};
        placed.start = static_cast<uint16_t>(address);
        record(32, qualified + ":" + (fn.plus ? "+" : "") + std::to_string(first) + "-" + std::to_string(first + 1));
        if (fn.setup) record(1, qualified + ":-4.6");
        for (int i = 0; i < fn.lines; ++i) {
            uint32_t l = first + 2 + static_cast<uint32_t>(i);
            record(8, file.name + ":" + std::to_string(l));
            placed.lines.emplace_back(static_cast<uint16_t>(address), l);
            for (uint32_t k = 0; k < program.linebytes; ++k) codebytes.push_back(0x01);
            address += program.linebytes;
        }
        placed.exit = static_cast<uint16_t>(address);
        record(4, qualified + ":0");
        codebytes.push_back(0x39);
        address += 1;
        placed.end = static_cast<uint16_t>(address);
        record(16, file.name + ":" + std::to_string(last) + "-" + std::to_string(last));
        // Only named functions get a symbol, "_" plus the name, at their start address.
        if (!fn.name.empty()) symbols.push_back({placed.start, 0x05, TEXT, "_" + fn.name});
        if (out) *out = placed;
    }

    // Writes the file node (links to the file name and to the first function node), the chain of
    // function nodes ending in a scope node, then globals, defines and the register map.
    void file(const File& f) {
        std::string fname = fresh("filename");
        tree.label("file:" + f.name);
        tree.link(fname);
        std::vector<const Function*> nodes;
        for (const Function& fn : f.funcs)
            if (fn.intree) nodes.push_back(&fn);
        std::vector<std::string> labels;
        for (std::size_t i = 0; i < nodes.size(); ++i) labels.push_back(fresh("func"));
        std::string scope = fresh("scope");
        // With no function in the tree the file node points straight at its scope node.
        tree.link(labels.empty() ? scope : labels[0]);
        tree.label(fname);
        tree.string(f.name);
        tree.byte(0x8C);
        treerecords.push_back({64, "file:" + f.name, 0, f.name});
        uint32_t line = 1;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            function(f, *nodes[i], labels[i], i + 1 < labels.size() ? labels[i + 1] : scope, line);
        // Functions outside the tree get code, records and symbols but no node and no Placed
        // entry; each starts at line, which is not advanced here, so they share line numbers.
        for (const Function& fn : f.funcs)
            if (!fn.intree) code(f, fn, f.name + "~" + fn.name, line, line + static_cast<uint32_t>(fn.lines) + 2, nullptr);
        tree.label(scope);
        tree.word(0);
        tree.link("file:" + f.name);
        tree.word(0);
        tree.word(1);
        tree.word(line);
        tree.type(0);
        tree.word(0);
        std::string globals = fresh("globals");
        tree.link(f.globals.empty() ? "" : globals);
        tree.word(0);
        if (!f.globals.empty()) varlist(globals, f.globals, !f.regmap.empty());
        // Static and extern globals also become symbols in section 0, valued at the variable's
        // value.
        for (const Var& v : f.globals)
            if (v.cls == debugcode::CL_STATIC || v.cls == debugcode::CL_EXTERN) symbols.push_back({v.value, 0x15, 0, "_" + v.name});
        for (const auto& [name, text] : f.defines) {
            std::string at = fresh("define");
            tree.label(at);
            tree.string(text);
            // Each define's text gets its own label, named by a "~#name" record.
            treerecords.push_back({65, at, 0, "~#" + name});
        }
        // The option word links to the list of register words; treesource prints the kind-128
        // record at that word together with the link.
        if (!f.regmap.empty()) {
            std::string word = fresh("optword"), map = fresh("regmap");
            tree.label(word);
            tree.link(map);
            tree.label(map);
            for (uint16_t r : f.regmap) tree.word(r);
            treerecords.push_back({128, word, 0, f.name});
        }
    }
    // Lays out a member list under the caller's label that Var.members links name: an optional tag
    // link, four-word entries, then a terminator whose second word holds the size. Unlike varlist,
    // members carry no regmask and no register number.
    void memberlist(const Members& m) {
        std::string tag = m.tag.empty() ? "" : fresh("tag");
        std::vector<std::string> names, details;
        tree.label(m.label);
        tree.link(tag);
        for (const Var& v : m.members) {
            names.push_back(fresh("mname"));
            details.push_back(v.detail.empty() && v.members.empty() ? "" : fresh("mdetail"));
            tree.link(names.back());
            tree.word(v.value);
            tree.type(v.type);
            tree.link(details.back());
        }
        tree.word(0);
        tree.word(m.size);
        tree.word(0);
        tree.word(0);
        if (!tag.empty()) {
            tree.label(tag);
            tree.string(m.tag);
        }
        for (std::size_t i = 0; i < m.members.size(); ++i) {
            tree.label(names[i]);
            tree.string(m.members[i].name);
            tree.byte(m.members[i].cls);
            if (details[i].empty()) continue;
            tree.label(details[i]);
            for (uint32_t w : m.members[i].detail) tree.word(w);
            if (!m.members[i].members.empty()) tree.link(m.members[i].members);
        }
    }
};

}  // namespace

// Member lists are written after all files, so their labels are only needed when finish resolves
// links.
Built build(const Program& program) {
    Writer w(program);
    for (const File& f : program.files) w.file(f);
    for (const Members& m : program.members) w.memberlist(m);
    std::vector<uint8_t> tree = w.tree.finish();

    Object obj;
    obj.magic = program.magic;
    obj.sections.push_back({".text", 0x92, program.codebase, program.codebase, w.codebytes});
    obj.sections.push_back({".debug", 0x02, 0, 0, tree});
    obj.symbols = w.symbols;
    // Tree records come first, each at its label's offset plus plus, then code records in code
    // order.
    for (const TreeRecord& r : w.treerecords)
        obj.records.push_back({w.tree.at(r.label) + r.plus, r.kind, DEBUG, r.text});
    obj.records.insert(obj.records.end(), w.coderecords.begin(), w.coderecords.end());

    Built built = std::move(w.built);
    // Only function() adds both a kind-2 record and a built.funcs entry, once each per call, so
    // the k-th kind-2 record belongs to the k-th function.
    for (Placed& p : built.funcs) p.node = 0;
    std::size_t k = 0;
    for (const TreeRecord& r : w.treerecords)
        if (r.kind == 2) built.funcs[k++].node = w.tree.at(r.label);
    built.image = obj.write();
    built.object = obj;
    built.tree = tree;
    built.links = w.tree.links();
    built.labels = w.tree.labels();
    // The first address past the last code byte.
    built.codeend = static_cast<uint16_t>(w.address);
    return built;
}

// Prints the debug tree as assembler: a T_offset label before each link target, the directives of
// the records at each offset, dc.l for each link word and dc.b for runs of up to 16 plain bytes.
// The loop runs past the tree's end while records or targets sit there, so a label bound at the
// very end still prints.
std::string treesource(const Built& built) {
    std::map<uint32_t, uint32_t> links(built.links.begin(), built.links.end());
    std::map<uint32_t, std::vector<const Record*>> records;
    std::set<uint32_t> targets;
    for (const auto& [at, to] : built.links) targets.insert(to);
    for (const Record& r : built.object.records)
        if (r.section == DEBUG) records[r.value].push_back(&r);
    auto label = [](uint32_t offset) { return "T_" + std::to_string(offset); };
    auto directive = [](uint8_t kind) {
        switch (kind) {
        case 2: return ".dtable";
        case 64: return ".dfile";
        case 65: return ".dstring";
        default: return ".dopt";
        }
    };
    std::string out = "\tswitch\t.debug\n";
    const std::vector<uint8_t>& tree = built.tree;
    uint32_t size = static_cast<uint32_t>(tree.size());
    for (uint32_t at = 0; at < size || records.count(at) || targets.count(at);) {
        if (targets.count(at)) out += label(at) + ":\n";
        bool optword = false;
        if (auto r = records.find(at); r != records.end()) {
            for (const Record* rec : r->second) {
                out += std::string("\t") + directive(rec->kind) + "\t\"" + rec->text + "\"";
                // A record of kind 128 or above that sits on a link word takes the link as its
                // operand and consumes the word, so that word isn't printed again as dc.l.
                if (rec->kind >= 128 && links.count(at)) {
                    out += "," + label(links[at]);
                    optword = true;
                }
                out += "\n";
            }
        }
        if (optword) {
            at += 4;
            continue;
        }
        if (at >= size) break;
        if (auto l = links.find(at); l != links.end()) {
            out += "\tdc.l\t" + label(l->second) + "\n";
            at += 4;
            continue;
        }
        // Bytes up to the next place that needs its own line.
        std::string bytes;
        uint32_t n = 0;
        do {
            bytes += (n ? "," : "") + std::to_string(tree[at]);
            ++at;
            ++n;
        } while (at < size && n < 16 && !links.count(at) && !records.count(at) && !targets.count(at));
        out += "\tdc.b\t" + bytes + "\n";
    }
    return out;
}

// Builds an image in an older layout: a first byte of 0x9D selects a 16-byte header holding only
// the symbol offset and size, any other value a 26-byte header that also holds the record count
// and the record offset. Section heads are padded to 40 bytes, a section without data gets offset
// 0, and symbols is copied as raw bytes, so its size is a byte count.
std::vector<uint8_t> writeold(uint8_t first, uint8_t symformat, const std::vector<OldSection>& sections,
                               const std::vector<uint8_t>& symbols, const std::vector<OldRecord>& records) {
    bool short0 = first == 0x9D;
    uint32_t sectionsat = short0 ? 16 : 26;
    uint32_t at = sectionsat + 40 * static_cast<uint32_t>(sections.size());
    std::vector<uint8_t> heads, body;
    for (const OldSection& s : sections) {
        std::vector<uint8_t> h = {0, s.attr};
        for (std::size_t i = 0; i < 14; ++i) h.push_back(i < s.name.size() ? static_cast<uint8_t>(s.name[i]) : 0);
        put32(h, s.first);
        put32(h, s.second);
        put32(h, s.data.empty() ? 0 : at + static_cast<uint32_t>(body.size()));
        put32(h, static_cast<uint32_t>(s.data.size()));
        h.resize(40, 0);
        heads.insert(heads.end(), h.begin(), h.end());
        body.insert(body.end(), s.data.begin(), s.data.end());
    }
    uint32_t symat = at + static_cast<uint32_t>(body.size());
    body.insert(body.end(), symbols.begin(), symbols.end());
    uint32_t debugat = at + static_cast<uint32_t>(body.size());
    for (const OldRecord& r : records) {
        body.push_back(static_cast<uint8_t>(r.value >> 8));
        body.push_back(static_cast<uint8_t>(r.value));
        body.push_back(r.kind);
        body.push_back(0);
        // Only when first is 0xC3 does a record carry a section byte; otherwise it is 5 bytes plus
        // its text.
        if (first == 0xC3) body.push_back(r.section);
        body.push_back(static_cast<uint8_t>(r.text.size()));
        body.insert(body.end(), r.text.begin(), r.text.end());
    }
    // Six bytes padded to 8; the short header adds two words to reach 16, the long one two bytes
    // and four words to reach 26, and resize pads any remainder.
    std::vector<uint8_t> out = {first, symformat, 0, 0, 0, static_cast<uint8_t>(sections.size())};
    out.resize(8, 0);
    if (short0) {
        put32(out, symat);
        put32(out, static_cast<uint32_t>(symbols.size()));
    } else {
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(records.size()));
        put32(out, 0);
        put32(out, debugat);
        put32(out, symat);
        put32(out, static_cast<uint32_t>(symbols.size()));
    }
    out.resize(sectionsat, 0);
    out.insert(out.end(), heads.begin(), heads.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// One symbol for writeold: 16-bit big-endian value, type, section and name length, 5 bytes, then
// the name.
std::vector<uint8_t> oldsymbol(uint16_t value, uint8_t type, uint8_t section, const std::string& name) {
    std::vector<uint8_t> s;
    s.reserve(5 + name.size());
    for (uint8_t b : {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value), type, section,
                      static_cast<uint8_t>(name.size())})
        s.push_back(b);
    for (char c : name) s.push_back(static_cast<uint8_t>(c));
    return s;
}

}  // namespace vy::progbuild
