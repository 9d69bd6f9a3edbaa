// The command table: keyword, characters compared (the keyword's length)
// with the flags, and the handler. The first row whose keyword is the whole
// first word wins, so every abbreviation is a row of its own.
#include <cstddef>
#include <iterator>
#include <string_view>

#include "debugger/engine/commands.h"
#include "debugger/engine/handlers.h"

namespace vy {

// Short local names for the flag bits, so that each row fits on one line. A row's flags are its
// compared length in the low 8 bits (CMD_LENGTH) ORed with these bits; for example, "break" gives
// 5 | NOREFRESH = 0x0405.
constexpr uint32_t NOREFRESH = CMD_NOREFRESH, NEEDSRC = CMD_NEEDSRC, NEEDFRAME = CMD_NEEDFRAME, TARGET = CMD_TARGET;

// Declared extern in commands.h, so this constant table has external linkage.
constexpr CommandRow commandtable[] = {
    {"a",         1 | NEEDSRC,              doactiv},
    {"activ",     5 | NEEDSRC,              doactiv},
    {"deact",     5 | NEEDSRC,              dodeact},
    {"b",         1 | NOREFRESH,            dobreak},
    {"break",     5 | NOREFRESH,            dobreak},
    {"w",         1,                        dowatch},
    {"watch",     5,                        dowatch},
    {"del",       3,                        dodelete},
    {"delete",    6,                        dodelete},
    {"db",        2,                        dodbreak},
    {"dbreak",    6,                        dodbreak},
    {"dw",        2,                        dodwatch},
    {"dwatch",    6,                        dodwatch},
    {"disa",      4 | NOREFRESH,            dodisa},
    {"path",      4,                        dopath},
    {"g",         1 | TARGET,               dogo},
    {"go",        2 | TARGET,               dogo},
    {"tgo",       3 | TARGET,               dotgo},
    {"tigo",      4 | TARGET,               dotigo},
    {"record",    6,                        dorecord},
    {"move",      4 | NEEDSRC | NEEDFRAME,  domove},
    {"l",         1 | TARGET,               doload},
    {"load",      4 | TARGET,               doload},
    {"m",         1,                        domonit},
    {"monit",     5,                        domonit},
    {"files",     5 | NEEDSRC | NOREFRESH,  dofiles},
    {"funcs",     5 | NEEDSRC | NOREFRESH,  dofuncs},
    {"print",     5 | NEEDSRC,              doprint},
    {"quit",      4,                        doquit},
    {"r",         1,                        doregs},
    {"regs",      4,                        doregs},
    {"wregs",     5,                        dowregs},
    {"s",         1 | TARGET,               dostep},
    {"step",      4 | TARGET,               dostep},
    {"si",        2 | TARGET,               doistep},
    {"istep",     5 | TARGET,               doistep},
    {"so",        2 | TARGET,               doostep},
    {"ostep",     5 | TARGET,               doostep},
    {"stack",     5,                        dostack},
    {"wstack",    6,                        dowstack},
    {"frame",     5 | NEEDSRC | NEEDFRAME | NOREFRESH, doframe},
    {"u",         1,                        doupdate},
    {"updat",     5,                        doupdate},
    {"update",    6,                        doupdate},
    {"v",         1 | NEEDSRC | NOREFRESH,  dovars},
    {"vars",      4 | NEEDSRC | NOREFRESH,  dovars},
    {"write",     5,                        dowrite},
    {"x",         1,                        doeval},
    {"eval",      4,                        doeval},
    {"zero",      4 | TARGET,               dozero},
    {"mess",      4,                        domess},
    {"perf",      4 | NEEDSRC | NOREFRESH,  doperf},
    {"sys",       3,                        dosys},
    {"input",     5,                        doinput},
    {"output",    6,                        dooutput},
    {"*",         1,                        dorem},
    {"rem",       3,                        dorem},
    {"dump",      4,                        dodump},
    {"fill",      4,                        dofill},
    {"finish",    6 | TARGET,               dofinish},
    {"mm",        2,                        domm},
    {"fopen",     5,                        dofopen},
    {"fclose",    6,                        dofclose},
    {"fread",     5,                        dofread},
    {"fwrite",    6,                        dofwrite},
    {"rewind",    6,                        dorewind},
    {"remove",    6,                        doremove},
    {"pause",     5,                        dopause},
    {"reset",     5 | TARGET,               doreset},
    {"session",   7 | TARGET,               dosession},
    {"layout",    6,                        dolayout},
    {"int",       3,                        dointerrupt},
    {"interrupt", 9,                        dointerrupt},
    {nullptr,     0,                        nullptr},
};

// Every row compares exactly its keyword's length; lookup copies at most 16
// characters of the typed word.
consteval bool lengthsagree() {
    // Walks the rows in table order and checks each one until the null row. The function returns
    // true only when it reaches that row with no mismatch before it.
    for (const CommandRow& r : commandtable) {
        // The null-keyword row ends the table, so reaching it means every earlier row passed. Any
        // rows after it are not checked.
        if (!r.keyword) return true;
        // During constant evaluation, string_view gives the literal's length without its
        // terminating NUL; for "interrupt" that is 9.
        std::size_t n = std::string_view(r.keyword).size();
        // Masking with CMD_LENGTH drops the NOREFRESH, NEEDSRC, NEEDFRAME and TARGET bits. For
        // "frame", 5 | NEEDSRC | NEEDFRAME | NOREFRESH masks back to 5 and matches its five
        // characters, while a row written as {"frame", 4 | ...} would fail here.
        if (n != (r.flags & CMD_LENGTH) || n > 16) return false;
    }
    // Reached only when the table has no null row, so a missing terminator also fails the
    // static_assert below.
    return false;
}
// Because lengthsagree is consteval, any row whose compared count differs from its keyword's
// length stops the build with this message, not at run time.
static_assert(lengthsagree(), "a row's compared count differs from its keyword's length");
// std::size counts the array's elements, the null row included. Adding or removing a command means
// changing this count too, which keeps every change to the table deliberate.
static_assert(std::size(commandtable) == 73 + 1, "the command table has 73 rows and the null row");

}  // namespace vy
