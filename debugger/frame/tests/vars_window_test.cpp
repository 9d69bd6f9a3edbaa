// The variables pane and browsers and the expression pop-ups in the
// debugger's own process, on the variables program of the views' tests
// with a call frame of main made as the call-frame tracker leaves one: the
// pane's modes and its saved file, the browsers of the three scopes, the
// rebuild after a stop and after a load, memory and window failures; the
// pop-ups of a C word (keys held at the click, the menu's items, the
// boxes and the update dialog, seen in the record log), words that are no
// program object, the assembler symbol's and the label's items.
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/engine/events.h"
#include "debugger/engine/hooks.h"
#include "debugger/engine/runstate.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/text_buffer.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/source_lines.h"
#include "debugger/views/asm_page.h"
#include "debugger/views/asm_window.h"
#include "debugger/views/list_text.h"
#include "debugger/views/list_window.h"
#include "debugger/views/memory_window.h"
#include "debugger/views/popup_menus.h"
#include "debugger/views/source_window.h"
#include "debugger/views/tests/vars_program.h"
#include "debugger/views/vars_window.h"
#include "debugger/views/view_calls.h"
#include "debugger/views/view_messages.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

// Walks the frame's child windows in z-order until one has the MDIClient class, so every view
// lookup and MDI destroy goes through this client; it returns null if the frame has no such child.
HWND client() {
    HWND w = GetWindow(WindowTest::frame(), GW_CHILD);
    while (w && uidriver::classof(w) != "MDIClient") w = GetWindow(w, GW_HWNDNEXT);
    return w;
}

// The work window of the host with that title (a VYRWIN or the pane's
// VYRVARS), or null.
HWND viewtitled(const std::string& title) {
    // FindWindowExA matches the caption exactly and returns only the first VYRHOST with it, so two
    // hosts with the same title would hide the second.
    HWND host = FindWindowExA(client(), nullptr, "VYRHOST", title.c_str());
    if (!host) return nullptr;
    // The pane's VYRVARS child is tried first, and VYRWIN only when the host has none, so one
    // lookup serves both the pane and the browsers.
    HWND work = uidriver::findchild(host, "VYRVARS");
    return work ? work : uidriver::findchild(host, "VYRWIN");
}

// Strips the record's formatting codes through plaintext, so tests compare against readable text;
// when sourcerecord gives no record the result is an empty string.
std::string shown(HWND window) {
    SourceRecord* r = sourcerecord(window);
    return r ? plaintext(r->text.text()) : "";
}

// Destroys the MDI host, the work window's parent, and not the work window itself, so the whole
// view goes; a null window is ignored.
void closeview(HWND window) {
    if (window) SendMessageA(client(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(GetParent(window)), 0);
}

// Drops every carriage return so a file saved with CRLF line ends can be compared with the pane's
// text, which uses bare LF.
std::string withoutcr(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// Reads the item's state by command id in the frame's menu bar; it is true only when MF_CHECKED is
// set.
bool checked(int id) { return (GetMenuState(GetMenu(WindowTest::frame()), static_cast<UINT>(id), MF_BYCOMMAND) & MF_CHECKED) != 0; }

// main's frame at 0x1F0, as the tracker leaves it once set up.
FrameNode mainframe{};

// Loads the variables program once per suite and clears the frame list, then installs main's frame
// as both top and current frame and writes the variable values the tests read back, such as i = 3
// at 0x1EE and g = 42 at 0x200.
class VarsProgramTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        built = loadprogram("vars.o", varsprogram());
        answered();
        clrframes();
        // mainframe is a namespace-scope object, so the addresses stored in topframe and curframe
        // stay valid for the whole suite.
        mainframe = FrameNode{nullptr, findfunc("main"), nullptr, 0, 0, 0, 0, 0x1F0, 1};
        topframe = curframe = &mainframe;
        writevarsvalues();
    }
    // Both pointers are cleared so that no later suite is left holding a frame of this suite's
    // program.
    static void TearDownTestSuite() { topframe = curframe = nullptr; }

    // Kept for the suite; the pop-up tests read its function placements from it: main's first
    // line, walk's start address and main's line table.
    static vy::progbuild::Built built;
};
vy::progbuild::Built VarsProgramTest::built;

// ---------------------------------------------------------------------------
// The variables pane and browsers

class VarsWindows : public VarsProgramTest {
protected:
    // The allocator hook is restored first so that closing windows and later tests allocate
    // normally; then the pane and every source browser close, and the message boxes left over are
    // drained by answered.
    void TearDown() override {
        textbufrealloc = realloc;
        closeview(VarsPane());
        CloseSourceWindows(false);
        pump();
        answered();
    }
    // An allocator hook that fails every request; assigning it to textbufrealloc makes every
    // growth of a text buffer fail.
    static void* nomemory(void*, std::size_t) { return nullptr; }
};

