#include "ide/project/option_sheet.h"

#include "ide/project/frame_hooks.h"
#include "ide/project/out_of_date.h"
#include "ide/project/tool_dialogs.h"

namespace vesk {

OptionSheet CompilerSheet() { return {CompOptions, default_project().Compiler, false, false, {}}; }
OptionSheet AssemblerSheet() { return {AsmOptions, default_project().Assembler, false, false, {}}; }

void OpenSheet(OptionSheet& sheet, const std::string& cmd, const std::string& user_flags, const ProjectFile* file) {
    MarkOptions(cmd, sheet.set, 0);
    sheet.set.UserFlags = user_flags;
    sheet.Confirmed = false;
    sheet.UseDefaults = !file || file->CompCmd.empty();
    RefreshOptionStrings(sheet, 'g');
}

SheetTexts RefreshOptionStrings(OptionSheet& sheet, char page) {
    SheetTexts texts;
    texts.command = CommandString(sheet.set);
    sheet.result = {texts.command, sheet.set.UserFlags};
    if (!sheet.set.UserFlags.empty()) texts.command += " " + sheet.set.UserFlags;
    if (page == USER_FLAGS_PAGE) {
        if (!sheet.set.UserFlags.empty()) texts.flags = " " + sheet.set.UserFlags;
    } else {
        for (const OptionRecord& o : sheet.set.Options)
            if (o.Page == page && o.Selected) texts.flags += " " + o.Option;
    }
    return texts;
}

void ToggleOption(OptionSheet& sheet, char page, std::size_t n) {
    for (OptionRecord& o : sheet.set.Options) {
        if (o.Page != page) continue;
        if (n-- == 0) {
            o.Selected = !o.Selected;
            sheet.UseDefaults = false;
            return;
        }
    }
}

void TypedCommand(OptionSheet& sheet, const std::string& text) { MarkOptions(text, sheet.set, 0); }

void TypedPageFlags(OptionSheet& sheet, char page, const std::string& text) { MarkOptions(text, sheet.set, page); }

void TypedUserFlags(OptionSheet& sheet, const std::string& text) { sheet.set.UserFlags = text; }

void UseDefaultsClicked(OptionSheet& sheet, bool checked) {
    sheet.UseDefaults = checked;
    MarkOptions(sheet.defaults.Cmd.empty() ? sheet.set.Header : sheet.defaults.Cmd, sheet.set, 0);
}

void ApplySheet(OptionSheet& sheet) {
    sheet.Confirmed = true;
    RefreshOptionStrings(sheet, 'g');
}

namespace {

// A file's own command and options replaced: the file is stamped when they
// differ.
void storefile(ProjectFile& file, const std::string& command, const std::string& user_flags, std::time_t now) {
    MarkProjectModified();
    if (file.CompCmd == command && file.UserFlags == user_flags) return;
    file.CompCmd = command;
    file.UserFlags = user_flags;
    OptionsChanged(file, now);
    frame().filenodes();
}

}  // namespace

std::optional<SheetResult> FinishSheet(OptionSheet& sheet, ProjectFile* file, std::time_t now) {
    if (file && sheet.Confirmed && sheet.UseDefaults) {
        storefile(*file, "", "", now);
        return std::nullopt;
    }
    if (!sheet.Confirmed) return std::nullopt;
    return sheet.result;
}

void StoreFileOptions(ProjectFile& file, const SheetResult& result, std::time_t now) {
    storefile(file, result.command, result.user_flags, now);
}

SheetTarget TargetOf(const ProjectRecord& project, const std::string& file) {
    return {&project, project.Serial, file};
}

ProjectRecord* TargetProject(const SheetTarget& target) {
    ProjectRecord* p = current_project();
    return p && p == target.project && p->Serial == target.serial ? p : nullptr;
}

ProjectFile* TargetFile(const SheetTarget& target) {
    ProjectRecord* p = TargetProject(target);
    if (!p) return nullptr;
    for (ProjectFile& f : p->Files)
        if (f.FileName == target.file) return &f;
    return nullptr;
}

void FinishFileSheet(OptionSheet& sheet, const SheetTarget& target, std::time_t now) {
    ProjectFile* file = TargetFile(target);
    if (!file) return;
    if (std::optional<SheetResult> result = FinishSheet(sheet, file, now)) StoreFileOptions(*file, *result, now);
}

void FinishToolSheet(OptionSheet& sheet, const SheetTarget& target, bool compiler, std::time_t now) {
    ProjectRecord* project = TargetProject(target);
    if (!project) return;
    if (std::optional<SheetResult> result = FinishSheet(sheet, nullptr, now))
        StoreToolOptions(*project, compiler, *result, now);
}

void StoreToolOptions(ProjectRecord& project, bool compiler, const SheetResult& result, std::time_t now) {
    MarkProjectModified();
    ToolBlock& tool = compiler ? project.Compiler : project.Assembler;
    bool command = tool.Cmd != result.command, flags = tool.UserFlags != result.user_flags;
    tool.Cmd = result.command;
    tool.UserFlags = result.user_flags;
    if (!command && !flags) return;
    // The sources of that tool which take the part that changed from the
    // project.
    for (ProjectFile& f : project.Files) {
        if (!(compiler ? iscsource(f.FileName) : isasmsource(f.FileName))) continue;
        if ((command && f.CompCmd.empty()) || (flags && f.UserFlags.empty())) OptionsChanged(f, now);
    }
    frame().filenodes();
}

}  // namespace vesk
