// The tool settings dialogs and the option sheets as records: what each
// dialog shows, the messages that keep it open with the project unchanged,
// and what OK stores.
#include "ide/project/build_commands.h"
#include "ide/project/option_sheet.h"
#include "ide/project/out_of_date.h"
#include "ide/project/project_file.h"
#include "ide/project/tool_dialogs.h"
#include "project_fixture.h"

namespace {

using ToolDialogsTest = vesk_test::OpenProjectFixture;

TEST_F(ToolDialogsTest, PirnWithoutSettingsAndOkAtOnce) {
    ASSERT_EQ(vesk::options_of<vesk::PirnOptions>(p->Pirn), nullptr);
    ASSERT_EQ(vesk::StorePirnValues(vesk::PirnDialogValues(p->Pirn), p->Pirn), "");
    const vesk::PirnOptions* o = vesk::options_of<vesk::PirnOptions>(p->Pirn);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Format, 'm');
    EXPECT_EQ(o->Paginated, 0);
    EXPECT_TRUE(o->OutputFile.empty() && o->HeaderString.empty() && o->AbsAddr.empty() && o->Segments.empty());
    EXPECT_EQ(p->Modified, 1u);
    ASSERT_TRUE(vesk::SaveProject(path("p.prj")));
    std::string saved = read("p.prj");
    std::size_t pirn = saved.find("[Pirn]");
    ASSERT_NE(pirn, std::string::npos);
    EXPECT_EQ(saved.find("SPECIFICS=YES", pirn), saved.find("SPECIFICS", pirn)) << saved.substr(pirn, 200);
}

TEST_F(ToolDialogsTest, RefusedValuesKeepTheDialogAndTheProject) {
    vesk::TeskValues tesk{"tesk", true, ""};
    vesk::PirnValues header;
    header.header = true;
    vesk::PirnValues pirn_output;
    pirn_output.to_file = true;
    vesk::DremoValues dremo;
    dremo.to_file = true;
    vesk::TovanValues tovan;
    tovan.to_file = true;
    vesk::LinkValues link;
    link.bank = true;
    vesk::BuilderValues user1;
    user1.user1 = true;
    vesk::BuilderValues user2;
    user2.user2 = true;
    user2.user2_cmd.clear();
    bool relabel = true;
    struct Case {
        std::string message, expected;
    } cases[] = {
        {vesk::StoreTeskValues(tesk, p->Tesk), "Undefined OutputFile"},
        {vesk::StorePirnValues(header, p->Pirn), "Wrong Header String "},
        {vesk::StorePirnValues(pirn_output, p->Pirn), " Wrong Output File"},
        {vesk::StoreDremoValues(dremo, p->Dremo), " Missing Output File "},
        {vesk::StoreTovanValues(tovan, p->Tovan), "Missing Output File Name "},
        {vesk::StoreLinkValues(link, *p, relabel), "Missing Bank Size"},
        {vesk::StoreBuilderValues(user1, *p), "Undefined User 1 Filter "},
        {vesk::StoreBuilderValues(user2, *p), "Undefined User 2 Filter "},
    };
    for (const Case& c : cases) EXPECT_EQ(c.message, c.expected);
    EXPECT_EQ(p->Modified, 0u);
    EXPECT_FALSE(relabel);
    EXPECT_EQ(p->Tesk.Cmd, vesk::default_project().Tesk.Cmd);
    for (const vesk::ToolBlock* b : {&p->Pirn, &p->Dremo, &p->Tovan})
        EXPECT_TRUE(std::holds_alternative<std::monostate>(b->specifics));
    EXPECT_EQ(vesk::linksettings(*p).BankSpec, 0u);
    EXPECT_EQ(p->User1.Exec + p->User2.Exec, 0u);
}