TEST_F(VarsWindows, TheFullPaneShowsLocationsAndSavesItsLinesWithoutCodes) {
    // This command opens the pane; the assertions below check that it exists, that VarsPane
    // returns it and that its menu item is checked.
    command(384);
    HWND pane = viewtitled("Variables");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane, VarsPane());
    EXPECT_TRUE(checked(384));
    std::string text = shown(pane);
    EXPECT_NE(text.find("      at reg. d "), std::string::npos) << text;
    EXPECT_NE(text.find(" " + std::string(14, ' ') + "enum"), std::string::npos) << "the constant's blanks: " << text;
    EXPECT_NE(text.find("i = 3\n"), std::string::npos) << text;
    // The screenshot is only saved to the work directory; nothing compares it.
    Picture::onscreen(GetParent(pane), true).save(work() + "\\variables_pane.png");

    std::string path = work() + "\\pane.var";
    // Answers the next file dialog with this path, so the save command sent to the pane writes
    // there without any user input.
    uidriver::answerfilewith(path);
    send(pane, WM_COMMAND, 118);
    EXPECT_EQ(withoutcr(uidriver::readfile(path)), text);
    // No byte 1 may appear in the saved file: the formatting codes stay in the buffer and are not
    // written.
    EXPECT_EQ(uidriver::readfile(path).find('\1'), std::string::npos);

    // The other mode moves the check mark; the pane keeps what it shows.
    command(382);
    EXPECT_TRUE(checked(382));
    EXPECT_FALSE(checked(384));
    // Switching mode keeps the same window rather than making a new one.
    EXPECT_EQ(viewtitled("Variables"), pane);
    EXPECT_EQ(shown(pane), text);
    closeview(pane);
    // Closing the pane unchecks both modes and makes VarsPane null again.
    EXPECT_FALSE(checked(382));
    EXPECT_EQ(VarsPane(), nullptr);
}

