// What the window modules of this folder take from the program that runs
// them, in one record that each program fills once at its start-up: its
// instance, where it keeps its frame window (read at each use, so the
// frame's coming and going needs no copy kept in step), how it sounds a
// refused key or click and how it shows an error. The help context of the
// dialog in front lives here too: the shared dialogs and the program's own
// save, set and restore the same one.
#pragma once
#include <windows.h>

#include <string_view>

namespace vy {

struct SharedHost {
    HINSTANCE instance = nullptr;
    HWND* frame = nullptr;
    void (*beep)() = nullptr;
    // An error the modules report ("No Key Selected\n", the print's
    // failure), with the line end the debugger's error output takes.
    void (*error)(std::string_view text) = nullptr;
    int helpcontext = 0;
};
extern SharedHost sharedhost;

// The program's frame window (null before the program filled the record
// or while it has none).
inline HWND sharedframe() { return sharedhost.frame ? *sharedhost.frame : nullptr; }
// The program's beep and error; before the program filled the record, a
// plain beep and a plain error box.
void sharedbeep();
void sharederror(std::string_view text);

// The help context a dialog sets while it is open: the one before comes
// back when it is destroyed, on every way out of the scope that holds it
// (a dialog run modally), or when the std::optional that a dialog's
// procedure keeps across its messages is reset as the dialog ends.
class HelpContext {
public:
    explicit HelpContext(int number);
    ~HelpContext();
    HelpContext(const HelpContext&) = delete;
    HelpContext& operator=(const HelpContext&) = delete;

private:
    int saved;
};

}  // namespace vy
