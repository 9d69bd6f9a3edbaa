/*
 * Builds the plans for Make, Build, Link and Compile without running any of them. PlanBuild first
 * clears every source's BuildMark and then has mark set it. It adds up the gauge total and lays
 * out all assemble steps, then all compile steps, then the link step, then the enabled post-link
 * tools in the order of the post_link table. The questions about missing tool commands are asked
 * here through frame(), and a No turns the whole plan into one skipped step. PlanText writes any
 * plan out as text.
 */
#include "ide/project/build_plan.h"

#include "ide/project/build_commands.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/out_of_date.h"

namespace vesk {
namespace {

// The step carries only a title and the outcome the run ends with when it reaches this step; its
// command stays empty.
PlanStep message(StepKind kind, const std::string& text, RunEnd outcome = RunEnd::success) {
    PlanStep s;
    s.kind = kind;
    s.title = text;
    s.outcome = outcome;
    return s;
}

// A plan that is only a message.
BuildPlan ended(StepKind kind, const std::string& text) {
    // batch stays false, which RunPlan takes as "show the message and run nothing": no batch file
    // is written and no progress box is opened.
    BuildPlan plan;
    plan.steps.push_back(message(kind, text));
    return plan;
}

// Marks the sources of one kind that must be built: 1 assemble, 2 compile.
// Without the tool's command the user is asked whether to go on without
// it; false when the answer is No.
bool mark(ProjectRecord& p, bool assemble, int& marked) {
    // marked is not reset here, so across the two calls from PlanBuild it counts the marked
    // sources of both kinds.
    const ToolBlock& tool = assemble ? p.Assembler : p.Compiler;
    if (tool.Cmd.empty()) {
        // The answer goes back unchanged. Yes leaves every source of this kind unmarked and lets
        // planning go on; No stops it.
        return assemble ? frame().yesno("BUILD", "Assemble not Defined Skip ?? ")
                        : frame().yesno("BUILD ", "Compile not Defined Skip ?? ");
    }
    for (ProjectFile& f : p.Files) {
        bool source = assemble ? isasmsource(f.FileName) : iscsource(f.FileName);
        if (!source) continue;
        // A source is marked when Changed is set or the out-of-date check for its kind says so;
        // otherwise it keeps the 0 that PlanBuild gave it.
        if (f.Changed || (assemble ? asmoutofdate(f) : coutofdate(f))) {
            // PlanBuild adds the steps in two passes, m = 1 and then m = 2, so every assemble
            // comes before every compile.
            f.BuildMark = assemble ? 1 : 2;
            ++marked;
        }
    }
    return true;
}

// A row of post_link. block is a pointer-to-member that picks which ToolBlock of the project the
// step uses; title is shown in the box and the status bar; aborted is the warning shown on Cancel.
struct PostLinkRow {
    ToolBlock ProjectRecord::*block;
    const char* title;
    const char* aborted;
};

// In the order they run.
const PostLinkRow post_link[] = {
    {&ProjectRecord::BuilderTesk, "Object Inspector", "BUILD Aborted"},
    {&ProjectRecord::BuilderPirn, "Hex Conversion", "BUILD Aborted"},
    {&ProjectRecord::BuilderNorvik, "Absolute Lister", "BUILD Aborted"},
    {&ProjectRecord::BuilderDremo, "Debug Info Examiner", "BUILD Aborted"},
    {&ProjectRecord::BuilderTovan, "IEEE695 Conversion", "BUILD Aborted"},
    {&ProjectRecord::User1, "User Filter 1", "User Filter Aborted"},
    {&ProjectRecord::User2, "User Filter 2", "User Filter Aborted"},
};

// The test compares addresses, so only the User1 and User2 members themselves count as user
// filters.
bool user_filter(const ProjectRecord& p, const ToolBlock& b) { return &b == &p.User1 || &b == &p.User2; }

// A step runs when its Exec is set; a user filter needs its command too.
bool runs(const ProjectRecord& p, const ToolBlock& b) { return b.Exec && (!user_filter(p, b) || !b.Cmd.empty()); }

// The step runs on the project's ExecName, and the row's member pointer picks the command builder.
// When no output file is set, Tesk, Pirn and Dremo write a temporary file that is shown after
// success. Pirn and Dremo also delete that temporary before they run. A user filter runs its Cmd
// as written.
PlanStep post_link_step(const ProjectRecord& p, const PostLinkRow& row) {
    const ToolBlock& b = p.*row.block;
    const std::string& file = p.ExecName;
    PlanStep s;
    s.kind = StepKind::tool;
    s.title = s.status = row.title;
    s.aborted = row.aborted;
    s.writes = {file};
    if (row.block == &ProjectRecord::BuilderTesk) {
        s.command = TeskCommand(file, b);
        if (b.OutputFile.empty()) s.show = "TESK.TMP";
    } else if (row.block == &ProjectRecord::BuilderPirn) {
        // The code treats a null from options_of like an empty OutputFile and passes the null on
        // to the command builder.
        const PirnOptions* o = options_of<PirnOptions>(b);
        s.command = PirnCommand(file, o);
        if (!o || o->OutputFile.empty()) s.show = s.remove = "PIRN.TMP";
    } else if (row.block == &ProjectRecord::BuilderNorvik) {
        s.command = NorvikCommand(file, options_of<NorvikOptions>(b));
    } else if (row.block == &ProjectRecord::BuilderDremo) {
        const DremoOptions* o = options_of<DremoOptions>(b);
        s.command = DremoCommand(file, o);
        if (!o || o->OutputFile.empty()) s.show = s.remove = "DREMO.TMP";
    } else if (row.block == &ProjectRecord::BuilderTovan) {
        s.command = TovanCommand(file, options_of<TovanOptions>(b));
    } else {
        s.command = b.Cmd;
    }
    // The shown temporary goes into writes, so after a Cancel the files named after it are cleared
    // as well.
    if (!s.show.empty()) s.writes.push_back(s.show);
    return s;
}

// s.file lets the runner clear Changed as the step starts and OutOfDate when it succeeds.
PlanStep source_step(ProjectRecord& p, ProjectFile& f, bool assemble) {
    PlanStep s;
    s.kind = assemble ? StepKind::assemble : StepKind::compile;
    s.title = s.status = (assemble ? "Assembling " : "Compiling ") + f.FileName;
    s.command = SourceCommand(p, &f, f.FileName, assemble ? KIND_ASM : KIND_C);
    s.file = &f;
    s.aborted = "BUILD Aborted";
    s.writes = {f.FileName};
    return s;
}

}  // namespace

// build true plans a Build, which adds the enabled post-link tools; false plans a Make, which ends
// at the link.
BuildPlan PlanBuild(bool build) {
    ProjectRecord* p = real_project();
    if (!p) return ended(StepKind::warning, "No defined Project");
    BuildPlan plan;
    plan.batch = true;
    // Every mark is cleared first, so a file marked by an earlier plan is rebuilt only if this
    // plan marks it again.
    for (ProjectFile& f : p->Files) f.BuildMark = 0;
    int marked = 0;
    // The || short-circuits, so a No to the assemble question means the compile question is never
    // asked. The plan then holds a single skipped step that ends as Not Linked.
    if (!mark(*p, true, marked) || !mark(*p, false, marked)) {
        plan.steps.push_back(message(StepKind::skipped, "", RunEnd::not_linked));
        return plan;
    }
    int post = 0;
    if (build)
        for (const PostLinkRow& row : post_link) post += runs(*p, p->*row.block);
    // Example: 2 assembles and 3 compiles, with Pirn and User1 enabled in a Build, give 5 + 1 + 2
    // = 8.
    plan.total = marked + 1 + post;
    plan.box = build ? "BUILDPROGRESS" : "MAKEPROGRESS";
    plan.caption = build ? "Build Project" : "Make Project";
    for (int m = 1; m <= 2; ++m)
        for (ProjectFile& f : p->Files)
            if (f.BuildMark == m) plan.steps.push_back(source_step(*p, f, m == 1));

    const LinkSettings& link = linksettings(*p);
    // The error step comes after the source steps, so the sources are still built before the run
    // ends with Not Linked.
    if (link.InCmd.empty()) {
        plan.steps.push_back(message(StepKind::error, "Missing Command file for Linker ", RunEnd::not_linked));
        return plan;
    }
    PlanStep s;
    s.kind = StepKind::link;
    s.title = "   Linking ... ";
    s.status = "  Linking ... ";
    // Make and Build link with BankForm::bits, while PlanLink uses BankForm::decimal.
    s.command = LinkCommand(*p, BankForm::bits);
    s.aborted = "Command Aborted";
    s.writes = {link.OutputFile};
    plan.steps.push_back(s);
    if (!build || post == 0) return plan;
    // This error step follows the link step, so the link still runs first. message gives the step
    // the success outcome by default.
    if (p->ExecName.empty()) {
        plan.steps.push_back(message(StepKind::error, "Can't Execute Utilities. Exec File Not Specified"));
        return plan;
    }
    for (const PostLinkRow& row : post_link)
        if (runs(*p, p->*row.block)) plan.steps.push_back(post_link_step(*p, row));
    return plan;
}

BuildPlan PlanLink() {
    ProjectRecord* p = real_project();
    if (!p) return ended(StepKind::warning, "No defined Project");
    BuildPlan plan;
    plan.batch = true;
    if (linksettings(*p).InCmd.empty()) {
        // The answer is not used: either way the plan is one skipped step that ends as Not Linked.
        frame().yesno("BUILD", "Missing Command file for Linker  Skip ?? ");
        plan.steps.push_back(message(StepKind::skipped, "", RunEnd::not_linked));
        return plan;
    }
    plan.box = "ONECMD";
    plan.caption = "Status";
    plan.total = 1;
    PlanStep s;
    s.kind = StepKind::link;
    s.title = "Linking";
    s.command = LinkCommand(*p, BankForm::decimal);
    s.aborted = "Command Aborted";
    s.writes = {linksettings(*p).OutputFile};
    plan.steps.push_back(s);
    return plan;
}

BuildPlan PlanCompile(const std::string& name) {
    ProjectRecord& p = *current_project();
    BuildPlan plan;
    plan.batch = true;
    plan.box = "ONECMD";
    plan.caption = "Status";
    plan.total = 1;
    // A document's full path finds the project file entered as "main.c".
    ProjectFile* f = FindDocumentFile(name);
    // For a document that is not in the project, f is null and the kind comes from the name
    // through filekind. The runner then leaves Changed and OutOfDate alone.
    std::uint16_t kind = f ? f->Kind : filekind(name);
    PlanStep s;
    // Every kind other than KIND_C is planned as an assemble.
    s.kind = kind == KIND_C ? StepKind::compile : StepKind::assemble;
    s.title = (kind == KIND_C ? " Compiling " : " Assembling ") + name;
    s.command = SourceCommand(p, f, name, kind);
    s.file = f;
    s.aborted = "Command Aborted";
    s.writes = {name};
    plan.steps.push_back(s);
    return plan;
}

// For a Make of one file this gives a line box: MAKEPROGRESS "Make Project", then total: 2, then
// "compile [Compiling main.c]" followed by its command on the next line, indented by two spaces.
// Error and warning steps print only their word and title, skipped prints just "skipped", and none
// of the three prints a command.
std::string PlanText(const BuildPlan& plan) {
    std::string out;
    // A plan without a box prints no box line but still prints its total.
    if (!plan.box.empty()) out += "box: " + plan.box + " \"" + plan.caption + "\"\n";
    out += "total: " + std::to_string(plan.total) + "\n";
    for (const PlanStep& s : plan.steps) {
        switch (s.kind) {
            case StepKind::error:
                out += "error: " + s.title + "\n";
                continue;
            case StepKind::warning:
                out += "warning: " + s.title + "\n";
                continue;
            case StepKind::skipped:
                out += "skipped\n";
                continue;
            case StepKind::assemble: out += "assemble"; break;
            case StepKind::compile: out += "compile"; break;
            case StepKind::link: out += "link"; break;
            case StepKind::tool: out += "tool"; break;
        }
        out += " [" + s.title + "]";
        if (!s.remove.empty()) out += " remove " + s.remove;
        if (!s.show.empty()) out += " show " + s.show;
        out += "\n  " + s.command + "\n";
    }
    return out;
}

}  // namespace vesk