TEST_F(VarsWindows, TheBriefPaneHasValuesButNoLocations) {
    command(382);
    std::string text = shown(viewtitled("Variables"));
    // In brief mode the declaration and value appear, but no " at " location text.
    EXPECT_NE(text.find(" auto int i = 3\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(" at "), std::string::npos) << text;
}

TEST_F(VarsWindows, TheBrowsersOfTheThreeScopesTakeTheBrowseFormat) {
    command(633);   // Brief: names only
    command(630);
    HWND function = viewtitled("Current Function Variables Browser");
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(sourcerecord(function)->mode, 4);
    EXPECT_EQ(sourcerecord(function)->sourcekind, 1) << "its words are C words";
    // With names only, the header is present but no " = " value text.
    EXPECT_NE(shown(function).find("vars in main():"), std::string::npos);
    EXPECT_EQ(shown(function).find(" = "), std::string::npos);
    command(635);   // Full
    command(631);
    HWND file = viewtitled("Current File Variables Browser");
    ASSERT_NE(file, nullptr);
    // In the full format the file browser shows locations and lists "hidden", which the
    // application browser below leaves out.
    EXPECT_NE(shown(file).find(" at "), std::string::npos);
    EXPECT_NE(shown(file).find("hidden"), std::string::npos);
    command(632);
    HWND global = viewtitled("Application Variables Browser");
    ASSERT_NE(global, nullptr);
    EXPECT_NE(shown(global).find("vars in w.c:"), std::string::npos);
    EXPECT_EQ(shown(global).find("hidden"), std::string::npos);

    // After a stop every variables window shows the new values.
    wrword(0x200, 43);
    UpdateVarsWindows();
    EXPECT_NE(shown(global).find("g = 43"), std::string::npos) << shown(global);
    wrword(0x200, 42);
    UpdateVarsWindows();

    // The file's link opens its source browser.
    uidriver::writefile(work() + "\\w.c", "int h;\n");
    docmd(("path \"" + work() + "\"").c_str(), 1);
    answered();
    SourceRecord& r = *sourcerecord(global);
    std::string_view text = r.text.text();
    int32_t line = 1;
    // Advances line until it holds "w.c"; the second counter bounds the search by the text's size,
    // so a text without the name cannot loop forever.
    for (std::size_t at = 0; at < text.size() && textline(text, line).find("w.c") == std::string_view::npos;) ++line, at++;
    std::string plain = plaintext(textline(text, line));
    int column = static_cast<int>(plain.find("w.c"));
    ASSERT_GE(column, 0);
    std::vector<WindowInfo> boxes;
    // The point is the middle of the cell: x = column * charwidth + charwidth / 2, and y uses the
    // row relative to topline. For example, column 12 with charwidth 8 gives x = 100.
    send(global, WM_LBUTTONDBLCLK, MK_LBUTTON,
         MAKELPARAM(column * r.charwidth + r.charwidth / 2, (line - 1 - r.topline) * r.lineheight + r.lineheight / 2),
         &boxes);
    EXPECT_NE(FindWindowExA(client(), nullptr, "VYRHOST", "Browser: w.c"), nullptr);
}

// The v command's browser: the Browse menu's format gives its values and
// locations, the options add values (/V) and locations (/A); its caption
// and lines are painted at once.
TEST_F(VarsWindows, TheVCommandsBrowserTakesTheBrowseFormatAndPaintsAtOnce) {
    // One run of the v command: the Browse format command given first, the command text, and
    // whether values and locations must appear.
    struct Case {
        int format;
        const char* command;
        bool values, locations;
    };
    // The format sets the defaults and the options add to them: 633 alone gives neither values nor
    // locations, 633 with /V adds values, and "/a/v" gives both.
    const Case cases[] = {
        {635, "v", true, true},        {634, "v", true, false},      {633, "v", false, false},
        {633, "v /V", true, false},    {633, "v /A", false, true},   {633, "v /a/v main()", true, true},
    };
    for (const Case& c : cases) {
        command(c.format);
        docmd(c.command, 1);
        pump();
        HWND browser = viewtitled("Current Function Variables Browser");
        ASSERT_NE(browser, nullptr) << c.command;
        std::string text = shown(browser);
        EXPECT_NE(text.find("vars in main():"), std::string::npos) << c.command << ": " << text;
        EXPECT_EQ(text.find(" auto int i = 3\n") != std::string::npos, c.values) << c.format << " " << c.command << ": " << text;
        EXPECT_EQ(text.find(" at ") != std::string::npos, c.locations) << c.format << " " << c.command << ": " << text;
        EXPECT_EQ(uidriver::textof(GetParent(browser)), "Current Function Variables Browser");
        // Captures the browser's pixels and compares them against a white background; the check
        // needs a positive result from painted, showing the lines were drawn without a later
        // repaint.
        auto ink = [&] {
            Picture lines = Picture::onscreen(browser);
            return lines.width() * lines.height() - lines.differing({0, 0, lines.width(), lines.height()}, RGB(255, 255, 255));
        };
        EXPECT_GT(painted(ink), 0) << c.command << ": no line painted";
        if (c.format == 635) Picture::onscreen(GetParent(browser), true).save(work() + "\\v_browser.png");
        // Each case closes its browser, so the next viewtitled finds the new browser and not a
        // leftover one.
        closeview(browser);
        pump();
    }
    // Restores the full format for the tests that follow.
    command(635);
}

TEST_F(VarsWindows, NoMemoryOrNoWindowIsReportedAndLeavesNoWindow) {
    // While buffer growth fails, the browser command only reports the lack of memory and makes no
    // window; the pane command reports both messages and leaves its mode unchecked.
    textbufrealloc = nomemory;
    std::vector<WindowInfo> boxes = command(630);
    EXPECT_TRUE(said(boxes, "Not Enough Memory for Variable Browsing"));
    EXPECT_EQ(viewtitled("Current Function Variables Browser"), nullptr);
    boxes = command(384);
    EXPECT_TRUE(said(boxes, "Not Enough Memory for Variable Browsing"));
    EXPECT_TRUE(said(boxes, "Can't Create Variable WINDOW"));
    EXPECT_EQ(viewtitled("Variables"), nullptr);
    EXPECT_FALSE(checked(384));
    textbufrealloc = realloc;

    // A rebuild that runs out of memory closes the window.
    command(384);
    ASSERT_NE(VarsPane(), nullptr);
    textbufrealloc = nomemory;
    std::vector<WindowInfo> rebuilt;
    send(frame(), WM_NULL, 0, 0, &rebuilt);
    // The rebuild runs with the failing allocator; its message boxes are collected after the pump
    // by answered, and the pane has been closed.
    UpdateVarsWindows();
    pump();
    textbufrealloc = realloc;
    EXPECT_TRUE(said(answered(), "Not Enough Memory for Variable Browsing"));
    EXPECT_EQ(viewtitled("Variables"), nullptr);

    // The pane's class gone: the pane cannot be made.
    UnregisterVarsClass();
    boxes = command(384);
    RegisterVarsClass();
    EXPECT_TRUE(said(boxes, "Can't Create Variable WINDOW"));
    EXPECT_EQ(viewtitled("Variables"), nullptr);
}

// A load whose program has no function of the selected frame: the rebuild
// leaves empty lists. (Its own suite: the program is another.)
class VarsWindowsLoad : public VarsProgramTest {};

// The frames are dropped before the other program loads, so the rebuild has no frame whose
// function is gone; the pane is kept, but its text becomes empty.
TEST_F(VarsWindowsLoad, ARebuildAfterALoadThatRemovedTheFramesFunctionLeavesEmptyLists) {
    command(384);
    HWND pane = VarsPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(shown(pane), "");
    topframe = curframe = nullptr;
    loadviewprogram("other.o");
    answered();
    clrframes();
    UpdateVarsWindows();
    pump();
    EXPECT_EQ(VarsPane(), pane) << "the pane stays over a load";
    EXPECT_EQ(shown(pane), "");
    closeview(pane);
    pump();
    answered();
}

// ---------------------------------------------------------------------------
// The expression pop-ups

HeldKeys keysheld;
// Installed as the heldkeys hook in SetUp, so a test reports keys as held just by setting
// keysheld.
HeldKeys pressed() { return keysheld; }

// What the last tracked menu offered, and the item the test chooses.
struct Offered {
    // The menu handed to the last tracking call.
    HMENU menu = nullptr;
    // Only items with text are kept, so separators never appear here.
    std::vector<std::pair<std::string, bool>> items;   // text, enabled
    // Counts tracking calls, so a test can show that no menu appeared at all.
    int tracked = 0;
};
Offered offered;
UINT choice = 0;

// The trackpopup hook: instead of showing the menu it records each item's text and whether it is
// neither grayed nor disabled, then returns the test's choice as if the user had picked it. Item
// text is cut to 127 characters.
UINT choose(HMENU menu, HWND, POINT) {
    offered.menu = menu;
    offered.items.clear();
    ++offered.tracked;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (*text) offered.items.emplace_back(text, !(state & (MF_GRAYED | MF_DISABLED)));
    }
    return choice;
}

// True only when the first item with this text has the given state, so offers(text, false) asserts
// that the item is present and greyed; an absent item gives false.
bool offers(const std::string& text, bool enabled = true) {
    for (const auto& item : offered.items)
        if (item.first == text) return item.second == enabled;
    return false;
}

class ExpressionPopups : public VarsProgramTest {
protected:
    static void SetUpTestSuite() {
        VarsProgramTest::SetUpTestSuite();
        // v.c with main's statement "    i = r + K;" on main's first line.
        for (const vy::progbuild::Placed& p : built.funcs)
            if (p.name == "main") mainline = static_cast<int>(p.firstline);
        std::string source;
        for (int n = 1; n <= 40; ++n) source += n == mainline ? "    i = r + K;\n" : "int line" + std::to_string(n) + ";\n";
        uidriver::writefile(work() + "\\v.c", source);
        docmd(("path \"" + work() + "\"").c_str(), 1);
        answered();
    }
    // Resets every global the hooks share, so keys, choices and recorded menus from one test never
    // reach the next; then it installs both hooks.
    void SetUp() override {
        keysheld = HeldKeys{};
        offered = Offered{};
        choice = 0;
        heldkeys = pressed;
        trackpopup = choose;
    }
    // Restores the hooks from saved, which captured them when the fixture was built, before SetUp
    // replaced them; "del *" removes the events a test set.
    void TearDown() override {
        heldkeys = saved.first;
        trackpopup = saved.second;
        docmd("del *", 1);
        CloseSourceWindows(false);
        pump();
        answered();
    }

    // The source browser of v.c, and the point of a column of main's line.
    static HWND source() {
        OpenSourceFile("v.c", 0);
        pump();
        HWND w = viewtitled("Browser: v.c");
        if (w) SendMessageA(w, VWM_GOTOLINE, 0, 0);
        return w;
    }
    static POINT at(HWND window, int textcolumn) {
        const SourceRecord& r = *sourcerecord(window);
        // The text starts after the line-number prefix, which is the digits of mainline plus one
        // blank. With mainline 7 and textcolumn 4 the column is 6, and with firstcolumn 0 and
        // charwidth 8 that gives x = 52, on the i of "    i = r + K;".
        int column = static_cast<int>(std::to_string(mainline).size()) + 1 + textcolumn;
        return {(column - r.firstcolumn) * r.charwidth + r.charwidth / 2,
                (mainline - 1 - r.topline) * r.lineheight + r.lineheight / 2};
    }
    // Runs act and returns what it wrote to the popups.log record log.
    static std::string recorded(const std::function<void()>& act) { return windowtest::recorded("popups.log", act); }
    // The pop-up of a word of the source as `expression` at the window's
    // top left.
    static std::vector<WindowInfo> popup(HWND window, const std::string& expression, const std::string& word) {
        // Sets the selection that CWordPopup acts on, as if the word had been clicked, then pumps
        // so the resulting commands and boxes finish before answered collects them.
        SetPopupSelection(expression, word);
        std::vector<WindowInfo> boxes;
        CWordPopup(window, 4, 4);
        pump();
        return answered();
    }

    static int mainline;
    // Initialised when the fixture object is built, which happens before SetUp swaps in the test
    // hooks.
    std::pair<HeldKeys (*)(), UINT (*)(HMENU, HWND, POINT)> saved{heldkeys, trackpopup};
};
int ExpressionPopups::mainline = 0;

TEST_F(ExpressionPopups, KeysHeldOnALocalRunItsCommandsWithoutTheMenu) {
    HWND v = source();
    ASSERT_NE(v, nullptr);
    POINT i = at(v, 4);
    std::vector<WindowInfo> boxes;
    std::string log = recorded([&] {
        keysheld.shift = true;
        // Four double-clicks on i, each with different keys held; together they must log eval,
        // monit, dbreak /T:r and updat without ever tracking a menu.
        send(v, WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, MAKELPARAM(i.x, i.y), &boxes);
        keysheld = HeldKeys{};
        keysheld.control = true;
        send(v, WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, MAKELPARAM(i.x, i.y), &boxes);
        keysheld = HeldKeys{};
        keysheld.r = true;
        send(v, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(i.x, i.y), &boxes);
        keysheld = HeldKeys{};
        keysheld.shift = keysheld.control = true;
        // The update dialog's value field (704) starts with the value the eval printed; the test
        // enters 5 and sends 701, and the log then records "updat main():i=5".
        EXPECT_TRUE(dialog("Update  main():i", [&] { send(v, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(i.x, i.y)); },
                           [](HWND d) {
                               char value[32] = "";
                               GetDlgItemTextA(d, 704, value, sizeof value);
                               EXPECT_STREQ(value, " 3") << "the value the eval printed";
                               SetDlgItemTextA(d, 704, "5");
                               SendMessageA(d, WM_COMMAND, 701, 0);
                           }));
    });
    EXPECT_EQ(offered.tracked, 0) << "no menu while a key is held";
    bool evaluated = false;
    for (const WindowInfo& b : boxes)
        evaluated = evaluated || (b.title == "Evaluate: main():i" && b.message.find("main():i = 3") != std::string::npos);
    EXPECT_TRUE(evaluated) << "the eval's box";
    EXPECT_NE(log.find("eval main():i\n"), std::string::npos) << log;
    EXPECT_NE(log.find("monit main():i\n"), std::string::npos) << log;
    EXPECT_NE(log.find("dbreak /T:r main():i\n"), std::string::npos) << log;
    EXPECT_NE(log.find("updat main():i=5\n"), std::string::npos) << log;
    // i sits at 0x1EE in main's frame; it is set back to 3 and every monitor is deleted so that
    // later tests start from the suite's state.
    EXPECT_EQ(rdword(0x1EE), 5);
    wrword(0x1EE, 3);
    docmd("monit /d *", 1);
}

TEST_F(ExpressionPopups, WithoutAKeyTheMenuOffersTheWordsItems) {
    HWND v = source();
    ASSERT_NE(v, nullptr);
    POINT i = at(v, 4);
    send(v, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(i.x, i.y));
    ASSERT_EQ(offered.tracked, 1);
    EXPECT_EQ(offered.menu, popupmenus[POP_VAR]);
    EXPECT_TRUE(offers("Address &of. main():i"));
    EXPECT_TRUE(offers("&Evaluate...  main():i"));
    EXPECT_TRUE(offers("&Monitor...    main():i"));
    EXPECT_TRUE(offers("&Update...     main():i"));
    EXPECT_TRUE(offers("W&hatis...     main():i"));
    EXPECT_TRUE(offers("Wherei&s...   main():i"));
    // Cross Ref and Read Break are offered but greyed for this word.
    EXPECT_TRUE(offers("&Cross Ref... i", false));
    EXPECT_TRUE(offers("&Read Break...    main():i", false));
    char address[64] = "x";
    // Once the menu is done, item 908 is found by its id again and has a blank text.
    GetMenuStringA(popupmenus[POP_VAR], 908, address, sizeof address, MF_BYCOMMAND);
    EXPECT_STREQ(address, "") << "the address item gets back its id and a blank text";

    // The function's menu.
    popup(v, "walk", "walk");
    EXPECT_EQ(offered.menu, popupmenus[POP_FUNC]);
    EXPECT_TRUE(offers("&Display...    walk()"));
    EXPECT_TRUE(offers("Address &of. walk()"));
}

TEST_F(ExpressionPopups, TheItemsBoxes) {
    HWND v = source();
    ASSERT_NE(v, nullptr);
    // choice is the id the tracking hook returns: here 904 yields the Whereis box, later 909 the
    // register address and 903 the declaration.
    choice = 904;
    std::vector<WindowInfo> boxes = popup(v, "main():i", "i");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title, "Whereis: main():i");
    EXPECT_EQ(boxes.back().message, "main():i is in main() in v.c");
    choice = 904;
    EXPECT_TRUE(said(popup(v, "g", "g"), "g is in v.c"));
    choice = 909;
    boxes = popup(v, "main():r", "r");
    EXPECT_TRUE(said(boxes, "&main():r = reg. d")) << "a register variable's address is its register";
    choice = 903;
    EXPECT_TRUE(said(popup(v, "g", "g"), "extern int  g"));

    // Shift on a function opens its source.
    CloseSourceWindows(false);
    keysheld.shift = true;
    popup(nullptr, "walk", "walk");
    EXPECT_NE(viewtitled("Browser: v.c"), nullptr);
}

