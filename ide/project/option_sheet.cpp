/*
 * Drives the compiler and assembler option sheets. A sheet made by CompilerSheet or AssemblerSheet
 * is opened with a command text, and its marks change as options are ticked or text is typed.
 * ApplySheet confirms it and records the result, and a finishing call stores that result in a
 * project file or in the project's tool block. The sheet's target is kept as a project pointer,
 * serial and file name, and is looked up again at the finish, so nothing is stored when it no
 * longer matches.
 */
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
    // With no file, or a file with no command of its own, the sheet starts with Use Defaults on.
    sheet.UseDefaults = !file || file->CompCmd.empty();
    RefreshOptionStrings(sheet, 'g');
}

SheetTexts RefreshOptionStrings(OptionSheet& sheet, char page) {
    SheetTexts texts;
    texts.command = CommandString(sheet.set);
    // The result keeps the user flags apart from the command; only the shown command text has them
    // appended.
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

// n counts only this page's options in chain order, the order PageOptions lists them, so n is a
// row of the page's list; an n past the page's count changes nothing.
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

// Flags typed for a file are the file's own, as a ticked option is: with
// "&Use Defaults" left on, OK would drop them for the project's.
void TypedUserFlags(OptionSheet& sheet, const std::string& text) {
    sheet.set.UserFlags = text;
    sheet.UseDefaults = false;
}

void UseDefaultsClicked(OptionSheet& sheet, bool checked) {
    sheet.UseDefaults = checked;
    // Marking with page 0 clears every mark, then sets those of the default command, or of the
    // header when that command is empty; the user flags stay as typed.
    MarkOptions(sheet.defaults.Cmd.empty() ? sheet.set.Header : sheet.defaults.Cmd, sheet.set, 0);
}

void ApplySheet(OptionSheet& sheet) {
    sheet.Confirmed = true;
    RefreshOptionStrings(sheet, 'g');
}

namespace {

// A file's own command and options replaced; the marks follow when they
// differ.
void storefile(ProjectFile& file, const std::string& command, const std::string& user_flags) {
    // The project counts as modified even when nothing differs; the sources are rechecked only on
    // a real change.
    MarkProjectModified();
    if (file.CompCmd == command && file.UserFlags == user_flags) return;
    file.CompCmd = command;
    file.UserFlags = user_flags;
    if (ProjectRecord* p = current_project()) RecheckSources(*p);
}

}  // namespace

std::optional<SheetResult> FinishSheet(OptionSheet& sheet, ProjectFile* file) {
    // A file confirmed with Use Defaults on gets an empty command, so it follows the project's,
    // and nothing is left to store.
    if (file && sheet.Confirmed && sheet.UseDefaults) {
        storefile(*file, "", "");
        return std::nullopt;
    }
    if (!sheet.Confirmed) return std::nullopt;
    return sheet.result;
}

void StoreFileOptions(ProjectFile& file, const SheetResult& result) {
    storefile(file, result.command, result.user_flags);
}

SheetTarget TargetOf(const ProjectRecord& project, const std::string& file) {
    return {&project, project.Serial, file};
}

ProjectRecord* TargetProject(const SheetTarget& target) {
    ProjectRecord* p = current_project();
    // Pointer and serial must both match, so a project at the same address with another serial is
    // refused.
    return p && p == target.project && p->Serial == target.serial ? p : nullptr;
}

ProjectFile* TargetFile(const SheetTarget& target) {
    ProjectRecord* p = TargetProject(target);
    if (!p) return nullptr;
    for (ProjectFile& f : p->Files)
        if (f.FileName == target.file) return &f;
    return nullptr;
}

void FinishFileSheet(OptionSheet& sheet, const SheetTarget& target) {
    ProjectFile* file = TargetFile(target);
    if (!file) return;
    if (std::optional<SheetResult> result = FinishSheet(sheet, file)) StoreFileOptions(*file, *result);
}

void FinishToolSheet(OptionSheet& sheet, const SheetTarget& target, bool compiler) {
    ProjectRecord* project = TargetProject(target);
    if (!project) return;
    // No file is passed, so Use Defaults has no effect on a tool sheet.
    if (std::optional<SheetResult> result = FinishSheet(sheet, nullptr)) StoreToolOptions(*project, compiler, *result);
}

void StoreToolOptions(ProjectRecord& project, bool compiler, const SheetResult& result) {
    MarkProjectModified();
    ToolBlock& tool = compiler ? project.Compiler : project.Assembler;
    // Taken before the fields are overwritten, so the recheck follows only a real change.
    bool changed = tool.Cmd != result.command || tool.UserFlags != result.user_flags;
    tool.Cmd = result.command;
    tool.UserFlags = result.user_flags;
    if (changed) RecheckSources(project);
}

}  // namespace vesk
