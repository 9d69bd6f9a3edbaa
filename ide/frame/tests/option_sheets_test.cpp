// The option sheets and the browse nodes of the project tree in the test
// program's process: a sheet opened from a file's "Options " node or a
// tool's, worked by clicks and typed keys from a thread of its own; the
// "Functions" and "Variables" nodes made by the real "analyzer" and read
// from the real compiler's object.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "ide/frame/document_window.h"
#include "ide/frame/key_bindings.h"
#include "ide/frame/project_trees.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/build_plan.h"
#include "ide/project/option_files.h"
#include "ide/project/project.h"
#include "ide/project/runner.h"
#include "ide/project/tree_layout.h"
#include "tree_fixture.h"
#include "vesk_fixture.h"
#include "window_fixture.h"

namespace vesk {
extern BOOL (*trackpopup)(HMENU menu, int x, int y, HWND owner);
}

namespace {

using namespace windowtest;
using vesk::ProjectTree;

std::string text(HWND window) { return uidriver::textof(window); }

using treetest::child;
using treetest::children;

// A project of a C source, an assembler source and a C source with an
// error, in a folder of the test's own.
class ProjectWindow : public WindowTest {
protected:
    vesk::ProjectRecord* project = nullptr;
    std::string dir;
    BOOL (*keptpopup)(HMENU, int, int, HWND) = nullptr;

    void SetUp() override {
        dir = work() + "\\" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA(dir.c_str(), nullptr);
        uidriver::writefile(dir + "\\main.c",
                            "static char *names[4];\n"
                            "int counter;\n"
                            "static int add(int a, int b) { int sum; sum = a + b; return sum; }\n"
                            "int main() { int i; i = add(1, 2); counter = i; return 0; }\n");
        uidriver::writefile(dir + "\\start.s", "\tswi\n");
        uidriver::writefile(dir + "\\bad.c", "int broken( { return }\n");
        project = vesk::NewProjectRecord();
        project->Flags |= vesk::REAL_PROJECT;
        project->Name = "sheets";
        project->Directory = dir;
        project->Compiler.Cmd = vesk::CompOptions.Header;
        project->Compiler.UserFlags.clear();
        project->Assembler.Cmd = vesk::AsmOptions.Header;
        for (auto [name, kind] : {std::pair{"main.c", vesk::KIND_C}, {"start.s", vesk::KIND_ASM}, {"bad.c", vesk::KIND_C}}) {
            vesk::ProjectFile f;
            f.FileName = dir + "\\" + name;
            f.Kind = kind;
            f.Exists = 1;
            project->Files.push_back(f);
        }
        vesk::set_current_project(project);
        keptpopup = vesk::trackpopup;
        vesk::trackpopup = [](HMENU, int, int, HWND) -> BOOL { return FALSE; };
        answered();
    }
    void TearDown() override {
        vesk::trackpopup = keptpopup;
        vesk::CloseTrees();
        vesk::set_current_project(&vesk::default_project());
        vesk::FreeProject(project);
        if (vesk::flags.projectanalysis) command(118);
        pump();
        answered();
    }

    vesk::ProjectFile& file(const char* name) {
        for (vesk::ProjectFile& f : project->Files)
            if (f.FileName == dir + "\\" + name) return f;
        throw std::runtime_error(name);
    }
    HWND host() { return GetParent(ProjectTree); }
    void show() {
        command(1103);
        ASSERT_TRUE(ProjectTree);
    }
    // A right click on a node, as the tree reports it.
    void rightclick(HTREEITEM item) {
        TreeView_EnsureVisible(ProjectTree, item);
        RECT r{};
        TreeView_GetItemRect(ProjectTree, item, &r, TRUE);
        send(ProjectTree, WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 2, (r.top + r.bottom) / 2));
        NMHDR header{ProjectTree, 11111, static_cast<UINT>(NM_RCLICK)};
        send(host(), WM_NOTIFY, 11111, reinterpret_cast<LPARAM>(&header));
    }
};

// ---------------------------------------------------------------------------
// The option sheets

