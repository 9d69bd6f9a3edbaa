// The debugger's own stack of C call frames, built from the debug entries
// that the PC reaches (a function start or frame set-up entry pushes or
// fixes a frame, a function exit pops one), and the chronology blocks of
// each function. Nothing here unwinds the simulated stack: the frames exist
// because the debugger saw the entries.
#pragma once
#include <cstdint>

namespace vy {

struct FuncRec;
struct DebugEntry;

// Enter and exit cycle stamps of ten stretches of a function's own running:
// a call enters it, a call it makes leaves it, the callee's return enters
// it again, its own return leaves it.
struct ChronBlock {
    ChronBlock* next;
    uint32_t enter[10];
    uint32_t exit[10];
};

// One active call, newest on top.
struct FrameNode {
    FrameNode* next;          // the calling frame
    FuncRec* func;
    DebugEntry* entry;        // line last shown for this frame
    uint32_t line, col, endline, endcol;
    uint32_t fp;              // frame pointer
    uint8_t fixed;            // bit 0: the frame pointer is settled
    // The argument base computed at the function's entry (setargbase),
    // which its frame set-up takes: an interrupt taken in the entry
    // sequence enters its handler's function in between.
    uint16_t argbase;
};

extern FrameNode* topframe;
// The frame the views show: the top after every push and pop.
extern FrameNode* curframe;

// Run-position state of the execution core that a load clears.
struct RunPosition {
    uint8_t intpending;       // an interrupt waits to be taken
    uint8_t exitpending;      // a function exit waits for the next step
    DebugEntry* exitentry;
    uint8_t asmmode;          // instruction-level display
    // A line step returns from one call at most: while stepbase is set, an
    // exit reached with fewer frames than stepbase (the step has left the
    // frame it started in) waits, exitheld is set and the step ends there,
    // on the line of the frame it returned to.
    uint32_t stepbase;
    uint8_t exitheld;
    // A function whose first line's code starts at its entry: the step that
    // entered it stops on its header, and that line waits here for the next
    // step, which reaches it without running an instruction.
    DebugEntry* linewaits;
    // A C function's frame was popped at its exit entry, which stands
    // before its epilogue: where the function's return instruction goes is
    // seen after that instruction (framereturned); until then this is set,
    // with the stack pointer at the pop (the epilogue only takes from the
    // stack: a return made below it is one of a call or an interrupt).
    uint8_t returning;
    uint16_t returnsp;
};
extern RunPosition runpos;

// A function without debug tables: its record is named ".". Such a
// function is inactive: its lines belong to the call on top when that is
// one of it, and it has no exits to end its calls.
bool isdotfunc(const FuncRec* fn);

// Pushes a frame for the function of a debug-table offset, or of the entry
// when one is given (a function entered elsewhere than at its start): 1
// when one was pushed. Nothing changes while an interrupt waits, and the
// same call seen again (same function, same frame pointer) pushes nothing.
int pushframe(uint32_t offset, DebugEntry* entry);
int enterfunc(uint32_t offset, DebugEntry* entry);
// Pops the top frame: 1 when a frame remains below it. Without a frame the
// error is reported and the views go to instruction level. When the frame
// is a C function's and the program counter leaves C code, the views go to
// instruction level too (services().enterasmmode): at once when the PC
// lies outside C code already, else when the function's return
// instruction has taken it there (framereturned).
int popframe();
// After an instruction executed at `from` while runpos.returning is set:
// when it was the popped function's return (an rts or rti made with the
// stack pointer at or above the pop's), the function has returned, and the
// views go to instruction level when the PC now lies outside C code,
// except for a handler's rti below a C function's frame: the interrupt
// struck in code that function's line called, and the line goes on. A
// handler's return is not the return that ends a line step (stepbase), and
// a finish that left the handler goes on as a step.
void framereturned(uint16_t from);
// Clears the pending exit, then pops.
int exitfunc();
// The pending exit made at the start of a step that takes no interrupt:
// the step executes the instruction at the exit, and an interrupt that
// waits is taken after it, so the frame goes now (a pop that waited for
// the interrupt would never be made: the handler returns behind the exit).
int exitnow();
// The number of frames on the stack.
uint32_t framedepth();
// At an exit reached with nothing else to do: true when the exit waits for
// the next step (see stepbase), which then holds it as pending.
bool holdexit(DebugEntry* exit);
// At a frame set-up entry: the top frame's pointer becomes fp unless it is
// settled already.
void frameset(uint16_t fp, DebugEntry* entry, int flag);
// Records the line of a line or function-start entry in the top frame.
void frameline(DebugEntry* entry);
// Frees every frame; a "." function's active byte is cleared first.
void freeframes();
// The cycle stamp of the chronology: .time, or 0 without it.
uint32_t chronstamp();

// Resets the run control's counters before a run.
void resetrun();

}  // namespace vy