TEST_F(ToolDialogsTest, ListsTakeEachItemOnce) {
    std::vector<std::string> list{"a.c"};
    EXPECT_EQ(vesk::AddListItem(list, "a.c"), "Item: a.c already in List");
    EXPECT_EQ(vesk::AddListItem(list, ""), "");
    EXPECT_EQ(vesk::AddListItem(list, "b.c"), "");
    EXPECT_EQ(list, (std::vector<std::string>{"a.c", "b.c"}));
    // "Add &Project Defines" on a list that holds them all.
    p->Defines = {"DEBUG", "N=2"};
    std::vector<std::string> defines{"N=2", "DEBUG"};
    EXPECT_EQ(vesk::AddProjectDefines(defines, *p),
              (std::vector<std::string>{"Item: DEBUG already in List", "Item: N=2 already in List"}));
    EXPECT_EQ(defines, (std::vector<std::string>{"N=2", "DEBUG"}));
    std::vector<std::string> some{"N=2"};
    EXPECT_EQ(vesk::AddProjectDefines(some, *p).size(), 1u);
    EXPECT_EQ(some, (std::vector<std::string>{"N=2", "DEBUG"}));
    // OK stamps the owner of the list.
    vesk::ProjectFile& f = add_file(*p, "main.c");
    vesk::StoreDefines(some, *p, &f, 1234);
    EXPECT_EQ(f.Defines, some);
    EXPECT_EQ(f.DefsChanged, 1234u);
    EXPECT_EQ(p->DefsChanged, 0u);
    vesk::StoreDefines({}, *p, nullptr, 99);
    EXPECT_TRUE(p->Defines.empty());
    EXPECT_EQ(p->DefsChanged, 99u);
}

TEST_F(ToolDialogsTest, LinkSettingsShowAndStore) {
    vesk::LinkSettings& s = vesk::linksettings(*p);
    s.BankSpec = 1;
    s.BankSize = 8192;
    s.InCmd = "prog.lkf";
    vesk::LinkValues v = vesk::LinkDialogValues(*p);
    EXPECT_EQ(v.bank_size, "0x2000");
    EXPECT_TRUE(v.command && !v.to_file && !v.map);
    for (const char* typed : {"0x2000", "8192"}) {
        v.bank_size = typed;
        v.to_file = true;
        v.output_file = "out.h11";
        v.map = true;  // checked and empty: set empty
        bool relabel = false;
        ASSERT_EQ(vesk::StoreLinkValues(v, *p, relabel), "");
        EXPECT_EQ(s.BankSize, 8192u) << typed;
        EXPECT_TRUE(relabel);
        EXPECT_EQ(p->ExecName, "out.h11");
        EXPECT_EQ(s.OutputFile, "out.h11");
        EXPECT_EQ(s.InCmd, "prog.lkf");
        EXPECT_EQ(vesk::LinkDialogValues(*p).bank_size, "0x2000");
    }
    EXPECT_EQ(p->Modified, 1u);
}

TEST_F(ToolDialogsTest, RecordsGoAndComeBack) {
    vesk::TovanOptions tovan;
    tovan.DPage = 3;
    tovan.Model = "mod";
    tovan.Paged = 2;
    p->Tovan.specifics = tovan;
    vesk::TovanValues tv = vesk::TovanDialogValues(p->Tovan);
    EXPECT_TRUE(tv.paging);
    EXPECT_EQ(tv.radio, 2);
    tv.radio = 0;  // paging on, no radio checked
    ASSERT_EQ(vesk::StoreTovanValues(tv, p->Tovan), "");
    const vesk::TovanOptions* t = vesk::options_of<vesk::TovanOptions>(p->Tovan);
    EXPECT_EQ(t->Paged, 0u);
    EXPECT_EQ(t->DPage, 3u);
    EXPECT_EQ(t->Model, "mod");
    // Without a record the first paging radio is the one checked.
    EXPECT_EQ(vesk::TovanDialogValues(vesk::ToolBlock{}).radio, 1);

    vesk::PirnOptions pirn;
    pirn.Format = 'i';
    pirn.Paginated = 'p';
    pirn.HeaderString = "hdr";
    pirn.Segments = {".text"};
    p->Pirn.specifics = pirn;
    vesk::PirnValues pv = vesk::PirnDialogValues(p->Pirn);
    EXPECT_EQ(pv.format, 2);
    EXPECT_EQ(pv.style, 2);
    EXPECT_TRUE(pv.header && pv.paginated);
    pv.style = 1;
    ASSERT_EQ(vesk::StorePirnValues(pv, p->Pirn), "");
    EXPECT_EQ(vesk::options_of<vesk::PirnOptions>(p->Pirn)->Paginated, 'n');
    EXPECT_EQ(vesk::options_of<vesk::PirnOptions>(p->Pirn)->Segments, pirn.Segments);

    vesk::NorvikValues nv;
    nv.paging = true;
    nv.radio = 3;
    vesk::StoreNorvikValues(nv, p->Norvik);
    EXPECT_EQ(vesk::options_of<vesk::NorvikOptions>(p->Norvik)->Paging, 3u);
    nv.paging = false;
    vesk::StoreNorvikValues(nv, p->Norvik);
    EXPECT_EQ(vesk::NorvikDialogValues(p->Norvik).paging, false);

    vesk::BuilderValues bv = vesk::BuilderDialogValues(*p);
    bv.user1 = true;
    bv.user1_cmd = "filter1";
    bv.pirn = true;
    ASSERT_EQ(vesk::StoreBuilderValues(bv, *p), "");
    EXPECT_EQ(p->User1.Cmd, "filter1");
    EXPECT_EQ(p->User1.Exec + p->BuilderPirn.Exec, 2u);

    vesk::StoreDebugValue("-s sess", *p, 1);
    EXPECT_EQ(vesk::DebugDialogValue(*p, 1), "-s sess");
    EXPECT_EQ(vesk::DebugDialogValue(*p, 0), "");
}

