// The document windows in vesk11's own process (the environment is brought
// up by vesk_window_test.cpp): classes by file name, New by the default
// file type, typing and saving, the close prompt, the mouse, the refusals
// of read-only documents and of files that cannot be written, painting.
#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "debugger/frame/shared/print_text.h"
#include "ide/frame/associations.h"
#include "ide/frame/associations_window.h"
#include "ide/frame/document_window.h"
#include "ide/frame/edit_commands.h"
#include "ide/frame/edit_window.h"
#include "ide/frame/link_window.h"
#include "ide/frame/recorder_window.h"
#include "ide/frame/syntax_colour.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/project.h"
#include "ide/project/project_commands.h"
#include "ide/project/project_file.h"
#include "ide/project/tool_definitions.h"
#include "vesk_fixture.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;

std::string readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writefile(const std::string& path, const std::string& text) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::ofstream(path, std::ios::binary) << text;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string titleof(HWND window) {
    char title[300] = "";
    GetWindowTextA(window, title, sizeof title);
    return title;
}

std::string classof(HWND window) {
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Every test starts and ends with no document open and nothing modified.
class VeskDocuments : public WindowTest {
protected:
    void SetUp() override { vesk::shared.FileType = 324; }
    void TearDown() override {
        std::vector<HWND> documents;
        for (HWND w = GetWindow(vesk::hwndClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            if (vesk::IsDocumentWindow(w)) documents.push_back(w);
        for (HWND w : documents) SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
        pump();
        answered();
    }
    // A file written into the work folder and opened through the open
    // dialog (302, or 303 read-only); its window.
    static HWND open(const std::string& name, const std::string& text, int command = 302) {
        std::string path = lower(work() + "\\" + name);
        writefile(path, text);
        uidriver::answerfilewith(path);
        WindowTest::command(command);
        return vesk::FindDocument(path);
    }
    static vesk::DocModel& model(HWND window) { return vesk::DocumentOf(window)->doc; }
    static LPARAM at(HWND window, int row, int column) {
        vesk::DocWindow* d = vesk::DocumentOf(window);
        return MAKELPARAM(column * d->charwidth + 1, row * d->lineheight + 1);
    }
};

TEST_F(VeskDocuments, FilesOpenInTheClassOfTheirKindAndOnlyOnce) {
    const struct {
        const char* name;
        const char* windowclass;
        int kind;
    } cases[] = {{"x.h", "HWIN", 4},      {"x.la", "LSWIN", 16},  {"x.ls", "LSWIN", 32},
                 {"x.lkf", "LNKWIN", 8},  {"x.txt", "XEDITWIN", 0}, {"x.c", "CWIN", 1},
                 {"x.s", "SWIN", 2}};
    for (auto c : cases) {
        HWND w = open(c.name, "one\n");
        ASSERT_TRUE(w) << c.name;
        EXPECT_EQ(classof(w), c.windowclass) << c.name;
        EXPECT_EQ(model(w).kind, c.kind) << c.name;
        EXPECT_EQ(titleof(w), lower(work() + "\\" + c.name));
    }
    // The same file again, in another letter case too: a beep, no window.
    unsigned beeps = vesk::errorbeeps;
    for (std::string again : {std::string("x.h"), std::string("X.H")}) {
        uidriver::answerfilewith(work() + "\\" + again);
        command(302);
    }
    EXPECT_EQ(vesk::errorbeeps, beeps + 2);
    int windows = 0;
    for (HWND w = GetWindow(vesk::hwndClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        windows += vesk::IsDocumentWindow(w);
    EXPECT_EQ(windows, 7);
}

TEST_F(VeskDocuments, NewTakesItsKindFromTheDefaultFileType) {
    const struct {
        int filetype;
        const char* windowclass;
        int kind;
        const char* title;
    } cases[] = {{324, "CWIN", 1, "New File (.c)"}, {326, "HWIN", 4, "New File (.h)"},
                 {327, "LNKWIN", 8, "New File (.lkf)"}, {328, "XEDITWIN", 0, "New File"},
                 {329, "XEDITWIN", 0, "New File"}, {330, "XEDITWIN", 0, "New File"}};
    for (auto c : cases) {
        command(c.filetype);
        command(301);
        HWND w = reinterpret_cast<HWND>(SendMessageA(vesk::hwndClient, WM_MDIGETACTIVE, 0, 0));
        ASSERT_TRUE(vesk::IsDocumentWindow(w)) << c.filetype;
        EXPECT_EQ(classof(w), c.windowclass) << c.filetype;
        EXPECT_EQ(model(w).kind, c.kind) << c.filetype;
        EXPECT_EQ(titleof(w), c.title) << c.filetype;
        EXPECT_TRUE(model(w).untitled);
        EXPECT_EQ(model(w).fileName, "New File");
        SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
    }
}

TEST_F(VeskDocuments, CtrlNOAndRAreNewOpenAndLoadReadOnly) {
    command(111111);
    HWND fresh = reinterpret_cast<HWND>(SendMessageA(vesk::hwndClient, WM_MDIGETACTIVE, 0, 0));
    ASSERT_TRUE(vesk::IsDocumentWindow(fresh)) << "Ctrl+N makes a new file";
    EXPECT_EQ(titleof(fresh), "New File (.c)");
    HWND writable = open("keys.c", "int k;\n", 111112);
    ASSERT_TRUE(writable);
    EXPECT_EQ(titleof(writable), model(writable).fileName);
    HWND readonly = open("keysro.c", "int r;\n", 111113);
    ASSERT_TRUE(readonly);
    EXPECT_EQ(titleof(readonly), model(readonly).fileName + " (read only)");
    EXPECT_TRUE(model(readonly).readOnly);
}

TEST_F(VeskDocuments, TypedTextIsSavedAndSaveAsOfANewFileStartsEmpty) {
    HWND w = open("typed.c", "int x;\n");
    ASSERT_TRUE(w);
    key(w, VK_END);
    type(w, "\rint y;\r\tz();");
    EXPECT_EQ(titleof(w), model(w).fileName + " (modified)");
    EXPECT_TRUE(command(304).empty());
    EXPECT_EQ(readfile(work() + "\\typed.c"), "int x;\r\nint y;\r\n\tz();\r\n") << "written in text mode";
    EXPECT_EQ(titleof(w), model(w).fileName);

    command(301);
    HWND fresh = reinterpret_cast<HWND>(SendMessageA(vesk::hwndClient, WM_MDIGETACTIVE, 0, 0));
    type(fresh, "a");
    std::string preset = "unset";
    ASSERT_TRUE(dialog("Save File As", [] { command(304); },
                       [&](HWND d) {
                           preset = uidriver::textof(GetDlgItem(d, 0x47c));
                           PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                       }));
    EXPECT_EQ(preset, "");
    EXPECT_TRUE(model(fresh).untitled) << "Cancel keeps the document new";
}

TEST_F(VeskDocuments, CloseAsksAndCancelKeepsTheWindowWhileNoWritesNothing) {
    HWND w = open("close.c", "kept\n");
    type(w, "x");
    std::vector<WindowInfo> boxes;
    send(w, WM_CLOSE, 0, 0, &boxes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Close");
    EXPECT_EQ(boxes[0].message, "Save Changes before Closing ?");
    ASSERT_TRUE(IsWindow(w)) << "Cancel keeps the window";
    EXPECT_TRUE(model(w).modified);
    EXPECT_TRUE(titleof(w).ends_with(" (modified)")) << titleof(w);
    ASSERT_TRUE(dialog("Close", [&] { send(w, WM_CLOSE); }, [](HWND d) { PostMessageA(d, WM_COMMAND, IDNO, 0); }));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(readfile(work() + "\\close.c"), "kept\n");
}

TEST_F(VeskDocuments, ReadOnlyDocumentsAndUnwritableFilesRefuseAndKeepTheirState) {
    HWND ro = open("ro.c", "abc\n", 303);
    ASSERT_TRUE(ro);
    EXPECT_EQ(titleof(ro), model(ro).fileName + " (read only)");
    unsigned beeps = vesk::errorbeeps;
    type(ro, "z");
    key(ro, VK_DELETE);
    EXPECT_EQ(vesk::errorbeeps, beeps + 2);
    EXPECT_EQ(model(ro).line(0), "abc");
    EXPECT_TRUE(said(command(304), "File In Read Only Mode"));

    // A file the system will not let us replace (another program holds it
    // open): the message names it, the document stays modified and the
    // file keeps its old text.
    HWND w = open("locked.c", "old\n");
    std::string path = model(w).fileName;
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    type(w, "new");
    std::vector<WindowInfo> boxes = command(304);
    CloseHandle(held);
    EXPECT_TRUE(said(boxes, "Can't write " + path + ": "));
    EXPECT_TRUE(model(w).modified);
    EXPECT_EQ(readfile(path), "old\n");

    // A read-only file, and Save As into a folder that is not there: the
    // box names the file and says why.
    HWND r = open("rofile.c", "old\n");
    std::string rofile = model(r).fileName;
    SetFileAttributesA(rofile.c_str(), FILE_ATTRIBUTE_READONLY);
    type(r, "new");
    boxes = command(304);
    SetFileAttributesA(rofile.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(boxes.size(), 1u) << vesktest::listed(boxes);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].message, "Can't write " + rofile + ": the file is read-only");
    EXPECT_TRUE(model(r).modified);
    EXPECT_EQ(readfile(rofile), "old\n");
    std::string nowhere = lower(work() + "\\nodir\\x.c");
    uidriver::answerfilewith(nowhere);
    boxes = command(305);   // the dialog, then the box
    ASSERT_EQ(boxes.size(), 2u) << vesktest::listed(boxes);
    EXPECT_EQ(boxes[1].title, "Error");
    EXPECT_EQ(boxes[1].message, "Can't write " + nowhere + ": No such file or directory");
    EXPECT_TRUE(model(r).modified);
}

// A file opened from the project (its name taken from the project's folder,
// which the system spells with capitals) and through File Open (whose names
// are kept in lower case) is spelt one way in its title.
TEST_F(VeskDocuments, AFolderIsSpeltOneWayWhicheverWayAFileOpens) {
    const std::string folder = work() + "\\Spelt";
    CreateDirectoryA(folder.c_str(), nullptr);
    writefile(folder + "\\calc.c", "int calc;\n");
    vesk::ProjectRecord* project = vesk::NewProjectRecord();
    project->Directory = folder;
    vesk::set_current_project(project);
    HWND fromtree = vesk::LoadTextFile("calc.c", "calc.c", false, 0);
    ASSERT_TRUE(fromtree);
    const std::string treetitle = titleof(fromtree);
    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(fromtree), 0);
    uidriver::answerfilewith(folder + "\\calc.c");
    command(302);
    HWND fromopen = vesk::FindDocument(folder + "\\calc.c");
    vesk::set_current_project(nullptr);
    vesk::FreeProject(project);
    ASSERT_TRUE(fromopen);
    EXPECT_EQ(titleof(fromopen), treetitle);
    EXPECT_EQ(treetitle, lower(folder + "\\calc.c"));
}

// Save As onto a file that another window shows is refused, as Open of it
// is: a beep and the box that names that window. Nothing is written and
// each window keeps its own file (a save from either would otherwise
// write its text over the other's), from a document and from the link
// editor alike, whatever the letter case of the name chosen.
TEST_F(VeskDocuments, SaveAsOntoAFileAnotherWindowShowsIsRefused) {
    for (const char* folder : {"\\saother", "\\saproj"}) CreateDirectoryA((work() + folder).c_str(), nullptr);
    HWND shown = open("saproj\\twice.c", "int twice;\n");
    HWND main = open("saother\\main.c", "int main;\n");
    HWND link = open("saother\\app.lkf", "+seg .text\n");
    ASSERT_TRUE(shown && main && link);
    const std::string target = model(shown).fileName;
    std::string upper = target;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (HWND saved : {main, link}) {
        const std::string before = model(saved).fileName;
        type(saved, "x");
        for (const std::string& chosen : {target, upper}) {
            SendMessageA(vesk::hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(saved), 0);
            unsigned beeps = vesk::errorbeeps;
            uidriver::answerfilewith(chosen);
            std::vector<WindowInfo> boxes = command(305);
            EXPECT_EQ(vesk::errorbeeps, beeps + 1) << chosen;
            EXPECT_TRUE(said(boxes, "File Already Open in the Window: " + titleof(shown))) << chosen;
            EXPECT_FALSE(std::any_of(boxes.begin(), boxes.end(),
                                     [](const WindowInfo& b) { return b.message.find("Overwrite") != std::string::npos; }))
                << "no question whether to overwrite it";
            EXPECT_EQ(model(saved).fileName, before);
            EXPECT_TRUE(model(saved).modified);
        }
    }
    EXPECT_EQ(readfile(target), "int twice;\n");
    EXPECT_EQ(vesk::FindDocument(target), shown);
}

// A second drive letter over a folder, as a user maps one: a link in the
// prefix's "dosdevices" folder (Wine's drive letters), made and taken away
// by the system's own ln and rm. `letter` stays empty when none could be
// made.
class SecondDrive {
public:
    explicit SecondDrive(const std::string& folder) {
        char prefix[MAX_PATH] = "";
        if (!GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix)) return;
        using UnixName = char*(CDECL*)(const WCHAR*);
        auto unixname = reinterpret_cast<UnixName>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
        if (!unixname) return;
        std::wstring wide(folder.begin(), folder.end());
        char* target = unixname(wide.c_str());
        if (!target) return;
        std::string unixfolder = target;
        HeapFree(GetProcessHeap(), 0, target);
        for (char c = 'm'; c <= 'y' && letter.empty(); ++c) {
            std::string root = std::string(1, c) + ":\\";
            if (GetDriveTypeA(root.c_str()) != DRIVE_NO_ROOT_DIR) continue;
            link_ = std::string(prefix) + "/dosdevices/" + c + ":";
            run("Z:\\bin\\ln -s \"" + unixfolder + "\" \"" + link_ + "\"");
            if (uidriver::waituntil([&] { return GetFileAttributesA(root.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000))
                letter = std::string(1, c) + ":";
        }
    }
    ~SecondDrive() {
        if (link_.empty()) return;
        run("Z:\\bin\\rm -f \"" + link_ + "\"");
        std::string root = letter + "\\";
        if (!letter.empty())
            uidriver::waituntil([&] { return GetFileAttributesA(root.c_str()) == INVALID_FILE_ATTRIBUTES; }, 10000);
    }
    std::string letter;

private:
    std::string link_;
    // A program of the system started by its path: Wine gives back no end
    // of it to wait for, so callers look for what it did.
    static void run(std::string command) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
        WaitForSingleObject(pi.hProcess, 10000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
};

// The loaded project's file and the error file are held as a file a window
// shows (the project's pane, the Errors window): a document's or the link
// editor's Save As onto either, and a document's Save when it shows one of
// them, are refused with the box that names the project or the Errors
// window; nothing is written, the project stays as it is loaded.
TEST_F(VeskDocuments, SavesOntoTheProjectFileOrTheErrorFileAreRefused) {
    const std::string folder = lower(work() + "\\heldproject");
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string before = vesktest::currentdirectory();
    SetCurrentDirectoryA(folder.c_str());
    vesk::ProjectRecord* project = vesk::NewProjectRecord();
    project->Untitled = 0;
    project->Directory = folder;
    project->ProjectPath = folder + "\\held.prj";
    vesk::set_current_project(project);
    ASSERT_TRUE(vesk::SaveProject(project->ProjectPath));
    const std::string saved = readfile(project->ProjectPath);
    const std::string errors = folder + "\\vesk.err";
    writefile(errors, "#error ccparse main.c:1 bad\n");
    const std::string said_project = "File Already Open in the Window: Project " + project->ProjectPath;
    const std::string said_errors = "File Already Open in the Window: Errors";
    // The same folder under a second drive letter: the same files.
    SecondDrive second(folder);
    ASSERT_FALSE(second.letter.empty()) << "no drive letter could be mapped to " << folder;

    HWND source = open("heldproject\\main.c", "int main;\n");
    HWND link = open("heldproject\\app.lkf", "+seg .text\n");
    ASSERT_TRUE(source && link);
    for (HWND saving : {source, link}) {
        const std::string name = model(saving).fileName;
        type(saving, "x");
        for (const auto& [chosen, text] :
             {std::pair{project->ProjectPath, said_project}, {folder + "\\HELD.PRJ", said_project}, {errors, said_errors},
              {second.letter + "\\held.prj", said_project}, {second.letter + "\\VESK.ERR", said_errors}}) {
            SendMessageA(vesk::hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(saving), 0);
            unsigned beeps = vesk::errorbeeps;
            uidriver::answerfilewith(chosen);
            std::vector<WindowInfo> boxes = command(305);
            EXPECT_EQ(vesk::errorbeeps, beeps + 1) << chosen;
            EXPECT_TRUE(said(boxes, text)) << chosen << ": " << vesktest::listed(boxes);
            EXPECT_EQ(model(saving).fileName, name);
            EXPECT_TRUE(model(saving).modified);
        }
    }
    // A document that shows the error file is not saved onto it either.
    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(source), 0);
    HWND shown = open("heldproject\\vesk.err", "#error ccparse main.c:1 bad\n");
    ASSERT_TRUE(shown);
    type(shown, "y");
    SendMessageA(vesk::hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(shown), 0);
    EXPECT_TRUE(said(command(304), said_errors));

    EXPECT_EQ(readfile(project->ProjectPath), saved);
    EXPECT_EQ(readfile(errors), "#error ccparse main.c:1 bad\n");
    EXPECT_EQ(project->Modified, 0u);
    vesk::set_current_project(nullptr);
    vesk::FreeProject(project);
    SetCurrentDirectoryA(before.c_str());
}

// Save All, the saves before a make and before a compile, and new windows
// tiled as the frame tiles.
TEST_F(VeskDocuments, SaveAllAutoSaveAndTheQuestionBeforeACompile) {
    HWND c = open("all.c", "int a;\n");
    HWND ls = open("all.ls", "listing\n");
    ASSERT_TRUE(c && ls);
    type(c, "x");
    type(ls, "y");
    EXPECT_TRUE(command(306).empty());
    EXPECT_EQ(readfile(work() + "\\all.c"), "xint a;\r\n");
    EXPECT_EQ(readfile(work() + "\\all.ls"), "ylisting\r\n") << "Save All skips nothing";

    // Auto_Save: every modified source saved without a question, listings
    // never.
    type(c, "z");
    type(ls, "z");
    vesk::flags.autosave = true;
    EXPECT_EQ(vesk::SaveModifiedDocuments(), 0);
    vesk::flags.autosave = false;
    EXPECT_TRUE(answered().empty());
    EXPECT_EQ(readfile(work() + "\\all.c"), "xzint a;\r\n");
    EXPECT_TRUE(model(ls).modified);
    EXPECT_EQ(readfile(work() + "\\all.ls"), "ylisting\r\n");

    // Before a compile: the window's title after the given text and a
    // blank; Cancel stops the compile.
    type(c, "w");
    EXPECT_EQ(vesk::SaveBeforeCompile(c, ""), -1);
    std::vector<WindowInfo> boxes = answered();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, " " + titleof(c));
    EXPECT_EQ(boxes[0].message, "Save Changes before ?");
    EXPECT_TRUE(model(c).modified);

    // Vertical tiling: a new window comes beside the others.
    command(1013);
    HWND v = open("tiled.c", "t\n");
    ASSERT_TRUE(v);
    RECT rc, rv;
    GetWindowRect(c, &rc);
    GetWindowRect(v, &rv);
    EXPECT_EQ(rc.top, rv.top);
    EXPECT_NE(rc.left, rv.left);
    command(1011);
}

// Save All saves the documents that were changed: an unmodified source is
// not written again (its date stays, so the next Make does not compile it)
// and a read-only window (a tool's report) is left alone without a word.
TEST_F(VeskDocuments, SaveAllLeavesUnmodifiedAndReadOnlyWindowsAlone) {
    HWND kept = open("kept.c", "int k;\n");
    HWND changed = open("changed.c", "int c;\n");
    HWND report = open("report.txt", "a report\n", 303);
    ASSERT_TRUE(kept && changed && report);
    ASSERT_TRUE(vesktest::ageonehour(model(kept).fileName));
    FILETIME before = vesktest::writetime(model(kept).fileName);
    type(changed, "x");
    std::vector<WindowInfo> boxes = command(306);
    EXPECT_TRUE(boxes.empty()) << vesktest::described(boxes);
    FILETIME after = vesktest::writetime(model(kept).fileName);
    EXPECT_EQ(CompareFileTime(&before, &after), 0) << "kept.c was written again";
    EXPECT_EQ(readfile(model(changed).fileName), "xint c;\r\n");
    EXPECT_FALSE(model(changed).modified);
    EXPECT_EQ(readfile(model(report).fileName), "a report\n");
}

// A document's title has one form from the start, the one a save gives it:
// its path, so that the Window menu tells two "main.c" apart, however each
// was opened; " (modified)" ends it while it is changed, with no blank after.
TEST_F(VeskDocuments, TitlesArePathsFromTheStartAndTheWindowMenuTellsTwoMainCApart) {
    std::string one = lower(work() + "\\titles1"), two = lower(work() + "\\titles2");
    CreateDirectoryA(one.c_str(), nullptr);
    CreateDirectoryA(two.c_str(), nullptr);
    writefile(two + "\\main.c", "int two;\n");
    HWND first = open("titles1\\main.c", "int one;\n");
    // As an error line or the project tree opens a file: by its short name.
    HWND second = vesk::LoadTextFile("main.c", two + "\\main.c", false, 0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(titleof(first), one + "\\main.c");
    EXPECT_EQ(titleof(second), two + "\\main.c");
    std::vector<std::string> items;
    HMENU window = GetSubMenu(vesk::mainmenu, 6);
    for (int i = 0; i < GetMenuItemCount(window); ++i) {
        char text[300] = "";
        GetMenuStringA(window, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (GetMenuItemID(window, i) >= 2000) items.push_back(text);
    }
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(items[0], items[1]);
    for (const std::string& item : items) EXPECT_TRUE(item.ends_with("\\main.c")) << item;

    std::string start = titleof(second);
    type(second, "x");
    EXPECT_EQ(titleof(second), start + " (modified)");
    EXPECT_TRUE(command(304).empty());
    EXPECT_EQ(titleof(second), start) << "a save keeps the form";
    SendMessageA(vesk::hwndClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(second), 0);
    Picture::onscreen(frame(), true).save(work() + "\\titles.png");
    SendMessageA(vesk::hwndClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(second), 0);
}

// The user chose to save, the save did not happen (here: Save As of a new
// file cancelled): nothing goes, neither at the frame's close nor when a
// project closes the documents.
TEST_F(VeskDocuments, ASaveThatDidNotHappenKeepsTheDocument) {
    command(301);
    HWND fresh = reinterpret_cast<HWND>(SendMessageA(vesk::hwndClient, WM_MDIGETACTIVE, 0, 0));
    type(fresh, "keep me");
    vesk::flags.autosave = true;
    EXPECT_EQ(vesk::SaveModifiedDocuments(), -1) << "the close stops";
    vesk::flags.autosave = false;
    answered();
    ASSERT_TRUE(dialog("Exit Vesk", [] { vesk::CloseAllDocuments(); },
                       [](HWND d) { PostMessageA(d, WM_COMMAND, IDYES, 0); }));
    ASSERT_TRUE(IsWindow(fresh));
    EXPECT_EQ(model(fresh).line(0), "keep me");
    EXPECT_TRUE(model(fresh).modified);
}

// A saved file of the open project is out of date in the project.
TEST_F(VeskDocuments, SavingAProjectFileMarksItOutOfDate) {
    vesk::ProjectRecord project;
    project.Flags = vesk::REAL_PROJECT;
    project.Directory = work();
    project.Files.emplace_back().FileName = "marked.c";
    struct Current {
        vesk::ProjectRecord* before = vesk::current_project();
        ~Current() { vesk::set_current_project(before); }
    } restored;
    vesk::set_current_project(&project);
    HWND w = open("marked.c", "int m;\n");
    ASSERT_TRUE(w);
    type(w, "x");
    EXPECT_TRUE(command(304).empty());
    EXPECT_EQ(project.Files.front().OutOfDate, 1u);
}

// The font chosen in the font dialog is the one the open documents paint
// with (the one they held before is gone).
TEST_F(VeskDocuments, TheFontDialogsFontReachesTheOpenDocuments) {
    HWND w = open("font.c", "int f;\n");
    ASSERT_TRUE(w);
    ASSERT_TRUE(dialog("Font", [] { command(401); }, [](HWND d) { PostMessageA(d, WM_COMMAND, IDOK, 0); }));
    ASSERT_NE(vesk::sourcefont, nullptr);
    EXPECT_EQ(vesk::DocumentOf(w)->font, vesk::sourcefont);
    LOGFONTA held;
    EXPECT_TRUE(GetObjectA(vesk::DocumentOf(w)->font, sizeof held, &held));
}

TEST_F(VeskDocuments, ShiftClickExtendsAClickClearsAndDraggingAboveScrollsPerTick) {
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\n";
    HWND w = open("mouse.c", text);
    ASSERT_TRUE(w);
    vesk::DocModel& doc = model(w);
    send(w, WM_LBUTTONDOWN, MK_LBUTTON, at(w, 1, 2));
    send(w, WM_LBUTTONUP, 0, at(w, 1, 2));
    send(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(w, 3, 4));
    send(w, WM_LBUTTONUP, 0, at(w, 3, 4));
    EXPECT_TRUE(doc.selectionShown);
    EXPECT_EQ(doc.selStartLine, 1);
    EXPECT_EQ(doc.selStartCol, 2);
    EXPECT_EQ(doc.selEndLine, 3);
    send(w, WM_LBUTTONDOWN, MK_LBUTTON, at(w, 2, 0));
    send(w, WM_LBUTTONUP, 0, at(w, 2, 0));
    EXPECT_FALSE(doc.selectionShown);

    send(w, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 20));
    ASSERT_EQ(doc.firstLine, 20);
    send(w, WM_LBUTTONDOWN, MK_LBUTTON, at(w, 2, 1));
    DWORD started = GetTickCount();
    send(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, static_cast<WORD>(-8)));
    EXPECT_EQ(doc.firstLine, 19) << "one line at once";
    EXPECT_TRUE(waitfor([&] { return doc.firstLine <= 17; }, 3000));
    EXPECT_GE(GetTickCount() - started, 90u) << "then one per 50 ms tick";
    EXPECT_TRUE(doc.selectionShown);
    send(w, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    std::int32_t stopped = doc.firstLine;
    Sleep(200);
    pump();
    EXPECT_EQ(doc.firstLine, stopped) << "the button up ends it";
}

TEST_F(VeskDocuments, MnemonicsPaintInRedAndCSourceInItsColours) {
    HWND s = open("paint.s", "ldaa #10 ; load\n");
    ASSERT_TRUE(s);
    vesk::DocWindow* d = vesk::DocumentOf(s);
    Picture picture(s);
    RECT word{0, 0, 4 * d->charwidth, d->lineheight};
    RECT number{5 * d->charwidth, 0, 8 * d->charwidth, d->lineheight};
    int area = 4 * d->charwidth * d->lineheight;
    EXPECT_LT(picture.differing(word, RGB(255, 0, 0)), area) << "ldaa has red pixels";
    EXPECT_EQ(picture.differing(number, RGB(255, 0, 0)), 3 * d->charwidth * d->lineheight) << "10 has none";
    Picture::onscreen(s).save(work() + "\\asm_source.png");

    HWND c = open("paint.c", "#include <stdio.h>\n/* a comment\n   over two lines */\nint main(void)\n{\n"
                             "    printf(\"hello\\n\"); // done\n    return 0;\n}\n");
    ASSERT_TRUE(c);
    SendMessageA(vesk::hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(c), 0);
    pump();
    Picture::onscreen(c).save(work() + "\\c_source.png");
}

// The status bar's right field shows the caret of the document that has
// the focus, and nothing once that document is closed.
TEST_F(VeskDocuments, TheCaretsPlaceLeavesTheStatusBarWithItsDocument) {
    HWND first = open("first.c", "a\nb\n");
    HWND second = open("second.c", "one\ntwo\nthree\n");
    ASSERT_TRUE(first && second);
    SendMessageA(vesk::hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(second), 0);
    SetFocus(second);
    key(second, VK_DOWN);
    key(second, VK_DOWN);
    key(second, VK_END);
    EXPECT_EQ(vesk::StatusText(2), "Line 3 Col 6 ");
    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(first), 0);
    pump();
    EXPECT_EQ(vesk::StatusText(2), "Line 3 Col 6 ") << "another document's going leaves it";
    SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(second), 0);
    pump();
    EXPECT_EQ(vesk::StatusText(2), "");
}

// Which pixels of a row of the window are inked, whatever their colour.
std::vector<bool> inked(HWND window, int top, int height) {
    Picture p(window);
    std::vector<bool> ink;
    for (int y = top; y < top + height && y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) ink.push_back(p.at(x, y) != RGB(255, 255, 255));
    return ink;
}

// Coloured pieces are drawn at their columns, every character in its cell:
// in a font whose characters are not all as wide as its average one, the
// coloured line puts its ink where the same line in one colour does.
TEST_F(VeskDocuments, ColouredPiecesLineUpInAnyFont) {
    HFONT proportional = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, NONANTIALIASED_QUALITY,
                                     VARIABLE_PITCH | FF_SWISS, "Arial");
    HFONT kept = vesk::sourcefont;
    vesk::sourcefont = proportional;
    HWND c = open("cells.c", "int  grand;\nstatic   char w;\n#error  ccparse\n");
    ASSERT_TRUE(c);
    vesk::DocWindow* d = vesk::DocumentOf(c);
    ASSERT_EQ(d->font, proportional);
    command(113);  // colouring off: each line in one piece
    ASSERT_FALSE(vesk::flags.syntaxcolour);
    std::vector<bool> plain = inked(c, 0, 3 * d->lineheight);
    command(113);
    std::vector<bool> coloured = inked(c, 0, 3 * d->lineheight);
    Picture::onscreen(c).save(work() + "\\cells.png");
    vesk::sourcefont = kept;
    vesk::ApplyEditorFont(0);
    DeleteObject(proportional);
    EXPECT_GT(std::count(plain.begin(), plain.end(), true), 50);
    EXPECT_TRUE(plain == coloured);
}

// The help calls that double clicks made: file and topic, and the folder
// current at the call.
std::vector<std::pair<std::string, ULONG_PTR>> helps;
std::vector<std::string> helpfolders;

TEST_F(VeskDocuments, ADoubleClickedWordOffersItsTipOrTopicByTheDocumentsKind) {
    auto realhelp = vesk::helpcall;
    vesk::helpcall = [](HWND, const char* file, UINT, ULONG_PTR topic) {
        helps.emplace_back(file, topic);
        helpfolders.push_back(lower(vesktest::currentdirectory()));
        return TRUE;
    };
    // Elsewhere than the program's folder, as a project's would be.
    const std::string before = vesktest::currentdirectory();
    SetCurrentDirectoryA(work().c_str());
    const std::string here = vesktest::currentdirectory();
    helpfolders.clear();
    HWND c = open("help.c", "memcpy(a, b, 3);\nmemcpy x;\nif (a) b(); else c();\n#pragma once\n");
    HWND s = open("help.s", "\tLDAA #1\n");
    ASSERT_TRUE(c && s);
    const struct {
        HWND window;
        int row, column;
        const char* tip;   // the tip box's title, or none
        const char* file;  // the help file opened, or none
        ULONG_PTR topic;
    } cases[] = {{c, 0, 2, "Library Function", nullptr, 0},
                 {c, 1, 2, nullptr, nullptr, 0},
                 {c, 2, 0, nullptr, "CPOP.HLP", 1},
                 {c, 2, 13, nullptr, "CPOP.HLP", 1},
                 {c, 3, 2, nullptr, nullptr, 0},
                 {s, 0, 9, nullptr, nullptr, 0}};
    for (const auto& k : cases) {
        helps.clear();
        std::vector<WindowInfo> boxes;
        send(k.window, WM_LBUTTONDBLCLK, MK_LBUTTON, at(k.window, k.row, k.column), &boxes);
        if (k.tip) {
            ASSERT_EQ(boxes.size(), 1u) << k.row;
            EXPECT_EQ(boxes[0].title, k.tip);
        } else {
            EXPECT_TRUE(boxes.empty()) << k.row << " " << (boxes.empty() ? "" : boxes[0].title);
        }
        EXPECT_EQ(helps.size(), k.file ? 1u : 0u) << "row " << k.row << ": Esc or OK on a tip opens no help";
        if (k.file && !helps.empty()) {
            EXPECT_EQ(helps[0], std::make_pair(std::string(k.file), k.topic));
        }
    }
    vesk::helpcall = realhelp;
    // The help files lie beside the program: its folder is current for the
    // call, and the one before comes back.
    std::string programfolder = lower(vesk::programdirectory.substr(0, vesk::programdirectory.size() - 1));
    EXPECT_EQ(helpfolders, std::vector<std::string>(2, programfolder));
    EXPECT_EQ(vesktest::currentdirectory(), here);
    SetCurrentDirectoryA(before.c_str());
}

// The tip paints its colour codes in the environment's colours: a library
// function's name in colour 6 as the settings have it; Esc opens no help.
TEST_F(VeskDocuments, TheTipBoxPaintsInTheEnvironmentsColours) {
    auto realhelp = vesk::helpcall;
    vesk::helpcall = [](HWND, const char* file, UINT, ULONG_PTR topic) {
        helps.emplace_back(file, topic);
        return TRUE;
    };
    helps.clear();
    std::uint32_t library = vesk::colortable[6];
    const COLORREF green = RGB(0, 160, 0);
    vesk::SetColour(6, green);
    HWND c = open("tipcolour.c", "memcpy(a, b, 3);\n");
    ASSERT_TRUE(c);
    int named = 0;
    ASSERT_TRUE(dialog("Library Function", [&] { send(c, WM_LBUTTONDBLCLK, MK_LBUTTON, at(c, 0, 2)); },
                       [&](HWND d) {
                           Sleep(300);  // its first paint
                           Picture p = Picture::onscreen(d);
                           p.save(work() + "\\tip_box.png");
                           named = p.width() * p.height() - p.differing({0, 0, p.width(), p.height()}, green);
                           PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                       }));
    vesk::SetColour(6, library);
    vesk::helpcall = realhelp;
    EXPECT_GT(named, 10) << "memcpy in colour 6";
    EXPECT_TRUE(helps.empty()) << "Esc opens no help";
}

// A printer of 60 rows a page that keeps the rows drawn and their y.
struct RowPrinter : vy::PrinterDevice {
    static inline std::vector<std::pair<int32_t, std::string>> rows;
    static inline int pages = 0;
    int32_t textwidth(std::string_view text) override { return static_cast<int32_t>(text.size()) * 10; }
    void drawtext(int32_t x, int32_t y, std::string_view text) override {
        if (x == 0 || rows.empty()) rows.emplace_back(y, "");
        rows.back().second += text;
    }
    bool startpage() override { return ++pages, true; }
    bool endpage() override { return true; }
    bool aborted() override { return false; }
    bool startdoc(const std::string&) override { return true; }
    void enddoc(bool) override {}
    vy::PrintMetrics metrics() override { return {10, 60, 80}; }
};

TEST_F(VeskDocuments, PrintingLaysTheLinesOnPagesOfThePrinter) {
    auto realprinter = vy::chooseprinter;
    vy::chooseprinter = [] { return std::unique_ptr<vy::PrinterDevice>(new RowPrinter); };
    std::string text;
    for (int i = 1; i <= 130; ++i) text += "row " + std::to_string(i) + "\n";
    ASSERT_TRUE(open("print.c", text));
    command(307);
    vy::chooseprinter = realprinter;
    EXPECT_EQ(RowPrinter::pages, 3) << "60 lines a page";
    ASSERT_EQ(RowPrinter::rows.size(), 130u);
    EXPECT_EQ(RowPrinter::rows[0], std::make_pair(0, std::string("row 1"))) << "row r at (r - 1) x line height";
    EXPECT_EQ(RowPrinter::rows[59].first, 590);
    EXPECT_EQ(RowPrinter::rows[129], std::make_pair(90, std::string("row 130")));
}

// A printer whose characters are 10 wide and whose own tab stop is every 4
// of them, as the debugger's printouts take it; the pieces drawn with
// their x.
struct TabPrinter : RowPrinter {
    static inline std::vector<std::string> pieces;
    void drawtext(int32_t x, int32_t, std::string_view text) override {
        pieces.push_back(std::to_string(x) + ":" + std::string(text));
    }
    vy::PrintMetrics metrics() override { return {10, 60, 40, 10}; }
};

TEST_F(VeskDocuments, APrintedDocumentHasATabStopAtTheTabWidth) {
    auto realprinter = vy::chooseprinter;
    vy::chooseprinter = [] { return std::unique_ptr<vy::PrinterDevice>(new TabPrinter); };
    std::int32_t width = vesk::shared.TabWidth;
    vesk::shared.TabWidth = 6;
    ASSERT_TRUE(open("tabs.c", "a\tb\tc\n"));
    command(307);
    vy::chooseprinter = realprinter;
    vesk::shared.TabWidth = width;
    EXPECT_EQ(TabPrinter::pieces, (std::vector<std::string>{"0:a", "60:b", "120:c"}));
}

// The user's Cancel in "AbortPrnt", pressed while the first page is drawn;
// the document's name and the title the box showed are kept. A printer
// whose document cannot be started.
struct CancelledPrinter : RowPrinter {
    static inline std::string document, shown;
    bool startdoc(const std::string& name) override { return document = name, true; }
    void drawtext(int32_t x, int32_t y, std::string_view text) override {
        if (HWND box = FindWindowA(nullptr, "Printing")) {
            shown = uidriver::textof(GetDlgItem(box, 102));
            SendMessageA(box, WM_COMMAND, 100, 0);
        }
        RowPrinter::drawtext(x, y, text);
    }
    bool aborted() override { return vy::printaborted; }
};
struct RefusingPrinter : RowPrinter {
    bool startdoc(const std::string&) override { return false; }
};

TEST_F(VeskDocuments, APrintCancelledStopsAfterThePageAndOneNotStartedSaysSo) {
    auto realprinter = vy::chooseprinter;
    vy::chooseprinter = [] { return std::unique_ptr<vy::PrinterDevice>(new CancelledPrinter); };
    RowPrinter::rows.clear();
    RowPrinter::pages = 0;
    std::string text;
    for (int i = 1; i <= 130; ++i) text += "row " + std::to_string(i) + "\n";
    HWND w = open("cancel.c", text);
    ASSERT_TRUE(w);
    std::vector<WindowInfo> boxes = command(307);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_EQ(boxes[0].message, "Error while Printing, Print Cancelled");
    EXPECT_EQ(RowPrinter::pages, 1);
    EXPECT_LE(RowPrinter::rows.size(), 60u);
    EXPECT_EQ(CancelledPrinter::document, "Printing MF");
    EXPECT_EQ(CancelledPrinter::shown, titleof(w));
    EXPECT_EQ(FindWindowA(nullptr, "Printing"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(frame()));

    vy::chooseprinter = [] { return std::unique_ptr<vy::PrinterDevice>(new RefusingPrinter); };
    RowPrinter::pages = 0;
    boxes = command(307);
    vy::chooseprinter = realprinter;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].message, "Can't Start Print Job");
    EXPECT_EQ(RowPrinter::pages, 0);
    EXPECT_TRUE(IsWindowEnabled(frame()));
}

// The printing box shows the document's title up to 512 characters.
struct TitlePrinter : RowPrinter {
    static inline std::string shown;
    void drawtext(int32_t x, int32_t y, std::string_view text) override {
        if (HWND box = FindWindowA(nullptr, "Printing"); box && shown.empty()) {
            shown = uidriver::textof(GetDlgItem(box, 102));
            Picture::onscreen(box, true).save(WindowTest::work() + "\\printing_title.png");
        }
        RowPrinter::drawtext(x, y, text);
    }
};

TEST_F(VeskDocuments, ThePrintingBoxShowsATitleOf512Characters) {
    auto realprinter = vy::chooseprinter;
    vy::chooseprinter = [] { return std::unique_ptr<vy::PrinterDevice>(new TitlePrinter); };
    HWND w = open("title.c", "one line\n");
    ASSERT_TRUE(w);
    std::string title;
    for (int i = 0; title.size() < 600; ++i) title += "segment" + std::to_string(i) + "\\";
    for (std::size_t length : {std::size_t{300}, std::size_t{512}, std::size_t{600}}) {
        SetWindowTextA(w, title.substr(0, length).c_str());
        TitlePrinter::shown.clear();
        EXPECT_TRUE(command(307).empty());
        EXPECT_EQ(TitlePrinter::shown, title.substr(0, std::min<std::size_t>(length, 512))) << length;
    }
    vy::chooseprinter = realprinter;
}

std::string clipboardtext() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "<not opened>";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

bool grayed(HWND active, int id) {
    vesk::SetEditItems(vesk::mainmenu, active);
    return GetMenuState(vesk::mainmenu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED;
}

TEST_F(VeskDocuments, EditCommandsUseTheDesktopClipboardAndRefuseAsTheySay) {
    HWND w = open("edit.c", "abc\ndef\nghi\n");
    ASSERT_TRUE(w);
    vesk::ProgramSearch().text.clear();
    EXPECT_TRUE(grayed(w, 358));
    EXPECT_TRUE(grayed(w, 359));
    EXPECT_TRUE(grayed(w, 351)) << "no selection";
    EXPECT_FALSE(grayed(w, 357));

    EXPECT_TRUE(said(command(351), "No Current Selection"));
    EXPECT_TRUE(said(command(358), "No String To Search"));
    send(w, WM_LBUTTONDOWN, MK_LBUTTON, at(w, 0, 1));
    send(w, WM_LBUTTONUP, 0, at(w, 0, 1));
    send(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(w, 1, 0));
    send(w, WM_LBUTTONUP, 0, at(w, 1, 0));
    EXPECT_FALSE(grayed(w, 351));

    // A clipboard that another program holds open: nothing is removed.
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr), release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        OpenClipboard(nullptr);
        SetEvent(opened);
        WaitForSingleObject(release, 10000);
        CloseClipboard();
    });
    WaitForSingleObject(opened, 10000);
    EXPECT_TRUE(said(command(351), "Can't Open ClipBoard"));
    SetEvent(release);
    holder.join();
    CloseHandle(opened);
    CloseHandle(release);
    EXPECT_EQ(model(w).line(0), "abc");

    EXPECT_TRUE(command(351).empty());
    EXPECT_EQ(clipboardtext(), "bc\r\nd");
    EXPECT_EQ(model(w).line(0), "aef");
    EXPECT_TRUE(model(w).modified);

    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_TRUE(grayed(w, 353));
    EXPECT_TRUE(said(command(353), "No text in Clipboard"));
    send(w, WM_LBUTTONDOWN, MK_LBUTTON, at(w, 0, 0));
    send(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(w, 0, 2));
    send(w, WM_LBUTTONUP, 0, at(w, 0, 2));
    EXPECT_TRUE(said(command(364), "Empty ClipBoard"));

    HWND ro = open("editro.c", "abc\n", 303);
    send(ro, WM_LBUTTONDOWN, MK_LBUTTON, at(ro, 0, 0));
    send(ro, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(ro, 0, 2));
    send(ro, WM_LBUTTONUP, 0, at(ro, 0, 2));
    EXPECT_TRUE(said(command(351), "File is READ ONLY !"));
}

