// The text of the variables windows: the variables of the selected frame's
// function, of its source file, or the public variables of every file, one
// line each with its location, declaration and value, as list text with
// colour codes and links (list_text.h).
#pragma once
#include <cstdint>
#include <string>

#include "debugger/frame/menu_ids.h"
#include "debugger/frame/text_buffer.h"

namespace vy {

struct FrameNode;
struct LocalRec;

// The three scopes, the Browse menu's ids.
enum : int { VARS_FUNCTION = IDM_BROWSE_VARS_FUNCTION, VARS_FILE = IDM_BROWSE_VARS_FILE, VARS_GLOBAL = IDM_BROWSE_VARS_GLOBAL };

// What a variables window shows: its scope, the values (" = " and the
// value) and the locations (the register or address in front). The file
// scope shows a named file, else the selected frame's.
struct VarsContent {
    int scope = VARS_FUNCTION;
    bool values = true;
    bool locations = false;
    std::string file;
};

// Fills the buffer afresh with the scope's text from the selected frame;
// false (the buffer disabled) when memory ran out.
bool FillVarsText(TextBuf& text, const VarsContent& content);

// One variable's line, from its leading blank to its line feed, as the
// frame shows it (a null frame: file-level variables only).
std::string varline(const LocalRec* rec, const FrameNode* frame, const VarsContent& content);

// The location column of a variable: "     at " and the register text or
// the address in colour 2; fourteen blanks for a constant.
std::string varlocation(const LocalRec* rec, const FrameNode* frame);

}  // namespace vy
