// The frame's tools in the debugger's own process: the text search of a
// source window through its menu items and dialog, the source path
// editor on the platform's open dialog, and the application tree.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/hooks.h"
#include "debugger/frame/app_tree.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/search_dialog.h"
#include "debugger/frame/shared/path_editor.h"
#include "debugger/target/loader.h"
#include "debugger/views/source_window.h"
#include "debugger/views/view_calls.h"
#include "debugger/views/view_messages.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

class FrameTools : public WindowTest {
protected:
    static void SetUpTestSuite() {
        loadviewprogram("tools.o");
        uidriver::writefile(work() + "\\main.c", "int total;\nint x = 1; int xx = x + x;\n\nint main(void)\n{\n}\n");
        uidriver::writefile(work() + "\\util.c", "int add(int a, int b)\n{\n    return a + b;\n}\n");
        docmd(("path \"" + work() + "\"").c_str(), 1);
        answered();
    }
    static void TearDownTestSuite() { SourcePath.clear(); }
    void TearDown() override {
        ShowAppTree(0);
        CloseSourceWindows(false);
        pump();
        answered();
    }
    static HWND mdiclient() {
        HWND w = GetWindow(frame(), GW_CHILD);
        while (w && uidriver::classof(w) != "MDIClient") w = GetWindow(w, GW_HWNDNEXT);
        return w;
    }
    static HWND browser(const std::string& title) {
        HWND host = FindWindowExA(mdiclient(), nullptr, "VYRHOST", title.c_str());
        return host ? uidriver::findchild(host, "VYRWIN") : nullptr;
    }
};

// ---------------------------------------------------------------------------
// Text search

