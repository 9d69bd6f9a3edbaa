// vyrdbgbench (Windows build, run under Wine): the debugger's speed with
// its windows open, against the engine alone in the same process. Builds a
// C program with cc11 (beside this program) that calls a function about
// every hundred instructions, and measures these commands:
//
//   g       from reset to the program's last line, `return 0;`
//   so      Step Over of a long call (four source lines a round)
//   finish  from inside the long call's loop, to its caller
//   dump    5,000 lines of memory printed (two dumps on one line)
//   input   command files of 200 lines: comments, `s` (into the long
//           call's loop) and `x $pc`
//
// each through the engine alone (before the frame is up), in the frame
// with no view open, and with every view open (source, a source browser,
// disassembly, registers, stack, data and code memory, monitors of three
// expressions, variables and the command window, tiled horizontally):
// there sent as a menu,
// a key or a start file sends it (docmd), and typed into the command
// window (the Enter timed, not the typing). Each run counts until its
// output and its stop have been painted; each is made RUNS times and the
// fastest counts, the machine being shared. Prints the seconds of each and
// its ratio against the engine alone (1 is the engine's speed; the goal is
// 0.5 at least with every view open), for a command file what each line
// costs more than in the engine alone (the goal: 0.5 ms at most, `s`,
// `so` and `x` alike; the per-line mode below measures it). Last, the
// first reload with every kind of window of the per-line mode open (the
// load closes some of them), sent and typed.
//
// The debugger runs with a settings file of its own in its work folder
// (none of the user's start file, layout or fonts), and leaves it there;
// the I/O modules' descriptions beside this program are copied there too,
// so the I/O-register plug-in is loaded as in a user's folder that holds
// them.
//
//   vyrdbgbench [ROUNDS [RUNS [SPINS]]]
//       calls of the program's main loop, 250000; runs, 3; rounds of the
//       long call, 15000 (60,000 source lines)
//
// The per-line mode:
//
//   vyrdbgbench -l [RUNS [ROW...]]
//
// prints what a line of a command file costs in the frame over the engine
// alone, for three files: `s` (in the long call's loop), `so` (over the
// calls of main's loop) and `x $pc`; with each kind of window open in
// turn (a row each, or the rows numbered): none; the layout views above;
// the analysis windows (performance, chronology, coverage, variable
// usage); a data memory window and the I/O-register viewers of every
// module; the browsers (events, files, functions, symbols, the variables
// of the application and of the function, an array kept open); and all of
// them at once. Each sent, and typed into the command window (opened
// beside them for it). The file's start and end (its opening, the last
// paint and the prompt) are taken out: a line's cost is the time of a
// file of LONGFILE lines less that of a file of SHORTFILE lines, over the
// lines between (and in a second table the long file's whole time over
// its lines). Beside them a reload, `load` of the program that is loaded:
// the first, with the row's windows open (it closes those a load closes),
// and the fastest of the later ones. The typed column's windows are opened
// again after the sent column's reloads.
//
// With VYRDBGBENCH_PAINTS set in the environment it then runs each command
// once more with each kind open and prints where that run's time went:
// the outermost window messages, sent or dispatched, by window and message
// (the rest is the engine and the drawing the frame does outside paints).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "debugger/analysis/cover_window.h"
#include "debugger/analysis/perf_window.h"
#include "debugger/analysis/usage_window.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/engine.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/plugin_host.h"
#include "debugger/target/decoder.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "debugger/views/asm_window.h"
#include "debugger/views/command_window.h"
#include "debugger/views/list_window.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/monitor_window.h"
#include "debugger/views/source_window.h"
#include "debugger/views/struct_window.h"
#include "debugger/views/vars_window.h"
#include "debugger/views/view_calls.h"

using namespace vy;

