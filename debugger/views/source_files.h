// Source files found along the search path and read whole: the text a
// source window caches, and the one line a trace or a coverage report
// prints (`srcline`, which holds the last file it read).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "debugger/views/source_cache.h"

namespace vy {

struct FileRec;
struct LocalRec;

enum class SourceRead { ok, notfound, failed };

// Finds a file along the search path and reads it; `failed` was reported
// ("Not Enough Memory for file: " name, or the read error).
SourceRead readsource(const char* name, std::string& text);

// "name:line", " | " and the line's text (see srclinetext); the file is
// read once and held until another name is asked for. A file not found is
// reported once ("Can't open " name) and gives only the start.
const char* srcline(const char* name, uint32_t line, bool withname);
// The number of lines of the file that `srcline` holds (read as it reads
// it): 0 when it cannot be read.
uint32_t srclinecount(const char* name);
// Forgets the held file (the search path changed).
void srclineforget();

// The replacement text of a macro the file defines, or null.
const char* definevalue(const FileRec* file, std::string_view word);
// A typedef name of the file's outermost scope, else of any loaded file.
bool istypedefname(const FileRec* file, std::string_view word);
// The typedef of that name: the file's own first, then every file's in
// table order; null when none.
const LocalRec* findtypedef(const FileRec* file, std::string_view word);
// What the cache of a loaded file colours beyond the language: its macros
// and the typedef names; nothing for a file the program does not hold.
CacheHints cachehints(const char* name);

}  // namespace vy