std::string itemtext(HMENU menu, UINT item, UINT by) {
    char text[64] = "";
    GetMenuStringA(menu, item, text, sizeof text, by);
    return text;
}

// "Substitute ClipBoard" on the Edit menu, enabled as the menu opens with
// a selection and text on the clipboard; "&Compile" on the File menu, whose
// default-file-type popup stays item 13.
TEST_F(VeskDocuments, TheEditMenuCarriesSubstituteClipBoardAndTheFileMenuCompile) {
    EXPECT_EQ(itemtext(vesk::editmenu, 364, MF_BYCOMMAND), "S&ubstitute ClipBoard");
    EXPECT_EQ(itemtext(vesk::filemenu, 310, MF_BYCOMMAND), "&Compile");
    EXPECT_EQ(itemtext(vesk::filemenu, 13, MF_BYPOSITION).rfind("&Default File Type", 0), 0u);
    HWND w = open("subst.c", "abc def\n");
    ASSERT_TRUE(w);
    OpenClipboard(nullptr);
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(block), "xyz", 4);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    auto offered = [] {
        send(frame(), WM_INITMENU, reinterpret_cast<WPARAM>(vesk::mainmenu));
        return !(GetMenuState(vesk::editmenu, 364, MF_BYCOMMAND) & MF_GRAYED);
    };
    EXPECT_FALSE(offered()) << "no selection";
    send(w, WM_LBUTTONDOWN, MK_LBUTTON, at(w, 0, 0));
    send(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(w, 0, 2));
    send(w, WM_LBUTTONUP, 0, at(w, 0, 2));
    EXPECT_TRUE(offered());
    EXPECT_TRUE(command(364).empty());
    EXPECT_EQ(model(w).line(0), "xyz def");
}

