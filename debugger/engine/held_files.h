// The files the debugger reads and still uses, and the files its logs write
// as they go: the program loaded, the source files read for it, the command
// files being run, the output redirection, the command log, the older
// core's output and the files open on script channels. Each is noted as an input of the process
// (support/run_guard.h) while it is held, so that every save refuses it
// (support/file_save.h: saved state, sessions, layouts, the settings, the
// interrupt description, reports), whatever name the save is given (a
// link, "./", another case on Windows); the logs and the command files ask
// the same guard before they open a file. A file is held from its opening
// until it is no longer used: a new load lets the old program and its
// sources go, a command file goes at its end, a log when it is closed.
#pragma once
#include <cstdio>
#include <string>

#include "support/log_file.h"

namespace vy {

// What a file is held as, in the order of the texts that name it.
enum class Held { program, source, commandfile, redirection, commandlog, coreoutput, channel };

// Holds the file `name` as `use` (the first hold of a name notes it; a
// source is held once, however often it is read); `stream`, when given, is
// `name` open, and says which file it is where the name is none (standard
// input). `releasefile` ends one hold.
void holdfile(Held use, const std::string& name, std::FILE* stream = nullptr);
void releasefile(Held use, const std::string& name);
// Lets every file held as `use` go (the sources at a new load), or every
// file held.
void releaseall(Held use);
void releaseall();

// From now on a file the process reads (the program, a source, a command
// file, a script channel's file) stays an input of the process after its
// hold ends, until the process ends: for a tool whose run is the process
// (the report tool writes its reports after its command files ended),
// which holds an input run of its own (support/run_guard.h) meanwhile.
void holdreadfiles();

// Opens `log` on the file `name` (emptied, or to append), which it holds
// as `use` until `closeheldlog`; false, with `why` saying why, when the
// file is held already or cannot be opened.
bool openheldlog(LogFile& log, Held use, const std::string& name, bool append, std::string& why);
// Closes the log (also one that a failed write ended) and lets its file go;
// false when what was still to be written failed (the log's reason says why).
bool closeheldlog(LogFile& log, Held use, const std::string& name);

// Why `path` may not be written: "the file is NAME, a command file being
// run" (and the like for each use), or the input it is when the process
// noted it otherwise; empty when it is free.
std::string heldreason(const std::string& path);

// Whether `path` is a file held as a log (the output redirection, the
// command log, the older core's output): `reason` gets why it may not be
// read as commands.
bool heldaslog(const std::string& path, std::string& reason);

// Whether `a` and `b` name one file that is held (through either name).
bool oneheldfile(const std::string& a, const std::string& b);

}  // namespace vy