TEST_F(ExpressionPopups, WordsThatAreNoProgramObject) {
    // The counter is static so the helpcall lambda can use it without a capture; only a
    // captureless lambda converts to the function-pointer hook.
    static int helps;
    helps = 0;
    auto savedhelp = helpcall;
    helpcall = [](HWND, const char*, UINT, ULONG_PTR) -> BOOL {
        ++helps;
        return TRUE;
    };
    std::vector<WindowInfo> boxes = popup(nullptr, "while", "while");
    EXPECT_EQ(helps, 1) << "a C keyword goes to its help";
    EXPECT_FALSE(said(boxes, "Can't access"));
    boxes = popup(nullptr, "memcpy", "memcpy");
    bool library = false;
    for (const WindowInfo& b : boxes) library = library || b.title == "Library Function";
    EXPECT_TRUE(library) << "a library name goes to the library's help";
    EXPECT_FALSE(said(boxes, "Can't access"));
    boxes = popup(nullptr, "zork", "zork");
    // The help hook is restored before the assertions, so a failing check does not leave it
    // installed.
    helpcall = savedhelp;
    EXPECT_TRUE(said(boxes, "Can't access zork"));
    EXPECT_EQ(offered.tracked, 0) << "no menu for a word that is no program object";

    // The label pop-up's data-event items only say so.
    std::vector<Event*> before;
    // Snapshots the event list so the check below can show the label item added no event: the
    // list's head is unchanged.
    for (Event* e = events; e; e = e->next) before.push_back(e);
    SetPopupSelection("_g", "_g");
    LabelCommand(nullptr, 975);
    EXPECT_TRUE(said(answered(), "!MF MF CAS DATA EVT SUR SYMB "));
    EXPECT_EQ(events, before.empty() ? nullptr : before.front());
}

