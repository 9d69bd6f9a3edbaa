// The tool settings dialogs worked by hand in the test program's process:
// each opened on a project of the test's own, its controls set, its buttons
// pressed from the driver's thread, and the project read back.
#include <windows.h>

#include "debugger/frame/shared/dialog_fields.h"
#include "ide/frame/tool_dialogs_window.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/option_files.h"
#include "ide/project/project.h"
#include "ide/project/project_file.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;

// A check box or radio button clicked as the mouse does.
void tick(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
bool shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != 0; }
bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
// Text put into an edit as typing does: the edit reports the change.
void typein(HWND dialog, int id, const std::string& text) { SetDlgItemTextA(dialog, id, text.c_str()); }

// The error boxes answered since the last look (a dialog that was ending
// as its driver let go may be answered too, and is passed over).
std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const WindowInfo& b : WindowTest::answered())
        if (b.title == "Error") out.push_back(b.message);
    return out;
}

class VeskToolDialogs : public WindowTest {
protected:
    vesk::ProjectRecord* project = nullptr;

    void SetUp() override {
        project = vesk::NewProjectRecord();
        project->Flags |= vesk::REAL_PROJECT;
        project->Name = "tools";
        vesk::set_current_project(project);
        answered();
    }
    void TearDown() override {
        vesk::set_current_project(&vesk::default_project());
        vesk::FreeProject(project);
        pump();
        answered();
    }
};

// Confirming the PIRN dialog without touching it must still create PIRN options holding defaults:
// format 'm', not paginated, every text field empty and no segments. The project must be marked
// modified. Saving then writes SPECIFICS=YES into the file's [Pirn] section.
TEST_F(VeskToolDialogs, PirnConfirmedAtOnceStoresItsDefaultsAndTheProjectSavesThem) {
    int result = -1;
    bool stylehidden = false;
    ASSERT_TRUE(dialog("PIRN Configuration", [&] { result = vesk::EditPirnOptions(frame(), project->Pirn); },
                       [&](HWND d) {
                           // Control 440 is read before the push, because the push can end the
                           // dialog and destroy its controls.
                           stylehidden = !shown(d, 440);
                           push(d, 100);
                       }));
    // A confirmed dialog returns 1 here; the refusal cases below expect 0 when the dialog ends by
    // its other button.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(stylehidden);
    // options_of gives nullptr when the block holds no options of this type, so the ASSERT stops
    // the test before the dereferences below.
    const vesk::PirnOptions* o = vesk::options_of<vesk::PirnOptions>(project->Pirn);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Format, 'm');
    EXPECT_EQ(o->Paginated, 0);
    for (const std::string* text : {&o->AbsAddr, &o->Bias, &o->Entry, &o->MaxBytes, &o->HeaderString, &o->OutputFile})
        EXPECT_TRUE(text->empty());
    EXPECT_TRUE(o->Segments.empty());
    EXPECT_TRUE(project->Modified);

    // The saved project is read back as an INI file. GetPrivateProfileStringA reads section
    // "Pirn", key SPECIFICS.
    std::string file = work() + "\\pirn.prj";
    ASSERT_TRUE(vesk::SaveProject(file));
    char value[16] = "";
    // The buffer takes 15 characters plus the terminator, enough for the expected YES.
    GetPrivateProfileStringA("Pirn", "SPECIFICS", "", value, sizeof value, file.c_str());
    EXPECT_STREQ(value, "YES");
}

