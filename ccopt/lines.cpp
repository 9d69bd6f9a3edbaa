// The line list: classifying a line, the list operations the rules use,
// the pre-scan for direct-page names, reading one chunk and writing it.
#include <cstring>

#include "ccopt/opt.h"
#include "ccparse/toolkit/toolkit.h"

namespace ccopt {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }
// Letters, digits, '.' and '_' make up a label or mnemonic word, so a word's end is the first
// other character.
bool wordchar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

// Only trailing blanks go; leading tabs are part of how text lines are written back.
std::string_view trim_right(std::string_view s) {
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// substr clamps to the length of s, so a shorter s compares unequal and never reads past its end.
bool starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// Lines still held, such as a chunk read but never written, are freed with the Opt.
Opt::~Opt() { freechunk(*this); }

// Walks the comma-separated fields, ORs R_X or R_Y into uses for a field that is exactly "x" or
// "y", and returns where it stopped: the end, a ';', or the ',' or ';' after an immediate.
// Example: " 2,x ;c" gives fields "2" and "x", sets R_X and returns 5, the ';'.
std::size_t parseopnd(std::string_view operand, std::uint16_t& uses) {
    std::size_t i = 0, n = operand.size();
    while (i < n) {
        while (i < n && blank(operand[i])) ++i;
        if (i >= n || operand[i] == ';') break;
        // An immediate's text is a constant, so no field after it can add an index register.
        if (operand[i] == '#') {
            while (i < n && operand[i] != ',' && operand[i] != ';') ++i;
            break;
        }
        if (operand[i] == ',') {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < n && operand[i] != ',' && !blank(operand[i]) && operand[i] != ';') ++i;
        std::string_view field = operand.substr(start, i - start);
        if (field == "x") uses |= R_X;
        if (field == "y") uses |= R_Y;
    }
    return i;
}

// Classifies one line. A line that is empty, blank or starts with ';' or '.' stays K_TEXT. A name
// with a colon and nothing after it but a comment becomes K_LABEL "name:". With more after the
// colon it becomes K_LABELTEXT and keeps the whole line, for Reader::take to split. A known
// mnemonic gives an instruction whose text is only its operand. Anything else is text.
LineNode* mkline(Opt& o, std::string_view text) {
    LineNode* node = new LineNode;
    std::size_t i = 0, n = text.size();
    while (i < n && blank(text[i])) ++i;
    node->kind = K_TEXT;
    if (i < n && text[i] != ';' && text[i] != '.') {
        std::size_t word = i;
        while (i < n && wordchar(text[i])) ++i;
        std::size_t word_end = i;
        while (i < n && blank(text[i])) ++i;
        // word_end > word rules out a bare ':' with no name before it.
        if (word_end > word && i < n && text[i] == ':') {
            std::size_t j = i + 1;
            while (j < n && blank(text[j])) ++j;
            // The comment after a lone label is dropped; only "name:" is kept.
            if (j >= n || text[j] == ';') {
                node->kind = K_LABEL;
                node->text = std::string(text.substr(word, word_end - word)) + ":";
                return node;
            }
            node->kind = K_LABELTEXT;
        } else if (word_end > word) {
            int row = findmnem(text.substr(word, word_end - word));
            if (row >= 0) {
                const MnemonicRow& r = mnemonics[row];
                std::string_view operand = text.substr(i);
                // Starts from the row's fixed registers, and parseopnd adds the index register the
                // addressing mode reads.
                std::uint16_t uses = r.uses;
                std::size_t stop = parseopnd(operand, uses);
                // The operand is cut only at a ';'. An immediate that stops at ',' keeps its whole
                // text.
                if (stop < operand.size() && operand[stop] == ';') operand = operand.substr(0, stop);
                node->kind = static_cast<std::uint16_t>(K_INSN | row);
                node->uses = uses;
                node->effects = r.effects;
                node->text = std::string(trim_right(operand));
                // Any row starting with 'j' (jsr, jmp and the jb branches) whose operand starts
                // with "c_" is passed to libcall.
                if (r.name[0] == 'j' && starts(node->text, "c_")) libcall(o, node);
                return node;
            }
        }
    }
    node->text = std::string(trim_right(text));
    return node;
}

// Builds "\tname\toperand" and classifies it with mkline, so uses and effects come out as they
// would for a line that was read. The node is unlinked and belongs to the caller.
LineNode* newinsn(Opt& o, int row, std::string_view operand) {
    std::string line = std::string("\t") + mnemonics[row].name;
    if (!operand.empty()) line += std::string("\t") + std::string(operand);
    return mkline(o, line);
}

// Rewrites the line in place, so its list position, link and label references stay. Only the K_ROW
// bits of kind change, so bits such as K_KEEP survive.
void setinsn(Opt& o, LineNode* line, int row, std::string_view operand) {
    LineNode* fresh = newinsn(o, row, operand);
    line->kind = static_cast<std::uint16_t>((line->kind & ~K_ROW) | row);
    line->uses = fresh->uses;
    line->effects = fresh->effects;
    line->text = fresh->text;
    delete fresh;
}

// The copy keeps the operand alive while the callee overwrites line->text.
void setinsn(Opt& o, LineNode* line, int row) { setinsn(o, line, row, std::string(line->text)); }

// Detaches without freeing. The caller then owns the node. Head and tail move when it was at an
// end.
void unlink(Opt& o, LineNode* node) {
    if (node->prev) node->prev->next = node->next;
    else o.head = node->next;
    if (node->next) node->next->prev = node->prev;
    else o.tail = node->prev;
    node->next = node->prev = nullptr;
    --o.lines;
}

// A null after inserts at the head. The new node becomes the tail when nothing follows it.
LineNode* linsert(Opt& o, LineNode* after, LineNode* node) {
    node->prev = after;
    node->next = after ? after->next : o.head;
    if (node->next) node->next->prev = node;
    else o.tail = node;
    if (after) after->next = node;
    else o.head = node;
    ++o.lines;
    return node;
}

// Returns the line that followed node before the move, or the tail if node was last, so a forward
// walk carries on from node's old place.
LineNode* lmove(Opt& o, LineNode* node, LineNode* after) {
    LineNode* following = node->next;
    unlink(o, node);
    linsert(o, after, node);
    return following ? following : o.tail;
}

// forgetmarks runs even for a label that was never chained. If resume points at this label it
// moves to the next one, so a walk of the chain skips a removed label.
static void unchain(Opt& o, LineNode* label) {
    forgetmarks(o, label);
    if (!label->table) return;
    if (label == o.resume) o.resume = label->tab().chain_next;
    if (label->tab().chain_prev) label->tab().chain_prev->tab().chain_next = label->tab().chain_next;
    else o.chain = label->tab().chain_next;
    if (label->tab().chain_next) label->tab().chain_next->tab().chain_prev = label->tab().chain_prev;
    label->table = false;
    label->reftable.reset();
}

// The line stays in the text but is out of the chain, with no uses.
void unlabel(Opt& o, LineNode* label) {
    unchain(o, label);
    label->uses = 0;
}

// A label whose last referrer went: removed, or, when kept, left unlinked.
static void orphan(Opt& o, LineNode* label) {
    if (label->kept()) unlabel(o, label);
    else killline(o, label);
}

// Swaps the match with the last entry and pops it, so the order of refs is not kept. Only the
// first match goes, and a line that is absent changes nothing.
void dropref(LineNode* label, LineNode* line) {
    auto& refs = label->tab().refs;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        if (refs[i] == line) {
            refs[i] = refs.back();
            refs.pop_back();
            return;
        }
    }
}