TEST_F(VeskDocuments, CtrlXCutsFromTheMiddleOfOneLineToTheMiddleOfAnotherOntoTheClipboard) {
    HWND w = open("cut.c", "1111\n2222\n3333\n4444\n5555\n");
    ASSERT_TRUE(w);
    send(w, WM_LBUTTONDOWN, MK_LBUTTON, at(w, 1, 2));
    send(w, WM_LBUTTONUP, 0, at(w, 1, 2));
    // The end takes in the character it falls on.
    send(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(w, 3, 1));
    send(w, WM_LBUTTONUP, 0, at(w, 3, 1));
    // Ctrl+X as the message loop meets it, through the frame's accelerators.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    PostMessageA(w, WM_KEYDOWN, 'X', 0x002D0001);
    pump();
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_TRUE(answered().empty());
    EXPECT_EQ(clipboardtext(), "22\r\n3333\r\n44");
    EXPECT_EQ(model(w).Lines(), (std::vector<std::string>{"1111", "2244", "5555"}));
    EXPECT_TRUE(model(w).modified);

    // The right button's "&Paste" puts it back at the caret.
    ASSERT_TRUE(vesktest::popupchoice(w, {1, 1}, 'p'));
    EXPECT_TRUE(answered().empty());
    EXPECT_EQ(model(w).Lines(), (std::vector<std::string>{"1111", "2222", "3333", "4444", "5555"}));
}