// The compiler sheet over a small option set: header "cc11 -x", General
// options -o1 and -o2, Listings -l.
class OptionSheetTest : public ToolDialogsTest {
protected:
    vesk::ProjectFile* file = nullptr;
    void SetUp() override {
        ToolDialogsTest::SetUp();
        vesk::CompOptions = {};
        vesk::CompOptions.Header = "cc11 -x";
        for (auto [page, option] : {std::pair{'l', "-l"}, {'g', "-o2"}, {'g', "-o1"}}) {
            vesk::OptionRecord r;
            r.Page = page;
            r.Option = option;
            r.Label = option;
            vesk::CompOptions.Options.push_back(r);
        }
        vesk::default_project().Compiler.Cmd = "cc11 -x -o1";
        p->Compiler.Cmd = "cc11 -x -o2";
        file = &add_file(*p, "main.c");
    }
    vesk::OptionSheet open() {
        vesk::OptionSheet sheet = vesk::CompilerSheet();
        vesk::OpenSheet(sheet, file->CompCmd.empty() ? p->Compiler.Cmd : file->CompCmd,
                        file->UserFlags.empty() ? p->Compiler.UserFlags : file->UserFlags, file);
        return sheet;
    }
};

TEST_F(OptionSheetTest, AFileFollowingTheProjectKeepsFollowingIt) {
    file->UserFlags = "-v";
    file->CompCmd = "";
    vesk::OptionSheet sheet = open();
    EXPECT_TRUE(sheet.UseDefaults);
    vesk::ApplySheet(sheet);
    EXPECT_FALSE(vesk::FinishSheet(sheet, file));
    EXPECT_TRUE(file->CompCmd.empty() && file->UserFlags.empty());
}

TEST_F(OptionSheetTest, TickingAnOptionGivesTheFileItsOwnCommand) {
    vesk::OptionSheet sheet = open();
    EXPECT_EQ(vesk::RefreshOptionStrings(sheet, 'g').flags, " -o2");
    vesk::ToggleOption(sheet, 'g', 1);  // -o1, the second of the page
    EXPECT_FALSE(sheet.UseDefaults);
    vesk::SheetTexts texts = vesk::RefreshOptionStrings(sheet, 'g');
    EXPECT_EQ(texts.command, "cc11 -x -o2 -o1");
    EXPECT_EQ(texts.flags, " -o2 -o1");
    vesk::ApplySheet(sheet);
    std::optional<vesk::SheetResult> result = vesk::FinishSheet(sheet, file);
    ASSERT_TRUE(result);
    vesk::StoreFileOptions(*file, *result);
    EXPECT_EQ(file->CompCmd, "cc11 -x -o2 -o1");
    EXPECT_EQ(p->Modified, 1u);
    // The next build compiles the file with its own command.
    EXPECT_EQ(vesk::SourceCommand(*p, file, "main.c", vesk::KIND_C), "cc11 -x -o2 -o1 \"main.c\"");
    // "&Use Defaults" marks from the default record; OK makes the file follow again.
    vesk::OptionSheet again = open();
    EXPECT_FALSE(again.UseDefaults);
    vesk::UseDefaultsClicked(again, true);
    EXPECT_EQ(vesk::RefreshOptionStrings(again, 'g').command, "cc11 -x -o1");
    vesk::ApplySheet(again);
    EXPECT_FALSE(vesk::FinishSheet(again, file));
    EXPECT_TRUE(file->CompCmd.empty());
}