// The link is cleared before the reference is dropped. A still-chained target left with no
// referrers is orphaned.
void droplink(Opt& o, LineNode* line) {
    LineNode* target = line->link;
    if (!target) return;
    line->link = nullptr;
    dropref(target, line);
    if (target->tab().refs.empty() && target->table) orphan(o, target);
}

// Labels leave the chain and instructions drop their link first. A line that is not an
// instruction, or any line when comments are off, is unlinked and freed, and the next line (or the
// previous one, or null) is returned. With comments on, an instruction becomes text and is
// returned. Example: "ldaa 0,x" under rule "L1" becomes ";***** ldaa 0,x ***** L1".
LineNode* killline(Opt& o, LineNode* line) {
    if (line->is_label()) unchain(o, line);
    if (line->is_insn()) droplink(o, line);
    if (!o.opts.comments || !line->is_insn()) {
        LineNode* result = line->next ? line->next : line->prev;
        unlink(o, line);
        delete line;
        return result;
    }
    std::string text = std::string(";***** ") + mnemrow(line->kind).name + " " + line->text;
    // An empty rule name, as readchunk sets it, adds no suffix.
    if (*o.rule) text += std::string(" ***** ") + o.rule;
    line->kind = K_TEXT;
    line->uses = line->effects = 0;
    line->text = text;
    return line;
}