// In each case, some controls are ticked so that a field left empty becomes required, and the
// first button is pushed. That must raise exactly one error box, whose text is compared in full,
// and leave the dialog open. The second push then ends it with 0, leaving the project unmodified.
TEST_F(VeskToolDialogs, EachRefusalKeepsItsDialogOpenAndTheProjectUnchanged) {
    using Open = int (*)(vesk::ProjectRecord&);
    const struct {
        const char* title;
        Open open;
        // Controls clicked in order before the first push; the second Builder case needs two to
        // reach the User 2 filter check.
        std::vector<int> ticks;
        // The exact box text, leading and trailing spaces included, since errors() is compared as
        // whole strings.
        const char* message;
    } cases[] = {
        {"Options", [](vesk::ProjectRecord& p) { return vesk::EditTeskOptions(vesk::hwndFrame, p.Tesk); }, {358},
         "Undefined OutputFile"},
        {"PIRN Configuration", [](vesk::ProjectRecord& p) { return vesk::EditPirnOptions(vesk::hwndFrame, p.Pirn); },
         {416}, "Wrong Header String "},
        {"PIRN Configuration", [](vesk::ProjectRecord& p) { return vesk::EditPirnOptions(vesk::hwndFrame, p.Pirn); },
         {358}, " Wrong Output File"},
        {"DREMO Configuration", [](vesk::ProjectRecord& p) { return vesk::EditDremoOptions(vesk::hwndFrame, p.Dremo); },
         {358}, " Missing Output File "},
        {"TOVAN Configuration", [](vesk::ProjectRecord& p) { return vesk::EditTovanOptions(vesk::hwndFrame, p.Tovan); },
         {358}, "Missing Output File Name "},
        {"Link Configuration", [](vesk::ProjectRecord&) { return vesk::EditLinkSettings(); }, {373},
         "Missing Bank Size"},
        {"Builder Configuration", [](vesk::ProjectRecord&) { return vesk::BuilderDialog(); }, {240},
         "Undefined User 1 Filter "},
        {"Builder Configuration", [](vesk::ProjectRecord&) { return vesk::BuilderDialog(); }, {232, 242},
         "Undefined User 2 Filter "},
    };
    // Each case runs the whole open-refuse-close cycle before the next opens, so one dialog exists
    // at a time.
    for (const auto& c : cases) {
        int result = -1;
        bool open = false;
        ASSERT_TRUE(dialog(c.title, [&] { result = c.open(*project); },
                           [&](HWND d) {
                               for (int id : c.ticks) tick(d, id);
                               push(d, 100);
                               // Read between the two pushes: a refused confirmation must leave
                               // the window existing and visible.
                               open = IsWindow(d) && IsWindowVisible(d);
                               // The second push ends the dialog, so dialog() can return and the
                               // next case can open its own.
                               push(d, 101);
                           }))
            << c.message;
        EXPECT_TRUE(open) << c.message;
        EXPECT_EQ(result, 0) << c.message;
        // errors() reports boxes since the last look, so each case sees only the one box its own
        // refusal raised.
        EXPECT_EQ(errors(), std::vector<std::string>{c.message});
        EXPECT_FALSE(project->Modified) << c.message;
    }
    // After all eight refusals, none of the tool blocks has gained options: each variant still
    // holds monostate.
    for (const vesk::ToolBlock* block : {&project->Tesk, &project->Pirn, &project->Dremo, &project->Tovan})
        EXPECT_TRUE(std::holds_alternative<std::monostate>(block->specifics));
    EXPECT_TRUE(project->Tesk.OutputFile.empty());
    // The Link refusal must not have left a bank specification set, nor the Builder refusals any
    // step enabled.
    EXPECT_FALSE(vesk::linksettings(*project).BankSpec);
    EXPECT_FALSE(project->User1.Exec || project->User2.Exec || project->BuilderPirn.Exec);
}

