/*
 * Holds the 77 commands a function key can be bound to, each a command id with the text the
 * binding dialog lists, in that dialog's order, and looks up which key the live binding table
 * gives a command. The header's bindablerow searches this table, and the menu and status bar get
 * key names through KeyNameForCommand. IDM_SHOW_MEMORY stands in two rows, as "Browse Memory" and
 * "Create Memory Window", so a lookup by id alone cannot tell those rows apart.
 */
#include "debugger/frame/key_commands.h"

#include <string>

#include "debugger/analysis/perf_text.h"
#include "debugger/frame/menu_ids.h"

namespace vy {

// The 77 must equal the number of rows here and in the header's extern declaration. One row too
// many fails to compile. One too few leaves a last row with id 0 and a null text.
const std::array<BindableCommand, 77> bindablecommands = {{
    {IDM_BROWSE_EVENTS, "Browse Breakpoints"},
    {IDM_BROWSE_FILELIST, "Browse Files in Program"},
    {IDM_BROWSE_FUNCTIONLIST, "Browse Functions in Program"},
    {IDM_SHOW_MEMORY, "Browse Memory (Code or Data)"},
    {IDM_BROWSE_ANYSOURCE, "Browse Sources"},
    {IDM_EVENT_CREATE, "Create a Complex Breakpoint"},
    {IDM_FILE_EXIT, "Exit Vyr"},
    {IDM_FILE_LOAD, "Load Program. Do not Start Execution"},
    {IDM_FILE_LOADSTART, "Load Program and Start Execution"},
    {IDM_BROWSE_FILE, "Display Source for Seclected File"},
    {IDM_BROWSE_FUNCTION, "Display Source for Selected Function"},
    {IDM_BROWSE_VARS_FUNCTION, "Show Variables in Current Function"},
    {IDM_BROWSE_VARS_FILE, "Show Variables in Current File"},
    {IDM_BROWSE_VARS_GLOBAL, "Show all Variables"},
    {IDM_VARFMT_BRIEF, "Show Variables with Storage Class and Type"},
    {IDM_VARFMT_STANDARD, "Show Variables with Storage Class, Type and Value"},
    {IDM_VARFMT_FULL, "Show Variables with Storage Class, Type, Address and Value"},
    {IDM_XREF_FUNCTION, "Show Function Cross Reference"},
    {IDM_XREF_VARIABLE, "Show Variable References"},
    {IDM_DEBUG_STEP, "Step one C Instruction"},
    {IDM_DEBUG_ISTEP, "Step one Machine Instruction"},
    {IDM_DEBUG_OSTEP, "Step Over a C Function Call"},
    {IDM_DEBUG_STEPUNTIL, "Step Until a Condition is Met"},
    {IDM_DEBUG_GO, "Go. Resume Execution"},
    {IDM_DEBUG_GOTILL, "Go Until a Condition is Met"},
    {IDM_DEBUG_GOHERE, "Go from Reset"},
    {IDM_DEBUG_RESET, "Reset Target"},
    {IDM_COLOR_BKPTON, "Change Color for Active Breakpoints"},
    {IDM_COLOR_BKPTOFF, "Change Color for Suspended Breakpoints"},
    {IDM_COLOR_ASSEMBLER, "Change Color for Assembler Highlight"},
    {IDM_COLOR_INSTRUCTION, "Change Color for Current Machine Instruction"},
    {IDM_COLOR_MEMORY, "Change Color for Memory Highlight"},
    {IDM_COLOR_SOURCE, "Change Color for Currrent C Instruction"},
    {IDM_COLOR_COMMENTS, "Change Color for C Comments"},
    {IDM_COLOR_KEYWORDS, "Change Color for C Keywords"},
    {IDM_COLOR_LIBRARY, "Change Color for C Library Functions"},
    {IDM_COLOR_MNEMONICS, "Change Color for Mnemonics (disassembly)"},
    {IDM_COLOR_PREPROCESSOR, "Change Color for Preprocessor Directives"},
    {IDM_FONT_ALL, "Change all Fonts"},
    {IDM_FONT_BROWSER, "Change Font for Browser Windows"},
    {IDM_FONT_COMMAND, "Change Font for Command Window"},
    {IDM_FONT_ASSEMBLER, "Change Font for disassembly Window"},
    {IDM_FONT_MEMORY, "Change Font for memory Windows"},
    {IDM_FONT_MONITOR, "Change Font for Monitor Window"},
    {IDM_FONT_REGISTER, "Change Font for Register Window"},
    {IDM_FONT_SOURCE, "Change Font for Source Windows"},
    {IDM_FONT_STACK, "Change Font for Stack Window"},
    {IDM_SETUP_PATH, "Modify Path for Source Files"},
    {IDM_CHRON_VIEW, "Show Chronology Function Wise"},
    {PERF_BYFILE, "Select File Performance Anlysis"},
    {IDM_PERF_VIEW, "Show Performance Analysis"},
    {IDM_PERF_ZERO, "Zero Performance Analysis Data"},
    {IDM_TRACE_VIEW, "Show C Trace"},
    {IDM_TRACE_BEGIN, "Start Collecting C Trace Data"},
    {IDM_TRACE_STOP, "Stop Collecting C Trace Data"},
    {IDM_TRACE_RESET, "Reset C Trace Data"},
    {IDM_SHOW_TERMINAL, "Toggle Terminal Window"},
    {IDM_SHOW_DISASSEMBLY, "Toggle Disassembly Window"},
    {IDM_SHOW_MEMORY, "Create Memory Window"},
    {IDM_SHOW_REGISTERS, "Toggle Register Window"},
    {IDM_SHOW_MONITORS, "Toggle Monitor Window"},
    {IDM_SHOW_STACK, "Toggle Stack Window"},
    {IDM_SETUP_STATUSBAR, "Toggle Status Window"},
    {IDM_SETUP_RIBBON, "Toggle Button Ribbon"},
    {IDM_SHOW_VARSBRIEF, "Show Variables in Brief Format"},
    {IDM_SHOW_VARSFULL, "Show Variables in Expanded Format"},
    {IDM_SHOW_SYNTAX, "Toggle Chroma Coding"},
    {IDM_TOOLS_CONFIGURE, "Configure Tools"},
    {IDM_TOOLS_EDITOR, "Call Editor"},
    {IDM_TOOLS_EDITFILE, "Call Editor for Current file"},
    {IDM_TOOLS_COMPILE, "Compile Current file"},
    {IDM_TOOLS_COMPILEDEBUG, "Compile Current file with debug"},
    {IDM_TOOLS_BUILD, "Build Program"},
    {IDM_TOOLS_SHELL, "Start DOS Shell"},
    {IDM_HELP_VYR, "Get Help on VYR Usage"},
    {IDM_HELP_C, "Get Help on C Language"},
    {IDM_HELP_CLIB, "Get Help on C Library"},
}};

// The result points into a buffer shared by all calls. A caller must copy the text before calling
// again, because the next call overwrites it.
const char* KeyNameForCommand(int32_t id) {
    // Static so the pointer returned by c_str still points at live text after the function
    // returns.
    static std::string name;
    name = keynameof(keybindings, id);
    // An empty name means no key is bound to the command, and that case is reported as null rather
    // than as "".
    return name.empty() ? nullptr : name.c_str();
}

}  // namespace vy