// The sheet's pages, worked from the driving thread.
struct Sheet {
    HWND window;
    HWND page() const { return PropSheet_GetCurrentPageHwnd(window); }
    void select(int index) const { PropSheet_SetCurSel(window, nullptr, index); }
    HWND item(int id) const { return GetDlgItem(page(), id); }
    // Keys typed into an edit of the current page, replacing its text.
    void type(int id, const std::string& keys) const {
        HWND edit = item(id);
        SendMessageA(edit, EM_SETSEL, 0, -1);
        for (char c : keys) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
    }
    // A left click on the n-th option of the current page's list.
    void tick(int n) const {
        HWND list = item(341);
        RECT r{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&r));
        LPARAM at = MAKELPARAM(r.left + 5, (r.top + r.bottom) / 2);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(list, WM_LBUTTONUP, 0, at);
    }
    bool usedefaults() const { return IsDlgButtonChecked(page(), 102) == BST_CHECKED; }
    void ok() const { PropSheet_PressButton(window, PSBTN_OK); }
    void cancel() const { PropSheet_PressButton(window, PSBTN_CANCEL); }
};

// The title the system gives a sheet that asks for its title prefix.
std::string prefixed(const std::string& caption) { return "Properties for " + caption; }

class VeskOptionSheets : public ProjectWindow {
protected:
    // Opens a file's sheet from its "Options " node and works it.
    bool fileoptions(const char* name, const std::string& title, const std::function<void(const Sheet&)>& drive) {
        show();
        HTREEITEM options = child(static_cast<HTREEITEM>(file(name).FileNode), vesk::NodeFileOptions);
        EXPECT_TRUE(options);
        return dialog(title, [&] { rightclick(options); }, [&](HWND w) { drive(Sheet{w}); });
    }
    // The first option of a page, in the order the list shows them.
    static const vesk::OptionRecord& first(const vesk::OptionSet& set, char page) {
        return *std::find_if(set.Options.begin(), set.Options.end(), [&](const vesk::OptionRecord& o) { return o.Page == page; });
    }
};

TEST_F(VeskOptionSheets, AFileFollowingTheProjectStillFollowsItAfterOk) {
    std::string command, flags;
    bool defaults = false;
    int items = 0;
    ASSERT_TRUE(fileoptions("main.c", prefixed("Compiler Options for: " + dir + "\\main.c"), [&](const Sheet& s) {
        defaults = s.usedefaults();
        command = text(s.item(343));
        flags = text(s.item(300));
        items = static_cast<int>(SendMessageA(s.item(341), LB_GETCOUNT, 0, 0));
        s.ok();
    }));
    EXPECT_TRUE(defaults);
    EXPECT_EQ(command, vesk::CompOptions.Header);
    EXPECT_EQ(flags, "");
    EXPECT_EQ(items, std::count_if(vesk::CompOptions.Options.begin(), vesk::CompOptions.Options.end(),
                                   [](const vesk::OptionRecord& o) { return o.Page == 'g'; }));
    EXPECT_EQ(file("main.c").CompCmd, "");
    EXPECT_EQ(file("main.c").UserFlags, "");

    // The assembler source has the assembler's sheet, whose title has no prefix.
    ASSERT_TRUE(fileoptions("start.s", "Assembler Options for: " + dir + "\\start.s", [&](const Sheet& s) {
        command = text(s.item(343));
        s.cancel();
    }));
    EXPECT_EQ(command, vesk::AsmOptions.Header);
}

