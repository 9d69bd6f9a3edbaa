/*
 * Moves values between the project's tool blocks and settings and the plain records the tool
 * dialogs edit. The Pirn, Norvik, Dremo and Tovan readers fetch their options with options_of and
 * return the record's defaults when the block holds none of that kind. Each Store function first
 * checks the fields a checked box requires and returns the first message that applies. Otherwise
 * it writes the values back and marks the current project modified. The Pirn, Norvik, Dremo and
 * Tovan stores build a fresh options record and replace block.specifics with it, so fields the
 * dialog does not carry are reset, except the two Tovan keeps.
 */
#include "ide/project/tool_dialogs.h"

#include <algorithm>

#include "ide/project/option_files.h"
#include "ide/project/project_commands.h"
#include "support/number_text.h"

namespace vesk {

void MarkProjectModified() {
    // Nothing is marked when real_project() gives no record.
    if (ProjectRecord* p = real_project()) SetProjectModified(*p, true);
}

std::string AddListItem(std::vector<std::string>& list, const std::string& item) {
    if (item.empty()) return "";
    // Items are compared exactly, so "A" and "a" are both listed; the list is left unchanged when
    // the message is returned.
    if (std::find(list.begin(), list.end(), item) != list.end()) return "Item: " + item + " already in List";
    list.push_back(item);
    return "";
}

// ------------------------------------------------------------------ tesk

TeskValues TeskDialogValues(const ToolBlock& block) {
    MarkOptions(block.Cmd, TeskOptions, 0);
    return {CommandString(TeskOptions), !block.OutputFile.empty(), block.OutputFile};
}

std::string StoreTeskValues(const TeskValues& values, ToolBlock& block) {
    if (values.to_file && values.output_file.empty()) return "Undefined OutputFile";
    // An unchecked box clears OutputFile, and the reader takes an empty OutputFile as the box
    // unchecked, so a stored name never survives unchecking.
    block.OutputFile = values.to_file ? values.output_file : "";
    block.Cmd = values.command;
    MarkProjectModified();
    return "";
}

// ------------------------------------------------------------------ pirn

PirnValues PirnDialogValues(const ToolBlock& block) {
    PirnValues v;
    const PirnOptions* o = options_of<PirnOptions>(block);
    if (!o) return v;
    // Format characters map 'm' to 0, '2' to 1 and 'i' to 2; any other character gives -1, which
    // StorePirnValues writes back as 'm'.
    v.format = o->Format == 'm' ? 0 : o->Format == '2' ? 1 : o->Format == 'i' ? 2 : -1;
    v.noheader = o->Noheader;
    v.paginated = o->Paginated != 0;
    // Paginated is 0 when off; 'n' gives style 1, 'p' style 2, and any other non-zero value, such
    // as 's', style 0.
    v.style = o->Paginated == 'n' ? 1 : o->Paginated == 'p' ? 2 : 0;
    v.increasing = o->Increasing;
    v.abs_addr = o->AbsAddr;
    v.bias = o->Bias;
    v.entry = o->Entry;
    v.max_bytes = o->MaxBytes;
    v.header = !o->HeaderString.empty();
    v.header_string = o->HeaderString;
    v.to_file = !o->OutputFile.empty();
    v.output_file = o->OutputFile;
    v.segments = o->Segments;
    return v;
}

std::string StorePirnValues(const PirnValues& v, ToolBlock& block) {
    // Only the first failing check is reported: with both the header and the output file missing,
    // the header message is returned.
    if (v.header && v.header_string.empty()) return "Wrong Header String ";
    if (v.to_file && v.output_file.empty()) return " Wrong Output File";
    PirnOptions o;
    o.AbsAddr = v.abs_addr;
    o.Bias = v.bias;
    o.Entry = v.entry;
    o.MaxBytes = v.max_bytes;
    o.Noheader = v.noheader;
    // This inverts the reader: style 0, or any style other than 1 and 2, is stored as 's'.
    o.Paginated = !v.paginated ? 0 : v.style == 1 ? 'n' : v.style == 2 ? 'p' : 's';
    o.Increasing = v.increasing;
    if (v.to_file) o.OutputFile = v.output_file;
    if (v.header) o.HeaderString = v.header_string;
    o.Format = v.format == 1 ? '2' : v.format == 2 ? 'i' : 'm';
    o.Segments = v.segments;
    block.specifics = o;
    MarkProjectModified();
    return "";
}

// ---------------------------------------------------------------- norvik

NorvikValues NorvikDialogValues(const ToolBlock& block) {
    NorvikValues v;
    const NorvikOptions* o = options_of<NorvikOptions>(block);
    if (!o) return v;
    v.add_libs = o->AddLibs;
    v.verbose = o->Verbose;
    v.local_dir = o->LocalDir;
    v.paging = o->Paging != 0;
    // Paging 2 and 3 keep their radio button; 0, 1 and any other value show radio 1.
    v.radio = o->Paging == 2 ? 2 : o->Paging == 3 ? 3 : 1;
    v.ls_suffix = o->LsSuffix;
    v.la_suffix = o->LaSuffix;
    v.ls_dir = o->LsDir;
    return v;
}

void StoreNorvikValues(const NorvikValues& v, ToolBlock& block) {
    NorvikOptions o;
    o.AddLibs = v.add_libs;
    o.Verbose = v.verbose;
    o.LocalDir = v.local_dir;
    // The radio index is stored as it is, so paging on with radio 0 stores 0, which reads back as
    // paging off.
    o.Paging = v.paging ? static_cast<std::uint32_t>(v.radio) : 0;
    o.LsSuffix = v.ls_suffix;
    o.LaSuffix = v.la_suffix;
    o.LsDir = v.ls_dir;
    block.specifics = o;
    MarkProjectModified();
}

// ----------------------------------------------------------------- dremo

DremoValues DremoDialogValues(const ToolBlock& block) {
    DremoValues v;
    if (const DremoOptions* o = options_of<DremoOptions>(block)) {
        v.to_file = !o->OutputFile.empty();
        v.output_file = o->OutputFile;
        v.files = o->Files;
        v.functions = o->Functions;
    }
    return v;
}

std::string StoreDremoValues(const DremoValues& v, ToolBlock& block) {
    if (v.to_file && v.output_file.empty()) return " Missing Output File ";
    DremoOptions o;
    if (v.to_file) o.OutputFile = v.output_file;
    o.Files = v.files;
    o.Functions = v.functions;
    block.specifics = o;
    MarkProjectModified();
    return "";
}

// ----------------------------------------------------------------- tovan

TovanValues TovanDialogValues(const ToolBlock& block) {
    TovanValues v;
    if (const TovanOptions* o = options_of<TovanOptions>(block)) {
        v.to_file = !o->OutputFile.empty();
        v.output_file = o->OutputFile;
        v.verbose = o->Verbose;
        v.paging = o->Paged != 0;
        // Only Paged 2 selects the second button; 0, 1 and any other value show radio 1.
        v.radio = o->Paged == 2 ? 2 : 1;
        v.reverse = o->Reverse;
        v.v4 = o->V4Flag;
        v.old_format = o->OldFmt;
    }
    return v;
}

std::string StoreTovanValues(const TovanValues& v, ToolBlock& block) {
    if (v.to_file && v.output_file.empty()) return "Missing Output File Name ";
    TovanOptions o;
    // The dialog does not show these two; they stay as they were.
    if (const TovanOptions* old = options_of<TovanOptions>(block)) {
        o.DPage = old->DPage;
        o.Model = old->Model;
    }
    o.Verbose = v.verbose;
    // With paging on, a radio other than 1 or 2 stores 0, which reads back as paging off.
    o.Paged = !v.paging ? 0 : v.radio == 2 ? 2 : v.radio == 1 ? 1 : 0;
    o.Reverse = v.reverse;
    o.V4Flag = v.v4;
    o.OldFmt = v.old_format;
    if (v.to_file) o.OutputFile = v.output_file;
    block.specifics = o;
    MarkProjectModified();
    return "";
}

// ------------------------------------------------------- debugger, defines

std::string DebugDialogValue(const ProjectRecord& project, int which) {
    // Any non-zero `which` selects Debug1, not only 1.
    return which ? project.Debug1.Options : project.Debug.Options;
}

void StoreDebugValue(const std::string& options, ProjectRecord& project, int which) {
    (which ? project.Debug1 : project.Debug).Options = options;
    MarkProjectModified();
}

std::vector<std::string> AddProjectDefines(std::vector<std::string>& list, const ProjectRecord& project) {
    std::vector<std::string> messages;
    // Empty defines are skipped without a message, since AddListItem returns "" for them.
    for (const std::string& define : project.Defines) {
        std::string message = AddListItem(list, define);
        if (!message.empty()) messages.push_back(message);
    }
    return messages;
}

void StoreDefines(const std::vector<std::string>& list, ProjectRecord& project, ProjectFile* file,
                  std::uint32_t now) {
    MarkProjectModified();
    (file ? file->Defines : project.Defines) = list;
    (file ? file->DefsChanged : project.DefsChanged) = now;
}

// ------------------------------------------------------------------ link

LinkValues LinkDialogValues(const ProjectRecord& project) {
    const LinkSettings& s = linksettings(project);
    LinkValues v;
    v.to_file = !s.OutputFile.empty();
    v.output_file = s.OutputFile;
    v.command = !s.InCmd.empty();
    v.command_file = s.InCmd;
    v.map = !s.MapFile.empty();
    v.map_file = s.MapFile;
    v.errors = !s.ErrFile.empty();
    v.error_file = s.ErrFile;
    v.verbose = s.Verbose;
    v.symbols_only = s.SymbOnly;
    v.physical = s.Physmap;
    v.bank = s.BankSpec;
    // The size text is only filled when a bank is specified. The buffer holds the digits of any
    // 32-bit value in base 16. ultotext returns the digit count, so BankSize 65536 shows
    // "0x10000".
    if (s.BankSpec) {
        char digits[33];
        v.bank_size = "0x" + std::string(digits, static_cast<std::size_t>(vy::ultotext(digits, s.BankSize, 16)));
    }
    v.lib_path = s.LibPath;
    return v;
}

std::string StoreLinkValues(const LinkValues& v, ProjectRecord& project, bool& exec_changed) {
    exec_changed = false;
    if (v.bank && v.bank_size.empty()) return "Missing Bank Size";
    LinkSettings& s = linksettings(project);
    s.BankSpec = v.bank;
    // With the bank box off, BankSize keeps its old value and shows again when the bank is turned
    // back on.
    if (v.bank) {
        std::int32_t size = 0;
        // The text is parsed back into a signed 32-bit value, which is stored as its unsigned bit
        // pattern.
        vy::scanlong(v.bank_size.data(), static_cast<std::int32_t>(v.bank_size.size()), size, 1);
        s.BankSize = static_cast<std::uint32_t>(size);
    }
    s.OutputFile = v.to_file ? v.output_file : "";
    s.InCmd = v.command ? v.command_file : "";
    s.MapFile = v.map ? v.map_file : "";
    s.ErrFile = v.errors ? v.error_file : "";
    // ExecName only follows a new output file: unchecking the output file clears OutputFile but
    // leaves ExecName as it was.
    if (v.to_file) {
        project.ExecName = v.output_file;
        exec_changed = true;
    }
    s.Verbose = v.verbose;
    s.SymbOnly = v.symbols_only;
    s.Physmap = v.physical;
    MarkProjectModified();
    return "";
}

// --------------------------------------------------------------- builder

BuilderValues BuilderDialogValues(const ProjectRecord& p) {
    // A tool's box is checked when its Exec is non-zero.
    return {p.BuilderTesk.Exec != 0, p.BuilderPirn.Exec != 0, p.BuilderDremo.Exec != 0, p.BuilderNorvik.Exec != 0,
            p.BuilderTovan.Exec != 0, p.User1.Exec != 0, p.User2.Exec != 0, p.User1.Cmd, p.User2.Cmd};
}

std::string StoreBuilderValues(const BuilderValues& v, ProjectRecord& p) {
    if (v.user1 && v.user1_cmd.empty()) return "Undefined User 1 Filter ";
    if (v.user2 && v.user2_cmd.empty()) return "Undefined User 2 Filter ";
    // An unchecked user filter keeps its stored command, so it shows again the next time the
    // dialog opens.
    if (v.user1) p.User1.Cmd = v.user1_cmd;
    if (v.user2) p.User2.Cmd = v.user2_cmd;
    p.BuilderTesk.Exec = v.tesk;
    p.BuilderPirn.Exec = v.pirn;
    p.BuilderDremo.Exec = v.dremo;
    p.BuilderNorvik.Exec = v.norvik;
    p.BuilderTovan.Exec = v.tovan;
    p.User1.Exec = v.user1;
    p.User2.Exec = v.user2;
    MarkProjectModified();
    return "";
}

}  // namespace vesk
