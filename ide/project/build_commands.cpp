/*
 * Builds the command lines of a build as plain strings, with every file name passed through
 * quoted. SourceCommand is SourceOptions plus the quoted source name, so both give the same
 * options for a source. The small piece and flag helpers add an option only when its setting is
 * nonempty or nonzero. Option text comes from the ProjectRecord and option records passed in,
 * except in AnalyzerCommand, which reads the current project itself.
 */
#include "ide/project/build_commands.h"

#include "ide/project/paths.h"

namespace vesk {

// Inside the quotes a '"' is written \" and the backslashes before it or
// before the closing quote are doubled, as the C runtime splits a command
// line: "C:\inc\" would otherwise quote the rest of the line.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are only counted until the next character shows whether they precede a
        // quote. For a\"b the one pending backslash becomes three before the '"', giving a\\\"b;
        // in C:\inc the backslash before 'i' stays single.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

namespace {

// A piece followed by a value, when the value is set.
void piece(std::string& line, const char* text, const std::string& value) {
    // Text and value are joined with no separator, so each caller's text carries its own leading
    // blank.
    if (!value.empty()) line += text + value;
}

void flag(std::string& line, const char* text, std::uint32_t set) {
    if (set) line += text;
}

}  // namespace

void AppendIncludeOptions(std::string& line, const std::string& paths) {
    for_each_element(paths, [&](const std::string& dir) { line += " -i" + quoted(dir); });
}

std::string AnalyzerCommand(const std::string& browse_file, const std::string& source) {
    std::string line = "analyzer ";
    const ProjectRecord* project = current_project();
    // With no current project the line is just "analyzer -x -o" and the two quoted names. Here
    // each "-i" option ends with a blank, while AppendIncludeOptions puts the blank before each
    // one.
    if (project)
        for_each_element(project->IncPath, [&](const std::string& dir) { line += "-i" + quoted(dir) + " "; });
    return line + "-x -o" + quoted(browse_file) + " " + quoted(source);
}

void AppendLibPathOptions(std::string& line, const std::string& paths) {
    for_each_element(paths, [&](const std::string& dir) { line += "-l" + quoted(dir) + " "; });
}

std::string SourceCommand(const ProjectRecord& project, const ProjectFile* file, const std::string& name,
                          std::uint16_t kind) {
    return SourceOptions(project, file, kind) + " " + quoted(name);
}

std::string SourceOptions(const ProjectRecord& project, const ProjectFile* file, std::uint16_t kind) {
    const ToolBlock& tool = kind == KIND_C ? project.Compiler : project.Assembler;
    // A file's own command replaces the tool's command outright; an empty one falls back to the
    // tool's.
    std::string line = file && !file->CompCmd.empty() ? file->CompCmd : tool.Cmd;
    if (!project.IncPath.empty()) AppendIncludeOptions(line, project.IncPath);
    if (kind == KIND_C || kind == KIND_ASM) {
        // Only one set of user flags is added: the file's if it has any, otherwise the tool's.
        if (file && !file->UserFlags.empty())
            line += " " + file->UserFlags;
        else if (!tool.UserFlags.empty())
            line += " " + tool.UserFlags;
    }
    // A file's non-empty definition list replaces the project's instead of adding to it; each
    // definition goes after " -d" unquoted.
    const std::vector<std::string>& defines = file && !file->Defines.empty() ? file->Defines : project.Defines;
    for (const std::string& d : defines) line += " -d" + d;
    return line;
}

std::string LinkCommand(const ProjectRecord& project, BankForm bank) {
    const LinkSettings& s = linksettings(project);
    std::string line = "lomar ";
    flag(line, "-v ", s.Verbose);
    flag(line, "-s ", s.SymbOnly);
    flag(line, "-p ", s.Physmap);
    if (s.BankSpec) {
        std::uint32_t number = s.BankSize;
        if (bank == BankForm::bits) {
            number = 0;
            // This counts the halvings until the size reaches zero, giving the floor of log2. For
            // 4096 the loop stops after 12 steps, so the line gets "-bs12". A size of 5000 also
            // gives 12, and 0 or 1 gives 0.
            for (std::uint32_t size = s.BankSize; size >>= 1;) ++number;
        }
        line += "-bs" + std::to_string(number) + " ";
    }
    if (!s.OutputFile.empty()) line += "-o " + quoted(s.OutputFile) + " ";
    if (!s.MapFile.empty()) line += "-m " + quoted(s.MapFile) + " ";
    if (!s.ErrFile.empty()) line += "-e " + quoted(s.ErrFile) + " ";
    if (!s.LibPath.empty()) AppendLibPathOptions(line, s.LibPath);
    return line + quoted(s.InCmd);
}

std::string TeskCommand(const std::string& file, const ToolBlock& block) {
    std::string line = block.Cmd.empty() ? "tesk" : block.Cmd;
    line += " -o ";
    line += block.OutputFile.empty() ? " TESK.TMP " : quoted(block.OutputFile);
    return line + " " + quoted(file);
}

std::string PirnCommand(const std::string& file, const PirnOptions* o) {
    if (!o) return "pirn -o PIRN.TMP " + quoted(file);
    std::string line = "pirn";
    piece(line, " -a", o->AbsAddr);
    // A record without a format reads back as S-records.
    line += std::string(" -f") + (o->Format ? o->Format : 'm');
    flag(line, " -h", o->Noheader);
    // 'n' gives -pn, 'p' gives -pp, and any other nonzero value gives plain -p.
    if (o->Paginated == 'n')
        line += " -pn";
    else if (o->Paginated == 'p')
        line += " -pp";
    else if (o->Paginated)
        line += " -p";
    flag(line, " -s", o->Increasing);
    piece(line, " -b", o->Bias);
    piece(line, " -e", o->Entry);
    piece(line, " -m", o->MaxBytes);
    piece(line, " +h", o->HeaderString);
    // Segment names are appended unquoted.
    for (const std::string& s : o->Segments) line += " -n" + s;
    line += " -o ";
    line += o->OutputFile.empty() ? "PIRN.TMP" : quoted(o->OutputFile);
    return line + " " + quoted(file);
}

std::string NorvikCommand(const std::string& file, const NorvikOptions* o) {
    std::string line = "norvik";
    if (o) {
        flag(line, " -a", o->AddLibs);
        flag(line, " -v", o->Verbose);
        flag(line, " -l", o->LocalDir);
        // 3 gives -pn, 2 gives -pp, and any other nonzero value gives -p.
        if (o->Paging == 3)
            line += " -pn";
        else if (o->Paging == 2)
            line += " -pp";
        else if (o->Paging)
            line += " -p";
        piece(line, " -cl", o->LsDir);
        piece(line, " -r", o->LsSuffix);
        piece(line, " -s", o->LaSuffix);
    }
    return line + " " + quoted(file);
}

std::string DremoCommand(const std::string& file, const DremoOptions* o) {
    if (!o) return "dremo -oDREMO.TMP " + quoted(file);
    std::string line = "dremo";
    for (const std::string& f : o->Files) line += " -fl" + quoted(f);
    // Files are quoted directly after "-fl", with no blank; function names go after "-fc"
    // unquoted.
    for (const std::string& f : o->Functions) line += " -fc" + f;
    line += " -o ";
    line += o->OutputFile.empty() ? "DREMO.TMP" : quoted(o->OutputFile);
    return line + " " + quoted(file);
}

std::string TovanCommand(const std::string& file, const TovanOptions* o) {
    std::string line = "tovan";
    if (o) {
        flag(line, " -v", o->Verbose);
        flag(line, " +V4", o->V4Flag);
        flag(line, " +old", o->OldFmt);
        // Only 1 and 2 add a page option; any other value adds nothing.
        if (o->Paged == 2)
            line += " +page2";
        else if (o->Paged == 1)
            line += " +page1";
        flag(line, " +dpage", o->DPage);
        flag(line, " -rb", o->Reverse);
        if (!o->OutputFile.empty()) line += " -o " + quoted(o->OutputFile);
    }
    return line + " " + quoted(file);
}

namespace {
const DebuggerEntry& debugger(const ProjectRecord& project, int which) {
    // Any nonzero selector picks the second debugger.
    return which ? project.Debug1 : project.Debug;
}
}  // namespace

std::string DebuggerDirectory(const ProjectRecord& project, int which) {
    const std::string& cmd = debugger(project, which).Cmd;
    // For C:\dbg\run.exe the directory is C:\dbg. A command with no separator is returned whole.
    std::size_t cut = cmd.find_last_of("/\\:");
    return cut == std::string::npos ? cmd : cmd.substr(0, cut);
}

std::string DebuggerCommand(const ProjectRecord& project, int which) {
    const DebuggerEntry& d = debugger(project, which);
    std::string line = d.Cmd + " " + d.Options;
    // Without an executable name the line is just the command and its options.
    if (project.ExecName.empty()) return line;
    line += " ";
    AppendExecPath(line, project);
    return line;
}

}  // namespace vesk