TEST_F(VeskOptionSheets, TickingAnOptionGivesTheFileItsOwnCommandForTheNextBuild) {
    const vesk::OptionRecord& option = first(vesk::CompOptions, 'g');
    std::string command, flags;
    bool before = false, after = true;
    ASSERT_TRUE(fileoptions("main.c", prefixed("Compiler Options for: " + dir + "\\main.c"), [&](const Sheet& s) {
        before = s.usedefaults();
        s.tick(0);
        after = s.usedefaults();
        command = text(s.item(343));
        flags = text(s.item(300));
        uidriver::screenshot(s.window, WindowTest::work() + "\\compiler_sheet.png");
        s.ok();
    }));
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    std::string expected = vesk::CompOptions.Header + " " + option.Option;
    EXPECT_EQ(command, expected);
    EXPECT_EQ(flags, " " + option.Option);
    EXPECT_EQ(file("main.c").CompCmd, expected);
    EXPECT_EQ(project->Modified, 1u);
    EXPECT_EQ(project->Compiler.Cmd, vesk::CompOptions.Header) << "the project keeps its own command";

    // The build's line for main.c, as VESKBLD.BAT gets it, is the file's own.
    vesk::BuildPlan plan = vesk::PlanBuild(true);
    auto step = std::find_if(plan.steps.begin(), plan.steps.end(),
                             [&](const vesk::PlanStep& s) { return s.file == &file("main.c"); });
    ASSERT_NE(step, plan.steps.end());
    EXPECT_EQ(step->command.rfind(expected + " ", 0), 0u) << step->command;
    answered();

    // Opened again, the option stays ticked and "&Use Defaults" is off;
    // ticking "&Use Defaults" makes the file follow the project again.
    ASSERT_TRUE(fileoptions("main.c", prefixed("Compiler Options for: " + dir + "\\main.c"), [&](const Sheet& s) {
        before = s.usedefaults();
        command = text(s.item(343));
        SendMessageA(s.item(102), BM_CLICK, 0, 0);
        s.ok();
    }));
    EXPECT_FALSE(before);
    EXPECT_EQ(command, expected);
    EXPECT_EQ(file("main.c").CompCmd, "");
}

// Flags typed key by key into the User Flags of a file that follows the
// project: "&Use Defaults" clears as for a ticked option, OK keeps them as
// the file's own, and the source is made again with them.
TEST_F(VeskOptionSheets, FlagsTypedForAFileClearUseDefaultsAndAreKept) {
    bool before = false, after = true;
    std::string command;
    ASSERT_TRUE(fileoptions("main.c", prefixed("Compiler Options for: " + dir + "\\main.c"), [&](const Sheet& s) {
        before = s.usedefaults();
        s.select(4);  // User Flags
        s.type(300, "-dOWN");
        command = text(s.item(343));
        s.select(0);
        after = s.usedefaults();
        RedrawWindow(s.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Sleep(300);
        uidriver::screenshot(s.window, WindowTest::work() + "\\flags_typed_sheet.png");
        s.ok();
    }));
    EXPECT_TRUE(before);
    EXPECT_FALSE(after) << "the General page still shows \"&Use Defaults\" ticked";
    EXPECT_EQ(command, vesk::CompOptions.Header + " -dOWN");
    EXPECT_EQ(file("main.c").UserFlags, "-dOWN");
    EXPECT_EQ(file("main.c").CompCmd, vesk::CompOptions.Header);
    EXPECT_EQ(file("main.c").OutOfDate, 1u);
    EXPECT_EQ(project->Modified, 1u);
}

// A changed option marks the source out of date; its Defines node, which
// shows when the defines changed, still shows no date (they did not).
TEST_F(VeskOptionSheets, AChangedOptionMarksTheSourceButDatesNoDefinesNode) {
    ASSERT_TRUE(fileoptions("main.c", prefixed("Compiler Options for: " + dir + "\\main.c"), [](const Sheet& s) {
        s.tick(0);
        s.ok();
    }));
    EXPECT_EQ(file("main.c").OutOfDate, 1u);
    auto node = static_cast<HTREEITEM>(file("main.c").FileNode);
    ASSERT_TRUE(node);
    send(ProjectTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
    HTREEITEM defines = child(node, vesk::NodeFileDefines);
    ASSERT_TRUE(defines);
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, defines), " Defines ");
    EXPECT_EQ(file("main.c").DefsChanged, 0u);
}

