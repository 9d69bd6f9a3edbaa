/*
 * Connects the target model to the command engine. EngineServices passes each TargetServices call
 * on to the engine's error reporting, output windows, progress and status hooks, source trace,
 * source reader and older command core. One static instance of it is installed by engineinit,
 * which first runs engineclose. It then resets the command, run and command-file flags and the
 * paths, and restarts run control, the core, the channels and the trace. engineclose releases the
 * redirection file, the log and the source reader, and empties the event, alarm, monitor and
 * assertion lists.
 */
#include "debugger/engine/engine.h"

#include "debugger/engine/alarms.h"
#include "debugger/engine/assertions.h"
#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/core.h"
#include "debugger/engine/events.h"
#include "debugger/engine/held_files.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/monitors.h"
#include "debugger/engine/program.h"
#include "debugger/engine/run_control.h"
#include "debugger/engine/runstate.h"
#include "debugger/engine/script_files.h"
#include "debugger/engine/sink.h"
#include "debugger/engine/source_trace.h"
#include "debugger/target/frames.h"

namespace vy {

void EngineServices::error(std::string_view text) { reporterror(text); }
void EngineServices::output(std::string_view text) { WinOutput(text.data(), static_cast<uint32_t>(text.size())); }
void EngineServices::cmdoutput(std::string_view text) { CmdOutput(text.data(), static_cast<uint32_t>(text.size())); }
bool EngineServices::evalexpr(uint32_t* value) {
    // Success is judged by the core's error counter, not by the value: if the count is 3 before
    // and 4 after, the call fails even though *value was written. An abandoned evaluation fails
    // too.
    uint32_t errors = coreevalerrors();
    *value = static_cast<uint32_t>(vy::evalexpr());
    return coreevalerrors() == errors && !coreabandoned();
}

void EngineServices::interp(const char* text, int flag) { vy::interp(text, flag); }
bool EngineServices::hasmacro(const char* name) { return coremacroexists(name); }
void EngineServices::rmbrk(uint16_t number) { vy::rmbrk(number); }
void EngineServices::loadprogress(int open, uint32_t total) { LoadProgress(open, total); }
void EngineServices::fileloadbox(int open, const char* name) { FileLoadBox(open, name); }
void EngineServices::resetloadprogress() { ResetLoadProgress(); }
void EngineServices::showloadfile(const char* name) { ShowLoadFile(name); }
void EngineServices::showloadfunction(const char* name) { ShowLoadFunction(name); }
void EngineServices::gaugestart(const char* title, uint32_t start, uint32_t total) { GaugeStart(title, start, total); }
void EngineServices::gaugestep(uint32_t n) { GaugeStep(n); }
void EngineServices::gaugeend() { GaugeEnd(); }
void EngineServices::leftstatus(const char* text) { LeftStatus(text); }
void EngineServices::rightstatus(const char* text) { RightStatus(text); }
void EngineServices::regwinrefresh(int code) { RegWinRedraw(code); }
// The stack window hears of frames only while it is shown.
void EngineServices::stackwinpush() {
    if (StackWindowShown()) StackWinPush();
}
void EngineServices::stackwinpop() {
    if (StackWindowShown()) StackWinPop();
}
void EngineServices::enterasmmode() { EnterAsmMode(); }
void EngineServices::memalarm(uint16_t address, int kind) { vy::memalarm(address, kind); }
void EngineServices::trcfree() { vy::trcfree(); }
void EngineServices::trcrecord(int kind, DebugEntry* entry) { vy::trcrecord(kind, entry); }
std::FILE* EngineServices::srcopen(const char* name) { return vy::srcopen(name, true); }
const char* EngineServices::readsrcline(const char* file, uint32_t line) { return vy::readsrcline(file, line); }
void EngineServices::browsevariables(int kind, int pointers, int addresses) {
    // The kind argument is not passed on; the variables shown are always those of the current
    // frame.
    ShowVariables(curframe, nullptr, pointers, addresses);
}

// Static storage keeps the object alive for as long as the pointer that setservices receives is in
// use.
static EngineServices engineservices;

void engineinit() {
    // Closing first releases whatever an earlier session left open before the flags below are
    // reset. This makes engineinit usable both at start-up and as a restart.
    engineclose();
    setservices(&engineservices);
    clearalarms();
    resetcapture();
    AutoCmd = false;
    CommandQuiet = false;
    CommandCount = 0;
    ActionRunning = false;
    DeleteInternalEvents = true;
    CmdFileRunning = false;
    InputResult = 0;
    CmdFileFailures = 0;
    CmdFileErrors = 0;
    SourcePath.clear();
    ProgramFolder.clear();
    QuitRequested = false;
    RunState = false;
    StopRequest = false;
    runcontrolinit();
    coreinit();
    closechannels();
    trcstop();
    trcfree();
    // The trace is stopped and freed first; only then is the trace record replaced by a default
    // one.
    sourcetrace = SourceTrace{};
}

void engineclose() {
    redirclose();
    logopen("");
    readsrcline(nullptr, 0);
    clearasserts();
    clearmonitors();
    clearevents();
    clearalarms();
    norefresh = false;
    // The core's breakpoints and macros are freed only after the events, alarms and monitors built
    // on them have been deleted.
    corefree();
    closechannels();
    trcfree();
    releaseall();
}

}  // namespace vy