// The status bar's right field shows the caret after Search Next: from
// the menu, with the document focused, and from the toolbar, whose button
// a click has given the focus.
TEST_F(VeskDocuments, SearchNextShowsTheCaretInTheStatusBar) {
    HWND w = open("status.c", "one\nxx one\nthree one\n");
    ASSERT_TRUE(w);
    vesk::ProgramSearch().text = "one";
    SetFocus(w);
    command(358);
    EXPECT_EQ(model(w).caretLine, 2);
    EXPECT_EQ(vesk::StatusText(2), "Line 2 Col 4 ");
    HWND button = vesk::ToolbarButton(358);
    ASSERT_TRUE(button);
    SetFocus(button);
    send(vesk::hwndToolbar, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
    pump();
    EXPECT_EQ(model(w).caretLine, 3);
    EXPECT_EQ(vesk::StatusText(2), "Line 3 Col 7 ");
}

TEST_F(VeskDocuments, TheSearchAndReplaceDialogsSetTheSearchStringAndReplace) {
    HWND w = open("search.c", "one a\ntwo a a\n");
    ASSERT_TRUE(w);
    vesk::ProgramSearch().text.clear();
    ASSERT_TRUE(dialog("Search", [] { command(357); },
                       [](HWND d) {
                           Picture::onscreen(d, true).save(work() + "\\search_dialog.png");
                           SetDlgItemTextA(d, 201, "two");
                           PostMessageA(d, WM_COMMAND, 100, 0);
                       }));
    EXPECT_EQ(vesk::ProgramSearch().text, "two");
    EXPECT_FALSE(grayed(w, 358));
    EXPECT_TRUE(model(w).selectionShown) << "the search ran on Ok";
    EXPECT_EQ(model(w).selStartLine, 1);

    // Ctrl+F as the message loop meets it: the frame's accelerator opens
    // the same dialog on the active document.
    auto control = [](bool down) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    };
    ASSERT_TRUE(dialog("Search",
                       [&] {
                           control(true);
                           PostMessageA(w, WM_KEYDOWN, 'F', 0x00210001);
                           pump();
                           control(false);
                       },
                       [](HWND d) {
                           SetDlgItemTextA(d, 201, "one");
                           PostMessageA(d, WM_COMMAND, 100, 0);
                       }));
    EXPECT_EQ(vesk::ProgramSearch().text, "one");

    ASSERT_TRUE(dialog("Replace", [] { command(355); },
                       [](HWND d) {
                           Picture::onscreen(d, true).save(work() + "\\replace_dialog.png");
                           SetDlgItemTextA(d, 201, "a");
                           SetDlgItemTextA(d, 205, "aa");
                           PostMessageA(d, WM_COMMAND, 207, 0);
                       }));
    EXPECT_EQ(model(w).line(1), "two aa aa") << "Replace All from the caret, one pass";

    std::vector<WindowInfo> boxes;
    bool stayed = false;
    ASSERT_TRUE(dialog("Replace", [&] { boxes = command(355); },
                       [&](HWND d) {
                           SetDlgItemTextA(d, 201, "zz");
                           SendMessageA(d, WM_COMMAND, 207, 0);
                           stayed = IsWindow(d);
                           PostMessageA(d, WM_COMMAND, 101, 0);
                       }));
    EXPECT_TRUE(stayed) << "nothing found keeps the dialog open";
    EXPECT_TRUE(said(boxes, "Vesk has finished searching the file"));
}

}  // namespace