TEST_F(VeskOptionSheets, TypedWordsThatAreNoOptionAndUserFlagsNeverReachTheCommand) {
    const vesk::OptionRecord& listing = first(vesk::CompOptions, 'l');
    std::string typed, general, listings, user;
    show();
    HTREEITEM tools = child(TreeView_GetRoot(ProjectTree), vesk::NodeTools);
    HTREEITEM options = child(child(tools, vesk::NodeCompiler), vesk::NodeCompilerOptions);
    ASSERT_TRUE(options);
    ASSERT_TRUE(dialog(prefixed("Compiler Options "), [&] { rightclick(options); },
                       [&](HWND w) {
                           Sheet s{w};
                           s.type(343, vesk::CompOptions.Header + " -bogus " + listing.Option);
                           typed = text(s.item(343));
                           s.select(2);  // Listings
                           listings = text(s.item(300));
                           s.select(0);
                           general = text(s.item(343));
                           s.select(4);  // User Flags
                           s.type(300, "-dDEBUG");
                           user = text(s.item(343));
                           s.ok();
                       }));
    std::string expected = vesk::CompOptions.Header + " " + listing.Option;
    EXPECT_EQ(typed, vesk::CompOptions.Header + " -bogus " + listing.Option) << "the field keeps what is typed";
    EXPECT_EQ(listings, " " + listing.Option);
    EXPECT_EQ(general, expected) << "switching pages drops the word";
    EXPECT_EQ(user, expected + " -dDEBUG");
    EXPECT_EQ(project->Compiler.Cmd, expected);
    EXPECT_EQ(project->Compiler.UserFlags, "-dDEBUG");
    EXPECT_EQ(project->Modified, 1u);
}

TEST_F(VeskOptionSheets, CancelChangesNeitherTheFileNorTheProject) {
    file("main.c").CompCmd = vesk::CompOptions.Header;
    file("main.c").UserFlags = "-dKEEP";
    bool defaults = true;
    std::string command;
    ASSERT_TRUE(fileoptions("main.c", prefixed("Compiler Options for: " + dir + "\\main.c"), [&](const Sheet& s) {
        defaults = s.usedefaults();
        command = text(s.item(343));
        s.tick(0);
        s.select(4);
        s.type(300, "-dOTHER");
        s.cancel();
    }));
    EXPECT_FALSE(defaults) << "a file with its own command does not follow the project";
    EXPECT_EQ(command, vesk::CompOptions.Header + " -dKEEP");
    EXPECT_EQ(file("main.c").CompCmd, vesk::CompOptions.Header);
    EXPECT_EQ(file("main.c").UserFlags, "-dKEEP");
    EXPECT_EQ(project->Modified, 0u);
}

// A real key and a real click, as the user gives them while a sheet is up.
void realkey(WORD key) {
    INPUT in[2]{};
    for (int i = 0; i < 2; ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = key;
        in[i].ki.dwFlags = i ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(2, in, sizeof in[0]);
}

void realclick(POINT at) {
    INPUT in[3]{};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
        i.mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    SendInput(3, in, sizeof in[0]);
}

// A sheet is modal to the frame: owned by it, the frame disabled while it
// is up, so that a bound function key pressed in the sheet is the sheet's
// and a click on the frame's menu bar opens nothing behind it.
TEST_F(VeskOptionSheets, TheFrameOwnsTheSheetAndTakesNoInputWhileItIsUp) {
    vesk::KeyTable keys = vesk::keytable();
    vesk::keytable()[4][vesk::KEY_PLAIN] = 113;  // F5: syntax colouring
    bool colouring = vesk::flags.syntaxcolour;
    HWND owner = nullptr;
    bool frameenabled = true, infront = false, menuopened = false;
    ASSERT_TRUE(fileoptions("main.c", prefixed("Compiler Options for: " + dir + "\\main.c"), [&](const Sheet& s) {
        owner = GetWindow(s.window, GW_OWNER);
        frameenabled = IsWindowEnabled(frame());
        SetForegroundWindow(s.window);
        infront = uidriver::waituntil([&] { return GetForegroundWindow() == s.window; }, 10000);
        Sleep(200);
        realkey(VK_F5);
        RECT options{};
        GetMenuItemRect(frame(), vesk::mainmenu, 4, &options);
        realclick({(options.left + options.right) / 2, (options.top + options.bottom) / 2});
        uidriver::waituntil([&] {
            HWND menu = FindWindowA("#32768", nullptr);
            return menuopened = menu && IsWindowVisible(menu);
        }, 1500);
        // A menu opened behind: closed, and its bar left (Esc twice).
        if (HWND menu = FindWindowA("#32768", nullptr); menu && IsWindowVisible(menu)) {
            PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 1);
            Sleep(300);
            PostMessageA(frame(), WM_KEYDOWN, VK_ESCAPE, 1);
            Sleep(300);
        }
        uidriver::screenshot(nullptr, WindowTest::work() + "\\sheet_over_frame.png");
        s.cancel();
    }));
    pump();
    vesk::keytable() = keys;
    EXPECT_EQ(owner, frame());
    EXPECT_FALSE(frameenabled) << "the frame takes input behind the sheet";
    EXPECT_TRUE(infront);
    EXPECT_EQ(vesk::flags.syntaxcolour, colouring) << "F5 acted behind the sheet";
    EXPECT_FALSE(menuopened) << "the frame's menu opened behind the sheet";
    EXPECT_TRUE(IsWindowEnabled(frame()));
    if (vesk::flags.syntaxcolour != colouring) command(113);
}

