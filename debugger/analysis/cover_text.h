// Code coverage without windows: the COVERWIN texts under their fixed
// header, the report texts of printouts and ".cvg" files (with or without
// the source text of every line), and the source window's line pop-up.
#pragma once
#include <cstdint>
#include <string>

namespace vy {

struct FileRec;
struct TextBuf;

// The window's kinds: every line with code of every file, one file or one
// function; then the same with only the lines never reached.
enum : uint16_t {
    COVER_FULL = 1, COVER_FILE = 2, COVER_FUNCTION = 3,
    UNCOVERED_FULL = 4, UNCOVERED_FILE = 5, UNCOVERED_FUNCTION = 6,
};
constexpr bool uncoveredonly(uint16_t kind) { return kind >= UNCOVERED_FULL; }

// The reports: 8000 every file, 8001 one file, 8002 one function; 8003 to
// 8005 the same with only the lines never reached.
enum : uint16_t { COVER_REPORT = 8000 };
constexpr uint16_t coverreport(uint16_t kind) { return static_cast<uint16_t>(COVER_REPORT + kind - 1); }

// The rows painted above the text, never scrolled vertically.
inline constexpr const char* COVER_HEADER = "\n\r Address  SRC Line    Executions        Timing\n\r\n\r";
constexpr int32_t COVER_HEADER_ROWS = 3;

// A file takes part when no later file shadows it and it holds code.
bool coverfile(const FileRec* file);

// The window text of a kind and name (a file's or a function's; none for
// every file); false when there is no text (a function not found).
bool covertext(TextBuf& text, uint16_t kind, const char* name);

// The report text of 8000 to 8005: a printout's, or a saved file's with or
// without the source lines.
enum class CoverForm { print, save, savesource };
std::string coverreporttext(uint16_t report, const char* name, CoverForm form);

// The pop-up of a line: its title and its text.
std::string coverpopuptitle(const char* file, uint32_t line);
std::string coverpopuptext(uint32_t executions, uint32_t cycles);

// The source text of a line for the reports with the source: the source
// window's plain line (TABs to the views' stops; a file not found is said
// once and gives "name:line").
std::string coversourceline(const char* file, uint32_t line);

}  // namespace vy