TEST_F(VeskToolDialogs, ListsTakeAnItemOnceAndProjectDefinesSayWhichAreThere) {
    // A segment added twice: the second time only the message.
    ASSERT_TRUE(dialog("PIRN Configuration", [&] { vesk::EditPirnOptions(frame(), project->Pirn); },
                       [](HWND d) {
                           // Control 418 starts disabled and becomes enabled only once text is
                           // typed into 356.
                           EXPECT_FALSE(enabled(d, 418));
                           typein(d, 356, "page0");
                           EXPECT_TRUE(enabled(d, 418));
                           push(d, 418);
                           // The second push of the same text adds nothing; it raises the "already
                           // in List" box and the list keeps one line.
                           push(d, 418);
                           EXPECT_EQ(vy::listlines(d, 383), std::vector<std::string>{"page0"});
                           push(d, 100);
                       }));
    // The duplicate push raised exactly one box, and the confirmed list stored the single segment.
    EXPECT_EQ(errors(), std::vector<std::string>{"Item: page0 already in List"});
    ASSERT_NE(vesk::options_of<vesk::PirnOptions>(project->Pirn), nullptr);
    EXPECT_EQ(vesk::options_of<vesk::PirnOptions>(project->Pirn)->Segments, std::vector<std::string>{"page0"});

    // A file's list that holds every project define: one message each.
    project->Defines = {"DEBUG=1", "MODEL"};
    // The file's list already holds both project defines, in the opposite order to the project's.
    project->Files.emplace_back();
    vesk::ProjectFile& file = project->Files.back();
    file.FileName = "main.c";
    file.Defines = {"MODEL", "DEBUG=1"};
    ASSERT_TRUE(dialog("#defines", [&] { vesk::EditDefines(&file); },
                       [](HWND d) {
                           // Control 431 is shown for a file's list. Pushing it offers every
                           // project define. Both are refused, and the boxes follow the project's
                           // order, DEBUG=1 then MODEL, as checked below.
                           EXPECT_TRUE(shown(d, 431));
                           push(d, 431);
                           EXPECT_EQ(vy::listlines(d, 433), (std::vector<std::string>{"MODEL", "DEBUG=1"}));
                           typein(d, 356, "FAST");
                           // FAST is appended after the two the file already had.
                           push(d, 430);
                           push(d, 100);
                       }));
    EXPECT_EQ(errors(),
              (std::vector<std::string>{"Item: DEBUG=1 already in List", "Item: MODEL already in List"}));
    EXPECT_EQ(file.Defines, (std::vector<std::string>{"MODEL", "DEBUG=1", "FAST"}));
    // The file's DefsChanged stamp is set while the project's stays 0, so the change is charged to
    // the file alone.
    EXPECT_NE(file.DefsChanged, 0u);
    EXPECT_EQ(project->DefsChanged, 0u);

    // The project's own list has no "Add &Project Defines"; Cancel keeps it.
    ASSERT_TRUE(dialog("#defines", [&] { vesk::EditDefines(nullptr); },
                       [](HWND d) {
                           // Passed nullptr, the dialog edits the project's list, and control 431
                           // stays hidden.
                           EXPECT_FALSE(shown(d, 431));
                           // Setting the selection by message sends the dialog no notification, so
                           // LBN_SELCHANGE is sent by hand to let it react as to a click.
                           SendDlgItemMessageA(d, 433, LB_SETCURSEL, 0, 0);
                           SendMessageA(d, WM_COMMAND, MAKEWPARAM(433, LBN_SELCHANGE), 0);
                           push(d, 432);
                           EXPECT_EQ(vy::listlines(d, 433), std::vector<std::string>{"MODEL"});
                           // With the selected line removed nothing is selected, so control 432 is
                           // disabled again.
                           EXPECT_FALSE(enabled(d, 432));
                           push(d, 101);
                       }));
    // Cancel leaves the project list exactly as it was, order included.
    EXPECT_EQ(project->Defines, (std::vector<std::string>{"DEBUG=1", "MODEL"}));
}

TEST_F(VeskToolDialogs, DremoTakesFilesFromTheProjectAndFunctionsAsTyped) {
    project->Files.emplace_back();
    project->Files.back().FileName = "main.c";
    ASSERT_TRUE(dialog("DREMO Configuration", [&] { vesk::EditDremoOptions(frame(), project->Dremo); },
                       [](HWND d) {
                           EXPECT_FALSE(shown(d, 428));
                           // With nothing typed, the three buttons start disabled.
                           EXPECT_FALSE(enabled(d, 354) || enabled(d, 355) || enabled(d, 352));
                           typein(d, 356, "main");
                           EXPECT_TRUE(enabled(d, 354) && enabled(d, 355));
                           // With "main" typed, pushing 355 is what puts main into Functions, as
                           // checked after the dialog.
                           push(d, 355);
                           // The file list: the combo in place of the item edit.
                           tick(d, 429);
                           // Ticking 429 swaps edit 356 for combo 428 and relabels field 427; 354
                           // stays enabled while 355 is disabled.
                           EXPECT_TRUE(shown(d, 428));
                           EXPECT_FALSE(shown(d, 356));
                           EXPECT_EQ(vy::fieldtext(d, 427), "File List");
                           EXPECT_TRUE(enabled(d, 354));
                           EXPECT_FALSE(enabled(d, 355));
                           // The combo selection is set by message and then announced with
                           // CBN_SELCHANGE, as a user's pick would be.
                           SendDlgItemMessageA(d, 428, CB_SETCURSEL, 0, 0);
                           SendMessageA(d, WM_COMMAND, MAKEWPARAM(428, CBN_SELCHANGE), 0);
                           push(d, 354);
                           // The repeated push raises the "main.c already in List" box and adds
                           // nothing.
                           push(d, 354);
                           push(d, 100);
                       }));
    EXPECT_EQ(errors(), std::vector<std::string>{"Item: main.c already in List"});
    const vesk::DremoOptions* o = vesk::options_of<vesk::DremoOptions>(project->Dremo);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Files, std::vector<std::string>{"main.c"});
    EXPECT_EQ(o->Functions, std::vector<std::string>{"main"});
    // No output file was asked for, since 358 was never ticked, so confirming with OutputFile
    // empty raises no refusal.
    EXPECT_TRUE(o->OutputFile.empty());
}

