// A user's paths through the project tree, in vesk11's own process
// (brought up by vesk_window_test.cpp), on the demo project built by the
// real tools: the browse nodes of a source after "&Build", options set in
// one file's sheet on that file's line of VESKBLD.BAT, and the hex
// converter's output that the debugger loads.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ide/frame/document_window.h"
#include "ide/frame/later.h"
#include "ide/frame/project_trees.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/project.h"
#include "ide/project/project_file.h"
#include "ide/project/tests/demo_project.h"
#include "ide/project/tree_layout.h"
#include "tree_fixture.h"
#include "window_fixture.h"

namespace vesk {
extern BOOL (*trackpopup)(HMENU menu, int x, int y, HWND owner);
}

namespace {

using namespace windowtest;
using vesk::ProjectTree;

using treetest::child;
using treetest::children;

// The lines of VESKBLD.BAT that name a file.
std::vector<std::string> batchlines(const std::string& name) {
    std::vector<std::string> found;
    std::istringstream in(demoproject::readtext("VESKBLD.BAT"));
    for (std::string line; std::getline(in, line);)
        if (line.find(name) != std::string::npos) found.push_back(line);
    return found;
}

// main.c of the demo with a global variable; main's first line is line 6.
const char* const MAIN_WITH_GLOBAL =
    "#include \"scale.h\"\nint twice(int x);\nint fast(int x);\nint calls;\n\nint main(void)\n{\n"
    "    int r = twice(20);\n    calls = r;\n    return fast(r);\n}\n";

// The demo project made in a folder of the test's own, loaded and
// current; the tree's pop-up menus are never shown.
class VeskTreePaths : public WindowTest {
protected:
    vesk::ProjectRecord* project = nullptr;
    std::string dir;
    char here[MAX_PATH] = "";
    BOOL (*keptpopup)(HMENU, int, int, HWND) = nullptr;

    void SetUp() override {
        GetCurrentDirectoryA(sizeof here, here);
        const std::string bindir = vesk::programdirectory.substr(0, vesk::programdirectory.size() - 1);
        dir = work() + "\\" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(demoproject::make(dir, bindir));
        demoproject::writetext("main.c", MAIN_WITH_GLOBAL);
        project = vesk::LoadProject(dir + "\\demo.prj");
        ASSERT_NE(project, nullptr);
        keptpopup = vesk::trackpopup;
        vesk::trackpopup = [](HMENU, int, int, HWND) -> BOOL { return FALSE; };
        answered();
    }
    void TearDown() override {
        if (keptpopup) vesk::trackpopup = keptpopup;
        vesk::CloseDocumentWindows();
        vesk::CloseTrees();
        vesk::set_current_project(&vesk::default_project());
        if (project) vesk::FreeProject(project);
        if (vesk::flags.projectanalysis) command(118);
        SetCurrentDirectoryA(here);
        pump();
        answered();
    }

    vesk::ProjectFile& file(const char* name) {
        for (vesk::ProjectFile& f : project->Files)
            if (f.FileName == name) return f;
        throw std::runtime_error(name);
    }
    HTREEITEM node(const char* name) { return static_cast<HTREEITEM>(file(name).FileNode); }
    void rightclick(HTREEITEM item) {
        TreeView_EnsureVisible(ProjectTree, item);
        RECT r{};
        TreeView_GetItemRect(ProjectTree, item, &r, TRUE);
        send(ProjectTree, WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 2, (r.top + r.bottom) / 2));
        NMHDR header{ProjectTree, 11111, static_cast<UINT>(NM_RCLICK)};
        send(GetParent(ProjectTree), WM_NOTIFY, 11111, reinterpret_cast<LPARAM>(&header));
    }
    // "&Build" from the menu; the boxes it showed and the error file.
    std::string build() {
        std::string shown;
        leave("Build Project");  // the progress box, open while the tools run
        std::vector<WindowInfo> boxes = command(1030);
        leave("");
        for (const WindowInfo& b : boxes) shown += "box \"" + b.title + "\": " + b.message + "\n";
        pump();
        return shown + demoproject::readtext("VESK.ERR");
    }
    static bool exists(const std::string& name) { return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES; }
};

