// Figures of the compiler option sheet opened over option sets of N to 8N
// options on its first page (the Windows build, under Wine): the time from
// the call until the sheet's message loop runs with its first page filled,
// and that time per option; once over the header alone, once over a
// command that selects every option (the options marked from its words).
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ide/frame/option_sheets.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/option_files.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point looping;

// The first message the sheet's loop dispatches: the page is filled; the
// sheet is cancelled.
void CALLBACK running(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    looping = Clock::now();
    if (HWND sheet = GetActiveWindow()) PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

// Milliseconds until the sheet over `command` runs its loop.
double opensheet(const std::string& command) {
    SetTimer(nullptr, 0, 0, running);
    Clock::time_point start = Clock::now();
    vesk::CompilerOptions(command, "", nullptr);
    return std::chrono::duration<double, std::milli>(looping - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int first = argc > 1 ? std::atoi(argv[1]) : 4000;
    vesk::hinst = GetModuleHandleA(nullptr);
    InitCommonControls();
    if (!vesk::RegisterFrameControls()) {
        std::fputs("cannot register the sheet's controls\n", stderr);
        return 1;
    }
    vesk::InitCompilerSheetFont();
    std::printf("%10s %14s %16s %16s %18s\n", "options", "header ms", "header us/opt", "selected ms", "selected us/opt");
    for (int n = first; n <= 8 * first; n *= 2) {
        vesk::OptionSet& set = vesk::CompOptions;
        set = {};
        set.Header = "cc11";
        std::string every = set.Header;
        for (int i = 0; i < n; ++i) {
            vesk::OptionRecord r;
            r.Page = 'g';
            r.Option = "-o" + std::to_string(i);
            r.Label = "option " + std::to_string(i);
            every += " " + r.Option;
            set.Options.push_back(std::move(r));
        }
        double header = opensheet(set.Header);
        double selected = opensheet(every);
        std::printf("%10d %14.1f %16.2f %16.1f %18.2f\n", n, header, 1000 * header / n, selected, 1000 * selected / n);
        std::fflush(stdout);
    }
    return 0;
}