TEST_F(VeskToolDialogs, TovanShowsItsRecordAndKeepsWhatItDoesNotShow) {
    vesk::TovanOptions old;
    old.Paged = 2;
    old.DPage = 1;
    old.Model = "banked";
    old.Verbose = 1;
    old.OutputFile = "prog.695";
    // The stored options become the variant's alternative, so the dialog opens filled from them
    // instead of defaults.
    project->Tovan.specifics = old;
    ASSERT_TRUE(dialog("TOVAN Configuration", [&] { vesk::EditTovanOptions(frame(), project->Tovan); },
                       [](HWND d) {
                           EXPECT_TRUE(vy::checked(d, 412));
                           EXPECT_TRUE(shown(d, 435) && vy::checked(d, 435));
                           EXPECT_EQ(vy::fieldtext(d, 357), "prog.695");
                           // The only change made: ticking 424, which comes back as Reverse = 1.
                           // Every other field, shown or not, must return as it was stored.
                           tick(d, 424);
                           push(d, 100);
                       }));
    const vesk::TovanOptions* o = vesk::options_of<vesk::TovanOptions>(project->Tovan);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->DPage, 1u);
    EXPECT_EQ(o->Model, "banked");
    EXPECT_EQ(o->Paged, 2u);
    EXPECT_EQ(o->Reverse, 1u);
    EXPECT_EQ(o->Verbose, 1u);
    EXPECT_EQ(o->OutputFile, "prog.695");

    // Without a record: the radios hidden and "+page1" ready.
    project->Tovan.specifics = std::monostate{};
    ASSERT_TRUE(dialog("TOVAN Configuration", [&] { vesk::EditTovanOptions(frame(), project->Tovan); },
                       [](HWND d) {
                           // Without a record, radio 434 is already checked while still hidden, so
                           // the default is ready before the radios appear.
                           EXPECT_FALSE(shown(d, 434));
                           EXPECT_TRUE(vy::checked(d, 434));
                           EXPECT_FALSE(enabled(d, 357));
                           // Ticking 412 is what shows the radios.
                           tick(d, 412);
                           EXPECT_TRUE(shown(d, 434));
                           push(d, 101);
                       }));
    // Cancelled, the block still holds no options.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(project->Tovan.specifics));
}

TEST_F(VeskToolDialogs, TeskListFollowsTypedWordsAndFindFillsTheOutputFile) {
    // TeskOptions is loaded from a file; the test needs at least two options and stops with this
    // note if there are fewer.
    ASSERT_GE(vesk::TeskOptions.Options.size(), 2u) << "TESK.OPT in the program folder";
    // Copies are taken so the labels compared below stay fixed while the dialog changes the
    // Selected flags in the shared list.
    const vesk::OptionRecord first = vesk::TeskOptions.Options[0], second = vesk::TeskOptions.Options[1];
    // The stored command starts as the header plus the first option, so the dialog should open
    // with that text and that option marked.
    project->Tesk.Cmd = vesk::TeskOptions.Header + " " + first.Option;
    std::string output = work() + "\\inspect.txt";
    // The next file dialog is preset to answer with this path, which the find button takes up.
    uidriver::answerfilewith(output);
    std::string typed = vesk::TeskOptions.Header + " nooption " + second.Option;
    ASSERT_TRUE(dialog("Options", [&] { vesk::EditTeskOptions(frame(), project->Tesk); },
                       [&](HWND d) {
                           // The list holds one line per option record.
                           EXPECT_EQ(SendDlgItemMessageA(d, 341, LB_GETCOUNT, 0, 0),
                                     static_cast<LRESULT>(vesk::TeskOptions.Options.size()));
                           EXPECT_EQ(vy::fieldtext(d, 300), vesk::TeskOptions.Header + " " + first.Option);
                           // A click on the second option adds it to the command.
                           SendDlgItemMessageA(d, 341, LB_SETCURSEL, 1, 0);
                           SendMessageA(d, WM_COMMAND, MAKEWPARAM(341, LBN_SELCHANGE), 0);
                           // Selection updates the shared TeskOptions, and the edit is rebuilt
                           // from it by CommandString.
                           EXPECT_TRUE(vesk::TeskOptions.Options[1].Selected);
                           EXPECT_EQ(vy::fieldtext(d, 300), vesk::CommandString(vesk::TeskOptions));
                           // Typed words mark only options; the text stays as typed.
                           typein(d, 300, typed);
                           // After the text is set, message 1025 is sent, and the expectations
                           // that follow show the typed words have been matched against the
                           // options.
                           SendMessageA(d, WM_COMMAND, 1025, 0);
                           // "nooption" matches no record and is ignored. The first option is no
                           // longer in the text, so it is cleared, while the second stays marked.
                           EXPECT_FALSE(vesk::TeskOptions.Options[0].Selected);
                           EXPECT_TRUE(vesk::TeskOptions.Options[1].Selected);
                           // Ticking 358 is what enables the find button 353.
                           tick(d, 358);
                           EXPECT_TRUE(enabled(d, 353));
                           push(d, 353);
                           EXPECT_EQ(vy::fieldtext(d, 357), output);
                           push(d, 100);
                       }));
    // The preset answer is cleared so no later test receives it.
    uidriver::answerfilewith("");
    // The command is stored exactly as typed, unknown word included, not rebuilt from the marked
    // options.
    EXPECT_EQ(project->Tesk.Cmd, typed);
    EXPECT_EQ(project->Tesk.OutputFile, output);
}

