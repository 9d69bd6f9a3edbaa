// vyrdbgbench (Windows build, run under Wine): the debugger's run speed
// with its windows open. Builds a C program with cc11 (beside this program)
// that calls a function about every hundred instructions, and runs it from
// reset to its last line, `return 0;`, with `g loop.c:LINE` through the
// command path three times:
// through the engine alone, before the frame is up; in the frame with no
// view open; and with the source, disassembly, register, stack, data and
// code memory, monitors (three expressions) and variables windows open.
// Each run counts until its stop has been painted; each is made RUNS times
// and the fastest counts, the machine being shared. Prints the
// instructions per second of each and the two ratios against the engine
// alone.
//
//   vyrdbgbench [ROUNDS [RUNS]]   (calls of the program's loop, 250000; runs, 3)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "debugger/engine/commands.h"
#include "debugger/engine/engine.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/frame.h"
#include "debugger/target/decoder.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "debugger/views/asm_window.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/monitor_window.h"
#include "debugger/views/source_window.h"
#include "debugger/views/vars_window.h"

using namespace vy;

namespace {

// About a hundred instructions between two calls of mix.
const char* const PROGRAM =
    "unsigned int total;\n"
    "unsigned char work[16];\n"
    "\n"
    "int mix(int a, int b)\n"
    "{\n"
    "    int i, s = 0;\n"
    "    for (i = 0; i < 3; i++)\n"
    "        s += (a ^ i) + (b >> 1);\n"
    "    return s;\n"
    "}\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "    unsigned long n;\n"
    "    for (n = 0; n < ROUNDS; n++) {\n"
    "        total += mix((int)n, (int)total);\n"
    "        work[(int)n & 15] = (unsigned char)total;\n"
    "    }\n"
    "    return 0;\n"
    "}\n";

std::string folder(const std::string& path) { return path.substr(0, path.find_last_of("\\/")); }

// The run's command: to the program's `return 0;`.
std::string gotoend() {
    std::string text = PROGRAM;
    std::size_t at = text.find("return 0;");
    return "g loop.c:" + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}
const std::string GOTOEND = gotoend();

// The program built in a folder of its own under the temporary folder,
// made the current folder (where the source windows find loop.c); the path
// of its .h11, or "" when cc11 failed.
std::string buildprogram(unsigned long rounds) {
    char exe[MAX_PATH], temp[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    GetTempPathA(sizeof temp, temp);
    std::string work = std::string(temp) + "vyrdbgbench" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(work.c_str(), nullptr);
    std::string source = PROGRAM;
    source.replace(source.find("ROUNDS"), 6, std::to_string(rounds) + "UL");
    FILE* f = std::fopen((work + "\\loop.c").c_str(), "wb");
    if (!f) return "";
    std::fputs(source.c_str(), f);
    std::fclose(f);
    std::string command = "cd /d \"" + work + "\" && \"" + folder(exe) + "\\cc11.exe\" -x -link -o loop.h11 loop.c >cc.txt 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "vyrdbgbench: cc11 failed; see %s\\cc.txt\n", work.c_str());
        return "";
    }
    SetCurrentDirectoryA(work.c_str());
    return work + "\\loop.h11";
}

// The instructions from reset to an address, counted by the decoder alone.
uint64_t instructions(uint16_t end) {
    cpureset();
    uint64_t n = 0;
    while (regs.pc != end && n < 4000000000ull)
        if (decinstr(regs.pc, DEC_EXEC, nullptr) == NOINSTR) return 0;
        else ++n;
    return n;
}

void pumpall() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        DispatchFrameMessage(msg);
    }
}

// The fastest of `runs` runs from reset to the program's end, each with the
// paint of its stop; seconds. `before` sets the views up for each run.
double run(long runs, void (*before)()) {
    double best = 0;
    for (long k = 0; k < runs; ++k) {
        ::docmd("reset", 1);
        before();
        pumpall();
        auto start = std::chrono::steady_clock::now();
        ::docmd(GOTOEND.c_str(), 1);
        pumpall();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (k == 0 || s < best) best = s;
    }
    return best;
}

void openviews() {
    ShowCurrentSource(true);
    if (!AsmPaneShown()) ToggleAsmPane();
    ::docmd("wregs", 1);
    ::docmd("wstack", 1);
    SymRec* work = vy::rensym("_work");
    SymRec* main = vy::rensym("_main");
    CreateMemWindow(729, 8, true, 1, 4, work ? work->value : 0, "data:_work", false);
    CreateMemWindow(717, 8, false, 1, 4, main ? main->value : 0, "code:_main", false);
    ::docmd("m total, work[3], total & 0xff", 1);
    SendFrameCommand(384);   // Show > Variables, Full
    pumpall();
}

// The titles of the windows open in the frame's client area.
std::string openwindows() {
    std::string titles;
    for (HWND w = hwndClient ? GetWindow(hwndClient, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!IsWindowVisible(w)) continue;
        char title[128] = "";
        GetWindowTextA(w, title, sizeof title);
        titles += std::string(titles.empty() ? "" : ", ") + title;
    }
    return titles.empty() ? "none" : titles;
}

void closeviews() {
    CloseSourceWindows(true);
    if (AsmPaneShown()) ToggleAsmPane();
    ShowRegisterWindow(0);
    CreateStackWindow(0);
    CloseMemWindows();
    ShowMonitorWindow(0);
    CloseVarsWindow();
    pumpall();
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long rounds = argc > 1 ? std::strtoul(argv[1], nullptr, 0) : 250000;
    long runs = argc > 2 ? std::strtol(argv[2], nullptr, 0) : 3;
    if (rounds == 0 || runs <= 0) {
        std::fprintf(stderr, "usage: vyrdbgbench [ROUNDS [RUNS]]\n");
        return 2;
    }
    std::string program = buildprogram(rounds);
    if (program.empty()) return 1;

    // The engine alone: no frame, no view.
    meminit();
    engineinit();
    ::docmd(("load " + program).c_str(), 1);
    ::docmd(GOTOEND.c_str(), 1);
    uint16_t end = regs.pc;
    uint64_t count = instructions(end);
    if (count < rounds) {
        std::fprintf(stderr, "vyrdbgbench: `%s` stopped at 0x%04x after %llu instructions\n", GOTOEND.c_str(), end,
                     static_cast<unsigned long long>(count));
        return 1;
    }
    std::printf("%llu instructions, %lu calls (one call per %llu instructions), the fastest of %ld runs\n",
                static_cast<unsigned long long>(count), rounds, static_cast<unsigned long long>(count / rounds), runs);
    auto show = [&](const char* name, double s) {
        std::printf("%-28s %7.3f s  %6.2f million instructions/s\n", name, s, count / s / 1e6);
        std::fflush(stdout);
    };
    auto asitis = [] {};
    double engine = run(runs, asitis);
    show("engine alone", engine);

    // The frame, with no view and with every view open.
    SplashSeconds = 0;
    if (!StartDebugger(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL)) return 1;
    pumpall();
    ::docmd(("load " + program).c_str(), 1);
    pumpall();
    closeviews();
    double noview = run(runs, closeviews);
    show("frame, no view open", noview);
    openviews();
    std::printf("%-28s %s\n", "open in the frame:", openwindows().c_str());
    double allviews = run(runs, asitis);
    show("frame, all views open", allviews);
    closeviews();
    SendFrameCommand(117);
    pumpall();
    ShutDebugger();

    std::printf("no view / engine alone:   %.2f\n", engine / noview);
    std::printf("all views / engine alone: %.2f\n", engine / allviews);
    return 0;
}
