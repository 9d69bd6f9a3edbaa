// A user's paths through the project tree, in vesk11's own process
// (brought up by vesk_window_test.cpp), on the demo project built by the
// real tools: the browse nodes of a source after "&Build", options set in
// one file's sheet on that file's line of VESKBLD.BAT, and the hex
// converter's output that the debugger loads; and a new project made,
// built and debugged from its tree alone.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ide/frame/document_window.h"
#include "ide/frame/error_lines_window.h"
#include "ide/frame/project_menu.h"
#include "ide/frame/project_trees.h"
#include "ide/frame/tool_dialogs_window.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/error_lines.h"
#include "ide/project/frame_hooks.h"
#include "ide/project/paths.h"
#include "ide/project/project.h"
#include "ide/project/project_commands.h"
#include "ide/project/project_file.h"
#include "ide/project/tests/demo_project.h"
#include "ide/project/tree_layout.h"
#include "ide/project/tree_pictures.h"
#include "tree_fixture.h"
#include "vesk_fixture.h"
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

std::string boxtexts(const std::vector<WindowInfo>& boxes) {
    std::string text;
    for (const WindowInfo& b : boxes) text += b.title + ": " + b.message + "\n";
    return text;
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

TEST_F(VeskTreePaths, ABuildFromTheProjectPopupTakesTheOutOfDateMarksOffAndAnotherIncludePathPutsThemBack) {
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

    // Another folder put first in the include path's editor holds a header
    // older than the objects: every source is out of date again, and the
    // next Make compiles and assembles each with the include path as it is
    // now.
    CreateDirectoryA((dir + "\\inc2").c_str(), nullptr);
    demoproject::writetext(dir + "\\inc2\\scale.h", "#define TWICE(x) ((x) * 3 * SCALE)\n");
    ASSERT_TRUE(vesktest::ageonehour(dir + "\\inc2\\scale.h")) << "older than every object";
    rightclick(static_cast<HTREEITEM>(project->IncPathNode));
    ASSERT_TRUE(dialog("Include Path Editor", [&] { send(GetParent(ProjectTree), WM_COMMAND, 1302, 0); },
                       [&](HWND d) {
                           SendDlgItemMessageA(d, 1126, LB_SETCURSEL, 0, 0);  // "inc"
                           SetCurrentDirectoryA((dir + "\\inc2").c_str());
                           push(d, 1026);  // before it
                           SetCurrentDirectoryA(dir.c_str());
                           PostMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    SetCurrentDirectoryA(dir.c_str());
    std::string first = project->IncPath.substr(0, project->IncPath.find(';'));
    ASSERT_TRUE(vesk::SamePath(first, dir + "\\inc2")) << project->IncPath;
    for (const char* name : {"main.c", "util.c", "fast.s"})
        EXPECT_EQ(vesk::NodeKind(ProjectTree, node(name)), vesk::NodeFileOutOfDate) << name;
    leave("Make Project");
    boxes = command(1025);
    leave("");
    EXPECT_TRUE(boxes.empty()) << boxtexts(boxes) << demoproject::readtext("VESK.ERR");
    for (const char* name : {"main.c", "util.c", "fast.s"}) {
        std::vector<std::string> lines = batchlines("\"" + std::string(name) + "\"");
        ASSERT_EQ(lines.size(), 1u) << name << "\n" << demoproject::readtext("VESKBLD.BAT");
        EXPECT_NE(lines[0].find("inc2"), std::string::npos) << lines[0];
    }
}

}  // namespace

namespace {

using namespace windowtest;
using vesk::ProjectTree;
using treetest::child;

// The demo's sources, in a project made with New and set up from its tree
// alone: files added through "Add &File", the include path, a define, the
// program's name, the link command file written in the editor that
// " Command File " opens, the hex converter turned on in "BUILDER", the
// debugger chosen on its node. "&Build" of the root's pop-up builds it,
// the file nodes lose their out-of-date pictures, and a double click on
// the Debugger node starts vyrdbg on the program, which it loads.
TEST_F(VeskTreePaths, ANewProjectAddedToBuiltAndDebuggedFromItsTree) {
    vesk::set_current_project(&vesk::default_project());
    vesk::FreeProject(project);
    project = nullptr;
    const std::string bindir = vesk::programdirectory.substr(0, vesk::programdirectory.size() - 1);
    for (const char* old : {"demo.prj", "prog.lkf"}) DeleteFileA((dir + "\\" + old).c_str());

    // New: the pane with an empty Files node.
    command(1022);
    vesk::ProjectRecord* p = vesk::real_project();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(ProjectTree);
    EXPECT_TRUE(vesk::SamePath(p->Directory, dir)) << p->Directory;
    auto files = static_cast<HTREEITEM>(p->FilesNode);
    EXPECT_EQ(vesk::NodeKind(ProjectTree, files), vesk::NodeFiles);
    EXPECT_EQ(TreeView_GetChild(ProjectTree, files), nullptr);
    HWND host = GetParent(ProjectTree);

    // "Add &File" of the root's pop-up, the three sources chosen at once.
    static std::string chosenfolder;
    chosenfolder = dir;
    auto keptpick = vesk::pickfiles;
    vesk::pickfiles = [](const struct vesk::FileDialog&) {
        return std::vector<std::string>{chosenfolder, "main.c", "util.c", "fast.s"};
    };
    rightclick(TreeView_GetRoot(ProjectTree));
    send(host, WM_COMMAND, 1911, 0);
    vesk::pickfiles = keptpick;
    std::vector<std::string> added;
    for (auto& [item, label] : treetest::children(files)) {
        added.push_back(label);
        EXPECT_EQ(vesk::NodeKind(ProjectTree, item), vesk::NodeFileOutOfDate) << label;
    }
    EXPECT_EQ(added, (std::vector<std::string>{"main.c", "util.c", "fast.s"}));
    EXPECT_EQ(vesk::NodeKind(ProjectTree, files), vesk::NodeFilesOutOfDate);

    // The include path from the path editor (its folder made current
    // there and added), a define from the defines dialog, and the
    // program's name edited on its node.
    rightclick(static_cast<HTREEITEM>(p->IncPathNode));
    ASSERT_TRUE(dialog("Include Path Editor", [&] { send(host, WM_COMMAND, 1302, 0); },
                       [&](HWND d) {
                           SetCurrentDirectoryA((dir + "\\inc").c_str());
                           push(d, 1028);
                           SetCurrentDirectoryA(dir.c_str());
                           PostMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    SetCurrentDirectoryA(dir.c_str());
    EXPECT_TRUE(vesk::SamePath(p->IncPath, dir + "\\inc")) << p->IncPath;
    ASSERT_TRUE(dialog("#defines", [&] { rightclick(static_cast<HTREEITEM>(p->DefinesNode)); },
                       [](HWND d) {
                           SetDlgItemTextA(d, 356, "SCALE=2");
                           push(d, 430);
                           push(d, 100);
                       }));
    EXPECT_EQ(p->Defines, std::vector<std::string>{"SCALE=2"});
    auto exec = static_cast<HTREEITEM>(p->ExecNode);
    TreeView_EnsureVisible(ProjectTree, exec);
    auto edit = reinterpret_cast<HWND>(send(ProjectTree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(exec)));
    ASSERT_TRUE(edit);
    SetWindowTextA(edit, "prog.h11");
    send(ProjectTree, TVM_ENDEDITLABELNOW, FALSE, 0);
    EXPECT_EQ(p->ExecName, "prog.h11");
    EXPECT_EQ(vesk::linksettings(*p).OutputFile, "prog.h11");

    // " Command File ": the program folder's link file, untitled; the
    // objects and the runtime library typed at its end, saved as the
    // project's.
    auto tools = static_cast<HTREEITEM>(p->ToolsNode);
    TreeView_Expand(ProjectTree, tools, TVE_EXPAND);
    TreeView_Expand(ProjectTree, child(tools, vesk::NodeLinker), TVE_EXPAND);
    rightclick(static_cast<HTREEITEM>(p->CommandFileNode));
    HWND link = vesk::FindDocument(dir + "\\6811lkf.lkf");
    ASSERT_NE(link, nullptr);
    vesk::DocModel& doc = vesk::DocumentOf(link)->doc;
    EXPECT_TRUE(doc.untitled);
    while (doc.caretLine < doc.size()) key(link, VK_DOWN);
    key(link, VK_END);
    std::string typed = doc.line(doc.caretIndex()).empty() ? "" : "\r";
    for (const char* o : {"main.o", "util.o", "fast.o"}) typed += std::string("\"") + o + "\"\r";
    type(link, typed + vesk::LibraryLine(vesk::DefaultLibs.at(0)));
    uidriver::answerfilewith(dir + "\\prog.lkf");
    for (const WindowInfo& b : command(304)) EXPECT_NE(b.title, "Error") << b.message;
    uidriver::answerfilewith("");
    EXPECT_TRUE(vesk::SamePath(vesk::linksettings(*p).InCmd, dir + "\\prog.lkf")) << vesk::linksettings(*p).InCmd;
    EXPECT_NE(demoproject::readtext("prog.lkf").find("\"fast.o\"\n"), std::string::npos);
    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(link), 0);

    // The hex converter turned on in "BUILDER", its file named in the
    // settings that the dialog's "Options" edits.
    ASSERT_TRUE(dialog("PIRN Configuration", [&] { vesk::EditPirnOptions(vesk::hwndFrame, p->BuilderPirn); },
                       [](HWND d) {
                           SendMessageA(GetDlgItem(d, 358), BM_CLICK, 0, 0);
                           SetDlgItemTextA(d, 357, "prog.s19");
                           push(d, 100);
                       }));
    HTREEITEM builder = child(tools, vesk::NodeBuilder);
    TreeView_Expand(ProjectTree, builder, TVE_EXPAND);
    ASSERT_TRUE(dialog("Builder Configuration", [&] { rightclick(child(builder, vesk::NodeBuilderOptions)); },
                       [](HWND d) {
                           SendMessageA(GetDlgItem(d, 232), BM_CLICK, 0, 0);
                           push(d, 100);
                       }));
    EXPECT_EQ(p->BuilderPirn.Exec, 1u);

    // The debugger chosen on its node.
    const std::string debugger = bindir + "\\vyrdbg.exe";
    HTREEITEM debugnode = child(tools, vesk::NodeDebugger);
    ASSERT_TRUE(dialog("Locate ", [&] { rightclick(debugnode); },
                       [&](HWND box) {
                           SetDlgItemTextA(box, 0x47c, debugger.c_str());
                           PostMessageA(box, WM_COMMAND, IDOK, 0);
                       }));
    EXPECT_TRUE(vesk::SamePath(p->Debug.Cmd, debugger)) << p->Debug.Cmd;

    // "&Build" of the root's pop-up: every step, and the file nodes and
    // the Files node up to date.
    ASSERT_FALSE(exists("prog.h11"));
    TreeView_Expand(ProjectTree, files, TVE_EXPAND);
    rightclick(TreeView_GetRoot(ProjectTree));
    leave("Build Project");
    std::vector<WindowInfo> boxes;
    send(host, WM_COMMAND, 1917, 0, &boxes);
    leave("");
    pump();
    ASSERT_TRUE(exists("prog.h11")) << boxtexts(boxes) << demoproject::readtext("VESK.ERR");
    ASSERT_TRUE(exists("prog.s19")) << demoproject::readtext("VESKBLD.BAT");
    EXPECT_EQ(vesk::ErrorWindow(), nullptr) << demoproject::readtext("VESK.ERR");
    for (auto& [item, label] : treetest::children(files)) {
        EXPECT_EQ(vesk::NodeKind(ProjectTree, item), vesk::NodeFile) << label;
        TVITEMA tv{};
        tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        tv.hItem = item;
        TreeView_GetItem(ProjectTree, &tv);
        EXPECT_EQ(tv.iImage, vesk::TreeImageIndex(vesk::CFILEMAP)) << label;
        EXPECT_EQ(tv.iSelectedImage, tv.iImage) << label;
    }
    EXPECT_EQ(vesk::NodeKind(ProjectTree, files), vesk::NodeFiles);

    // The hex file loads in the debugger as the program does: the same
    // bytes at the program's start.
    const std::string dump = "dump 0x8000, 32\n";
    std::string loaded = demoproject::rundebugger("load prog.s19\n" + dump + "load prog.h11\n" + dump);
    auto dumped = [&](std::size_t nth) {
        std::size_t at = 0;
        for (std::size_t n = 0; n <= nth && at != std::string::npos; ++n)
            if ((at = loaded.find(dump, at)) != std::string::npos) at += dump.size();
        return at == std::string::npos ? std::string() : loaded.substr(at, loaded.find('\n', at) - at);
    };
    const std::string fromhex = dumped(0), fromprogram = dumped(1);
    EXPECT_EQ(fromhex, fromprogram) << loaded;
    EXPECT_EQ(fromprogram.rfind("8000 ", 0), 0u) << loaded;
    EXPECT_NE(fromprogram.find_first_not_of("0 ", 4), std::string::npos) << "the program's code\n" << loaded;

    // A double click on the Debugger node: vyrdbg started on the program,
    // which it loads (its start file lists a line of main.c and ends it).
    std::vector<std::string> lines;
    std::unique_ptr<uidriver::Program> started;
    {
        demoproject::DebuggerStart start("path \"" + dir + "\"\nprint main.c:8\n" + dump + "quit\n");
        static std::vector<std::string>* seen;
        static std::unique_ptr<uidriver::Program>* running;
        seen = &lines;
        running = &started;
        UINT (*kept)(const std::string&, UINT) = vesk::startprogram;
        vesk::startprogram = [](const std::string& line, UINT) -> UINT {
            seen->push_back(line);
            *running = std::make_unique<uidriver::Program>();
            return (*running)->start(line, vesktest::currentdirectory()) ? 33 : 2;
        };
        TreeView_EnsureVisible(ProjectTree, debugnode);
        RECT r{};
        TreeView_GetItemRect(ProjectTree, debugnode, &r, TRUE);
        POINT point{r.left + 2, (r.top + r.bottom) / 2};
        LPARAM at = MAKELPARAM(point.x, point.y);
        // The pointer itself over the node, so that the moves the system
        // reports keep the tree's last mouse position there.
        ClientToScreen(ProjectTree, &point);
        SetCursorPos(point.x, point.y);
        pump();
        boxes.clear();
        send(ProjectTree, WM_MOUSEMOVE, 0, at);
        send(ProjectTree, WM_LBUTTONDBLCLK, MK_LBUTTON, at, &boxes);
        send(ProjectTree, WM_LBUTTONUP, 0, at, &boxes);
        vesk::startprogram = kept;
        EXPECT_TRUE(boxes.empty()) << boxtexts(boxes);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(vesktest::lowered(lines[0]), vesktest::lowered(debugger + "  " + dir + "\\prog.h11"));
        ASSERT_TRUE(started);
        bool ended = waitfor([&] { return !started->running(); }, 30000);
        if (!ended) started->kill();
        EXPECT_TRUE(ended) << "the start file's quit did not end the debugger";
        std::string out = start.output();
        EXPECT_NE(out.find("\n8      int r = twice(20);\n"), std::string::npos) << out;
        EXPECT_NE(out.find(dump + fromprogram + "\n"), std::string::npos) << out;
    }
    EXPECT_FALSE(TreeView_GetItemState(ProjectTree, debugnode, TVIS_EXPANDED) & TVIS_EXPANDED);
    SetCurrentDirectoryA(dir.c_str());

    vesk::SetProjectModified(*p, false);
    command(1029);
}

}  // namespace
