// The document windows: one MDI child per text file, a thin layer over the
// editor's model (text_model.h). The window turns pixels into rows and
// columns, hands keys and the mouse to the model and paints what the model
// says is to be repainted.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "ide/frame/text_model.h"

namespace vesk {

// What a document window keeps: its model, its font's cell and the
// auto-scroll timer. The window's one extra word points to it.
struct DocWindow {
    DocModel doc;
    // What the title shows in place of the file's path: a new document's
    // "New File (.c)", a tool's report's name; empty for the path.
    std::string title;
    HWND window = nullptr;
    HFONT font = nullptr;
    int charwidth = 8, lineheight = 16;
    UINT_PTR scrolltimer = 0;
    bool autoscrolldown = false;
};

// What the window shows after an operation of the model: the repaint it
// asked for, the caret and the status, the scroll bars, the title's mark,
// and the beep or box it ended in.
void ShowDocumentResult(DocWindow& d, const EditResult& r);
// The document a dialog works on: stored on WM_INITDIALOG (the dialog's
// parameter), read back on every other message.
DocWindow* DialogDocument(HWND dialog, UINT message, LPARAM lparam);
// The text of a dialog's control, whatever its length.
std::string DialogItemText(HWND dialog, int id);
// The desktop's clipboard, as text with CR LF between lines.
Clipboard& DesktopClipboard();

// Text on the character grid: every character in a cell `cellwidth`
// wide, whatever the font's own advance, so that coloured pieces drawn at
// their columns line up in any font.
void DrawCells(HDC dc, int x, int y, std::string_view text, int cellwidth);

// The documents' window procedure; "LNKWIN"'s hands it what it does not
// handle itself.
LRESULT CALLBACK DocumentWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Asked of a document window by the saves: 1 when its file was written
// (a Save, or Save As for a document without a file). The link editor's
// procedure answers it with its own save.
constexpr UINT DWM_SAVE = WM_APP + 1;

// The document of a window, null for any other window.
DocWindow* DocumentOf(HWND window);
bool IsDocumentWindow(HWND window);

// A new document window with one empty line: the title, the file's path
// (empty: none), read-only, and a kind that replaces the name's (0: by
// the title). Null when the window cannot be made.
HWND CreateDocumentWindow(const std::string& title, const std::string& path, bool readonly, int forcedkind = 0);
// Opens a file in a new window with its top line chosen by the start line
// (0: the top), of the kind of its short name (the project's link file the
// link editor's) or the kind forced (0: by the name); null when the file
// cannot be read. The document keeps the file's full path, a relative name
// taken from the project's folder, and is titled with it.
HWND LoadTextFile(const std::string& shortname, const std::string& name, bool readonly, int startline,
                  int forcedkind = 0);
// The first document window that shows the file, or null (two names for
// one file are the same document); `except` is passed over.
HWND FindDocument(const std::string& path, HWND except = nullptr);
// The title: one form from the window's start, the one a save gives it:
// the file's path (or the name it shows instead), " (read only)" when it
// is read-only, " (modified)" when modified; nothing after its last word.
// Two documents of one name in two folders are told apart by it (the
// Window menu lists the titles).
void SetDocumentTitle(DocWindow& d, bool modified);
std::string DocumentTitle(const DocWindow& d);

// Every document: asked one by one, saved on Yes, then closed with the
// error window.
void CloseAllDocuments();
// Before the frame closes and before make, build and link: -1 when the
// user cancelled, else 0.
int SaveModifiedDocuments();
// Before compiling a document: -1 cancelled, 0 not saved, 1 saved or
// nothing to save.
int SaveBeforeCompile(HWND window, const std::string& before);
// The current source font into the documents of a kind (0: all of them).
void ApplyEditorFont(std::uint8_t kind);

// The document classes, registered at start-up and unregistered at the end;
// the link editor's class "LNKWIN" takes its own procedure.
bool RegisterDocumentClasses(WNDPROC linkfileproc);
void UnregisterDocumentClasses();
// New (the default file type's kind): true when a window was made.
bool NewDocument();
// Open (IDM_FILE_OPEN) or Load read-only (IDM_FILE_LOAD_READONLY) through
// the open dialog.
void OpenCommand(int command);
// The frame's New, Open and Load read-only, from the menu or their
// accelerators Ctrl+N, Ctrl+O and Ctrl+R (IDA_COMMAND of IDA_NEW to
// IDA_LOAD_READONLY).
void OpenDocument(int command, LPARAM lparam);
// The frame's File commands on a document: Save (or Save As), Save All
// (the modified documents only), Print.
void SaveDocument(HWND document, bool saveas);
void SaveAllDocuments();
void PrintDocument(HWND document);
// After a font change: the documents measured and painted again.
void RepaintDocuments();
// After a Tab Width change: every document counts its columns again (its
// caret and selection stay on their characters), and the status bar shows
// the caret's column in the new width.
void ApplyTabWidth();
// Before another project is opened: CloseAllDocuments.
void CloseDocumentWindows();
// Before the frame closes: false when the user cancelled.
bool OfferToSaveDocuments();
// The caret of a document that has the focus made again (after a box).
void RestoreCaret(HWND document);

}  // namespace vesk
