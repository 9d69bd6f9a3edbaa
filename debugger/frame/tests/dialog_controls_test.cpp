// The debugger's dialog controls in its own process, without a program:
// what the edit classes take from the keyboard and when they beep, the
// caption of the 3-D group box with its underlined letter, the 3-D groups
// of the key-binding and memory dialogs, and the file combo filled with
// nothing to list.
#include <algorithm>
#include <string>
#include <vector>

#include "debugger/frame/shared/dialog_controls.h"

#include "debugger/frame/browse_dialogs.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/shared/dialog_fields.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

// Controls are made as children of the frame window and recorded in made, so TearDown destroys
// them even when an ASSERT ends a test early.
class DialogControls : public WindowTest {
protected:
    void TearDown() override {
        // Pumping after the destroys lets their messages run before the next test makes its own
        // controls.
        for (HWND w : made) DestroyWindow(w);
        made.clear();
        pump();
    }
    HWND make(const char* classname, const char* text, DWORD style = 0, int width = 200, int height = 24) {
        // Each new control sits 80 pixels below the one before it (y = 10 + 80 × count), so the
        // first is at y 10 and the second at y 90, and no two overlap at the default height of 24.
        HWND w = CreateWindowExA(0, classname, text, WS_CHILD | WS_VISIBLE | style, 10, 10 + 80 * static_cast<int>(made.size()),
                                 width, height, frame(), nullptr, hinst, nullptr);
        EXPECT_NE(w, nullptr) << classname;
        // Only a window that was made is recorded, so TearDown never passes null to DestroyWindow.
        if (w) made.push_back(w);
        pump();
        return w;
    }
    std::vector<HWND> made;
};

TEST_F(DialogControls, EachEditClassTakesItsKeysAndBeepsAtTheOthers) {
    struct Case {
        const char* classname;
        const char* keys;
        const char* text;   // the control's text afterwards (from empty)
        uint32_t beeps;
    };
    // Each case types into a fresh, empty control. For example, NUMEDIT given "1-2x3" keeps the
    // three digits and beeps twice, once each for "-" and "x". MASKEDIT given "x?q" keeps "x?" and
    // beeps once for the q.
    for (const Case& c : {Case{"HEXEDIT", "0x1F", "0x1F", 0}, Case{"HEXEDIT", "g", "", 1},
                          Case{"NUMEDIT", "1-2x3", "123", 2}, Case{"READEDIT", "abc", "", 0},
                          Case{"GENEDIT", "$1f% ", "$1f%", 1}, Case{"MASKEDIT", "x?q", "x?", 1}}) {
        HWND edit = make(c.classname, "");
        // errorbeeps is a counter that keeps running across cases, so only the rise during this
        // typing is compared.
        uint32_t before = errorbeeps;
        type(edit, c.keys);
        EXPECT_EQ(uidriver::textof(edit), c.text) << c.classname << " typed " << c.keys;
        EXPECT_EQ(errorbeeps - before, c.beeps) << c.classname << " typed " << c.keys;
    }
    // A read-only edit keeps the text it was given.
    HWND read = make("READEDIT", "kept");
    // The backspace is typed as well, so even a deletion must leave the given text alone.
    type(read, "xyz\b");
    EXPECT_EQ(uidriver::textof(read), "kept");
}

// A caption drawn at the left of a white bitmap: its pixels and where the
// text ended.
static std::vector<uint32_t> caption(const char* text, int* end) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    // The negative height makes a top-down DIB. At 32 bits, pixel (x, y) is then the uint32_t at y
    // × 120 + x, which is how the test indexes the copied pixels.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 120, -30, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Everything starts white, so any pixel the caption draws stands out from the background.
    PatBlt(dc, 0, 0, 120, 30, WHITENESS);
    auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA lf{};
    GetObjectA(font, sizeof lf, &lf);
    // The underlined font is a copy of the GUI font that differs only in the underline, so both
    // fonts advance the text the same.
    lf.lfUnderline = TRUE;
    HFONT underlined = CreateFontIndirectA(&lf);
    *end = DrawMnemonicCaption(dc, 2, 2, text, font, underlined);
    // GDI may batch drawing, so it is flushed before the DIB bits are read.
    GdiFlush();
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + 120 * 30);
    // The old bitmap is selected back before the DIB is deleted, because a bitmap still selected
    // into a DC can't be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteObject(underlined);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

