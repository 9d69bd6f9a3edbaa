#include "ide/project/option_sheet.h"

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

std::optional<SheetResult> FinishSheet(OptionSheet& sheet, ProjectFile* file) {
    if (file && sheet.Confirmed && sheet.UseDefaults) {
        file->CompCmd.clear();
        file->UserFlags.clear();
        MarkProjectModified();
        return std::nullopt;
    }
    if (!sheet.Confirmed) return std::nullopt;
    return sheet.result;
}

void StoreFileOptions(ProjectFile& file, const SheetResult& result) {
    MarkProjectModified();
    file.CompCmd = result.command;
    file.UserFlags = result.user_flags;
}

}  // namespace vesk
