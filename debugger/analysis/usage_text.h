// Variable usage without windows: the VUSEWIN text of the logged accesses
// and the report text that ".use" files and printouts hold.
#pragma once
#include <cstdint>
#include <string>

namespace vy {

struct LocalRec;
struct TextBuf;

// The window's kinds.
enum : uint16_t { USAGE_ALL = 1, USAGE_FILE = 2, USAGE_ONE = 3 };

// The file-level variable of the name in the file named (the first of the
// name in any file when `file` is null), or null: a one-variable window
// finds its variable again after a load by these two.
LocalRec* findusagevar(const char* name, const char* file);
// The name of the file a file-level variable belongs to.
const char* usagevarfile(const LocalRec* var);

// The window text: every logged variable (`file` null), those of the file
// named, or `var` alone.
void usagewintext(TextBuf& text, const char* file, const LocalRec* var);
// The report text, with the same choice.
std::string UsageFileText(const char* file, const LocalRec* var);

// An entry's cycle stamp: "0x" and its digits, blanks to 7 characters, or
// to 12 when the digits need more.
std::string usagestamp(uint32_t stamp);

}  // namespace vy