TEST_F(FrameTools, SearchFindsEachMatchOnALineAndCancelStartsOver) {
    // main.c's second line, "int x = 1; int xx = x + x;", holds "x" at zero-based columns 4, 15,
    // 16, 20 and 24, and the checks below rest on those positions.
    OpenSourceFile("main.c", 0);
    pump();
    // The browser window is looked up by its title, which is "Browser: " followed by the file
    // name; a null result means the file was not opened.
    HWND source = browser("Browser: main.c");
    ASSERT_NE(source, nullptr);

    leave("Search");
    send(source, WM_COMMAND, 127);
    HWND dialog = SearchDialogOf(source);
    ASSERT_NE(dialog, nullptr);
    std::vector<WindowInfo> boxes;
    // Find Next is sent before any text has been entered, and the message boxes it raises are
    // collected into boxes.
    send(source, WM_COMMAND, 128, 0, &boxes);
    EXPECT_TRUE(said(boxes, "NO defined String ")) << "Find Next before any text";
    ASSERT_GE(SendMessageA(source, VWM_GETLINECOUNT, 0, 0), 2);
    char line[64] = {};
    *reinterpret_cast<uint16_t*>(line) = sizeof line - 1;
    // Line numbers are one-based, so 2 asks for main.c's second line.
    SendMessageA(source, VWM_GETPLAINLINE, 2, reinterpret_cast<LPARAM>(line));
    ASSERT_STREQ(line, "int x = 1; int xx = x + x;");
    EXPECT_EQ(uidriver::textof(dialog), "Search");
    // The dialog's button 101 stays disabled until edit 105 has text, as the check after the
    // change notification shows.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 101))) << "nothing to find yet";
    // Up is chosen before there is any match, so the search that follows starts upward from the
    // top and finds nothing.
    send(dialog, WM_COMMAND, 102);   // Up, on a fresh state
    SetDlgItemTextA(dialog, 105, "x");
    // The EN_CHANGE is sent by hand so that the dialog sees the new text before its button state
    // is checked.
    send(dialog, WM_COMMAND, MAKEWPARAM(105, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 105)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 101)));
    boxes.clear();
    send(dialog, WM_COMMAND, 101, 0, &boxes);
    EXPECT_TRUE(said(boxes, " MATCH NOT FOUND "));

    send(dialog, WM_COMMAND, 103);   // Down
    std::vector<int32_t> columns;
    for (int i = 0; i < 3; ++i) {
        send(dialog, WM_COMMAND, 101);
        const SearchState* s = GetSearchState(source);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->line, 2u);
        columns.push_back(s->column);
    }
    EXPECT_EQ(columns, (std::vector<int32_t>{4, 15, 16})) << "each match of the line in turn";
    // The screenshots are saved into the work folder for inspection; no check reads them.
    Picture::onscreen(GetParent(source), true).save(work() + "\\search_match.png");
    // The match on the Search colour: the text of line 2 starts after "2"
    // and the gutter's blank.
    const SourceRecord& r = *sourcerecord(source);
    // Counts the pixels of one character cell that are drawn in the Search colour; zero means the
    // cell is not highlighted.
    auto onsearch = [&](int column) {
        int y = (2 - 1 - r.topline) * r.lineheight;
        // The two extra columns skip the gutter. For column 16 with charwidth 8, the cell runs
        // from x 144 to 152, and it is trimmed by one pixel at the top and bottom.
        RECT cell{(2 + column) * r.charwidth, y + 1, (3 + column) * r.charwidth, y + r.lineheight - 1};
        // The area is the trimmed cell's pixel count, so subtracting the pixels that differ from
        // the colour leaves the pixels that match it.
        int area = r.charwidth * (r.lineheight - 2);
        return area - Picture(source).differing(cell, FrameColour("Search"));
    };
    EXPECT_GT(onsearch(16), 0);
    EXPECT_EQ(onsearch(4), 0) << "an earlier match is no longer marked";
    Picture::onscreen(dialog, true).save(work() + "\\search_dialog.png");

    // Up from the match at column 16 ("xx"): column 15, one before.
    send(dialog, WM_COMMAND, 102);
    // Moving up from the match at column 16 ("xx") gives 15, the nearest earlier match on the
    // line.
    send(dialog, WM_COMMAND, 101);
    EXPECT_EQ(GetSearchState(source)->column, 15);

    // An empty edit beeps and keeps the text.
    uint32_t beeps = errorbeeps;
    SetDlgItemTextA(dialog, 105, "");
    send(dialog, WM_COMMAND, MAKEWPARAM(105, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 105)));
    // With the edit emptied, Find Next beeps and keeps the last search text, "x".
    send(dialog, WM_COMMAND, 101);
    EXPECT_GT(errorbeeps, beeps);
    EXPECT_EQ(GetSearchState(source)->text, "x");

    // Cancel of the window's menu: no match, the next search from line 1.
    send(source, WM_COMMAND, 129);
    EXPECT_EQ(GetSearchState(source)->column, -1);
    EXPECT_EQ(onsearch(15), 0) << "the highlight gone";
    send(dialog, WM_COMMAND, 103);
    send(source, WM_COMMAND, 128);
    EXPECT_EQ(GetSearchState(source)->line, 2u);
    EXPECT_EQ(GetSearchState(source)->column, 4);

    send(dialog, WM_COMMAND, 100);   // the dialog's Cancel closes it
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(SearchDialogOf(source), nullptr);

    // Find opens it again; it goes with the window, and the state stays.
    send(source, WM_COMMAND, 127);
    dialog = SearchDialogOf(source);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(uidriver::textof(GetDlgItem(dialog, 105)), "x");
    // Closing the source windows destroys the search dialog that belongs to the window, which is
    // why IsWindow is false below.
    CloseSourceWindows(false);
    pump();
    leave("");
    EXPECT_FALSE(IsWindow(dialog));
}

// ---------------------------------------------------------------------------
// Path editor