TEST_F(ExpressionPopups, AssemblerSymbolsInTheDisassemblyWindow) {
    // jsr _walk at 0x100, shown by the disassembly window.
    uint16_t walk = 0;
    for (const vy::progbuild::Placed& p : built.funcs)
        if (p.name == "walk") walk = p.start;
    // Places a jsr to walk's start at 0x100 and sets the PC there, so the disassembly window's PC
    // line shows the symbol _walk.
    wrbyte(0x100, 0xBD);
    wrword(0x101, walk);
    setpc(0x100);
    command(320);
    pump();
    ASSERT_NE(asmpage(), nullptr);
    HWND w = nullptr;
    for (HWND c = GetWindow(frame(), GW_CHILD); c && !w; c = GetWindow(c, GW_HWNDNEXT))
        if (HWND host = FindWindowExA(c, nullptr, "ASMHOST", "Disassembly")) w = uidriver::findchild(host, "ASMWIN");
    ASSERT_NE(w, nullptr);
    // pcline is counted from 1, hence the -1 when indexing the page's lines and when computing the
    // row.
    std::string line = asmpage()->lines[static_cast<std::size_t>(asmpage()->pcline - 1)];
    std::size_t column = line.find("_walk");
    ASSERT_NE(column, std::string::npos) << line;
    SIZE cell = fontcell(w, fonts[FONT_ASSEMBLER].font);
    int ch = cell.cx, lh = cell.cy;
    // The point assumes the PC line is drawn at its own row with no scroll offset: the row is
    // pcline - 1 and the column is the start of _walk.
    LPARAM point = MAKELPARAM(static_cast<int>(column) * ch + ch / 2, (asmpage()->pcline - 1) * lh + lh / 2);
    send(w, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    EXPECT_EQ(offered.menu, popupmenus[POP_ASM]);
    EXPECT_TRUE(offers("Address &of _walk"));

    // With walk's first byte set to 0x34, item 921 evaluates the symbol as a byte; only the first
    // 17 characters are compared.
    choice = 921;
    wrbyte(walk, 0x34);
    std::vector<WindowInfo> boxes;
    send(w, WM_LBUTTONDBLCLK, MK_LBUTTON, point, &boxes);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title, "Evaluate _walk");
    EXPECT_EQ(boxes.back().message.substr(0, 17), "[_walk].b = 0x34 ");

    // Item 932 must add an 's' event named _walk that is not a watch.
    choice = 932;
    send(w, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    bool found = false;
    for (Event* e = events; e; e = e->next) found = found || (e->kind == 's' && e->name == "_walk" && !e->watch);
    EXPECT_TRUE(found) << "a breakpoint on the symbol";

    // Item 930 opens a memory window captioned with the symbol, found by caption among the frame's
    // children and then destroyed through the client.
    choice = 930;
    send(w, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    HWND code = nullptr;
    for (HWND c = GetWindow(frame(), GW_CHILD); c && !code; c = GetWindow(c, GW_HWNDNEXT))
        code = FindWindowExA(c, nullptr, nullptr, "_walk");
    EXPECT_NE(code, nullptr) << "a code memory window titled by the symbol";
    if (code) SendMessageA(client(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(code), 0);

    // An event at an instruction's address: its menu, without Show.
    docmd("break @0x100", 1);
    choice = 0;
    // Column 0 of the PC line lies on the event's marker, which gives the breakpoint menu, in
    // which Show is greyed.
    send(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(ch / 2, (asmpage()->pcline - 1) * lh + lh / 2));
    EXPECT_EQ(offered.menu, popupmenus[POP_BKPT]);
    EXPECT_TRUE(offers("&Show", false));
    keysheld.control = true;
    send(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(ch / 2, (asmpage()->pcline - 1) * lh + lh / 2));
    keysheld = HeldKeys{};
    EXPECT_EQ(evtataddr(0x100), nullptr) << "Control deletes it";

    // The update of a cell refuses a text that is no number and writes
    // nothing.
    uint32_t beeps = errorbeeps;
    choice = 924;
    EXPECT_TRUE(dialog("Update  _walk", [&] { send(w, WM_LBUTTONDBLCLK, MK_LBUTTON, point); },
                       [](HWND d) {
                           uidriver::screenshot(d, work() + "\\update_cell.png");
                           SetDlgItemTextA(d, 704, "zz");
                           SendMessageA(d, WM_COMMAND, 701, 0);
                           EXPECT_TRUE(IsWindow(d)) << "the dialog stays";
                           SetDlgItemTextA(d, 704, "0x56");
                           SendMessageA(d, WM_COMMAND, 701, 0);
                       }));
    EXPECT_EQ(errorbeeps, beeps + 1);
    EXPECT_EQ(rdbyte(walk), 0x56);
    // Hides the disassembly window opened by the command above.
    ShowAsmWindow(false);
}

TEST_F(ExpressionPopups, AnEventOnALineNumberTakesItsKeysOrOffersItsMenu) {
    HWND v = source();
    ASSERT_NE(v, nullptr);
    uint32_t line = 0;
    for (const vy::progbuild::Placed& p : built.funcs)
        if (p.name == "main" && !p.lines.empty()) line = p.lines.front().second;
    ASSERT_NE(line, 0u);
    docmd(("break v.c:" + std::to_string(line)).c_str(), 1);
    ASSERT_NE(events, nullptr);
    // The newest event is at the head of the list, so its number identifies the breakpoint in the
    // logged commands.
    int number = events->number;
    const SourceRecord& r = *sourcerecord(v);
    // x is half a character in, on the line number, and not on the statement's text.
    LPARAM number_at = MAKELPARAM(r.charwidth / 2, static_cast<int>(line - 1 - r.topline) * r.lineheight + r.lineheight / 2);
    std::string log = recorded([&] {
        keysheld.shift = true;
        send(v, WM_LBUTTONDBLCLK, MK_LBUTTON, number_at);
        keysheld = HeldKeys{};
        send(v, WM_LBUTTONDBLCLK, MK_LBUTTON, number_at);
        EXPECT_EQ(offered.menu, popupmenus[POP_CLINE]);
        EXPECT_TRUE(offers("&Show")) << "a source event can be shown";
        choice = 802;
        send(v, WM_LBUTTONDBLCLK, MK_LBUTTON, number_at);
    });
    // Shift on the number logs "break /s N"; choosing item 802 from the menu logs "del /e N" and
    // removes the event from that line.
    EXPECT_NE(log.find("break /s " + std::to_string(number) + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("del /e " + std::to_string(number) + "\n"), std::string::npos) << log;
    EXPECT_EQ(evtatline(line, findfile("v.c"), nullptr), nullptr);
}

TEST_F(ExpressionPopups, WhileTheTargetRunsTheVariableMenuGreysEvaluateMonitorAndUpdate) {
    // As the run first lets a message (a click) through; what waited
    // before goes first.
    DispatchMessages();
    SetRunState(1, 0);
    PostMessageA(frame(), WM_NULL, 0, 0);
    DispatchMessages();
    // While the target runs, these three items of the variable menu are greyed; after
    // SetRunState(0, 0) the pop-up offers Evaluate and Monitor enabled again.
    for (UINT item : {901u, 902u, 906u})
        EXPECT_TRUE(GetMenuState(popupmenus[POP_VAR], item, MF_BYCOMMAND) & MF_GRAYED) << item;
    SetRunState(0, 0);
    popup(nullptr, "g", "g");
    EXPECT_TRUE(offers("&Evaluate...  g"));
    EXPECT_TRUE(offers("&Monitor...    g"));
}

TEST_F(ExpressionPopups, ASymbolOfTheSymbolListOpensTheSymbolMenu) {
    command(671);
    HWND symbols = FindWindowExA(client(), nullptr, "LISTWIN", "Symbols");
    ASSERT_NE(symbols, nullptr);
    const ViewRecord& r = *viewrecord(symbols);
    std::string_view text = r.text.text();
    int32_t line = 1;
    while (line < r.linecount && plaintext(textline(text, line)).find("_g ") == std::string::npos) ++line;
    std::string plain = plaintext(textline(text, line));
    std::size_t column = plain.find("_g ");
    ASSERT_NE(column, std::string::npos) << plain;
    SendMessageA(symbols, VWM_GOTOLINE, 0, 0);
    // Item 920 on _g must give a box showing its address, 0x200, where g was written.
    choice = 920;
    std::vector<WindowInfo> boxes;
    send(symbols, WM_LBUTTONDBLCLK, MK_LBUTTON,
         MAKELPARAM(static_cast<int>(column) * r.charwidth + r.charwidth / 2,
                    (line - 1 - r.topline) * r.lineheight + r.lineheight / 2),
         &boxes);
    EXPECT_EQ(offered.menu, popupmenus[POP_ASM]);
    EXPECT_TRUE(offers("Address &of _g"));
    EXPECT_TRUE(said(boxes, "&_g = 0x200"));
    CloseListWindows();
}

TEST_F(ExpressionPopups, TheUpdateDialogsFormatMenuShowsTheValueInThatFormat) {
    // The tracking hook returns this item when the dialog's button 705 opens the format menu; the
    // field then shows g's 42 in hex as " 0x2a".
    choice = 714;   // &Hexadecimal
    std::string shown;
    EXPECT_TRUE(dialog("Update  g", [] { UpdateExpressionDialog(frame(), "g"); },
                       [&](HWND d) {
                           uidriver::screenshot(d, work() + "\\update_expression.png");
                           SendMessageA(d, WM_COMMAND, 705, 0);
                           char value[32] = "";
                           GetDlgItemTextA(d, 704, value, sizeof value);
                           shown = value;
                           // Button 702 closes the dialog without writing, so g must stay 42.
                           SendMessageA(d, WM_COMMAND, 702, 0);
                       }));
    EXPECT_EQ(offered.menu, popupmenus[POP_FMT]);
    EXPECT_EQ(shown, " 0x2a");
    EXPECT_EQ(rdword(0x200), 42) << "Cancel writes nothing";
}

TEST_F(ExpressionPopups, TheFramesMonitorCommandMonitorsTheSelection) {
    // The frame's command 703 monitors the current selection, logged as "monit v.c:g".
    SetPopupSelection("v.c:g", "g");
    std::string log = recorded([] { command(703); });
    EXPECT_NE(log.find("monit v.c:g\n"), std::string::npos) << log;
    docmd("monit /d *", 1);
}

TEST_F(ExpressionPopups, ACodeMemoryWindowsSymbolAndEventHaveTheirMenus) {
    uint16_t walk = 0;
    for (const vy::progbuild::Placed& p : built.funcs)
        if (p.name == "walk") walk = p.start;
    wrbyte(0x100, 0xBD);   // "0100  bdxxxx      jsr   _walk"
    wrword(0x101, walk);
    // Opens a code memory window at 0x100 and takes its MEMWIN child for clicks.
    HWND host = CreateMemWindow(MEMKIND_CODE, 8, false, 1, BASE_HEX, 0x100, "code:0x100", false);
    HWND w = host ? uidriver::findchild(host, "MEMWIN") : nullptr;
    ASSERT_NE(w, nullptr);
    pump();
    SIZE cell = fontcell(w, fonts[FONT_MEMORY].font);
    // In the row layout shown, _walk spans columns 24 to 28, so column 25 falls inside the symbol;
    // column 0 later hits the event set at 0x100.
    send(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(25 * cell.cx + cell.cx / 2, cell.cy / 2));
    EXPECT_EQ(offered.menu, popupmenus[POP_ASM]);
    EXPECT_TRUE(offers("Address &of _walk"));
    docmd("break @0x100", 1);
    send(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.cx / 2, cell.cy / 2));
    EXPECT_EQ(offered.menu, popupmenus[POP_BKPT]);
    SendMessageA(client(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(host), 0);
}

TEST_F(ExpressionPopups, AnUpdateTheEngineRefusesReportsAndChangesNothing) {
    std::vector<WindowInfo> boxes;
    // "1+" is refused by the engine: its error box appears, and i at 0x1EE keeps the value 3.
    EXPECT_TRUE(dialog("Update  main():i", [] { UpdateExpressionDialog(frame(), "main():i"); },
                       [](HWND d) {
                           SetDlgItemTextA(d, 704, "1+");
                           SendMessageA(d, WM_COMMAND, 701, 0);
                       }));
    EXPECT_FALSE(answered().empty()) << "the engine's error";
    EXPECT_EQ(rdword(0x1EE), 3);
}

}  // namespace
