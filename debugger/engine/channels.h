// The output channels of the command engine and the commands that move text
// in and out of files: command files (`input`), output redirection
// (`output`), the command log (`record`), saved state (`write`), and the
// reader of source lines by number.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vy {

// Set while the lines of a command file run: errors are then written as
// "#error: " lines on the output instead of message boxes.
extern bool CmdFileRunning;
// Output redirection: while it is on, what goes to the command window is
// also written to the file.
extern bool RedirectOn;
// Set while `record` keeps the command log; a command that runs commands
// of its own clears it meanwhile, so that they stay out of the log.
extern bool RecordOn;
// Result of the last `input`: 1 run, 0 not run.
extern int InputResult;
// The source search path: elements separated by '|'.
extern std::string SourcePath;

// Command files nest this deep; the next `input` is refused.
constexpr int INPUTDEPTH = 16;
// The command files running, one inside the other: 0 when none runs, 1 while
// the lines of the outermost one run.
int inputlevel();
// Ends the nested command files after their current lines: the outermost file
// goes on with its next line.
void abandoninput();

// The error channel: an "Error" box, or while a command file runs one
// "#error: " line on the output.
void reporterror(std::string_view text);

// Runs a command file found as named or along the search path: 1 when it
// ran (or the name is empty), 0 when it could not be opened or may not be
// run (it is being written, or nested too deep).
int docmdfile(const char* name);
// Runs the lines of an open command file (standard input, unless `name`
// names it), which counts as a command file being run meanwhile: no command
// writes it.
void runcmdfile(std::FILE* file, const char* name = nullptr);
// Opens a command file as named, else along the search path; `opened` gets
// the name that opened. Null after reporting the name, "cannot redirect"
// and why (a folder, the host's reason).
std::FILE* opencmdfile(const char* name, std::string& opened);
// The next line of the open command file `file` (`name` in messages,
// `number` the number of the line read last, as an editor counts them): a
// line past the bound is said and skipped; false at the end of the file,
// and after saying that the file cannot be read on (a read error, a file
// that never ends), which is a failure of it.
bool readcmdline(std::FILE* file, const std::string& name, uint32_t& number, std::string& line);
// The command files that could not be run whole since the engine started:
// not opened, refused, or not read to their end (a read error, a file too
// large). A program that runs command files ends with a failure for them.
extern int CmdFileFailures;
// The errors reported while command files ran ("#error: " lines) since the
// engine started: a console run whose command file met one ends with a
// failure.
extern int CmdFileErrors;

// Starts redirection to a file (appending in place, or emptied), or with
// an empty name only stops it: 1 on success, 0 when the file cannot be
// opened (or is read-only). The text is written as it comes and the file
// flushed at the end of each command (flushlogs), so that it holds every
// command's output however the debugger ends; a write that fails is
// reported once, with its reason, and ends the redirection.
int setoutput(const char* name, bool append);
void redirwrite(const char* text, uint32_t length);
void redirclose();
// Puts the output redirected so far into its file: the dispatcher calls it
// at the end of each command.
void flushlogs();

// A command that writes a file refuses every file the debugger holds (the
// program, its sources, a command file being run, the logs: held_files.h),
// whatever name it goes by: true after reporting the command's failure
// text followed by ": the file is NAME, a command file being run" (or what
// else it is held as).
bool writerefused(const char* name, std::string_view failure);

// `record`: opens the command log, or with an empty name closes it. Each
// line is in the file as soon as it is written (recordline); a write that
// fails is reported once, with its reason, and closes the log.
void logopen(const char* name);
void recordline(const char* line);

// Says that a log (the redirected output, the command log) could not be
// written, why, and what that ends: "Can't write NAME: REASON: OVER".
void saylogfailed(const std::string& name, const std::string& reason, const char* over);
inline constexpr const char* REDIRECTION_OFF = "output redirection is off";
inline constexpr const char* LOG_CLOSED = "the command log is closed";

// `write`: saves events and monitors as commands that `input` replays, the
// file whole or not at all.
enum : unsigned { WRITE_EVENTS = 1, WRITE_MONITORS = 2, WRITE_FUNCTIONS = 4 };
void writestate(unsigned parts, const char* name);

// Line `line` (from 1; 0 for the next one) of a source file found along the
// search path, tabs expanded to every 4 columns; "file not found" as the line
// when it cannot be opened, null after its end. A null name closes the file.
const char* readsrcline(const char* name, uint32_t line);

// Opens a file along the search path (an absolute name first, else the name
// as given after the path elements); null when none opens.
std::FILE* srcopen(const char* name, bool binary);
// The names srcopen tries, in order: an absolute name as given, each path
// element joined with the name (a join longer than MAXJOINEDPATH skipped),
// then a relative name in the current directory and in `programfolder`.
constexpr std::size_t MAXJOINEDPATH = 259;
std::vector<std::string> sourcecandidates(std::string_view path, const char* name,
                                          std::string_view programfolder = {});
// The folder of the program loaded last (empty when it was named without
// one): its build names its sources from there, so srcopen looks there
// last, whatever folder the debugger runs in.
extern std::string ProgramFolder;

// Holds every source file that the loaded program's debug tables name, as
// srcopen finds it now: no save writes over one, whether or not it was
// shown yet. At a load, and when the search path changes.
void holdsources();
// The search path changed: the source reader's open file may lie elsewhere
// now, what the path finds is held, and the views are told.
void newsourcepath();

}  // namespace vy