TEST_F(FrameTools, ThePathEditorListsRemovesAppendsAndStoresTheEntries) {
    // The current directory is put in the middle of the path. Append is then refused as already
    // listed, and the middle entry is removed.
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    // Path entries are separated by '|', as the three list items and the joined result show.
    std::string path = std::string("c:\\a|") + current + "|c:\\c";
    std::vector<std::string> shown;
    uint32_t beeps = errorbeeps;
    bool ok = false;
    ASSERT_TRUE(dialog("Path Editor", [&] { ok = EditPathText(path); },
                       [&](HWND d) {
                           // Control 1126 is the list of path entries; its items are read in order
                           // before any change is made.
                           HWND list = GetDlgItem(d, 1126);
                           for (int i = 0, n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); i < n; ++i) {
                               char text[MAX_PATH] = "";
                               SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                               shown.push_back(text);
                           }
                           Picture::onscreen(d, true).save(work() + "\\path_editor.png");
                           SendMessageA(d, WM_COMMAND, 1028, 0);   // Append: already listed
                           // Selects index 1, the current directory, so that 1030 removes it.
                           SendMessageA(list, LB_SETCURSEL, 1, 0);
                           SendMessageA(d, WM_COMMAND, 1030, 0);   // Remove the middle one
                           SendMessageA(d, WM_COMMAND, IDOK, 0);
                       }))
        << "the path editor did not open";
    EXPECT_EQ(shown, (std::vector<std::string>{"c:\\a", current, "c:\\c"}));
    EXPECT_TRUE(ok);
    // The two entries that remain are joined again with '|'.
    EXPECT_EQ(path, "c:\\a|c:\\c");
    EXPECT_GT(errorbeeps, beeps) << "appending a listed directory beeps";

    // OK with an empty list stores an empty path; Cancel keeps the old one.
    path = "c:\\only";
    ASSERT_TRUE(dialog("Path Editor", [&] { ok = EditPathText(path); },
                       [&](HWND d) {
                           // Removing the only entry leaves the list empty; OK stores the empty
                           // string and still returns true.
                           SendDlgItemMessageA(d, 1126, LB_SETCURSEL, 0, 0);
                           SendMessageA(d, WM_COMMAND, 1030, 0);
                           SendMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, "");
    path = "c:\\kept";
    // Cancel returns false and leaves path as it was, even though an entry was removed in the
    // dialog.
    ASSERT_TRUE(dialog("Path Editor", [&] { ok = EditPathText(path); },
                       [&](HWND d) {
                           SendDlgItemMessageA(d, 1126, LB_SETCURSEL, 0, 0);
                           SendMessageA(d, WM_COMMAND, 1030, 0);
                           SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
                       }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(path, "c:\\kept");
}

// A directory name typed into the name field a key at a time moves
// nowhere: the folder list shows the first folder it begins, the field
// keeps every key, and Enter enters the folder named, once (the name the
// entered directory writes into the field walks no further, though a
// directory below begins with the same letters).
TEST_F(FrameTools, ADirectoryTypedIntoTheNameFieldIsEnteredOnEnter) {
    // The layout is typed\sub1\sub1deeper. The deeper folder begins with the same letters, so a
    // walk that kept matching the name would go past sub1.
    std::string top = work() + "\\typed";
    CreateDirectoryA(top.c_str(), nullptr);
    CreateDirectoryA((top + "\\sub1").c_str(), nullptr);
    CreateDirectoryA((top + "\\sub1\\sub1deeper").c_str(), nullptr);
    uidriver::writefile(top + "\\sub1\\inside.txt", "x\n");
    char before[MAX_PATH];
    GetCurrentDirectoryA(sizeof before, before);
    // The dialog works from the current directory, so typed is made current before the dialog
    // opens; the caller's directory is restored after the dialog closes.
    SetCurrentDirectoryA(top.c_str());
    auto current = [] {
        char dir[MAX_PATH] = "";
        GetCurrentDirectoryA(sizeof dir, dir);
        return std::string(dir);
    };
    std::string path = "c:\\a", typedfield, typeddir, selected, entered, settled, field;
    bool listed = false;
    ASSERT_TRUE(dialog("Path Editor", [&] { EditPathText(path); },
                       [&](HWND d) {
                           HWND name = GetDlgItem(d, 1158);
                           // With TRUE as lParam, WM_NEXTDLGCTL takes wParam as the control to
                           // focus.
                           SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(name), TRUE);
                           // Selecting the whole field lets the first key replace any name it
                           // held.
                           SendMessageA(name, EM_SETSEL, 0, -1);
                           for (char c : std::string("sub1")) {
                               // lParam 1 is a repeat count of one. The WM_NULL sent after each
                               // key gives the dialog a message between keystrokes.
                               SendMessageA(name, WM_CHAR, static_cast<unsigned char>(c), 1);
                               SendMessageA(d, WM_NULL, 0, 0);
                           }
                           typedfield = uidriver::textof(name);
                           typeddir = current();
                           char text[MAX_PATH] = "";
                           // Reads the folder list's selection; when nothing is selected the text
                           // stays empty and the check on "[sub1]" fails.
                           LRESULT at = SendDlgItemMessageA(d, 1121, LB_GETCURSEL, 0, 0);
                           if (at != LB_ERR)
                               SendDlgItemMessageA(d, 1121, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
                           selected = text;
                           PostMessageA(name, WM_KEYDOWN, VK_RETURN, 1);
                           // 0xC0000001 marks a key-up: the previous state is down, the transition
                           // bit is set, and the repeat count is one.
                           PostMessageA(name, WM_KEYUP, VK_RETURN, 0xC0000001);
                           // Waits up to 5000 ms for the field to show the current directory once
                           // it has left typed.
                           uidriver::waituntil([&] { return uidriver::textof(name) == current() && current() != top; }, 5000);
                           entered = current();
                           // A further message round shows whether the name that was written into
                           // the field moves the directory again.
                           SendMessageA(d, WM_NULL, 0, 0);
                           settled = current();
                           field = uidriver::textof(name);
                           // Control 1120 lists the entered directory's files, so inside.txt shows
                           // that sub1 was entered.
                           listed = SendDlgItemMessageA(d, 1120, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>("inside.txt")) != LB_ERR;
                           SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
                       }));
    std::string after = current();
    SetCurrentDirectoryA(before);
    auto lower = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    EXPECT_EQ(typedfield, "sub1") << "every key stays in the field";
    EXPECT_EQ(lower(typeddir), lower(top)) << "typing moves nowhere";
    EXPECT_EQ(selected, "[sub1]") << "the folder list shows the folder typed";
    EXPECT_EQ(lower(after), lower(top)) << "the dialog gives back the directory it started in";
    EXPECT_EQ(lower(entered), lower(top + "\\sub1"));
    EXPECT_EQ(lower(settled), lower(entered)) << "the name written by the directory entered walks no further";
    EXPECT_EQ(lower(field), lower(entered));
    EXPECT_TRUE(listed) << "the file list shows the directory entered";
    EXPECT_EQ(path, "c:\\a");
}

TEST_F(FrameTools, AfterThePathEditorTheSourceWindowsLoadAgain) {
    // The current-source window at main's line 5, its text gone with a
    // path that leads nowhere.
    SelectedFrame place("main", 5);
    ASSERT_NE(place.node.func, nullptr);
    GotoPCLine();
    SourceRecord* current = sourcerecord(hwndCurSource);
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->filename, "main.c");
    std::string saved = SourcePath;
    // The path is pointed nowhere and the loaded text, PC line and title are cleared, so the
    // editor must restore each one itself.
    SourcePath = "c:\\nowhere";
    FreeCurSourceText();
    current->pcline = 0;
    SetFrameTitleText("Vyr");
    // A line count of 0 confirms the window lost its text before the dialog opens.
    ASSERT_EQ(SendMessageA(hwndCurSource, VWM_GETLINECOUNT, 0, 0), 0);
    std::string folder = work();
    // Frame command 440 is what the dialog helper waits on to see the Path Editor open.
    ASSERT_TRUE(dialog("Path Editor", [] { SendMessageA(frame(), WM_COMMAND, 440, 0); },
                       [&](HWND d) {
                           HWND list = GetDlgItem(d, 1126);
                           // The list is replaced by the work folder alone, so OK sets SourcePath
                           // to exactly that folder.
                           SendMessageA(list, LB_RESETCONTENT, 0, 0);
                           SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(folder.c_str()));
                           SendMessageA(d, WM_COMMAND, IDOK, 0);
                       }));
    EXPECT_EQ(SourcePath, folder);
    EXPECT_TRUE(answered().empty());
    // The current-source window has its text again, and the PC line is shown.
    EXPECT_EQ(SendMessageA(hwndCurSource, VWM_GETLINECOUNT, 0, 0), 6);
    // Capturing the window paints it, and that paint sets pcline again.
    Picture shown(hwndCurSource);   // a paint draws the PC statement
    EXPECT_EQ(current->pcline, 5);
    EXPECT_EQ(uidriver::textof(frame()), "Vyr (" + progname + ")  main():main.c:5 ") << "the PC line shown again";
    OpenSourceFile("util.c", 0);
    pump();
    EXPECT_NE(browser("Browser: util.c"), nullptr) << "found along the edited path";
    EXPECT_TRUE(answered().empty());
    // The saved path is restored only if every assertion above passed, because an ASSERT returns
    // early.
    SourcePath = saved;
}

// ---------------------------------------------------------------------------
// Application tree

// The items under a parent (null: the roots) with their texts.
static std::vector<std::pair<HTREEITEM, std::string>> items(HWND tree, HTREEITEM parent) {
    // Parent null walks the roots with TVGN_ROOT; otherwise the walk starts at TVGN_CHILD. Either
    // way it follows TVGN_NEXT through the siblings.
    std::vector<std::pair<HTREEITEM, std::string>> found;
    auto item = reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT, reinterpret_cast<LPARAM>(parent)));
    for (; item; item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        found.emplace_back(item, uidriver::treeitemtext(tree, item));
    }
    return found;
}

