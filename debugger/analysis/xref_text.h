// Cross references without windows: who calls a function, which functions
// refer to a variable, the XREFWIN texts with their bracket lines, and the
// report text that ".xrf" files and printouts hold.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vy {

struct FileRec;
struct FuncRec;
struct TextBuf;

enum : uint16_t { XREF_FUNCTION = 1, XREF_VARIABLE = 2 };

// The cross-reference fields of an XREFWIN record.
struct XrefFields {
    uint16_t kind = XREF_FUNCTION;
    uint16_t callers = 0, callees = 0;
    uint16_t namecolumn = 0;    // longest caller text + 2
    uint16_t calleecolumn = 0;  // longest called name + 2, 0 when none
    std::string name;
};

// Where a walk over the name lists stands: the state of NextCaller and
// NextVarRef, empty at the start.
struct XrefWalk {
    FileRec* file = nullptr;
    FuncRec* func = nullptr;
    const uint8_t* at = nullptr;  // after the entry found last
};

// The functions whose called-name list holds `name`, once per entry, with
// the longest of their names' lengths.
uint32_t CountCallers(const char* name, uint32_t* longest);
FuncRec* NextCaller(const char* name, XrefWalk& walk);
// The same over the referenced-variable lists; the longest is that of the
// function's name, its file's name and 1.
uint32_t CountVarRefs(const char* name, uint32_t* longest);
FuncRec* NextVarRef(const char* name, XrefWalk& walk);

// The window texts; false, with "No Cross References for " + name reported
// and nothing built, when the name has no references either way.
bool FunctionXrefWinText(TextBuf& text, XrefFields& fields, const char* name);
bool VarXrefWinText(TextBuf& text, XrefFields& fields, const char* name);

// The row layout: rows, the middle row and the first caller and callee row.
struct XrefRows {
    int32_t rows, middle, firstcaller, firstcallee;
};
XrefRows xrefrows(uint32_t callers, uint32_t callees);

// The bracket lines of a window in pixels, for the character width, the
// line height and the first shown column and line.
struct XrefLine {
    int32_t x1, y1, x2, y2;
};
std::vector<XrefLine> xrefbrackets(const XrefFields& fields, int32_t cw, int32_t lh, int32_t c0, int32_t l0);

// The report of the function or variable named (in-file clear), of the
// items of the file named (in-file set), or of every item (no name).
std::string functionxrefreport(const char* name, bool infile);
std::string varxrefreport(const char* name, bool infile);
// The file name the save dialog proposes.
std::string xrefsavename(uint16_t kind, const char* name, bool infile);

}  // namespace vy