// Writes an instruction back as tab, name, tab, operand. jbr prints as bra and the other jb rows
// lose their 'j' (jbeq gives beq). jmp and jsr print unchanged.
std::string linetext(const LineNode* line) {
    if (!line->is_insn()) return line->text;
    const char* name = mnemrow(line->kind).name;
    std::string out = "\t";
    if (std::strcmp(name, "jbr") == 0) out += "bra";
    else if (name[0] == 'j' && name[1] == 'b') out += name + 1;
    else out += name;
    if (!line->text.empty()) out += "\t" + line->text;
    return out;
}

// The chain is cleared too, since every label in it has been freed.
void freechunk(Opt& o) {
    for (LineNode* l = o.head; l;) {
        LineNode* next = l->next;
        delete l;
        l = next;
    }
    o.head = o.tail = nullptr;
    o.chain = nullptr;
    o.lines = 0;
}

// Lines go out in list order, and the list is empty afterwards.
void writechunk(Opt& o) {
    for (LineNode* l = o.head; l; l = l->next) o.writeline(linetext(l));
    freechunk(o);
}

// ---------------------------------------------------------- the pre-scan

static void add_direct(Opt& o, std::string_view name) {
    o.direct_page.emplace(name);
}

// Gathers direct-page names, meaning addresses below 256. A label counts while in_dp is set.
// "\txref.b\t" names count directly. "\tbsct" and a switch to .bsct, .ubsct or a section listed in
// user_dp enter direct-page mode, and a switch to any other section leaves it.
void prescan_line(Opt& o, std::string_view line, bool& in_dp, std::vector<std::string>& user_dp) {
    if (!line.empty() && line.back() == ':') {
        if (in_dp) add_direct(o, line.substr(0, line.size() - 1));
    } else if (starts(line, "\txref.b\t")) {
        // 8 is the length of "\txref.b\t", and of "\tswitch\t" below.
        add_direct(o, line.substr(8));
    } else if (line == "\tbsct") {
        in_dp = true;
    } else if (starts(line, "\tswitch\t")) {
        std::string_view name = line.substr(8);
        in_dp = name == ".ubsct" || name == ".bsct";
        for (const std::string& s : user_dp)
            if (name == s) in_dp = true;
    } else if (starts(line, "_")) {
        std::size_t colon = line.rfind(':');
        if (colon != std::string_view::npos && starts(line.substr(colon), ":\tequ\t")) {
            // A decimal number, as the code generator writes it; anything
            // else ("0x1000", "$20", an expression) is no known address.
            std::string number(line.substr(colon + 6));
            std::int32_t value = 0;
            const char* end = vy::getnum(number.c_str(), &value, 10);
            while (*end == ' ' || *end == '\t') ++end;
            if (end != number.c_str() && (*end == 0 || *end == ';')) {
                // The unsigned cast keeps negative values out, so only 0 to 255 count as direct
                // page. Every value that parses is recorded as an equate. Example: "_p:\tequ\t300"
                // is recorded but not direct.
                if (static_cast<std::uint32_t>(value) < 256) add_direct(o, line.substr(0, colon));
                o.equates[std::string(line.substr(0, colon))] = value;
            }
        }
    } else if (starts(line, ".") && in_dp) {
        std::size_t colon = line.rfind(':');
        // ":\tsection" is 9 characters, and colon + 10 skips the separator after it to reach the
        // section kind.
        if (colon != std::string_view::npos && starts(line.substr(colon), ":\tsection")) {
            std::string_view name = line.substr(0, colon);
            std::string_view kind = line.size() > colon + 10 ? line.substr(colon + 10) : std::string_view();
            // A section declared as .bsct or .ubsct is remembered, so a later switch to it enters
            // direct-page mode. Any other section ends the mode.
            if (starts(kind, ".bsct") || starts(kind, ".ubsct")) user_dp.insert(user_dp.begin(), std::string(name));
            else in_dp = false;
        }
    }
}

// Only the name before the first '+' or '-' is looked up, so "_p+1" finds "_p". With neither sign,
// the whole operand is the name.
bool isdirect(const Opt& o, std::string_view operand) {
    std::size_t end = operand.find_first_of("+-");
    std::string name(operand.substr(0, end));
    return o.direct_page.count(name) != 0;
}