static std::vector<std::string> children(HWND tree, HTREEITEM parent) {
    std::vector<std::string> texts;
    for (const auto& [item, text] : items(tree, parent)) texts.push_back(text);
    return texts;
}

// Returns the first child whose text contains part, or null if none does. A substring is used
// because labels such as "at ...main(" carry a prefix.
static HTREEITEM itemnamed(HWND tree, HTREEITEM parent, const std::string& part) {
    for (const auto& [item, text] : items(tree, parent))
        if (text.find(part) != std::string::npos) return item;
    return nullptr;
}

TEST_F(FrameTools, TheTreeShowsFilesWithTheirBooksAndARightClickOpensTheSource) {
    command(626);
    HWND host = AppTreeHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(uidriver::textof(host), "Application Tree");
    HWND tree = GetDlgItem(host, 1000);
    ASSERT_NE(tree, nullptr);
    std::vector<std::string> files = children(tree, nullptr);
    // Sorted, because only the set of files is checked and not the tree's order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"main.c", "old.c", "util.c"})) << "the first old.c is not unique";
    HTREEITEM main = itemnamed(tree, nullptr, "main.c");
    EXPECT_EQ(children(tree, main), std::vector<std::string>{"Functions"});
    HTREEITEM functions = itemnamed(tree, main, "Functions");
    std::vector<std::string> names = children(tree, functions);
    // Exactly two function labels are expected; only the first is checked for the "at " prefix and
    // "main(".
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].substr(0, 3), "at ");
    EXPECT_NE(names[0].find("main("), std::string::npos) << names[0];

    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(main));
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(functions));
    pump();
    Picture::onscreen(host, true).save(work() + "\\application_tree.png");

    // A right click on the function "main" opens its file.
    HTREEITEM function = itemnamed(tree, functions, "main(");
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = function;
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    // The pointer is placed two pixels into the function's label, at its vertical middle, before
    // the right-click notification is sent.
    send(tree, WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 2, (r.top + r.bottom) / 2));
    // The notification is built as the tree would send it and delivered to the host, which owns
    // the tree's notifications under id 1000.
    NMHDR click{tree, 1000, static_cast<UINT>(NM_RCLICK)};
    send(host, WM_NOTIFY, 1000, reinterpret_cast<LPARAM>(&click));
    EXPECT_NE(browser("Browser: main.c"), nullptr);

    // Shown again: the same window; a load closes it.
    command(626);
    // A second 626 brings back the same host window rather than creating another.
    EXPECT_EQ(AppTreeHost(), host);
    // Loading the program again destroys the tree window, so AppTreeHost returns null.
    loadviewprogram("tools.o");
    answered();
    EXPECT_EQ(AppTreeHost(), nullptr);
    EXPECT_FALSE(IsWindow(host));
}

}  // namespace