TEST_F(DialogControls, AGroupCaptionUnderlinesTheLetterAfterItsAmpersand) {
    int markedend = 0, plainend = 0;
    std::vector<uint32_t> marked = caption("&Memory", &markedend), plain = caption("Memory", &plainend);
    // Equal end positions show that the ampersand takes up no width.
    EXPECT_EQ(markedend, plainend) << "the '&' is not drawn";
    // The two differ only in a short line under the M.
    RECT changed{120, 30, -1, -1};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            if (marked[y * 120 + x] != plain[y * 120 + x]) {
                changed.left = std::min<LONG>(changed.left, x), changed.right = std::max<LONG>(changed.right, x);
                changed.top = std::min<LONG>(changed.top, y), changed.bottom = std::max<LONG>(changed.bottom, y);
            }
    ASSERT_GE(changed.right, changed.left) << "no underline";
    // A bottom minus top of at most 1 allows a line one or two rows high.
    EXPECT_LE(changed.bottom - changed.top, 1) << "a line one or two pixels high";
    EXPECT_GE(changed.left, 2);
    // The plain text runs from x 2 to plainend, so this limit is a third of the word's width. For
    // a word ending at x 50, an underline may be at most 16 pixels wide.
    EXPECT_LE(changed.right - changed.left + 1, (plainend - 2) / 3) << "under the M alone";

    // The group box draws its caption so.
    HWND group = make("GROUP3D", "&Memory", 0, 200, 60);
    // The picture is only saved to the work directory. Nothing here asserts on it.
    Picture::onscreen(group, true).save(work() + "\\group3d_memory.png");
}

// The height of the font a control was given.
static int textheight(HWND control) {
    HDC dc = GetDC(control);
    // The control's own font is selected into its DC to measure it, and the old font is restored
    // before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return tm.tmHeight;
}

static INT_PTR CALLBACK lookonly(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    INT_PTR result = 0;
    // When dialoglook handles a message, its result is returned. Otherwise TRUE is returned for
    // WM_INITDIALOG only, and FALSE for every other message.
    if (dialoglook(dialog, message, wparam, result)) return result;
    return message == WM_INITDIALOG;
}

TEST_F(DialogControls, TheKeyAndMemoryDialogsGroupTheirControlsInThreeD) {
    for (const char* name : {"KEYBIND", "VYRMEM_CONF", "VYRDATA_CONF", "VYRASMDATA_CONF", "VYRDATA_FMT", "VYRDATA_FILL"}) {
        HWND box = CreateDialogParamA(hinst, name, frame(), lookonly, 0);
        ASSERT_NE(box, nullptr) << name;
        std::vector<HWND> groups, others;
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            // The test requires a GROUP3D control to carry the BS_GROUPBOX button style, read
            // through BS_TYPEMASK.
            bool groupstyle = (GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
            std::string cls = uidriver::classof(c);
            if (cls == "GROUP3D") {
                EXPECT_TRUE(groupstyle) << name << ": a click passes through the group to what it holds";
                groups.push_back(c);
            } else {
                EXPECT_FALSE(cls == "Button" && groupstyle) << name << ": a flat group box";
                others.push_back(c);
            }
        }
        EXPECT_FALSE(groups.empty()) << name;
        // What a group holds lies inside its inner frame, below the caption.
        for (HWND group : groups) {
            RECT g;
            GetWindowRect(group, &g);
            // The inner frame lies 3 pixels in from the sides and bottom, and the caption height
            // plus 9 below the top. With a 13-pixel font, held controls must start below g.top +
            // 22.
            RECT inner{g.left + 3, g.top + textheight(group) + 9, g.right - 3, g.bottom - 3};
            int held = 0;
            for (HWND c : others) {
                RECT r;
                GetWindowRect(c, &r);
                POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                // A control belongs to a group when its centre lies inside the group's window
                // rectangle. Controls outside every group are never checked.
                if (!PtInRect(&g, middle)) continue;
                ++held;
                EXPECT_TRUE(r.left > inner.left && r.top > inner.top && r.right <= inner.right && r.bottom <= inner.bottom)
                    << name << ": " << uidriver::textof(c) << " on the frame of " << uidriver::textof(group);
            }
            EXPECT_GT(held, 0) << name << ": " << uidriver::textof(group);
        }
        // The dialog is shown without taking activation, and pumped so it paints before the
        // capture.
        ShowWindow(box, SW_SHOWNOACTIVATE);
        pump();
        Picture::onscreen(box, true).save(work() + "\\" + name + ".png");
        DestroyWindow(box);
    }
}