TEST_F(VeskToolDialogs, BuilderStoresItsStepsAndTheDebuggerOptionsTheirText) {
    // User 2 is given text but left unticked, to show that an unticked step keeps its command.
    project->User2.Cmd = "kept.exe";
    ASSERT_TRUE(dialog("Builder Configuration", [&] { vesk::BuilderDialog(); },
                       [](HWND d) {
                           // The filter edit 241 stays disabled until its check box 240 is ticked.
                           EXPECT_FALSE(enabled(d, 241));
                           tick(d, 232);
                           tick(d, 240);
                           EXPECT_TRUE(enabled(d, 241));
                           typein(d, 241, "filter.exe prog.h11");
                           push(d, 100);
                       }));
    // Only the ticked steps, BuilderPirn and User 1, end with Exec set; User 1 also stores the
    // typed filter line.
    EXPECT_EQ(project->BuilderPirn.Exec, 1u);
    EXPECT_EQ(project->BuilderTesk.Exec, 0u);
    EXPECT_EQ(project->User1.Exec, 1u);
    EXPECT_EQ(project->User1.Cmd, "filter.exe prog.h11");
    EXPECT_EQ(project->User2.Exec, 0u);
    EXPECT_EQ(project->User2.Cmd, "kept.exe");
    EXPECT_TRUE(project->Modified);

    // DBGEDIT ends only by its buttons.
    ASSERT_TRUE(dialog("Options", [&] { vesk::EditDebugOptions(frame(), 1); },
                       [](HWND d) {
                           // IDCANCEL sent as a bare command does not end this dialog; the window
                           // must still exist.
                           SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
                           EXPECT_TRUE(IsWindow(d));
                           typein(d, 300, "-s work");
                           push(d, 100);
                       }));
    // Opened with 1, the dialog writes Debug1's options and leaves Debug's empty.
    EXPECT_EQ(project->Debug1.Options, "-s work");
    EXPECT_TRUE(project->Debug.Options.empty());
}

TEST_F(VeskToolDialogs, NorvikShowsItsPagingAndBrowseTakesADirectoryWithoutMovingThere) {
    vesk::NorvikOptions old;
    old.Paging = 3;
    old.LsDir = "c:\\lists";
    // A stored Paging of 3 must show as radio 456 checked once the group is shown.
    project->Norvik.specifics = old;
    ASSERT_TRUE(dialog("NORVIK Configuration", [&] { vesk::EditNorvikOptions(frame(), project->Norvik); },
                       [](HWND d) {
                           EXPECT_TRUE(vy::checked(d, 412));
                           EXPECT_TRUE(shown(d, 454) && vy::checked(d, 456));
                           EXPECT_EQ(vy::fieldtext(d, 452), "c:\\lists");
                           // Ticking 455 changes Paging to 2 and ticking 450 sets AddLibs, as
                           // checked below; LsDir is kept.
                           tick(d, 455);
                           tick(d, 450);
                           push(d, 100);
                       }));
    const vesk::NorvikOptions* o = vesk::options_of<vesk::NorvikOptions>(project->Norvik);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Paging, 2u);
    EXPECT_EQ(o->AddLibs, 1u);
    EXPECT_EQ(o->LsDir, "c:\\lists");

    // The directory before the editor opens, compared afterwards to show it was put back.
    char here[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof here, here);
    std::string chosen;
    bool ok = false;
    ASSERT_TRUE(dialog("Path Editor", [&] { ok = vesk::NorvikPathEditor(frame(), chosen); },
                       [](HWND d) {
                           SetCurrentDirectoryA("C:\\");
                           PostMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(chosen, "C:\\");
    char after[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(after, here);
}

}  // namespace