// Flags typed into a file's sheet that followed the project are the file's
// own, as a ticked option is: OK stores them with the project's command,
// and the source is made again with them.
TEST_F(OptionSheetTest, TypedUserFlagsGiveTheFileItsOwnOptions) {
    vesk::OptionSheet sheet = open();
    ASSERT_TRUE(sheet.UseDefaults);
    vesk::TypedUserFlags(sheet, "-dOWN");
    EXPECT_FALSE(sheet.UseDefaults);
    vesk::ApplySheet(sheet);
    std::optional<vesk::SheetResult> result = vesk::FinishSheet(sheet, file);
    ASSERT_TRUE(result);
    vesk::StoreFileOptions(*file, *result);
    EXPECT_EQ(file->CompCmd, "cc11 -x -o2");
    EXPECT_EQ(file->UserFlags, "-dOWN");
    EXPECT_EQ(p->Modified, 1u);
    EXPECT_EQ(vesk::SourceCommand(*p, file, "main.c", vesk::KIND_C), "cc11 -x -o2 -dOWN \"main.c\"");
}

TEST_F(OptionSheetTest, TypedTextMarksOptionsButOnlyOptionsReachTheResult) {
    vesk::OptionSheet sheet = open();
    vesk::TypedCommand(sheet, "cc11 -x -l -bogus -o1");
    EXPECT_EQ(vesk::RefreshOptionStrings(sheet, 'l').flags, " -l");
    vesk::TypedPageFlags(sheet, 'g', " -o2 junk");
    vesk::SheetTexts texts = vesk::RefreshOptionStrings(sheet, 'g');
    EXPECT_EQ(texts.command, "cc11 -x -l -o2");  // -l of another page stays
    vesk::TypedUserFlags(sheet, "-dDEBUG");
    texts = vesk::RefreshOptionStrings(sheet, vesk::USER_FLAGS_PAGE);
    EXPECT_EQ(texts.command, "cc11 -x -l -o2 -dDEBUG");
    EXPECT_EQ(texts.flags, " -dDEBUG");
    vesk::ApplySheet(sheet);
    std::optional<vesk::SheetResult> result = vesk::FinishSheet(sheet, nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->command, "cc11 -x -l -o2");
    EXPECT_EQ(result->user_flags, "-dDEBUG");
}

// Objects made with other options are out of date: a change of a file's
// own options, or of the project's options that a source takes, makes
// the sources it concerns out of date (their objects were made with the
// options before), though their objects are newer than their sources; the
// same options again, or options changed back, make nothing again.
TEST_F(OptionSheetTest, AChangedOptionMakesTheSourcesItConcernsOutOfDate) {
    vesk::ProjectFile& own = add_file(*p, "own.c");
    own.CompCmd = "cc11 -x -l";
    vesk::ProjectFile& flagged = add_file(*p, "flagged.c");
    flagged.UserFlags = "-v";
    add_file(*p, "start.s");
    for (const char* name : {"main.c", "own.c", "flagged.c", "start.s"}) stamp(name, -3600);
    for (const char* name : {"main.o", "own.o", "flagged.o", "start.o"}) stamp(name, -1800);
    // The objects as a build made them, with the options of now.
    auto built = [&] {
        for (vesk::ProjectFile& f : p->Files) vesk::NoteMadeWith(f, vesk::iscsource(f.FileName) ? vesk::KIND_C : vesk::KIND_ASM);
    };
    auto outofdate = [&] {
        std::string marked;
        for (vesk::ProjectFile& f : p->Files) {
            f.OutOfDate = 0;
            if (vesk::iscsource(f.FileName) ? vesk::coutofdate(f) : vesk::asmoutofdate(f)) marked += f.FileName + " ";
        }
        return marked;
    };
    built();
    ASSERT_EQ(outofdate(), "");

    // The same options confirmed again change nothing.
    vesk::StoreToolOptions(*p, true, {p->Compiler.Cmd, ""});
    EXPECT_EQ(outofdate(), "");
    EXPECT_EQ(p->Modified, 1u);
    // The project's compiler command: the C sources that take it.
    vesk::StoreToolOptions(*p, true, {"cc11 -x -o1", ""});
    EXPECT_EQ(file->OutOfDate, 1u) << "marked at once, for the tree";
    EXPECT_EQ(outofdate(), "main.c flagged.c ");
    EXPECT_EQ(p->Compiler.Cmd, "cc11 -x -o1");
    // The defines did not change: no Defines node shows a date.
    for (vesk::ProjectFile& f : p->Files) EXPECT_EQ(f.DefsChanged, 0u) << f.FileName;
    // Changed back before a build: nothing to make.
    vesk::StoreToolOptions(*p, true, {"cc11 -x -o2", ""});
    EXPECT_EQ(outofdate(), "");
    vesk::StoreToolOptions(*p, true, {"cc11 -x -o1", ""});
    built();
    // The project's compiler flags: those without flags of their own.
    vesk::StoreToolOptions(*p, true, {"cc11 -x -o1", "-dX"});
    EXPECT_EQ(outofdate(), "main.c own.c ");
    built();
    // The assembler's: the assembler sources.
    vesk::StoreToolOptions(*p, false, {"ccasm -l", ""});
    EXPECT_EQ(outofdate(), "start.s ");
    built();

    // A file's own options: that file alone, also when "&Use Defaults"
    // makes it follow the project again.
    vesk::StoreFileOptions(own, {"cc11 -x -l", ""});
    EXPECT_EQ(outofdate(), "") << "the same options";
    vesk::StoreFileOptions(own, {"cc11 -x -o2", ""});
    EXPECT_EQ(outofdate(), "own.c ");
    built();
    file = &flagged;
    vesk::OptionSheet sheet = open();
    ASSERT_TRUE(sheet.UseDefaults);
    vesk::ApplySheet(sheet);
    EXPECT_FALSE(vesk::FinishSheet(sheet, &flagged));
    EXPECT_EQ(flagged.UserFlags, "");
    EXPECT_EQ(outofdate(), "flagged.c ");
    EXPECT_GT(frame.filenodeshows, 0) << "the tree shows the marks";
}

