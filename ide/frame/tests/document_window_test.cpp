// The document windows in vesk11's own process (the environment is brought
// up by vesk_window_test.cpp): classes by file name, New by the default
// file type, typing and saving, the close prompt, the mouse, the refusals
// of read-only documents and of files that cannot be written, painting.
#include <windows.h>

#include <fstream>
#include <sstream>

#include "ide/frame/document_window.h"
#include "ide/frame/later.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/project.h"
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
        EXPECT_EQ(titleof(w), c.name);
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

TEST_F(VeskDocuments, TypedTextIsSavedAndSaveAsOfANewFileStartsEmpty) {
    HWND w = open("typed.c", "int x;\n");
    ASSERT_TRUE(w);
    key(w, VK_END);
    type(w, "\rint y;\r\tz();");
    EXPECT_EQ(titleof(w), model(w).fileName + " (modified) ");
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
    EXPECT_NE(titleof(w).find(" (modified) "), std::string::npos);
    ASSERT_TRUE(dialog("Close", [&] { send(w, WM_CLOSE); }, [](HWND d) { PostMessageA(d, WM_COMMAND, IDNO, 0); }));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(readfile(work() + "\\close.c"), "kept\n");
}

TEST_F(VeskDocuments, ReadOnlyDocumentsAndUnwritableFilesRefuseAndKeepTheirState) {
    HWND ro = open("ro.c", "abc\n", 303);
    ASSERT_TRUE(ro);
    EXPECT_EQ(titleof(ro), "ro.c (read only)");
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
    EXPECT_TRUE(said(boxes, "Can't write " + path));
    EXPECT_TRUE(model(w).modified);
    EXPECT_EQ(readfile(path), "old\n");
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

    HWND c = open("paint.c", "#include <stdio.h>\n/* a comment\n   over two lines */\nint main(void)\n{\n"
                             "    printf(\"hello\\n\"); // done\n    return 0;\n}\n");
    ASSERT_TRUE(c);
    SendMessageA(vesk::hwndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(c), 0);
    pump();
    Picture::onscreen(c).save(work() + "\\c_source.png");
}

}  // namespace