TEST_F(VeskTreePaths, ABuiltProjectShowsTheBrowseNodesAndAFunctionsLine) {
    command(118);
    ASSERT_TRUE(vesk::flags.projectanalysis);
    command(1103);
    ASSERT_TRUE(ProjectTree);
    std::string built = build();
    ASSERT_TRUE(exists("prog.h11")) << built;
    ASSERT_TRUE(exists("main.o"));

    // The nodes of main.c as the object of the build gives them.
    ASSERT_TRUE(file("main.c").FunctionsNode);
    ASSERT_TRUE(file("main.c").VariablesNode);
    TreeView_Expand(ProjectTree, node("main.c"), TVE_EXPAND);
    HTREEITEM functions = static_cast<HTREEITEM>(file("main.c").FunctionsNode);
    HTREEITEM variables = static_cast<HTREEITEM>(file("main.c").VariablesNode);
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, functions), "Functions");
    EXPECT_EQ(vesk::NodeLabel(ProjectTree, variables), "Variables");
    HTREEITEM mainnode = nullptr;
    std::string labels;
    for (auto& [item, label] : children(functions)) {
        labels += label + "\n";
        if (label == "int  main()") mainnode = item;
    }
    ASSERT_TRUE(mainnode) << labels;
    std::string globals;
    for (auto& [item, label] : children(variables)) globals += label + "\n";
    EXPECT_EQ(globals, "int  calls\n");
    EXPECT_FALSE(file("fast.s").FunctionsNode) << "no browse nodes for assembler";

    // A right click on main shows its line (line 6: line 4 at the top).
    rightclick(mainnode);
    HWND document = vesk::FindDocument(dir + "\\main.c");
    if (!document) document = vesk::FindDocument("main.c");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(vesk::DocumentOf(document)->doc.firstLine, 3);
}

TEST_F(VeskTreePaths, OptionsOfOneFileReachItsBuildLineAndTheHexFileLoadsInTheDebugger) {
    command(1103);
    ASSERT_TRUE(ProjectTree);
    HTREEITEM options = child(node("main.c"), vesk::NodeFileOptions);
    ASSERT_TRUE(options);
    std::string command;
    ASSERT_TRUE(dialog("Properties for Compiler Options for: main.c", [&] { rightclick(options); },
                       [&](HWND w) {
                           // The file stops following the project, then gets flags of its own.
                           SendMessageA(GetDlgItem(PropSheet_GetCurrentPageHwnd(w), 102), BM_CLICK, 0, 0);
                           PropSheet_SetCurSel(w, nullptr, 4);  // User Flags
                           HWND edit = GetDlgItem(PropSheet_GetCurrentPageHwnd(w), 300);
                           SendMessageA(edit, EM_SETSEL, 0, -1);
                           for (char c : std::string("-dTRACE")) SendMessageA(edit, WM_CHAR, c, 0);
                           command = uidriver::textof(GetDlgItem(PropSheet_GetCurrentPageHwnd(w), 343));
                           PropSheet_PressButton(w, PSBTN_OK);
                       }));
    EXPECT_NE(command.find("-dTRACE"), std::string::npos) << command;
    EXPECT_EQ(file("main.c").UserFlags, "-dTRACE");

    ASSERT_FALSE(exists("prog.s19"));
    std::string built = build();
    ASSERT_TRUE(exists("prog.h11")) << built;
    std::vector<std::string> mainlines = batchlines("main.c"), utillines = batchlines("util.c");
    ASSERT_EQ(mainlines.size(), 1u) << demoproject::readtext("VESKBLD.BAT");
    ASSERT_EQ(utillines.size(), 1u) << demoproject::readtext("VESKBLD.BAT");
    EXPECT_NE(mainlines[0].find(" -dTRACE"), std::string::npos) << mainlines[0];
    EXPECT_EQ(utillines[0].find("-dTRACE"), std::string::npos) << utillines[0];

    // The hex converter ran in the build: its line, its file, loaded as
    // the program is.
    EXPECT_EQ(batchlines("pirn").size(), 1u) << demoproject::readtext("VESKBLD.BAT");
    ASSERT_TRUE(exists("prog.s19"));
    std::string out = demoproject::rundebugger("load prog.s19\n");
    EXPECT_EQ(out.find('<'), std::string::npos) << out;
    EXPECT_EQ(out.find("S-record"), std::string::npos) << out;
}

TEST_F(VeskTreePaths, ABuildFromTheProjectPopupTakesTheOutOfDateMarksOffTheFileNodes) {
    command(1103);
    ASSERT_TRUE(ProjectTree);
    auto files = static_cast<HTREEITEM>(project->FilesNode);
    ASSERT_TRUE(files);
    TreeView_Expand(ProjectTree, files, TVE_EXPAND);
    for (const char* name : {"main.c", "util.c", "fast.s"})
        EXPECT_EQ(vesk::NodeKind(ProjectTree, node(name)), vesk::NodeFileOutOfDate) << name;
    EXPECT_EQ(vesk::NodeKind(ProjectTree, files), vesk::NodeFilesOutOfDate);

    // "&Build" of the Files node's pop-up.
    rightclick(files);
    leave("Build Project");
    std::vector<WindowInfo> boxes;
    send(GetParent(ProjectTree), WM_COMMAND, 1917, 0, &boxes);
    leave("");
    pump();
    std::string shown;
    for (const WindowInfo& b : boxes) shown += "box \"" + b.title + "\": " + b.message + "\n";
    ASSERT_TRUE(exists("prog.h11")) << shown << demoproject::readtext("VESK.ERR");
    for (const char* name : {"main.c", "util.c", "fast.s"})
        EXPECT_EQ(vesk::NodeKind(ProjectTree, node(name)), vesk::NodeFile) << name;
    EXPECT_EQ(vesk::NodeKind(ProjectTree, files), vesk::NodeFiles);
}

}  // namespace