TEST_F(OptionSheetTest, CancelChangesNothing) {
    file->CompCmd = "cc11 -x -l";
    vesk::OptionSheet sheet = open();
    vesk::ToggleOption(sheet, 'g', 0);
    EXPECT_FALSE(vesk::FinishSheet(sheet, file));
    EXPECT_EQ(file->CompCmd, "cc11 -x -l");
    EXPECT_EQ(p->Modified, 0u);
}

// A sheet open while its project is closed (or another loaded) writes
// nothing when it ends: not into the freed record (the sanitizers see any
// write through it), nor into the project that took its place, even when
// that one has a file of the same name and lies at the same address.
TEST_F(OptionSheetTest, ASheetWhoseProjectWentMeanwhileWritesNowhere) {
    struct Case {
        const char* name;
        bool compiler_sheet_of_file;  // else the project's compiler sheet
        bool usedefaults;             // confirmed with "&Use Defaults" on
    } cases[] = {{"the file's own options", true, false},
                 {"the file following the project again", true, true},
                 {"the project's options", false, false}};
    for (const Case& c : cases) {
        file = &add_file(*p, "sheet.c");
        file->CompCmd = "cc11 -x -l";
        vesk::SheetTarget target = vesk::TargetOf(*p, c.compiler_sheet_of_file ? "sheet.c" : "");
        vesk::OptionSheet sheet = open();
        if (c.usedefaults) vesk::UseDefaultsClicked(sheet, true);
        else vesk::ToggleOption(sheet, 'g', 0);
        vesk::ApplySheet(sheet);

        // Project > Close, then a new project with the same files.
        vesk::set_current_project(nullptr);
        vesk::FreeProject(p);
        p = open_project();
        vesk::ProjectFile& same = add_file(*p, "sheet.c");
        same.CompCmd = "cc11 -x -o2";
        p->Compiler.Cmd = "cc11 -x";

        EXPECT_EQ(vesk::TargetProject(target), nullptr) << c.name;
        EXPECT_EQ(vesk::TargetFile(target), nullptr) << c.name;
        if (c.compiler_sheet_of_file) vesk::FinishFileSheet(sheet, target);
        else vesk::FinishToolSheet(sheet, target, true);
        EXPECT_EQ(same.CompCmd, "cc11 -x -o2") << c.name;
        EXPECT_EQ(same.OutOfDate, 0u) << c.name;
        EXPECT_EQ(p->Compiler.Cmd, "cc11 -x") << c.name;
        EXPECT_EQ(p->Modified, 0u) << c.name << ": the new project is not marked modified";
    }

    // With its project still there, the same sheet finds its file again
    // (the list may have changed meanwhile).
    add_file(*p, "other.c");
    vesk::SheetTarget target = vesk::TargetOf(*p, "sheet.c");
    p->Files.pop_front();  // the first "sheet.c" of this project goes
    file = &add_file(*p, "sheet.c");
    vesk::OptionSheet sheet = open();
    vesk::ToggleOption(sheet, 'g', 1);
    vesk::ApplySheet(sheet);
    vesk::FinishFileSheet(sheet, target);
    EXPECT_EQ(vesk::TargetFile(target), file);
    EXPECT_EQ(file->CompCmd, "cc11 -x -o1");
    EXPECT_EQ(p->Modified, 1u);
}

}  // namespace