TEST_F(DialogControls, TheKeyBindingDialogDrawsItsGroupInThreeD) {
    bool seen = false;
    // seen records that the second lambda ran at all, since an ASSERT failing inside it only
    // returns from the lambda.
    EXPECT_TRUE(dialog("Key Binding", [] { command(1310); }, [&](HWND box) {
        HWND group = GetDlgItem(box, 400);
        ASSERT_EQ(uidriver::classof(group), "GROUP3D");
        const COLORREF light = RGB(255, 255, 255), dark = RGB(0x60, 0x60, 0x60), grey = RGB(192, 192, 192);
        int th = textheight(group);
        // The caption strip and the inner frame, each raised (light above,
        // dark below), and the caption in the strip's middle on the
        // dialog's grey, once the dialog has painted.
        auto drawn = [&](const Picture& p) {
            int w = p.width(), h = p.height();
            // Row 2 must be light and row th + 6 dark (the caption strip). Row th + 9 must be
            // light and row h - 3 dark (the inner frame). The middle third of the strip needs more
            // than 20 non-grey pixels, and its left edge must be plain grey. With th 13, these are
            // rows 2, 19, 22 and h - 3.
            return p.differing(RECT{5, 2, w - 5, 3}, light) == 0 && p.differing(RECT{5, th + 9, w - 5, th + 10}, light) == 0 &&
                   p.differing(RECT{5, th + 6, w - 5, th + 7}, dark) == 0 && p.differing(RECT{5, h - 3, w - 5, h - 2}, dark) == 0 &&
                   p.differing(RECT{w / 3, 3, 2 * w / 3, th + 5}, grey) > 20 && p.differing(RECT{5, 4, 9, th + 4}, grey) == 0;
        };
        // Painting happens later, so the capture is retried until it matches or the 10000 limit
        // runs out.
        EXPECT_TRUE(uidriver::waituntil([&] { return drawn(Picture::onscreen(group, true)); }, 10000));
        Picture::onscreen(box, true).save(work() + "\\keybind_dialog.png");
        seen = true;
        SendMessageA(box, WM_COMMAND, 101, 0);
    }));
    EXPECT_TRUE(seen);
}

TEST_F(DialogControls, WithoutAProgramTheFileComboStaysEmpty) {
    HWND combo = make("COMBOBOX", "", CBS_DROPDOWNLIST, 200, 100);
    // The fill functions find their combo by parent and ID, so the combo is given ID 610 under the
    // frame.
    SetWindowLongPtrA(combo, GWLP_ID, 610);
    for (bool all : {true, false}) {
        // Both values of the all flag are tried. Neither may add even a "*.*" entry.
        FillFileCombo(frame(), 610, all);
        EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0) << "not even *.*";
    }
    FillFunctionCombo(frame(), 610, "");
    // The function and variable combos are filled into the same control, and the count is checked
    // once after both.
    FillVariableCombo(frame(), 610, "*.*");
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
}

}  // namespace