// Project > Close and New while a file's sheet is up (sent to the frame as
// its menu would): the sheet's OK writes nothing, neither through the freed
// project nor into the new one, which stays unmodified.
TEST_F(VeskOptionSheets, AProjectClosedUnderASheetIsNotWrittenByItsOk) {
    ASSERT_TRUE(fileoptions("main.c", prefixed("Compiler Options for: " + dir + "\\main.c"), [&](const Sheet& s) {
        s.tick(0);
        SendMessageA(frame(), WM_COMMAND, 1029, 0);  // Close
        SendMessageA(frame(), WM_COMMAND, 1022, 0);  // New
        s.ok();
    }));
    pump();
    vesk::ProjectRecord* fresh = vesk::real_project();
    project = fresh;  // the old one was freed by Close: the fixture frees the new one
    ASSERT_TRUE(fresh) << "no new project";
    EXPECT_EQ(fresh->Modified, 0u) << "the old sheet's OK marked the new project";
    EXPECT_TRUE(fresh->Files.empty());
    EXPECT_FALSE(uidriver::textof(frame()).ends_with(" (modified)")) << uidriver::textof(frame());
    std::vector<WindowInfo> boxes = answered();
    EXPECT_TRUE(boxes.empty()) << vesktest::described(boxes);
}

// ---------------------------------------------------------------------------
// The browse nodes

