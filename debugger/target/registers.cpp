/*
 * Holds the global register image and the address of the executing instruction, and maps register
 * names to the codes that getreg and setreg take. It also saves and restores whole images, resets
 * the chip, and formats the register line for traces.
 */
#include "debugger/target/registers.h"

#include <cstring>

#include "debugger/target/memory.h"
#include "debugger/target/messages.h"
#include "debugger/target/services.h"
#include "debugger/target/symbols.h"
#include "support/format.h"
#include "support/list_node.h"

namespace vy {

RegImage regs;
uint16_t instrpc;

static const char* const regnames[] = {"MC68HC11", "a", "b", "cc", "d", "x", "y", "s", "pc"};

void badregister() { msgout(MSG_UNKNOWNREG); }

// The search starts at index 1, so the chip name at index 0 never matches. A name's position times
// 16 is its code: "x" at 5 gives 80, REG_X, and an unknown name gives 0.
uint16_t regcode(const char* name) {
    for (uint16_t i = 1; i < 9; ++i)
        if (std::strcmp(name, regnames[i]) == 0) return static_cast<uint16_t>(i * 16);
    return 0;
}

// The reverse of regcode by division, so every code from 16 to 31 names "a". Code 0 yields the
// chip name and 144 or more yields null.
const char* regname(uint16_t code) {
    unsigned i = code / 16u;
    return i < 9 ? regnames[i] : nullptr;
}

RegImage* regsave(RegImage* image) {
    if (!image) image = static_cast<RegImage*>(newnode(sizeof(RegImage), nullptr));
    *image = regs;
    return image;
}

void regrestore(const RegImage* image) { regs = *image; }

uint32_t regsize() { return sizeof(RegImage); }

void cpureset() {
    regs.pc = rdword(0xFFFE);
    regs.cc = CC_X | CC_I;
    regs.a = regs.b = 0;
    regs.x = regs.y = regs.sp = 0;
    if (irqptr) *irqptr = 0;   // no interrupt waits after a reset
}

void regline(char* buffer) {
    char flags[9];
    // Bit 7 of CC comes first, and a clear flag shows as a dot, so CC_X | CC_I reads ".X.I....".
    for (int i = 0; i < 8; ++i) flags[i] = (regs.cc & (0x80 >> i)) ? "SXHINZVC"[i] : '.';
    flags[8] = '\0';
    uint32_t n = fmtbuf(buffer, 511, "cc:%p a:%+02hi b:%+02hi x:%+04hi y:%+04hi s:%+04hi pc:%+04hi",
                        flags, regs.a, regs.b, regs.x, regs.y, regs.sp, regs.pc);
    buffer[n] = '\0';
}

void RegWinRefresh(int code) { services().regwinrefresh(code); }

}  // namespace vy
