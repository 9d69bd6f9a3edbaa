// The plug-in in its test host, under Wine: one process loads VYRIOREG.DLL
// as the debugger does, drives its selection dialog and message boxes
// (a timer answers them from inside their modal loops), right-clicks and
// types into its trees, and reads back the item texts and the log of the
// debugger calls the plug-in made.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ioreg_host.h"
#include "ui_driver.h"
#include "target_standin.h"

namespace {

using Calls = std::vector<std::string>;
namespace standin = vy::standin;
using uidriver::boxmessage;
using uidriver::classof;
using uidriver::textof;

// ---------------------------------------------------------------------------
// Files: a folder of modules, one of names to list, one without modules.

std::string topdir;

// Also takes paths one level down, such as "main\\ports.iod", as removefolders uses it. It needs
// topdir, so makefolders must run first.
std::string folder(const char* name) { return topdir + "\\" + name; }

// CREATE_ALWAYS replaces any earlier file, and the bytes go out exactly as given. That is how
// B.IOD gets CRLF line ends while the other modules keep LF.
void writefile(const std::string& path, const std::string& text) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Builds three folders. "main" holds the modules the tests open. "select" holds cases for the
// selection list. "empty" holds a file but no module, so loading the plug-in there must fail.
void makefolders() {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // GetTempPathA's result ends in a backslash, so the name is appended straight on. The process
    // id keeps two runs from sharing a folder.
    topdir = std::string(temp) + "ioreg-wine-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(topdir.c_str(), nullptr);
    for (const char* name : {"main", "select", "empty"}) CreateDirectoryA(folder(name).c_str(), nullptr);
    // Wine's Z: drive gives the Unix path of the source tree a Windows form, so the fixture can be
    // copied in.
    CopyFileA("Z:" VY_SOURCE_DIR "/ioreg/tests/fixtures/hc11.iod", (folder("main") + "\\hc11.iod").c_str(), FALSE);
    // The first line of each module is its title, which the selection list shows. PORTB at 0x1004
    // and PORTC at 0x1003 are the bytes the frozen-register test expects to see read from this
    // module.
    writefile(folder("main") + "\\ports.iod", "Ports B and C\nB 1004,PORTB\nB 1003,PORTC\n W 7,0,ALL\n  X,pins\n");
    writefile(folder("main") + "\\single.iod", "One port\nB 1000,PORTA\n");

    // Only a.iod and B.IOD should be listed. The selection test checks that a wrong extension, a
    // hidden file, an empty file and a directory named like a module are all passed over, and that
    // CRLF endings still give the title "Module B".
    writefile(folder("select") + "\\a.iod", "Module A\nB 0,R\n");
    writefile(folder("select") + "\\B.IOD", "Module B\r\nB 0,R\r\n");
    writefile(folder("select") + "\\x.io", "Module X\n");
    writefile(folder("select") + "\\h.iod", "Hidden\n");
    SetFileAttributesA((folder("select") + "\\h.iod").c_str(), FILE_ATTRIBUTE_HIDDEN);
    writefile(folder("select") + "\\e.iod", "");
    CreateDirectoryA((folder("select") + "\\d.iod").c_str(), nullptr);

    writefile(folder("empty") + "\\readme.txt", "no modules here\n");
}

// The current directory is moved out of the temporary tree first, so that no folder being removed
// is still in use as the current one.
void removefolders() {
    SetCurrentDirectoryA("C:\\");
    // The hidden mark set in makefolders is taken off before the files are deleted.
    SetFileAttributesA((folder("select") + "\\h.iod").c_str(), FILE_ATTRIBUTE_NORMAL);
    for (const char* name : {"main\\hc11.iod", "main\\ports.iod", "main\\single.iod", "select\\a.iod",
                             "select\\B.IOD", "select\\x.io", "select\\h.iod", "select\\e.iod", "empty\\readme.txt"})
        DeleteFileA(folder(name).c_str());
    // RemoveDirectoryA needs empty folders. So this runs after the deletes, and d.iod goes before
    // "select", which contains it.
    for (const char* name : {"select\\d.iod", "main", "select", "empty"}) RemoveDirectoryA(folder(name).c_str());
    RemoveDirectoryA(topdir.c_str());
}

// ---------------------------------------------------------------------------
// Modal windows: the selection dialog goes to a handler, message boxes are
// answered with OK and kept.

struct Box {
    // caption is the window's text; text is the message that boxmessage reads out of a message
    // box.
    std::string caption, text;
    // The defaulted comparison lets EXPECT_EQ compare whole vectors of answered boxes.
    bool operator==(const Box&) const = default;
};

// gtest finds this overload, so a failing comparison prints each box as caption: "text".
void PrintTo(const Box& box, std::ostream* out) { *out << box.caption << ": \"" << box.text << '"'; }

// The state from here to dialogs is shared between withmodals, which sets it, and the timer
// callback, which works from it. An empty handler means the selection dialog is cancelled.
std::function<void(HWND)> dialoghandler;
std::vector<Box> answered;
// The timer fires every 20 ms while a window may still be open. A window already in this set is
// never handled twice, for example a box whose posted OK has not yet closed it.
std::set<HWND> seen;
// The count of selection dialogs seen, which tests compare with 0 or 1.
int dialogs;

// "#32770" is the system dialog class, shared by the selection dialog and by message boxes. Hidden
// ones are skipped, and returning TRUE keeps the enumeration going.
BOOL CALLBACK collectdialog(HWND window, LPARAM list) {
    if (classof(window) == "#32770" && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// A thread timer's callback is dispatched by whatever message loop is running on this thread,
// including the modal loop of a dialog or message box. That is how the test answers windows it
// never returns to.
void CALLBACK watchmodals(HWND, UINT, UINT_PTR, DWORD) {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), collectdialog, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
        if (!seen.insert(window).second) continue;
        // The caption alone tells the selection dialog from a message box.
        if (textof(window) == "Select I/O Module") {
            ++dialogs;
            if (dialoghandler) dialoghandler(window);
            else SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        } else {
            // The box is recorded before it closes. OK is posted rather than sent, so the box
            // closes from its own loop after this callback returns.
            answered.push_back({textof(window), boxmessage(window)});
            PostMessageA(window, WM_COMMAND, IDOK, 0);
        }
    }
}

// Runs `action` while the modal windows it opens are handled; returns the
// message boxes answered.
std::vector<Box> withmodals(const std::function<void()>& action, std::function<void(HWND)> dialog = {}) {
    // Each run starts from a clean state: a new handler, and no boxes, seen windows or dialogs
    // left from before.
    dialoghandler = std::move(dialog);
    answered.clear();
    seen.clear();
    dialogs = 0;
    // A null window gives a thread timer with a new id. It runs only while messages are
    // dispatched, so it is active only during action().
    UINT_PTR timer = SetTimer(nullptr, 0, 20, watchmodals);
    action();
    // The timer is killed before the final pump, so no modal window is answered after the action
    // has returned.
    KillTimer(nullptr, timer);
    dialoghandler = nullptr;
    ioreghost::pump();
    return answered;
}

// The selection dialog's list and fields.
std::vector<std::string> listentries(HWND dialog) {
    std::vector<std::string> entries;
    // 120 is the id of the dialog's list of titles. If the count comes back as LB_ERR (-1), the
    // loop does not run and the list is empty.
    LRESULT count = SendDlgItemMessageA(dialog, 120, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // Each title is assumed to fit in 600 bytes.
        char text[600] = "";
        SendDlgItemMessageA(dialog, 120, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

// LB_SETSEL adds an entry to the selection, which is how several modules get picked at once.
// Titles not in the list are ignored, and entries that match twice are both selected.
void pick(HWND dialog, const std::vector<std::string>& titles) {
    std::vector<std::string> entries = listentries(dialog);
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (const std::string& title : titles)
            if (entries[i] == title) SendDlgItemMessageA(dialog, 120, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
}

void press(HWND dialog, int id) {
    // Sends the same WM_COMMAND a real click would produce, with BN_CLICKED and the button's
    // handle, so the dialog handles it the same way.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Command 9100 with the titles picked and the offset typed, then OK.
std::vector<Box> openmodules(const std::vector<std::string>& titles, const char* offset = "") {
    // 126 is the offset field's id. The default "" leaves it empty, and the boxes the command
    // raised are returned.
    return withmodals([] { ioreghost::command(9100); },
                      [=](HWND dialog) {
                          pick(dialog, titles);
                          SetDlgItemTextA(dialog, 126, offset);
                          press(dialog, IDOK);
                      });
}

// ---------------------------------------------------------------------------
// Viewers and trees

std::vector<HWND> viewers() {
    // Walks the MDI client's children in window order and keeps those of the viewer class.
    std::vector<HWND> found;
    for (HWND child = GetWindow(ioreghost::client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (classof(child) == "IOREGHOST") found.push_back(child);
    return found;
}

// Returns the first viewer with exactly this title, or nullptr, so a missing viewer shows up as a
// null tree.
HWND viewer(const std::string& title) {
    for (HWND v : viewers())
        if (textof(v) == title) return v;
    return nullptr;
}

// The tree is taken as the viewer's first child. A null viewer yields null, so ASSERT_NE(tree,
// nullptr) catches a viewer that was never opened.
HWND treeof(HWND viewer) { return viewer ? GetWindow(viewer, GW_CHILD) : nullptr; }

// With TVGN_ROOT the item passed in is ignored and the first root item comes back.
HTREEITEM next(HWND tree, HTREEITEM item, UINT how) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

std::string itemtext(HWND tree, HTREEITEM item) { return uidriver::treeitemtext(tree, item); }

// Reads the image, selected image, state-image bits and lParam. The tests show lParam as the
// item's level: 1 for the module, 2 for a register, 4 for a field.
TVITEMA iteminfo(HWND tree, HTREEITEM item) {
    TVITEMA get{};
    get.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
    get.stateMask = TVIS_STATEIMAGEMASK;
    get.hItem = item;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get));
    return get;
}

// The state-image index sits in bits 12 to 15 of the state. For example, 0x2000 shifted right by
// 12 gives 2, the index the tests expect once a register is frozen.
int stateimage(HWND tree, HTREEITEM item) { return static_cast<int>((iteminfo(tree, item).state & TVIS_STATEIMAGEMASK) >> 12); }

// The tree as indented lines, two blanks a level.
void outline(HWND tree, HTREEITEM item, int depth, std::string& text) {
    // Depth first: each item is followed by its children, one level deeper, before its next
    // sibling. That is the order in which hc11outline lists them.
    for (; item; item = next(tree, item, TVGN_NEXT)) {
        text += std::string(2 * depth, ' ') + itemtext(tree, item) + "\n";
        outline(tree, next(tree, item, TVGN_CHILD), depth + 1, text);
    }
}

std::string outline(HWND tree) {
    std::string text;
    outline(tree, next(tree, nullptr, TVGN_ROOT), 0, text);
    return text;
}

// The register or field item of that name.
HTREEITEM finditem(HWND tree, HTREEITEM item, const std::string& name) {
    // Depth first, the first match wins. A field item starts with its name and a blank, for
    // example "PA7   High <0x1>". A register item has its name after "] ", for example "[00001000]
    // PORTA    <0xa5>". The blank after the name keeps "PA2" from matching "PA2:PA0".
    for (; item; item = next(tree, item, TVGN_NEXT)) {
        std::string text = itemtext(tree, item);
        // rfind(..., 0) == 0 is a starts-with test. Register text cut short while an editor is
        // open still ends in blanks, so it still matches.
        if (text.rfind(name + " ", 0) == 0 || text.find("] " + name + " ") != std::string::npos) return item;
        if (HTREEITEM found = finditem(tree, next(tree, item, TVGN_CHILD), name)) return found;
    }
    return nullptr;
}

HTREEITEM finditem(HWND tree, const std::string& name) { return finditem(tree, next(tree, nullptr, TVGN_ROOT), name); }

// The point left of an item's text where the hit test finds `what`.
POINT pointbeside(HWND tree, HTREEITEM item, UINT what) {
    RECT rect{};
    // TVM_GETITEMRECT takes the item's handle in the first bytes of the RECT on input, and
    // overwrites it with the rectangle.
    std::memcpy(&rect, &item, sizeof item);
    // TRUE asks for the rectangle of the text only, so the scan starts right beside the text.
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    POINT at{rect.left - 1, (rect.top + rect.bottom) / 2};
    for (; at.x >= 0; --at.x) {
        TVHITTESTINFO hit{at, 0, nullptr};
        SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.flags & what) break;
    }
    return at;
}

// A left click on the item's expand button, as the mouse gives it.
void clickbutton(HWND tree, HTREEITEM item) {
    POINT at = pointbeside(tree, item, TVHT_ONITEMBUTTON);
    ASSERT_GE(at.x, 0) << "no button beside " << itemtext(tree, item);
    // The move comes first, the button-up is posted, and then the button-down is sent. The up is
    // therefore already queued when the control, handling the down, looks for the release. Sending
    // the up afterwards would only arrive once the down had returned.
    LPARAM point = MAKELPARAM(at.x, at.y);
    SendMessageA(tree, WM_MOUSEMOVE, 0, point);
    PostMessageA(tree, WM_LBUTTONUP, 0, point);
    SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, point);
    // The pump lets the expanding notifications, and the image changes they cause, run before the
    // test reads the images.
    ioreghost::pump();
}

// A right click, as the mouse gives it: the pointer moves there, the
// button goes down and up. On the item's text, or on its state image.
void rightclick(HWND tree, HTREEITEM item, bool stateicon = false) {
    // The item is scrolled into view first, so its rectangle lies inside the client area and the
    // click lands on it.
    SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RECT rect{};
    std::memcpy(&rect, &item, sizeof item);
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    // Three pixels into the text is a point that the hit test reports as on the item's label.
    POINT at{rect.left + 3, (rect.top + rect.bottom) / 2};
    if (stateicon) {
        at = pointbeside(tree, item, TVHT_ONITEMSTATEICON);
        ASSERT_GE(at.x, 0) << "no state image beside " << itemtext(tree, item);
    }
    LPARAM point = MAKELPARAM(at.x, at.y);
    SendMessageA(tree, WM_MOUSEMOVE, 0, point);
    PostMessageA(tree, WM_RBUTTONUP, 0, point);
    SendMessageA(tree, WM_RBUTTONDOWN, MK_RBUTTON, point);
    // The viewer's NM_RCLICK handling, which may open an editor or toggle freezing, runs during
    // this pump.
    ioreghost::pump();
}

// The editors are looked for by class among the tree's children. Each returns null once its editor
// has been closed.
HWND editbox(HWND tree) { return FindWindowExA(tree, nullptr, "IOREGEDIT", nullptr); }
HWND listbox(HWND tree) { return FindWindowExA(tree, nullptr, "IOREGCOMBO", nullptr); }

// Types a whole text into an edit box and presses Enter.
void typeenter(HWND edit, const char* text) {
    SetWindowTextA(edit, text);
    // A WM_CHAR of '\r' is the Enter key as the editor receives it; the tests show it commits the
    // text.
    SendMessageA(edit, WM_CHAR, '\r', 0);
    ioreghost::pump();
}

std::vector<std::string> comboentries(HWND combo) {
    std::vector<std::string> entries;
    LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[600] = "";
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

// Gives a window's top-left corner in the tree's client coordinates, so the place of the list and
// of the edit box that replaces it can be compared.
POINT placeintree(HWND tree, HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(tree, &corner);
    return corner;
}

// Keeps only the ReadByte and ReadWord calls, dropping writes, MDIUpdate and VyrDataMemUpdate. The
// tests then count reads alone.
Calls reads() {
    Calls found;
    for (const std::string& call : standin::calls)
        if (call.rfind("Read", 0) == 0) found.push_back(call);
    return found;
}

// The target bytes of the 68HC11 fixture's registers.
void presetregisters() {
    standin::memory[0x1000] = 0xA5;
    standin::memory[0x100E] = 0x12;
    standin::memory[0x100F] = 0x34;
    standin::memory[0x1020] = 0x9A;
    standin::memory[0x102E] = 0xC0;
}

// The whole fixture tree, two blanks per level: the module title, then each register with its
// address, name and value, then its fields.
const char* const hc11outline =
    "68HC11 Ports, Timer and SCI\n"
    "  [00001000] PORTA    <0xa5>\n"
    "    PA7   High <0x1>\n"
    "    PA2:PA0   inputs 0x5\n"
    "  [0000100e] TCNT    <0x1234>\n"
    "    Count   count 0x1234\n"
    "  [00001020] TCTL1    <0x9a>\n"
    "    OM2:OL2   Clear <0x2>\n"
    "    OM3:OL3   Toggle <0x1>\n"
    "    OM5:OL5   Other 0x2\n"
    "  [0000102e] SCSR    <0xc0>\n"
    "    TDRE   Empty <0x1>\n"
    "    TC   Complete <0x1>\n"
    "    RDRF   <0x0>\n"
    "    OR:NF:FE   None <0x0>\n";

const char* const hc11 = "68HC11 Ports, Timer and SCI";

// ---------------------------------------------------------------------------

class IORegPlugin : public testing::Test {
protected:
    // The folders must exist before any test sets a current directory. The plug-in itself is
    // loaded in SetUp, because loading depends on the current directory.
    static void SetUpTestSuite() {
        makefolders();
        ioreghost::createframe(SW_SHOWNORMAL);
    }
    static void TearDownTestSuite() {
        // The plug-in is freed while the frame still exists; only then is the frame destroyed.
        ioreghost::freeplugin();
        if (ioreghost::frame) DestroyWindow(ioreghost::frame);
        ioreghost::pump();
        removefolders();
    }
    void SetUp() override {
        // Without a frame window there is nothing to host the viewers, so each test is skipped
        // rather than failed.
        if (!ioreghost::frame) GTEST_SKIP() << "no frame window (no display?)";
        // The current directory is set before loading, because the plug-in loads only when the
        // current directory holds a module, as the first test shows.
        SetCurrentDirectoryA(folder("main").c_str());
        if (!ioreghost::plugin) {
            ASSERT_TRUE(ioreghost::loadplugin());
        }
        standin::reset();
    }
    void TearDown() override {
        // Every viewer is closed through the MDI client, which also frees its module, so each test
        // starts with no viewers.
        for (HWND v : viewers()) SendMessageA(ioreghost::client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(v), 0);
        ioreghost::pump();
        SetCurrentDirectoryA(folder("main").c_str());
    }
};

TEST_F(IORegPlugin, KeptOnlyWithAnIodFileInTheCurrentDirectory) {
    ioreghost::freeplugin();
    SetCurrentDirectoryA(folder("empty").c_str());
    EXPECT_FALSE(ioreghost::loadplugin());
    // A null handle shows the library was unloaded after being refused, not merely left idle.
    EXPECT_EQ(GetModuleHandleA("vyrioreg.dll"), nullptr);
    EXPECT_FALSE(ioreghost::viewenabled());
    // Loaded again once a module is there: its classes are registered anew.
    SetCurrentDirectoryA(folder("main").c_str());
    // Loading a second time in the same process must register the window classes again; opening a
    // viewer afterwards proves that it did.
    ASSERT_TRUE(ioreghost::loadplugin());
    EXPECT_TRUE(ioreghost::viewenabled());
    openmodules({hc11});
    EXPECT_EQ(viewers().size(), 1u);
}

TEST_F(IORegPlugin, InitNeedsAllEightDebuggerFunctions) {
    HMODULE partial = LoadLibraryA("ioregpartial.dll");
    ASSERT_NE(partial, nullptr);
    // ioregpartial.dll is refused with 0, while the host's own module, given next, is accepted
    // with 1.
    EXPECT_EQ(ioreghost::ioreginit(ioreghost::frame, ioreghost::client, partial, ioreghost::plugin), 0);
    FreeLibrary(partial);
    EXPECT_EQ(ioreghost::ioreginit(ioreghost::frame, ioreghost::client, GetModuleHandleA(nullptr), ioreghost::plugin), 1);
    openmodules({hc11});
    EXPECT_EQ(viewers().size(), 1u);
}

TEST_F(IORegPlugin, OnlyCommands9100And9110AreHandled) {
    // No modal window may appear here. The 9110 refresh, with no viewer open, must make no
    // debugger call at all.
    std::vector<Box> boxes = withmodals([] {
        EXPECT_EQ(ioreghost::ioreg(ioreghost::frame, WM_COMMAND, 9101, 0), 0);
        EXPECT_EQ(ioreghost::ioreg(ioreghost::frame, WM_COMMAND, 9199, 0), 0);
        EXPECT_EQ(ioreghost::ioreg(ioreghost::frame, WM_INITDIALOG, 9100, 0), 0);
        EXPECT_EQ(ioreghost::ioreg(ioreghost::frame, WM_COMMAND, 9110, 0), 1);
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(viewers().empty());
    EXPECT_TRUE(standin::calls.empty());
}

TEST_F(IORegPlugin, SelectionListsPlainIodFilesByTitle) {
    // The folder holds seven candidate entries, and exactly the two plain, non-empty, visible .iod
    // files are expected in the list.
    SetCurrentDirectoryA(folder("select").c_str());
    std::vector<std::string> listed;
    withmodals([] { EXPECT_EQ(ioreghost::command(9100), 1); },
               [&](HWND dialog) {
                   listed = listentries(dialog);
                   press(dialog, IDCANCEL);
               });
    EXPECT_EQ(dialogs, 1);
    std::set<std::string> titles(listed.begin(), listed.end());
    EXPECT_EQ(titles, (std::set<std::string>{"Module A", "Module B"}));
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_TRUE(viewers().empty());
}

TEST_F(IORegPlugin, CancelOpensNothing) {
    // With an offset of 0x100, PORTA moves from 0x1000 to 0x1100. Its item shows that address
    // unchanged after the cancel.
    openmodules({"One port"}, "0x100");
    HWND tree = treeof(viewer("One port Browser"));
    ASSERT_NE(tree, nullptr);
    standin::calls.clear();
    withmodals([] { ioreghost::command(9100); },
               [](HWND dialog) {
                   pick(dialog, {hc11, "Ports B and C"});
                   SetDlgItemTextA(dialog, 126, "0x2000");
                   press(dialog, IDCANCEL);
               });
    EXPECT_EQ(viewers().size(), 1u);
    // Cancelling after picking and typing must neither read nor write anything.
    EXPECT_TRUE(standin::calls.empty());
    EXPECT_EQ(itemtext(tree, finditem(tree, "PORTA")), "[00001100] PORTA    <0x0>");
}

TEST_F(IORegPlugin, ThreeSelectedModulesOpenThreeViewers) {
    std::vector<Box> boxes = openmodules({hc11, "Ports B and C", "One port"});
    EXPECT_TRUE(boxes.empty());
    std::set<std::string> titles;
    for (HWND v : viewers()) titles.insert(textof(v));
    EXPECT_EQ(titles, (std::set<std::string>{std::string(hc11) + " Browser", "Ports B and C Browser", "One port Browser"}));
    // Each new viewer calls MDIUpdate once, so three viewers give three calls.
    EXPECT_EQ(standin::callsof("MDIUpdate").size(), 3u);
}

TEST_F(IORegPlugin, UnmatchedTitleShowsPanicAndOpensNothingForIt) {
    std::vector<Box> boxes = withmodals([] { ioreghost::command(9100); },
                                        [](HWND dialog) {
                                            // "Ghost" is put straight into the list, so no module
                                            // file carries that title. It draws the error box,
                                            // while "One port" still opens.
                                            SendDlgItemMessageA(dialog, 120, LB_ADDSTRING, 0,
                                                                reinterpret_cast<LPARAM>("Ghost"));
                                            pick(dialog, {"Ghost", "One port"});
                                            press(dialog, IDOK);
                                        });
    EXPECT_EQ(boxes, (std::vector<Box>{{"Error", "PANIC FOR NAME: Ghost"}}));
    ASSERT_EQ(viewers().size(), 1u);
    EXPECT_EQ(textof(viewers()[0]), "One port Browser");
}

TEST_F(IORegPlugin, TreeShowsTheRegisterMapWithTheTargetsBytes) {
    presetregisters();
    openmodules({hc11});
    HWND tree = treeof(viewer(std::string(hc11) + " Browser"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(outline(tree), hc11outline);
    EXPECT_EQ(standin::calls,
              (Calls{"MDIUpdate", "ReadByte 0x1000", "ReadWord 0x100e", "ReadByte 0x1020", "ReadByte 0x102e"}));

    HTREEITEM root = next(tree, nullptr, TVGN_ROOT);
    HTREEITEM porta = finditem(tree, "PORTA");
    EXPECT_EQ(iteminfo(tree, root).iImage, 1);
    EXPECT_EQ(iteminfo(tree, root).lParam, 1);
    EXPECT_EQ(iteminfo(tree, porta).iImage, 3);
    EXPECT_EQ(iteminfo(tree, porta).lParam, 2);
    EXPECT_EQ(stateimage(tree, porta), 1);
    EXPECT_EQ(iteminfo(tree, finditem(tree, "PA7")).iImage, 0);
    EXPECT_EQ(iteminfo(tree, finditem(tree, "PA7")).lParam, 4);
    // The root is expanded first, because PORTA's button appears only then. It is collapsed last,
    // once PORTA is closed again.
    clickbutton(tree, root);
    clickbutton(tree, porta);
    EXPECT_EQ(iteminfo(tree, root).iImage, 2);
    EXPECT_EQ(iteminfo(tree, root).iSelectedImage, 2);
    EXPECT_EQ(iteminfo(tree, porta).iImage, 4);
    clickbutton(tree, porta);
    EXPECT_EQ(iteminfo(tree, porta).iImage, 3);
    clickbutton(tree, root);
    EXPECT_EQ(iteminfo(tree, root).iImage, 1);
}

TEST_F(IORegPlugin, OffsetMovesEveryRegister) {
    standin::memory[0x3000] = 0x5C;
    // 0x1000 plus 0x2000 places PORTA at 0x3000, where 0x5C was stored.
    openmodules({"One port"}, "0x2000");
    HWND tree = treeof(viewer("One port Browser"));
    EXPECT_EQ(outline(tree), "One port\n  [00003000] PORTA    <0x5c>\n");
    EXPECT_EQ(reads(), (Calls{"ReadByte 0x3000"}));

    standin::calls.clear();
    // The offset also accepts a negative decimal: 0x1000 - 4 = 0xffc.
    openmodules({"One port"}, "-4");
    HWND second = nullptr;
    // The second viewer has the same title as the first, so it is found as the one whose tree
    // differs.
    for (HWND v : viewers())
        if (treeof(v) != tree) second = treeof(v);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(itemtext(second, finditem(second, "PORTA")), "[00000ffc] PORTA    <0x0>");
    EXPECT_EQ(reads(), (Calls{"ReadByte 0xffc"}));
}

TEST_F(IORegPlugin, TypedValueIsWrittenAndShownUntilTheNextStop) {
    presetregisters();
    openmodules({hc11});
    HWND tree = treeof(viewers()[0]);
    HTREEITEM porta = finditem(tree, "PORTA");
    rightclick(tree, porta);
    HWND edit = editbox(tree);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(textof(edit), "0xa5");
    // While the editor is open, the item keeps only its address and name.
    EXPECT_EQ(itemtext(tree, porta), "[00001000] PORTA   ");
    // The viewer's second extra slot, at offset sizeof(LONG_PTR), holds the open editor's handle.
    EXPECT_EQ(GetWindowLongPtrA(viewers()[0], sizeof(LONG_PTR)), reinterpret_cast<LONG_PTR>(edit));
    standin::calls.clear();
    typeenter(edit, "0x1FF");
    EXPECT_EQ(editbox(tree), nullptr);
    // The typed 0x1ff reaches WriteByte unmasked, but the byte in memory becomes 0xFF. The item
    // shows 0x1ff, and PA2:PA0 shows its low bits 111 as 0x7, until the 9110 refresh reads 0xff
    // back.
    EXPECT_EQ(standin::calls, (Calls{"WriteByte 0x1000 0x1ff", "VyrDataMemUpdate 1"}));
    EXPECT_EQ(standin::memory[0x1000], 0xFF);
    EXPECT_EQ(itemtext(tree, porta), "[00001000] PORTA    <0x1ff>");
    EXPECT_EQ(itemtext(tree, finditem(tree, "PA2:PA0")), "PA2:PA0   inputs 0x7");
    ioreghost::command(9110);
    EXPECT_EQ(itemtext(tree, porta), "[00001000] PORTA    <0xff>");
}

TEST_F(IORegPlugin, TextWithoutANumberWritesNothing) {
    presetregisters();
    openmodules({hc11});
    HWND tree = treeof(viewers()[0]);
    HTREEITEM tcnt = finditem(tree, "TCNT");
    rightclick(tree, tcnt);
    standin::calls.clear();
    typeenter(editbox(tree), "none");
    // Text with no number in it makes no call at all, and the item gets its full text back.
    EXPECT_TRUE(standin::calls.empty());
    EXPECT_EQ(itemtext(tree, tcnt), "[0000100e] TCNT    <0x1234>");
    // A word register takes -1 as 0xffff.
    rightclick(tree, tcnt);
    typeenter(editbox(tree), "-1");
    // -1 reaches WriteWord as 0xffffffff, and both bytes of the word become 0xFF.
    EXPECT_EQ(standin::calls, (Calls{"WriteWord 0x100e 0xffffffff", "VyrDataMemUpdate 1"}));
    EXPECT_EQ(standin::memory[0x100E], 0xFF);
    EXPECT_EQ(standin::memory[0x100F], 0xFF);
}

TEST_F(IORegPlugin, ReadOnlyFieldWarnsAndKeepsItsText) {
    presetregisters();
    openmodules({hc11});
    HWND tree = treeof(viewers()[0]);
    HTREEITEM tdre = finditem(tree, "TDRE");
    // The warning is a message box, so the right click itself runs inside withmodals.
    std::vector<Box> boxes = withmodals([&] { rightclick(tree, tdre); });
    EXPECT_EQ(boxes, (std::vector<Box>{{"Warning", "Field is READ ONLY "}}));
    EXPECT_EQ(itemtext(tree, tdre), "TDRE   Empty <0x1>");
    EXPECT_EQ(editbox(tree), nullptr);
    EXPECT_EQ(listbox(tree), nullptr);
}

TEST_F(IORegPlugin, NamedValueWritesOnlyItsFieldsBits) {
    presetregisters();
    // 0xC3 is 1100 0011 in binary, so OM3:OL3 (bits 5 and 4) is 00, "Disconnected", the first
    // entry, which the list shows selected.
    standin::memory[0x1020] = 0xC3;
    openmodules({hc11});
    HWND tree = treeof(viewers()[0]);
    HTREEITEM field = finditem(tree, "OM3:OL3");
    rightclick(tree, field);
    HWND combo = listbox(tree);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(comboentries(combo), (Calls{"Disconnected", "Toggle", "Clear", "Set"}));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(itemtext(tree, field), "OM3:OL3   ");
    SendMessageA(combo, CB_SETCURSEL, 2, 0);
    standin::calls.clear();
    // Choosing "Clear", value 2, sets bits 5 and 4 to 10. That turns 0xC3 into 1110 0011, or 0xE3,
    // and the other bits keep their values.
    SendMessageA(combo, WM_CHAR, '\r', 0);
    ioreghost::pump();
    EXPECT_EQ(listbox(tree), nullptr);
    EXPECT_EQ(standin::calls, (Calls{"WriteByte 0x1020 0xe3", "VyrDataMemUpdate 1"}));
    EXPECT_EQ(itemtext(tree, field), "OM3:OL3   Clear <0x2>");
    EXPECT_EQ(itemtext(tree, finditem(tree, "TCTL1")), "[00001020] TCTL1    <0xe3>");
}

TEST_F(IORegPlugin, OtherValueThenEnterOpensAnEditBoxInTheListsPlace) {
    presetregisters();
    openmodules({hc11});
    HWND tree = treeof(viewers()[0]);
    HTREEITEM field = finditem(tree, "OM5:OL5");
    rightclick(tree, field);
    HWND combo = listbox(tree);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(comboentries(combo), (Calls{"Other value", "Both"}));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    POINT place = placeintree(tree, combo);
    standin::calls.clear();
    // Enter on "Other value" writes nothing; it puts an edit box in the list's place, holding the
    // field's value 0x2.
    SendMessageA(combo, WM_CHAR, '\r', 0);
    ioreghost::pump();
    EXPECT_EQ(listbox(tree), nullptr);
    HWND edit = editbox(tree);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(placeintree(tree, edit).x, place.x);
    EXPECT_EQ(placeintree(tree, edit).y, place.y);
    EXPECT_EQ(textof(edit), "0x2");
    EXPECT_TRUE(standin::calls.empty());
    // 0x11 is cut to the field's two bits, giving 01. 0x9A (1001 1010) with bits 1 and 0 set to 01
    // becomes 0x99.
    typeenter(edit, "0x11");
    EXPECT_EQ(standin::calls, (Calls{"WriteByte 0x1020 0x99", "VyrDataMemUpdate 1"}));
    EXPECT_EQ(itemtext(tree, field), "OM5:OL5   Other 0x1");

    // Closed any other way, a list showing "Other value" writes nothing.
    rightclick(tree, field);
    combo = listbox(tree);
    ASSERT_NE(combo, nullptr);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    standin::calls.clear();
    // Scrolling closes the list. With "Other value" selected, nothing is written and the item's
    // text is restored.
    SendMessageA(tree, WM_VSCROLL, SB_LINEDOWN, 0);
    ioreghost::pump();
    EXPECT_EQ(listbox(tree), nullptr);
    EXPECT_EQ(editbox(tree), nullptr);
    EXPECT_TRUE(standin::calls.empty());
    EXPECT_EQ(itemtext(tree, field), "OM5:OL5   Other 0x1");
}

TEST_F(IORegPlugin, ScrollingTheTreeWritesTheTypedValue) {
    presetregisters();
    openmodules({hc11});
    HWND tree = treeof(viewers()[0]);
    HTREEITEM porta = finditem(tree, "PORTA");
    rightclick(tree, porta);
    ASSERT_NE(editbox(tree), nullptr);
    SetWindowTextA(editbox(tree), "0x42");
    standin::calls.clear();
    // Scrolling commits the typed text, as Enter would.
    SendMessageA(tree, WM_VSCROLL, SB_LINEDOWN, 0);
    ioreghost::pump();
    EXPECT_EQ(editbox(tree), nullptr);
    EXPECT_EQ(standin::calls, (Calls{"WriteByte 0x1000 0x42", "VyrDataMemUpdate 1"}));
    EXPECT_EQ(itemtext(tree, porta), "[00001000] PORTA    <0x42>");
}

TEST_F(IORegPlugin, FrozenRegisterIsNeitherReadNorAnnounced) {
    presetregisters();
    openmodules({hc11, "Ports B and C"});
    HWND tree = treeof(viewer(std::string(hc11) + " Browser"));
    ASSERT_NE(tree, nullptr);
    HTREEITEM porta = finditem(tree, "PORTA");
    standin::calls.clear();
    // A right click on the state image freezes PORTA (state image 2). It opens no editor and calls
    // nothing.
    rightclick(tree, porta, true);
    EXPECT_EQ(stateimage(tree, porta), 2);
    EXPECT_EQ(editbox(tree), nullptr);
    EXPECT_EQ(listbox(tree), nullptr);
    EXPECT_TRUE(standin::calls.empty());

    standin::memory[0x1000] = 0x11;
    standin::memory[0x1004] = 0x22;
    // The refresh skips the frozen PORTA. That leaves five reads: three from the 68HC11 module and
    // two from "Ports B and C". PORTA keeps showing 0xa5, though memory now holds 0x11.
    ioreghost::command(9110);
    Calls readnow = reads();
    std::set<std::string> read(readnow.begin(), readnow.end());
    EXPECT_EQ(read, (std::set<std::string>{"ReadWord 0x100e", "ReadByte 0x1020", "ReadByte 0x102e", "ReadByte 0x1004",
                                           "ReadByte 0x1003"}));
    EXPECT_EQ(readnow.size(), 5u);
    EXPECT_EQ(itemtext(tree, porta), "[00001000] PORTA    <0xa5>");
    HWND ports = treeof(viewer("Ports B and C Browser"));
    EXPECT_EQ(itemtext(ports, finditem(ports, "PORTB")), "[00001004] PORTB    <0x22>");

    rightclick(tree, porta);
    standin::calls.clear();
    typeenter(editbox(tree), "5");
    // A frozen register is written, but VyrDataMemUpdate is not called.
    EXPECT_EQ(standin::calls, (Calls{"WriteByte 0x1000 0x5"}));

    standin::calls.clear();
    // Unfreezing reads the register once and shows the value written while it was frozen.
    rightclick(tree, porta, true);
    EXPECT_EQ(stateimage(tree, porta), 1);
    EXPECT_EQ(standin::calls, (Calls{"ReadByte 0x1000"}));
    EXPECT_EQ(itemtext(tree, porta), "[00001000] PORTA    <0x5>");
}

// The items whose texts a refresh sets, counted as the tree hears them.
int itemsets;
// A WH_CALLWNDPROC hook sees each sent message before the window handles it. Here it counts the
// item changes sent to the viewers' trees, whether text, image or state changes.
LRESULT CALLBACK countitemsets(int code, WPARAM wparam, LPARAM lparam) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && (m->message == TVM_SETITEMA || m->message == TVM_SETITEMW) && classof(m->hwnd) == "IOREGTREE")
        ++itemsets;
    // The hook passes every message on, so the trees behave as usual.
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// A refresh follows every step: it reads each live register, and renews
// the texts of those whose value changed only (each text set is painted
// again).
TEST_F(IORegPlugin, ARefreshRenewsTheItemsOfTheRegistersThatChangedOnly) {
    presetregisters();
    openmodules({hc11, "One port"});
    HWND tree = treeof(viewer(std::string(hc11) + " Browser"));
    ASSERT_NE(tree, nullptr);
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, countitemsets, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    itemsets = 0;
    standin::calls.clear();
    ioreghost::command(9110);
    // With every value unchanged, the refresh reads but sets no item. The five reads are four in
    // the 68HC11 viewer and one in "One port".
    EXPECT_EQ(itemsets, 0) << "nothing changed";
    EXPECT_EQ(reads().size(), 5u) << "every live register read, in both viewers";

    // 0x1B is 0001 1011 in binary: OM2:OL2 becomes 00, "Disconnected", and OM3:OL3 stays 01,
    // "Toggle". Only TCTL1 changed.
    standin::memory[0x1020] = 0x1B;   // TCTL1
    ioreghost::command(9110);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(itemsets, 4) << "TCTL1 and its three fields";
    EXPECT_EQ(itemtext(tree, finditem(tree, "TCTL1")), "[00001020] TCTL1    <0x1b>");
    EXPECT_EQ(itemtext(tree, finditem(tree, "OM2:OL2")), "OM2:OL2   Disconnected <0x0>");
    EXPECT_EQ(itemtext(tree, finditem(tree, "OM3:OL3")), "OM3:OL3   Toggle <0x1>");
    EXPECT_EQ(itemtext(tree, finditem(tree, "PORTA")), "[00001000] PORTA    <0xa5>");
}

TEST_F(IORegPlugin, ClosingAViewerCommitsItsEditorFirst) {
    presetregisters();
    openmodules({hc11, "One port"});
    HWND hc11viewer = viewer(std::string(hc11) + " Browser");
    HWND tree = treeof(hc11viewer);
    rightclick(tree, finditem(tree, "PORTA"));
    ASSERT_NE(editbox(tree), nullptr);
    SetWindowTextA(editbox(tree), "0x33");
    standin::calls.clear();
    SendMessageA(ioreghost::client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hc11viewer), 0);
    ioreghost::pump();
    // Closing the viewer first commits the open editor, with a write and a memory update, and only
    // then calls MDIUpdate.
    EXPECT_EQ(standin::calls, (Calls{"WriteByte 0x1000 0x33", "VyrDataMemUpdate 1", "MDIUpdate"}));
    EXPECT_EQ(viewers().size(), 1u);

    // The other viewer lives on; once it is gone too, nothing is read.
    standin::calls.clear();
    ioreghost::command(9110);
    // Only the "One port" viewer is refreshed now, so PORTA at 0x1000 is its single read.
    EXPECT_EQ(reads(), (Calls{"ReadByte 0x1000"}));
    SendMessageA(ioreghost::client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(viewers()[0]), 0);
    ioreghost::pump();
    standin::calls.clear();
    ioreghost::command(9110);
    EXPECT_TRUE(standin::calls.empty());
}

}  // namespace