class VeskBrowse : public ProjectWindow {
protected:
    // The labels below a file's "Functions" and "Variables" nodes, each
    // indented by its depth below the file; empty without the nodes.
    std::vector<std::string> browsenodes(const char* name) {
        std::vector<std::string> out;
        HTREEITEM node = static_cast<HTREEITEM>(file(name).FileNode);
        for (auto& [item, label] : children(node)) {
            int kind = vesk::NodeKind(ProjectTree, item);
            if (kind != vesk::NodeFunctions && kind != vesk::NodeVariables) continue;
            out.push_back(label);
            for (auto& [sub, sublabel] : children(item)) {
                out.push_back("  " + sublabel);
                for (auto& [local, locallabel] : children(sub)) out.push_back("    " + locallabel);
            }
        }
        return out;
    }
    HTREEITEM function(const char* name, const std::string& label) {
        for (auto& [item, text] : children(static_cast<HTREEITEM>(file(name).FunctionsNode)))
            if (text == label) return item;
        return nullptr;
    }
    // A right click on a function of main.c: the document's top line index
    // and its count of windows.
    std::pair<int, int> showfunction(const std::string& label) {
        // Expanding the file node builds its browse nodes again: the
        // function's node is looked up after that.
        TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(file("main.c").FileNode), TVE_EXPAND);
        TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(file("main.c").FunctionsNode), TVE_EXPAND);
        rightclick(function("main.c", label));
        HWND document = vesk::FindDocument(file("main.c").FileName);
        int windows = 0;
        for (HWND w = GetWindow(vesk::hwndClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) windows += vesk::IsDocumentWindow(w);
        return {document ? vesk::DocumentOf(document)->doc.firstLine : -1, windows};
    }
    bool exists(const std::string& name) { return GetFileAttributesA((dir + "\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES; }
};

const std::vector<std::string> MAIN_NODES{
    "Functions",
    "  static int  add()",
    "     int  sum",
    "  int  main()",
    "     int  i",
    "Variables",
    "  static signed char  *names[4]",
    "  int  counter",
};

TEST_F(VeskBrowse, AnalysisShowsFunctionsAndVariablesOfCSourcesOnly) {
    command(118);
    ASSERT_TRUE(vesk::flags.projectanalysis);
    show();
    // No object yet: "analyzer" made the browse file.
    EXPECT_TRUE(exists("main.sbr"));
    EXPECT_EQ(browsenodes("main.c"), MAIN_NODES);
    EXPECT_TRUE(file("main.c").FunctionsNode && file("main.c").VariablesNode);
    // The Functions node follows the Dependencies node, at its level.
    EXPECT_EQ(TreeView_GetNextSibling(ProjectTree, static_cast<HTREEITEM>(file("main.c").DepsNode)),
              static_cast<HTREEITEM>(file("main.c").FunctionsNode));
    EXPECT_TRUE(browsenodes("start.s").empty()) << "an assembler source gets no browse nodes";
    EXPECT_TRUE(browsenodes("bad.c").empty()) << "the analyzer failed on it";
    EXPECT_FALSE(exists("bad.sbr"));
    EXPECT_EQ(vesk::StatusText(0), "");
    // A right click on a function shows its first line (main: line 4, so
    // line 2 at the top) in a document opened for it, then in the same one.
    EXPECT_EQ(showfunction("int  main()"), std::make_pair(1, 1));
    EXPECT_EQ(showfunction("static int  add()"), std::make_pair(0, 1));
    vesk::CloseDocumentWindows();
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(file("main.c").FunctionsNode), TVE_EXPAND);
    TreeView_Expand(ProjectTree, static_cast<HTREEITEM>(file("main.c").VariablesNode), TVE_EXPAND);
    TreeView_EnsureVisible(ProjectTree, TreeView_GetChild(ProjectTree, static_cast<HTREEITEM>(file("main.c").VariablesNode)));
    Picture::onscreen(vesk::hwndFrame, true).save(work() + "\\browse_nodes.png");

    // Off: the nodes go and none come.
    command(118);
    EXPECT_TRUE(browsenodes("main.c").empty());
    EXPECT_FALSE(file("main.c").FunctionsNode);
    EXPECT_TRUE(file("main.c").Functions.empty() && file("main.c").Variables.empty());

    // An object newer than the source is read without a browse file.
    DeleteFileA((dir + "\\main.sbr").c_str());
    ASSERT_TRUE(vesktest::ageonehour(dir + "\\main.c"));  // so that the object is newer whatever the clock's grain
    ASSERT_EQ(vesk::RunAndWait("cc11 -x " + dir + "\\main.c", 0), 0);
    ASSERT_TRUE(exists("main.o"));
    command(118);
    EXPECT_EQ(browsenodes("main.c"), MAIN_NODES);
    EXPECT_FALSE(exists("main.sbr"));
    EXPECT_EQ(showfunction("int  main()"), std::make_pair(1, 1));
    vesk::CloseDocumentWindows();

    // Expanding the file node builds its nodes again, once.
    send(ProjectTree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(file("main.c").FileNode));
    send(ProjectTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(file("main.c").FileNode));
    EXPECT_EQ(browsenodes("main.c"), MAIN_NODES);
}

}  // namespace
