/*
 * Disassembles 68HC11 instructions, executes them with a trace, and names code addresses for the
 * disassembly text. decodetext fetches the opcode and any prefix byte and looks up the
 * opcode-table row. It then passes the rest to decodeafter with the row found at run time. When it
 * only disassembles, it also takes in the inline operand that some runtime routines read after
 * their call. codename combines program symbols with the debug tables' function starts, and
 * addrtext and addrannot use it and the line entries to write names and source annotations.
 */
#include "debugger/target/decoder.h"

#include "debugger/target/debug_tables.h"
#include "debugger/target/decode.h"
#include "debugger/target/memory.h"
#include "debugger/target/messages.h"
#include "debugger/target/opcode_table.h"
#include "debugger/target/semantics.h"
#include "debugger/target/services.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/symbols.h"
#include "support/runtime_routines.h"

namespace vy {

// The loop stops at the first entry above the address, so it treats debuglist as sorted by
// address. It returns the first line or function-start entry at exactly this address, or null.
DebugEntry* lineexact(uint16_t address) {
    for (DebugEntry* e = debuglist; e && e->addr <= address; e = e->next)
        if (e->addr == address && (e->kind == DBG_LINE || e->kind == DBG_FUNCSTART)) return e;
    return nullptr;
}

void addrannot(std::string& text, uint16_t address) {
    DebugEntry* e = lineexact(address);
    if (!e) return;
    text += " [";
    text += msgtext(MSG_LINEPREFIX);
    puttext(text, "%i", e->line);
    if (e->col) puttext(text, "(%i)]", e->col);
    else text += "]";
}

CodeName codename(uint32_t address, uint32_t reach) {
    CodeName named{nullptr, 0};
    // The difference is unsigned, so a symbol above the address would give a huge offset and fail
    // the reach test.
    if (SymRec* s = nearsym(address); s && address - s->value <= reach) named = {s->name(), address - s->value};
    // Above 0xFFFF there is no code address, so only the symbol can name it.
    if (address > 0xFFFF) return named;
    // A static function has no symbol: the debug tables name it.
    DebugEntry* start = funcstartbelow(static_cast<uint16_t>(address));
    // The function start replaces the symbol only when it is strictly nearer, so on a tie the
    // symbol wins. With a symbol at 0x1000, a static function at 0x1010 and address 0x1014, the
    // result is the function with offset 4.
    if (start && address - start->addr <= reach && (!named.name || address - start->addr < named.offset))
        named = {start->func ? start->func->name : start->name, address - start->addr};
    return named;
}

std::string nametext(const char* name, uint32_t offset) {
    std::string text = name;
    // Offset 0 gives the bare name.
    if (offset) puttext(text, "+%l", offset);
    return text;
}

std::string nearsymtext(uint32_t value) {
    SymRec* s = nearsym(value);
    return s ? nametext(s->name(), value - s->value) : std::string();
}

bool addrtext(std::string& text, uint32_t value, int width) {
    // Reach 99 gives the "less than 100 bytes" rule of the declaration.
    if (CodeName n = codename(value, 99); n.name) {
        text += nametext(n.name, n.offset);
        return true;
    }
    puttext(text, "0x%+0nhl", width, value);
    return false;
}

// The inline operand of a runtime routine's call (the dc.b or dc.w after
// the call, which the routine reads and returns past, as the runtime's
// table gives it): the disassembly takes it with the call, so that it is
// never decoded as instructions. Returns its length (0 for any other
// instruction) and writes it after the call's text.
static uint16_t calloperand(uint16_t address, uint8_t opcode, uint16_t length, std::string* text) {
    uint32_t target;
    switch (opcode) {
    case OP_JSR: target = rdcodeword(static_cast<uint16_t>(address + 1)); break;
    case OP_JSR_DIR: target = rdcode(static_cast<uint16_t>(address + 1)); break;
    // A BSR is two bytes, and its signed offset counts from behind them. BSR at 0x1000 with offset
    // byte 0xFE targets 0x1000.
    case OP_BSR:
        target = static_cast<uint16_t>(address + 2 + static_cast<int8_t>(rdcode(static_cast<uint16_t>(address + 1))));
        break;
    default: return 0;
    }
    SymRec* s = nearsym(target);
    // Only a symbol that starts exactly at the target names a runtime routine.
    const RuntimeRoutine* r = s && s->value == target ? findroutine(s->name()) : nullptr;
    if (!r || !r->inline_bytes) return 0;
    // The inline operand follows the call's own bytes.
    auto at = static_cast<uint16_t>(address + length);
    if (text) {
        if (r->inline_bytes == 1) puttext(*text, "  %- 6p0x%+02hi", "dc.b", rdcode(at));
        else puttext(*text, "  %- 6p0x%+04hl", "dc.w", rdcodeword(at));
    }
    return r->inline_bytes;
}

uint16_t decodetext(uint16_t address, int flags, std::string* text) {
    bool exec = flags & DEC_EXEC;
    bool withtext = (flags & DEC_TEXT) && text;
    uint16_t pc = address;
    uint8_t prefix = 0, opcode = rdcode(pc++);
    // Cleared before the instruction runs, as decinstr does on the plain path.
    if (exec) runflags.lasthit = 0;
    if (isprefix(opcode)) {
        prefix = opcode;
        opcode = rdcode(pc++);
    }
    const OpcodeRow* row = oprow(prefix, opcode);
    if (!row) {
        if (withtext) {
            text->clear();
            puttext(*text, "%- 6p(0x%+02hi)", "???", prefix ? prefix : opcode);
        }
        return NOINSTR;
    }
    // Row -1 makes decodeafter read the row that was found at run time.
    uint16_t length = withtext ? decodeafter<true, -1>(address, pc, row, exec, text)
                               : decodeafter<false, -1>(address, pc, row, exec, nullptr);
    // The inline operand is added only when not executing, so an executed call's returned length
    // stays that of the call itself. Prefixed opcodes never fall in calloperand's cases.
    if (!exec && !prefix) length = static_cast<uint16_t>(length + calloperand(address, opcode, length, withtext ? text : nullptr));
    return length;
}

}  // namespace vy