namespace {

// About a hundred instructions between two calls of mix in main's loop;
// spin is the long call, four source lines a round (its two statements and
// the loop's step and test).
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
    "void spin(unsigned int rounds)\n"
    "{\n"
    "    unsigned int n;\n"
    "    for (n = 0; n < rounds; n++) {\n"
    "        total += n;\n"
    "        work[n & 15] = (unsigned char)total;\n"
    "    }\n"
    "}\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "    unsigned long n;\n"
    "    spin(SPINS);\n"
    "    for (n = 0; n < ROUNDS; n++) {\n"
    "        total += mix((int)n, (int)total);\n"
    "        work[(int)n & 15] = (unsigned char)total;\n"
    "    }\n"
    "    return 0;\n"
    "}\n";

std::string folder(const std::string& path) { return path.substr(0, path.find_last_of("\\/")); }

// The line of the program that holds a text.
int lineof(const char* text) {
    std::string source = PROGRAM;
    std::size_t at = source.find(text);
    return 1 + static_cast<int>(std::count(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}
std::string at(const char* text) { return "loop.c:" + std::to_string(lineof(text)); }

// The commands measured, and what makes their starting place (not timed).
struct Command {
    const char* name;
    std::string before;   // run from reset first
    std::string line;
    int lines = 0;        // of the command file it runs
};
const Command COMMANDS[] = {
    {"g to the end", "", "g " + at("return 0;")},
    {"so over a long call", "g " + at("spin(SPINS);"), "so"},
    {"finish in a long loop", "g " + at("total += n;"), "finish"},
    {"dump of 5,000 lines", "", "dump 0, 65536; dump 0, 14464"},
    {"input: 200 comments", "", "input comments.in", 200},
    {"input: 200 s", "g " + at("spin(SPINS);"), "input steps.in", 200},
    {"input: 200 x $pc", "", "input xpc.in", 200},
};

// The command files of the input rows, 200 lines each, in the work folder.
struct CommandFile {
    const char* name;
    const char* line;
};
const CommandFile COMMANDFILES[] = {
    {"comments.in", "; a comment line"},
    {"steps.in", "s"},
    {"xpc.in", "x $pc"},
};
constexpr int FILELINES = 200;
constexpr int NCOMMANDS = sizeof COMMANDS / sizeof COMMANDS[0];

// The per-line mode's files (`NAME.short.in`, `NAME.long.in`), each run
// from its starting place.
struct LineFile {
    const char* name;
    std::string before;   // run from reset first
    const char* line;
};
const LineFile LINEFILES[] = {
    {"s", "g " + at("spin(SPINS);"), "s"},
    {"so", "g " + at("total += mix("), "so"},
    {"x", "", "x $pc"},
};
constexpr int SHORTFILE = 200, LONGFILE = 400;

std::string workfolder;

// The program built in the work folder under the temporary folder, made
// the current folder (where the source windows find loop.c); the path of
// its .h11, or "" when cc11 failed.
std::string buildprogram(unsigned long rounds, unsigned long spins) {
    char exe[MAX_PATH], temp[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    GetTempPathA(sizeof temp, temp);
    workfolder = std::string(temp) + "vyrdbgbench" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(workfolder.c_str(), nullptr);
    std::string source = PROGRAM;
    source.replace(source.find("ROUNDS"), 6, std::to_string(rounds) + "UL");
    source.replace(source.find("SPINS"), 5, std::to_string(spins) + "U");
    FILE* f = std::fopen((workfolder + "\\loop.c").c_str(), "wb");
    if (!f) return "";
    std::fputs(source.c_str(), f);
    std::fclose(f);
    std::string command = "cd /d \"" + workfolder + "\" && \"" + folder(exe) +
                          "\\cc11.exe\" -x -link -o loop.h11 loop.c >cc.txt 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "vyrdbgbench: cc11 failed; see %s\\cc.txt\n", workfolder.c_str());
        return "";
    }
    auto write = [](const std::string& name, const char* line, int lines) {
        FILE* in = std::fopen((workfolder + "\\" + name).c_str(), "wb");
        if (!in) return false;
        for (int i = 0; i < lines; ++i) std::fprintf(in, "%s\n", line);
        std::fclose(in);
        return true;
    };
    // The I/O modules' descriptions beside this program, for the plug-in's
    // viewers (the plug-in is loaded where the debugger finds them).
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder(exe) + "\\*.iod").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do CopyFileA((folder(exe) + "\\" + found.cFileName).c_str(), (workfolder + "\\" + found.cFileName).c_str(), FALSE);
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    for (const CommandFile& c : COMMANDFILES)
        if (!write(c.name, c.line, FILELINES)) return "";
    for (const LineFile& f : LINEFILES)
        if (!write(std::string(f.name) + ".short.in", f.line, SHORTFILE) ||
            !write(std::string(f.name) + ".long.in", f.line, LONGFILE))
            return "";
    SetCurrentDirectoryA(workfolder.c_str());
    return workfolder + "\\loop.h11";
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

// With VYRDBGBENCH_PAINTS set: where the time of the runs with every view
// open goes, by window and message (the outermost message of each: sent
// ones through a hook, queued ones as dispatched), printed after the table.
bool profiling, timing;
int depth;
std::chrono::steady_clock::time_point outerstart;
std::map<std::string, std::pair<double, long>> spent;   // seconds, count

// The class of a window and the title of its MDI child (read with the
// hook's counting off).
std::string windowname(HWND w) {
    char cls[64] = "", title[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    HWND child = w;
    while (child && GetParent(child) && GetParent(child) != hwndClient) child = GetParent(child);
    if (child) InternalGetWindowText(child, reinterpret_cast<LPWSTR>(title), sizeof title / 2);
    std::string name(cls);
    name += " (";
    for (int i = 0; i < 32 && title[2 * i]; ++i) name += title[2 * i];
    return name + ")";
}
const char* messagename(UINT m) {
    switch (m) {
    case WM_PAINT: return "WM_PAINT";
    case EM_REPLACESEL: return "EM_REPLACESEL";
    case EM_SETSEL: return "EM_SETSEL";
    case WM_SETTEXT: return "WM_SETTEXT";
    case WM_CHAR: return "WM_CHAR";
    case WM_GETTEXT: return "WM_GETTEXT";
    case WM_NCPAINT: return "WM_NCPAINT";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    default: return nullptr;
    }
}
void outerbegin() {
    if (depth++ == 0) outerstart = std::chrono::steady_clock::now();
}
void outerend(HWND w, UINT m) {
    if (--depth != 0 || !profiling || !timing) return;
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - outerstart).count();
    const char* name = messagename(m);
    auto& e = spent[windowname(w) + " " + (name ? name : std::to_string(m))];
    e.first += s;
    ++e.second;
}
// The Enter of a typed command is not counted itself: the messages sent
// while its command runs are.
bool typedenter(HWND w, UINT m) { return m == WM_CHAR && w == hwndCmdEdit; }
LRESULT CALLBACK callhook(int code, WPARAM wparam, LPARAM lparam) {
    auto* s = reinterpret_cast<CWPSTRUCT*>(lparam);
    if (code >= 0 && !typedenter(s->hwnd, s->message)) outerbegin();
    return CallNextHookEx(nullptr, code, wparam, lparam);
}
LRESULT CALLBACK rethook(int code, WPARAM wparam, LPARAM lparam) {
    if (code >= 0) {
        auto* r = reinterpret_cast<CWPRETSTRUCT*>(lparam);
        if (!typedenter(r->hwnd, r->message)) outerend(r->hwnd, r->message);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

void pumpall() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        outerbegin();
        DispatchFrameMessage(msg);
        outerend(msg.hwnd, msg.message);
    }
}

// A command as the command window takes it: typed (not timed: that is
// the user's), then Enter.
void type(const std::string& line) {
    for (char c : line) SendMessageA(hwndCmdEdit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
}
void enter() { SendMessageA(hwndCmdEdit, WM_CHAR, '\r', 0); }

enum class Way { engine, docmd, typed };

// The fastest of `runs` runs of a command, each from its starting place
// and with the paint of its output and stop; seconds.
double measure(const Command& c, Way way, long runs) {
    double best = 0;
    for (long k = 0; k < runs; ++k) {
        ::docmd("reset", 1);
        if (!c.before.empty()) ::docmd(c.before.c_str(), 1);
        if (way == Way::typed) type(c.line);
        if (way != Way::engine) pumpall();
        auto start = std::chrono::steady_clock::now();
        timing = true;
        if (way == Way::typed) enter();
        else doblock(c.line.c_str(), 1);
        if (way != Way::engine) pumpall();   // as the frame's message loop goes on
        timing = false;
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (k == 0 || s < best) best = s;
    }
    return best;
}

// Where one run of a command with every view open spends its time (sent
// and typed), by window and message: the text printed after the table.
// With `reopen` the run is the first after it (a first reload), else the
// same work runs before, not counted.
std::string whereitgoes(const Command& c, void (*reopen)() = nullptr) {
    std::string profile;
    HHOOK call = SetWindowsHookExA(WH_CALLWNDPROC, callhook, nullptr, GetCurrentThreadId());
    HHOOK ret = SetWindowsHookExA(WH_CALLWNDPROCRET, rethook, nullptr, GetCurrentThreadId());
    for (Way way : {Way::docmd, Way::typed}) {
        if (reopen) reopen();
        else measure(c, way, 1);   // the same work before, not counted
        spent.clear();
        profiling = true;
        double total = measure(c, way, 1);
        profiling = false;
        char line[160];
        std::snprintf(line, sizeof line, "%s, %s: %.3f s\n", c.name, way == Way::docmd ? "sent" : "typed", total);
        profile += line;
        double counted = 0;
        for (const auto& [name, e] : spent) counted += e.first;
        std::snprintf(line, sizeof line, "    %8.4f s in window messages, %.4f s outside them\n", counted,
                      total - counted);
        profile += line;
        for (const auto& [name, e] : spent)
            if (e.first >= 0.0002) {
                std::snprintf(line, sizeof line, "    %8.4f s %5ld  %s\n", e.first, e.second, name.c_str());
                profile += line;
            }
    }
    UnhookWindowsHookEx(call);
    UnhookWindowsHookEx(ret);
    return profile;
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
    OpenSourceFile("loop.c", lineof("spin(SPINS);"));
    if (!hwndCmdEdit) SendFrameCommand(300);
    SendFrameCommand(TILE_HORIZONTAL);   // the tester's layout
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
    ShowCmdWindow(false);
    pumpall();
}

// The frame brought up with settings of its own, the program loaded, no
// view open; and its end.
bool startframe(const std::string& program) {
    UseSettingsFile((workfolder + "\\VYRS11.INI").c_str());
    SplashSeconds = 0;
    if (!StartDebugger(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL)) return false;
    pumpall();
    ::docmd(("load " + program).c_str(), 1);
    pumpall();
    closeviews();
    return true;
}

void endframe() {
    closeviews();
    SendFrameCommand(117);
    pumpall();
    ShutDebugger();
}

// The kinds of window the per-line mode measures, each opened alone in
// the frame (with the command window beside it for the typed column); the
// layout views are the ones openviews() opens.
struct WindowKind {
    const char* name;
    void (*open)();
    void (*close)();
};

// The plug-in's selection dialog answered with every module picked.
void CALLBACK pickallmodules(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = FindWindowA(nullptr, "Select I/O Module");
    if (!dialog) return;
    SendDlgItemMessageA(dialog, 120, LB_SETSEL, TRUE, -1);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

// A box that opening a window brings up (a message about what is missing)
// is answered and told, so that the run goes on.
BOOL CALLBACK answerbox(HWND window, LPARAM) {
    char cls[16] = "", title[128] = "";
    GetClassNameA(window, cls, sizeof cls);
    GetWindowTextA(window, title, sizeof title);
    if (std::string(cls) != "#32770" || !IsWindowVisible(window) || std::string(title) == "Select I/O Module")
        return TRUE;
    char text[256] = "";
    for (HWND item = GetWindow(window, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT))
        if (GetWindowTextA(item, text, sizeof text) > 0 && std::string(text) != "OK") break;
    std::fprintf(stderr, "vyrdbgbench: a box \"%s\" said: %s\n", title, text);
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}
void CALLBACK answerboxes(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), answerbox, 0); }

// The MDI children of a class.
std::vector<HWND> children(const char* cls) {
    std::vector<HWND> found;
    for (HWND w = hwndClient ? GetWindow(hwndClient, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) {
        char name[64] = "";
        GetClassNameA(w, name, sizeof name);
        if (std::string(name) == cls) found.push_back(w);
    }
    return found;
}

void tiled() {
    SendFrameCommand(TILE_HORIZONTAL);
    pumpall();
}

void openanalysis() {
    for (int id : {1001, 1014, 1400, 1410}) SendFrameCommand(id);   // performance, chronology, coverage, usage
    tiled();
}
void closeanalysis() {
    ClosePerfWindows();
    CloseCoverWindows();
    CloseUsageWindows();
    pumpall();
}

void openmemoryio() {
    SymRec* work = vy::rensym("_work");
    CreateMemWindow(729, 8, true, 1, 4, work ? work->value : 0, "data:_work", false);
    UINT_PTR timer = SetTimer(nullptr, 0, 50, pickallmodules);
    IORegForward(hwndFrame, WM_COMMAND, 9100, 0);
    KillTimer(nullptr, timer);
    tiled();
}
void closememoryio() {
    CloseMemWindows();
    for (HWND viewer : children("IOREGHOST")) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(viewer), 0);
    pumpall();
}

// The browsers: events (of a suspended breakpoint, which no run checks),
// files, functions, the symbol list, the variables of the application and
// of the function, and an array kept (not removed at the next step).
void openbrowsers() {
    ::docmd(("b " + at("return 0;") + "; b /S *").c_str(), 1);
    for (int id : {621, 640, 650, 671, 632, 630}) SendFrameCommand(id);
    ::docmd("x work", 1);
    for (HWND array : children("STRUCTWIN")) SendMessageA(array, WM_SYSCOMMAND, 4112, 0);
    tiled();
}
void closebrowsers() {
    CloseListWindows();
    CloseStructWindows();
    ::docmd("del *", 1);
    for (HWND browser : children("VYRHOST")) SendMessageA(hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(browser), 0);
    pumpall();
}

void openall() {
    openviews();
    openanalysis();
    openmemoryio();
    openbrowsers();
}
void closeall() {
    closebrowsers();
    closememoryio();
    closeanalysis();
    closeviews();
}

const WindowKind KINDS[] = {
    {"frame, no view", [] {}, [] {}},
    {"layout views", openviews, closeviews},
    {"analysis windows", openanalysis, closeanalysis},
    {"memory, I/O viewers", openmemoryio, closememoryio},
    {"browsers", openbrowsers, closebrowsers},
    {"all at once", openall, closeall},
};
constexpr int NKINDS = sizeof KINDS / sizeof KINDS[0];
const WindowKind* reopened;   // the kind a profiled first reload opens again

}  // namespace

// The per-line mode (above): each file's line cost, in milliseconds, in
// the engine alone, and in the frame with each kind of window open (sent,
// and typed into the command window open beside them); a reload's
// seconds.
int linesmode(long runs, const std::vector<int>& rows) {
    std::string program = buildprogram(250000, 15000);
    if (program.empty()) return 1;
    auto commands = [](const LineFile& f, const char* length) {
        return Command{f.name, f.before, std::string("input ") + f.name + "." + length + ".in"};
    };
    constexpr int NFILES = sizeof LINEFILES / sizeof LINEFILES[0];
    enum { SENT, TYPED, NWAYS };
    struct Figures {
        double perline[NFILES], whole[NFILES], firstreload, reload;
    };
    Figures engine{}, frame[NKINDS][NWAYS]{};
    const Command load{"load", "", "load " + program};
    auto measureall = [&](Figures& f, Way way) {
        for (int i = 0; i < NFILES; ++i) {
            double shorter = measure(commands(LINEFILES[i], "short"), way, runs);
            double longer = measure(commands(LINEFILES[i], "long"), way, runs);
            f.perline[i] = (longer - shorter) * 1000 / (LONGFILE - SHORTFILE);
            f.whole[i] = longer * 1000 / LONGFILE;
        }
        // The first reload closes the windows a load closes; the others
        // find them closed.
        f.firstreload = measure(load, way, 1);
        f.reload = measure(load, way, runs);
    };
    meminit();
    engineinit();
    ::docmd(("load " + program).c_str(), 1);
    measureall(engine, Way::engine);
    if (!startframe(program)) return 1;
    std::string open[NKINDS], profile;
    auto measured = [&](int k) { return rows.empty() || std::find(rows.begin(), rows.end(), k + 1) != rows.end(); };
    for (int k = 0; k < NKINDS; ++k) {
        if (!measured(k)) continue;
        UINT_PTR watch = SetTimer(nullptr, 0, 500, answerboxes);
        KINDS[k].open();
        KillTimer(nullptr, watch);
        open[k] = openwindows();
        measureall(frame[k][SENT], Way::docmd);
        // Opened again: the sent column's reload closed some of them.
        watch = SetTimer(nullptr, 0, 500, answerboxes);
        KINDS[k].close();
        KINDS[k].open();
        KillTimer(nullptr, watch);
        if (!hwndCmdEdit) SendFrameCommand(300);
        tiled();
        measureall(frame[k][TYPED], Way::typed);
        if (std::getenv("VYRDBGBENCH_PAINTS")) {
            profile += std::string("-- ") + KINDS[k].name + "\n";
            for (const LineFile& f : LINEFILES) profile += whereitgoes(commands(f, "long"));
            profile += whereitgoes(load);
            reopened = &KINDS[k];
            profile += "first reload:\n" + whereitgoes(load, [] {
                UINT_PTR watch = SetTimer(nullptr, 0, 500, answerboxes);
                reopened->close();
                reopened->open();
                KillTimer(nullptr, watch);
            });
        }
        KINDS[k].close();
        closeviews();
    }
    endframe();

    std::printf("open in each row (the typed column with the command window beside them):\n");
    for (int k = 0; k < NKINDS; ++k)
        if (measured(k)) std::printf("  %-20s %s\n", KINDS[k].name, open[k].c_str());
    std::printf("a command file's line, in ms (the fastest of %ld runs; a %d-line file less a %d-line one): in the "
                "engine alone, and what it costs more in the frame, sent and typed; the first reload with the row's "
                "windows open (which closes some) and a later one, in seconds\n",
                runs, LONGFILE, SHORTFILE);
    auto table = [&](auto figure) {
        std::printf("%-20s", "");
        for (const LineFile& f : LINEFILES) std::printf(" %8s sent %8s typed", f.line, f.line);
        std::printf(" %13s %13s %13s %13s\n", "1st reload s", "1st reload t", "reload sent", "reload typed");
        std::printf("%-20s", "engine alone");
        for (int i = 0; i < NFILES; ++i) std::printf(" %13.3f %14s", figure(engine, i), "");
        std::printf(" %13.4f %13s %13.4f\n", engine.firstreload, "", engine.reload);
        for (int k = 0; k < NKINDS; ++k) {
            if (!measured(k)) continue;
            std::printf("%-20s", KINDS[k].name);
            for (int i = 0; i < NFILES; ++i)
                std::printf(" %+13.3f %+14.3f", figure(frame[k][SENT], i) - figure(engine, i),
                            figure(frame[k][TYPED], i) - figure(engine, i));
            std::printf(" %13.4f %13.4f %13.4f %13.4f\n", frame[k][SENT].firstreload, frame[k][TYPED].firstreload,
                        frame[k][SENT].reload, frame[k][TYPED].reload);
        }
    };
    table([](const Figures& f, int i) { return f.perline[i]; });
    std::printf("the same, the %d-line file's whole time (its start, last paint and prompt included) over its "
                "lines\n",
                LONGFILE);
    table([](const Figures& f, int i) { return f.whole[i]; });
    if (!profile.empty()) std::printf("where the time goes (one run):\n%s", profile.c_str());
    std::fflush(stdout);
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "-l") {
        long runs = argc > 2 ? std::strtol(argv[2], nullptr, 0) : 3;
        std::vector<int> rows;
        for (int i = 3; i < argc; ++i) rows.push_back(std::atoi(argv[i]));
        if (runs <= 0 || std::any_of(rows.begin(), rows.end(), [](int r) { return r < 1 || r > NKINDS; })) {
            std::fprintf(stderr, "usage: vyrdbgbench -l [RUNS [ROW...]]\n");
            return 2;
        }
        return linesmode(runs, rows);
    }
    unsigned long rounds = argc > 1 ? std::strtoul(argv[1], nullptr, 0) : 250000;
    long runs = argc > 2 ? std::strtol(argv[2], nullptr, 0) : 3;
    unsigned long spins = argc > 3 ? std::strtoul(argv[3], nullptr, 0) : 15000;
    if (rounds == 0 || runs <= 0 || spins == 0 || spins > 65535) {
        std::fprintf(stderr, "usage: vyrdbgbench [ROUNDS [RUNS [SPINS]]] | -l [RUNS [ROW...]]\n");
        return 2;
    }
    std::string program = buildprogram(rounds, spins);
    if (program.empty()) return 1;

    // The engine alone: no frame, no view.
    meminit();
    engineinit();
    ::docmd(("load " + program).c_str(), 1);
    ::docmd(COMMANDS[0].line.c_str(), 1);
    uint16_t end = regs.pc;
    uint64_t count = instructions(end);
    if (count < rounds) {
        std::fprintf(stderr, "vyrdbgbench: `%s` stopped at 0x%04x after %llu instructions\n",
                     COMMANDS[0].line.c_str(), end, static_cast<unsigned long long>(count));
        return 1;
    }
    std::printf("%llu instructions from reset to the end, %lu calls (one per %llu instructions); "
                "the long call %lu rounds; the fastest of %ld runs\n",
                static_cast<unsigned long long>(count), rounds, static_cast<unsigned long long>(count / rounds), spins,
                runs);
    double engine[NCOMMANDS];
    for (int i = 0; i < NCOMMANDS; ++i) engine[i] = measure(COMMANDS[i], Way::engine, runs);
    const Command reload{"reload", "", "load " + program};
    double enginereload = measure(reload, Way::engine, runs);

    // The frame with settings of its own, with no view and with every view
    // open.
    if (!startframe(program)) return 1;
    double noview[NCOMMANDS];
    for (int i = 0; i < NCOMMANDS; ++i) noview[i] = measure(COMMANDS[i], Way::docmd, runs);
    openviews();
    std::string open = openwindows();
    double sent[NCOMMANDS], typedin[NCOMMANDS];
    for (int i = 0; i < NCOMMANDS; ++i) {
        sent[i] = measure(COMMANDS[i], Way::docmd, runs);
        typedin[i] = measure(COMMANDS[i], Way::typed, runs);
    }
    std::string profile;
    if (std::getenv("VYRDBGBENCH_PAINTS"))
        for (const Command& c : COMMANDS) profile += whereitgoes(c);
    // The first reload with every kind of window open (the load closes
    // some of them), sent and typed, each after all were opened again.
    double firstreload[2];
    for (Way way : {Way::docmd, Way::typed}) {
        UINT_PTR watch = SetTimer(nullptr, 0, 500, answerboxes);
        closeall();
        openall();
        KillTimer(nullptr, watch);
        firstreload[way == Way::typed] = measure(reload, way, 1);
    }
    endframe();

    std::printf("open with every view: %s\n", open.c_str());
    std::printf("%-24s %12s %22s %22s %22s\n", "seconds (/ engine alone)", "engine alone", "frame, no view",
                "every view, sent", "every view, typed");
    for (int i = 0; i < NCOMMANDS; ++i) {
        // A command file's row: what each line costs more than in the
        // engine alone, in milliseconds.
        auto cell = [&](double s) {
            char text[40];
            if (COMMANDS[i].lines)
                std::snprintf(text, sizeof text, "%8.3f (%+.2f ms)", s, (s - engine[i]) * 1000 / COMMANDS[i].lines);
            else
                std::snprintf(text, sizeof text, "%8.3f (%5.2f)", s, engine[i] / s);
            return std::string(text);
        };
        std::printf("%-24s %12.3f %22s %22s %22s\n", COMMANDS[i].name, engine[i], cell(noview[i]).c_str(),
                    cell(sent[i]).c_str(), cell(typedin[i]).c_str());
    }
    std::printf("%-24s %12.3f %22s %13.3f %8s %13.3f\n", "first reload, all open", enginereload, "", firstreload[0], "",
                firstreload[1]);
    if (!profile.empty()) std::printf("where the time goes with every view open (one run):\n%s", profile.c_str());
    std::fflush(stdout);
    return 0;
}
