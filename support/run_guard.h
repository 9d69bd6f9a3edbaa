// The guard of a run's files: what a process reads as its inputs, and what
// it is going to write. An output named as one of the inputs
// (the object, a listing or an error file over the source, a report over
// the program it reports on) would destroy what is being worked on: the
// save (support/file_save.h) never replaces an input and the tools never
// remove one. Files are compared by what they are to the host, not by
// their names: a link, "./a.s" and "a.s", another case on Windows are one
// file. This is the one check of every tool: an output is refused with
// `input_clash`'s reason, which names the input.
//
// A tool notes each file when it opens it for reading, and the mark lasts
// for the run, also after the file was closed (its output is made from
// what was read). A run is the life of a `RunGuard`, which the programs'
// main functions hold: outside one nothing is noted, so that a process
// that calls the tools' parts again and again (a test) never meets a file
// of an earlier call, whose number the host may have given to another.
#pragma once

#include <cstdio>
#include <string>

namespace vy {

class RunGuard {
public:
    RunGuard();
    ~RunGuard();   // the run's inputs are forgotten
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
};

// Notes the plain file `name` (a folder, a device or a missing name is no
// input to protect), or the one that `stream`, just opened as `name`,
// reads. A file is held once however often it is noted: a name noted
// before is counted again without a look at the host's file (a header
// included thousands of times costs one), and another name of a file held
// is counted under the first.
void note_input(const std::string& name);
void note_input(std::FILE* stream, const std::string& name);
// Forgets one note of the file that `name` was noted as (by that name, else
// by the file's identity): a file the run reads and then saves again on
// purpose (a library it changes), or a command file that ended. The file
// stays an input while it has other notes.
void forget_input(const std::string& name);

// The name under which the file that `path` names was noted as an input;
// empty when it was not.
std::string input_named(const std::string& path);

// Why `path` is refused as an output: "the file is the input NAME", and
// where `path` or the input's name is a symbolic link, the file it reaches
// too ("the file is the input m.c (out.o is a link to m.c)"); empty when
// `path` is none of the run's inputs.
std::string input_clash(const std::string& path);

// Whether two names are one file, for two outputs of a run that must not
// be one (a map and a program): by the host's identity when both files are
// there, else by the full names as their links lead, without "./" and
// "..", ignoring case where names do.
bool same_file(const std::string& a, const std::string& b);

// The files a run writes. Two outputs of one run that are one file destroy
// each other (an error file removed for want of errors takes the object
// with it; a second object replaces the first): a tool notes every file it
// is going to write before it writes any, and an output is refused when
// it is an input of the run or an output noted before. Outputs are
// forgotten with the run's inputs.
//
// Notes `name` as an output: `what` it is to the run ("object",
// "listing") and, where the run writes one for each of several files,
// which `owner` it is of. Empty when it may be written, else why not:
// input_clash's reason, or "the file is the listing x.ls of a.s" for the
// output noted first. A refused name is not noted.
std::string note_output(const std::string& name, const std::string& what, const std::string& owner = {});

}  // namespace vy