namespace {

using namespace windowtest;

class VeskAssociations : public WindowTest {};

void setclassvalue(const std::string& key, const std::string& value) {
    RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size()));
}

TEST_F(VeskAssociations, TheClassRootGivesProgramsWithIconsUnlessPreferencesSayNo) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    setclassvalue(".vkone", "vkonefile");
    setclassvalue("vkonefile\\Shell\\Open\\command", std::string("\"") + self + "\" %1");
    setclassvalue(".vktwo", "vktwofile");
    setclassvalue("vktwofile\\DefaultIcon", "%SystemRoot%\\x.exe,1");
    setclassvalue("vktwofile\\Shell\\Open\\command", std::string("\"") + self + "\" %1");

    vesk::LoadAssociations();
    const vesk::Association* one = vesk::FindAssociation("main.vkone");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->program, lower(self));
    EXPECT_NE(one->icon, nullptr);
    EXPECT_EQ(vesk::FindAssociation("main.vktwo"), nullptr) << "a \"%\" DefaultIcon adds nothing";
    EXPECT_EQ(vesk::FindAssociation(".vkone"), nullptr);
    EXPECT_NE(vesk::LoadProgramIcon(lower(self)), nullptr);

    WritePrivateProfileStringA("OPTIONS", "PREFERENCES", "No", vesk::SETTINGSFILE);
    vesk::LoadAssociations();
    WritePrivateProfileStringA("OPTIONS", "PREFERENCES", nullptr, vesk::SETTINGSFILE);
    EXPECT_EQ(vesk::FindAssociation("main.vkone"), nullptr);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ".vkone");
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "vkonefile");
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ".vktwo");
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "vktwofile");
}

}  // namespace