// ------------------------------------------------------ reading a chunk

namespace {

// Per-chunk reading state: n counts the lines read, started is set by the first FL: marker, and
// chain_tail is the last label chained.
struct Reader {
    Opt& o;
    int n = 0;
    bool started = false;
    LineNode* chain_tail = nullptr;

    // Appends the label to the doubly linked chain and records n, the chunk line it came from.
    void chain(LineNode* label) {
        label->table = true;
        label->tab().lineno = n;
        label->tab().chain_prev = chain_tail;
        label->tab().chain_next = nullptr;
        if (chain_tail) chain_tail->tab().chain_next = label;
        else o.chain = label;
        chain_tail = label;
    }

    // banner counts text lines down. When it reaches zero, a fixed comment line is added right
    // after that line. At zero it stays off.
    void append(LineNode* node) {
        linsert(o, o.tail, node);
        if (node->is_text() && o.banner) {
            if (--o.banner == 0)
                linsert(o, o.tail, mkline(o, "; Optimizer V4.1l - 28 Nov 2001"));
        }
    }

    // Returns true when the chunk ends at this line.
    bool take(LineNode* node) {
        // "name: text" is split when the text starts with a mnemonic; the
        // text may hold further labels.
        while (node->kind == K_LABELTEXT) {
            std::string line = node->text;
            // mkline made this K_LABELTEXT only for a name followed by ':', so the first colon is
            // that one.
            std::size_t colon = line.find(':');
            std::size_t i = colon + 1;
            while (i < line.size() && blank(line[i])) ++i;
            std::size_t w = i;
            while (i < line.size() && wordchar(line[i])) ++i;
            // When no mnemonic follows the colon, the whole line stays text and no label is made.
            if (findmnem(std::string_view(line).substr(w, i - w)) < 0) {
                node->kind = K_TEXT;
                break;
            }
            std::size_t start = 0;
            while (blank(line[start])) ++start;
            std::string name = line.substr(start, colon - start);
            while (!name.empty() && blank(name.back())) name.pop_back();
            // A split label is always kept and chained, even before the chunk has started.
            node->kind = K_LABEL | K_KEEP;
            node->text = name + ":";
            append(node);
            chain(node);
            // The rest is classified again, and the loop goes on while it is still label text.
            node = mkline(o, std::string_view(line).substr(colon + 1));
        }
        if (node->is_label()) {
            // The markers never enter the list. VL: keeps the line before it, and sets ytox_off
            // when that line is an instruction that changes Y or reads X. The first FL: starts the
            // chunk and the second ends it.
            if (node->text == "FL:" || node->text == "VL:") {
                bool vl = node->text == "VL:";
                delete node;
                if (vl) {
                    if (LineNode* before = o.tail) {
                        before->kind |= K_KEEP;
                        if (before->is_insn() && ((before->effects & R_Y) || (before->uses & R_X))) o.ytox_off = true;
                    }
                    return false;
                }
                if (started) return true;
                started = true;
                return false;
            }
            append(node);
            // YTOX: sets ytox and is chained even before the start. Other labels are chained only
            // after it.
            if (node->text == "YTOX:") {
                o.ytox = true;
                chain(node);
            } else if (started) {
                chain(node);
            }
            return false;
        }
        // Instructions before the first FL: are kept.
        if (node->is_insn() && !started) node->kind |= K_KEEP;
        append(node);
        return false;
    }
};

}  // namespace

// Resets the per-chunk rule name and ytox flags, then reads lines until the second FL: or the end
// of input. Returns the lines read, markers included. Once input has ended, a later call returns
// 0.
int readchunk(Opt& o) {
    if (o.end_of_input) return 0;
    o.rule = "";
    o.ytox = false;
    o.ytox_off = false;
    Reader r{o};
    std::string line;
    for (;;) {
        if (!o.readline(line)) {
            o.end_of_input = true;
            // The code generator closes every function with its marker: a
            // text that ends inside one was cut short.
            if (r.started) optfatal("EOF", "");
            break;
        }
        // n is counted before take, so a label chained from this line records its 1-based line
        // number.
        ++r.n;
        if (r.take(mkline(o, line))) break;
    }
    return r.n;
}

}  // namespace ccopt