namespace {

using namespace windowtest;

class VeskRecorder : public WindowTest {};

// Wine has no journal hooks: there the hook's refusal is what shows, and
// the file and timing rules are the native tests' (recorder_test.cpp).
TEST_F(VeskRecorder, RecordingMakesTheFileAndPlaybackNeedsIt) {
    DeleteFileA("VESK.RCD");
    std::vector<WindowInfo> boxes;
    bool recording = vesk::StartRecording();
    boxes = answered();
    if (!recording) {
        EXPECT_TRUE(said(boxes, "CANT RECORD FOR PLAYBACK "));
    }
    vesk::StopRecording();
    EXPECT_NE(GetFileAttributesA("VESK.RCD"), INVALID_FILE_ATTRIBUTES) << "made anew";
    DeleteFileA("VESK.RCD");
    EXPECT_FALSE(vesk::StartPlayback());
    EXPECT_TRUE(said(answered(), "Can't OPEN RECORD File"));
}

}  // namespace

namespace {

using namespace windowtest;

class VeskLinkFiles : public VeskDocuments {};

TEST_F(VeskLinkFiles, TheSegmentAndSymbolDialogsTypeTheirLinesOrKeepTheirRefusals) {
    HWND w = open("app.lkf", "+seg .bss -n .bss\n");
    ASSERT_TRUE(w);
    ASSERT_EQ(classof(w), "LNKWIN");
    std::vector<WindowInfo> boxes;
    bool stayed = false;
    ASSERT_TRUE(dialog("Segment Definition", [&] { send(w, WM_COMMAND, 1931, 0, &boxes); },
                       [&](HWND d) {
                           Picture::onscreen(d, true).save(work() + "\\segment_dialog.png");
                           SendMessageA(d, WM_COMMAND, IDOK, 0);
                           stayed = IsWindow(d);
                           SetDlgItemTextA(d, 383, ".text");
                           SetDlgItemTextA(d, 386, "0x8000");
                           SendMessageA(GetDlgItem(d, 394), BM_CLICK, 0, 0);
                           PostMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(said(boxes, " Missing Input Spec "));
    EXPECT_EQ(model(w).line(0), "+seg .text -b0x8000 -id");

    boxes.clear();
    ASSERT_TRUE(dialog("Symbol Definition", [&] { send(w, WM_COMMAND, 1932, 0, &boxes); },
                       [&](HWND d) {
                           Picture::onscreen(d, true).save(work() + "\\symbol_dialog.png");
                           SendMessageA(d, WM_COMMAND, IDOK, 0);
                           SetDlgItemTextA(d, 382, "_stack");
                           SendMessageA(GetDlgItem(d, 439), BM_CLICK, 0, 0);
                           PostMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    EXPECT_TRUE(said(boxes, " Missing Symbol name"));
    EXPECT_EQ(model(w).line(1), "+def _stack=end(.bss)") << "the first segment name chosen";
}

TEST_F(VeskLinkFiles, ADroppedFileBecomesALineInLowerCase) {
    HWND w = open("drop.lkf", "");
    ASSERT_TRUE(w);
    const char name[] = "C:\\WORK\\MAIN.O\0";
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + sizeof name + 1);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), name, sizeof name);
    GlobalUnlock(memory);
    send(w, WM_DROPFILES, reinterpret_cast<WPARAM>(memory));
    EXPECT_EQ(model(w).line(0), "c:\\work\\main.o");
}

}  // namespace

namespace {

TEST_F(VeskLinkFiles, TheProjectsDefaultLinkFileOpensUntitledAndItsSaveSetsInCmd) {
    std::string folder = lower(work() + "\\linkproject");
    CreateDirectoryA(folder.c_str(), nullptr);
    DeleteFileA((folder + "\\6811lkf.lkf").c_str());
    DeleteFileA((folder + "\\app.lkf").c_str());
    char before[MAX_PATH];
    GetCurrentDirectoryA(sizeof before, before);
    SetCurrentDirectoryA(folder.c_str());
    vesk::ProjectRecord* project = vesk::NewProjectRecord();
    project->Directory = folder;
    vesk::set_current_project(project);

    vesk::OpenLinkFile();
    HWND w = vesk::FindDocument(folder + "\\6811lkf.lkf");
    ASSERT_TRUE(w) << "the program folder's copy";
    EXPECT_TRUE(model(w).untitled);
    uidriver::answerfilewith(folder + "\\App.lkf");
    command(304);
    EXPECT_EQ(vesk::linksettings(*project).InCmd, folder + "\\app.lkf");
    EXPECT_EQ(project->Modified, 1u);
    EXPECT_TRUE(titleof(frame()).ends_with(" (modified)")) << titleof(frame());
    EXPECT_FALSE(model(w).untitled);
    EXPECT_EQ(titleof(w), folder + "\\app.lkf");

    // A file that cannot be replaced keeps the document's state.
    vesk::SetProjectModified(*project, false);
    HANDLE held = CreateFileA((folder + "\\app.lkf").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    type(w, "x");
    std::vector<WindowInfo> boxes = command(304);
    CloseHandle(held);
    EXPECT_TRUE(said(boxes, "Can't write " + folder + "\\app.lkf: "));
    EXPECT_TRUE(model(w).modified);
    EXPECT_EQ(project->Modified, 0u);
    EXPECT_FALSE(titleof(frame()).ends_with(" (modified)"));

    vesk::set_current_project(nullptr);
    vesk::FreeProject(project);
    SetCurrentDirectoryA(before);
}

}  // namespace

namespace {

// The project's link file is the link editor's whatever its name: a
// "link.cmd" chosen as the command file opens in "LNKWIN", its directives
// coloured, with the link pop-up; its Symbol Definition takes a typed
// segment name; its Save is the link editor's (the file saved is InCmd, as
// the editor lower-cases it).
TEST_F(VeskLinkFiles, ALinkFileNamedLinkCmdOpensInTheLinkEditor) {
    std::string folder = lower(work() + "\\linkcmd");
    CreateDirectoryA(folder.c_str(), nullptr);
    writefile(folder + "\\link.cmd", "# segments\r\n+seg .text -b0x8000 -n text\r\n\"main.o\"\r\n");
    vesk::ProjectRecord* project = vesk::NewProjectRecord();
    project->Directory = folder;
    vesk::linksettings(*project).InCmd = work() + "\\LINKCMD\\LINK.CMD";
    vesk::set_current_project(project);

    vesk::OpenLinkFile();
    HWND w = vesk::FindDocument(folder + "\\link.cmd");
    ASSERT_TRUE(w);
    EXPECT_EQ(classof(w), "LNKWIN");
    EXPECT_EQ(model(w).kind, vesk::DOC_LINK);
    vesk::DocWindow* d = vesk::DocumentOf(w);
    SendMessageA(vesk::hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w), 0);
    pump();
    Picture picture(w);
    RECT comment{0, 0, 10 * d->charwidth, d->lineheight};
    EXPECT_LT(picture.differing(comment, vesk::colortable[vesk::COLOUR_COMMENT]), 10 * d->charwidth * d->lineheight)
        << "the comment in the comments' colour";

    // The link pop-up's "Insert Symbol &Definition": a segment's end typed,
    // its line going in at the caret (the third line's start).
    key(w, VK_DOWN);
    key(w, VK_DOWN);
    std::string listed;
    std::vector<WindowInfo> boxes;
    ASSERT_TRUE(dialog("Symbol Definition",
                       [&] { vesktest::popupchoice(w, {10, 10}, 'D'); },
                       [&](HWND dialog) {
                           SetDlgItemTextA(dialog, 382, "_stack");
                           SendMessageA(GetDlgItem(dialog, 439), BM_CLICK, 0, 0);
                           char first[64] = "";
                           GetDlgItemTextA(dialog, 381, first, sizeof first);
                           listed = first;
                           SetDlgItemTextA(dialog, 381, ".bss");
                           Picture::onscreen(dialog, true).save(work() + "\\symbol_typed.png");
                           PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                       }));
    EXPECT_EQ(listed, "text") << "the -n names are offered";
    ASSERT_EQ(model(w).size(), 4);
    EXPECT_EQ(model(w).line(2), "+def _stack=end(.bss)");
    Picture::onscreen(w, true).save(work() + "\\link_cmd.png");

    EXPECT_TRUE(command(304).empty());
    EXPECT_EQ(vesk::linksettings(*project).InCmd, folder + "\\link.cmd") << "the link editor's save";
    EXPECT_EQ(readfile(folder + "\\link.cmd"), "# segments\r\n+seg .text -b0x8000 -n text\r\n+def _stack=end(.bss)\r\n\"main.o\"\r\n");
    EXPECT_EQ(titleof(w), folder + "\\link.cmd");

    vesk::set_current_project(nullptr);
    vesk::FreeProject(project);
}

// The project's link file opened with File Open, under a name without
// ".lkf", is the link editor's too; Linker > Edit Command File then finds
// it shown and beeps. Another file of such a name stays a plain text.
TEST_F(VeskLinkFiles, TheProjectsLinkFileOpenedWithFileOpenIsTheLinkEditors) {
    vesk::ProjectRecord* project = vesk::NewProjectRecord();
    project->Directory = lower(work());
    vesk::linksettings(*project).InCmd = "my link.txt";
    vesk::set_current_project(project);
    HWND w = open("my link.txt", "+seg .text -b0x8000\n");
    ASSERT_TRUE(w);
    EXPECT_EQ(classof(w), "LNKWIN");
    EXPECT_EQ(model(w).kind, vesk::DOC_LINK);
    unsigned beeps = vesk::errorbeeps;
    vesk::OpenLinkFile();
    EXPECT_EQ(vesk::errorbeeps, beeps + 1);
    HWND other = open("notes.txt", "+seg .data\n");
    ASSERT_TRUE(other);
    EXPECT_EQ(classof(other), "XEDITWIN");
    vesk::set_current_project(nullptr);
    vesk::FreeProject(project);
}

// Every save of a link-file window is the link editor's own: the untitled
// default file gets the editor's Save As (in the project's folder), and
// the file saved becomes the project's link file, whatever asked for the
// save: the question before Make, Build, Link and Exit, the window's
// close, the close of every document at a change of project, Save All.
TEST_F(VeskLinkFiles, EverySaveOfALinkFileWindowMakesItTheProjectsLinkFile) {
    std::string folder = lower(work() + "\\linksaves");
    CreateDirectoryA(folder.c_str(), nullptr);
    char before[MAX_PATH];
    GetCurrentDirectoryA(sizeof before, before);
    SetCurrentDirectoryA(folder.c_str());
    const struct {
        const char* name;
        const char* question;  // answered Yes; none: no question
        // The save; the boxes it took from the watcher.
        std::vector<WindowInfo> (*save)(HWND window);
    } ways[] = {
        {"make", "Exit Vesk",
         [](HWND) {
             EXPECT_EQ(vesk::SaveModifiedDocuments(), 0);
             return std::vector<WindowInfo>{};
         }},
        {"closed", "Close",
         [](HWND w) {
             std::vector<WindowInfo> boxes;
             send(w, WM_CLOSE, 0, 0, &boxes);
             return boxes;
         }},
        {"project", "Exit Vesk",
         [](HWND) {
             vesk::CloseAllDocuments();
             return std::vector<WindowInfo>{};
         }},
        {"all", nullptr, [](HWND) { return command(306); }},
    };
    for (auto way : ways) {
        std::string chosen = folder + "\\" + way.name + ".lkf";
        DeleteFileA((folder + "\\6811lkf.lkf").c_str());
        DeleteFileA(chosen.c_str());
        vesk::ProjectRecord* project = vesk::NewProjectRecord();
        project->Flags |= vesk::REAL_PROJECT;
        project->Directory = folder;
        vesk::set_current_project(project);
        vesk::OpenLinkFile();
        HWND w = vesk::FindDocument(folder + "\\6811lkf.lkf");
        ASSERT_TRUE(w) << way.name;
        ASSERT_TRUE(model(w).untitled);
        type(w, "\"mine.o\"\r");
        answered();
        uidriver::answerfilewith(chosen);
        std::vector<WindowInfo> boxes;
        if (way.question)
            EXPECT_TRUE(dialog(way.question, [&] { boxes = way.save(w); },
                               [](HWND d) { PostMessageA(d, WM_COMMAND, IDYES, 0); }))
                << way.name;
        else
            boxes = way.save(w);
        for (WindowInfo& b : answered()) boxes.push_back(b);
        ASSERT_EQ(boxes.size(), 1u) << way.name << vesktest::listed(boxes);
        EXPECT_EQ(boxes[0].title, "Save As") << way.name << ": the link editor's Save As";
        EXPECT_EQ(vesk::linksettings(*project).InCmd, chosen) << way.name;
        EXPECT_EQ(readfile(chosen).rfind("\"mine.o\"", 0), 0u) << way.name;
        if (IsWindow(w)) {
            EXPECT_FALSE(model(w).modified) << way.name;
            EXPECT_FALSE(model(w).untitled) << way.name;
            SendMessageA(vesk::hwndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
        }
        vesk::set_current_project(nullptr);
        vesk::FreeProject(project);
    }
    SetCurrentDirectoryA(before);
}

TEST_F(VeskLinkFiles, LibrariesOfOneModelOrSeveralGoInInListOrder) {
    HWND w = open("libs.lkf", "");
    ASSERT_TRUE(w);
    std::string dir = vesk::LibDir;
    auto models = vesk::LibModels;
    int count = vesk::LibModelCount;
    vesk::LibDir = "c:\\lib";
    vesk::LibModels = {{"small", {"one.h11", "two.h11 the second", "three.h11", "mylib a description"}}};
    vesk::LibModelCount = 1;
    std::vector<WindowInfo> boxes;
    ASSERT_TRUE(dialog("Select Libs", [&] { send(w, WM_COMMAND, 1929, 0, &boxes); },
                       [&](HWND d) {
                           Picture::onscreen(d, true).save(work() + "\\libselect_dialog.png");
                           EXPECT_EQ(GetDlgItem(d, 203), nullptr) << "one model: no Models box";
                           SendMessageA(d, WM_COMMAND, 100, 0);
                           SendDlgItemMessageA(d, 201, LB_SETSEL, TRUE, 1);
                           SendDlgItemMessageA(d, 201, LB_SETSEL, TRUE, 3);
                           PostMessageA(d, WM_COMMAND, 100, 0);
                       }));
    EXPECT_TRUE(said(boxes, "No Selected Libraries"));
    EXPECT_EQ(model(w).line(0), "\"c:\\lib\\two.h11\"");
    EXPECT_EQ(model(w).line(1), "\"c:\\lib\\mylib\"");
    EXPECT_EQ(model(w).line(2), "");

    vesk::LibModels.push_back({"large", {"big.h11"}});
    vesk::LibModelCount = 2;
    ASSERT_TRUE(dialog("Select Libs", [&] { send(w, WM_COMMAND, 1929, 0); },
                       [&](HWND d) {
                           Picture::onscreen(d, true).save(work() + "\\lmodselect_dialog.png");
                           SendDlgItemMessageA(d, 201, LB_SETSEL, TRUE, 0);
                           SendDlgItemMessageA(d, 203, CB_SETCURSEL, 1, 0);
                           SendMessageA(d, WM_COMMAND, MAKEWPARAM(203, CBN_SELCHANGE), 0);
                           SendDlgItemMessageA(d, 201, LB_SETSEL, TRUE, 0);
                           PostMessageA(d, WM_COMMAND, 100, 0);
                       }));
    EXPECT_EQ(model(w).line(2), "\"c:\\lib\\big.h11\"") << "another model replaces the list";
    EXPECT_EQ(model(w).line(3), "");

    std::vector<std::string> defaults = vesk::DefaultLibs;
    vesk::DefaultLibs = {"crts.h11", "libm.h11 maths"};
    send(w, WM_COMMAND, 1930);
    EXPECT_EQ(model(w).line(3), "\"c:\\lib\\crts.h11\"");
    EXPECT_EQ(model(w).line(4), "\"c:\\lib\\libm.h11\"");
    vesk::DefaultLibs = defaults;
    vesk::LibDir = dir;
    vesk::LibModels = models;
    vesk::LibModelCount = count;
}

}  // namespace

namespace {

// "Insert Default Li&bs" from the editor's pop-up: each use types the
// library's line once, and the line is on the screen when the menu is gone.
TEST_F(VeskLinkFiles, DefaultLibrariesFromThePopUpGoInOnceAUseAndShowAtOnce) {
    HWND w = open("libs.lkf", "+seg .text\n");
    ASSERT_TRUE(w);
    SendMessageA(vesk::hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w), 0);
    key(w, VK_END);
    type(w, "\r");
    const std::string line = vesk::LibraryLine(vesk::DefaultLibs.at(0));
    vesk::DocWindow* d = vesk::DocumentOf(w);
    for (int use = 1; use <= 2; ++use) {
        EXPECT_TRUE(vesktest::popupchoice(w, {40, 10}, 'b')) << use;
        ASSERT_EQ(model(w).size(), 2 + use) << use;
        for (int i = 1; i <= use; ++i) EXPECT_EQ(model(w).line(i) + "\r", line) << use;
        EXPECT_EQ(model(w).line(use + 1), "");
        Picture shown = Picture::onscreen(w);
        RECT row{0, use * d->lineheight, 20 * d->charwidth, (use + 1) * d->lineheight};
        EXPECT_GT(shown.differing(row, RGB(255, 255, 255)), 20) << "line " << use << " not painted";
    }
}

TEST_F(VeskLinkFiles, TheProjectsFilesGoInAsObjectNamesAllOrChosen) {
    vesk::ProjectRecord* project = vesk::NewProjectRecord();
    for (const char* name : {"main.c", "startup", "vec.s"}) {
        vesk::ProjectFile f;
        f.FileName = name;
        project->Files.push_back(f);
    }
    vesk::set_current_project(project);
    HWND w = open("files.lkf", "");
    ASSERT_TRUE(w);
    send(w, WM_COMMAND, 1927);
    EXPECT_EQ(model(w).line(0), "\"main.o\"");
    EXPECT_EQ(model(w).line(1), "\"startup\"") << "a name without a dot stays";
    EXPECT_EQ(model(w).line(2), "\"vec.o\"");
    ASSERT_TRUE(dialog("Select Files", [&] { send(w, WM_COMMAND, 1928); },
                       [](HWND d) {
                           SendDlgItemMessageA(d, 305, LB_SETSEL, TRUE, 2);
                           SendDlgItemMessageA(d, 305, LB_SETSEL, TRUE, 0);
                           PostMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    EXPECT_EQ(model(w).line(3), "\"main.o\"");
    EXPECT_EQ(model(w).line(4), "\"vec.o\"");
    vesk::set_current_project(nullptr);
    vesk::FreeProject(project);
}

}  // namespace
