// What the project layer needs of the environment's frame: message boxes,
// the end of the program, the default-file-type command, the current
// directory, the status bar and programs run hidden. The Windows frame
// implements ProjectFrame with its windows; HeadlessFrame, the one in use
// until a frame is set, writes the messages as lines on standard output.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vesk {

// A file dialog the project commands show: its title, its filters as
// pairs of text and pattern, the default extension, whether it saves or
// takes several files, and the folder it opens in (the system's choice,
// the last one used, when empty).
struct FileDialog {
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;
    std::string extension;
    bool save = false;
    bool multiple = false;
    std::string folder;
};

class ProjectFrame {
public:
    virtual ~ProjectFrame() = default;

    // Message boxes titled "Error" and "Warning".
    virtual void error(const std::string& text) = 0;
    virtual void warning(const std::string& text) = 0;
    // A Yes/No box: 1 for Yes, 0 for No.
    virtual int yesno(const std::string& title, const std::string& text) = 0;
    // Ends the program with an exit code; does not return.
    [[noreturn]] virtual void endprogram(int code) = 0;
    // The frame's WM_COMMAND with a default file type (IDM_FILETYPE_C to
    // IDM_FILETYPE_ANY).
    virtual void filetype(int command) = 0;
    // Makes a directory current (a leading drive letter and colon select
    // the drive); false when that fails.
    virtual bool changedir(const std::string& directory);
    // The right field of the status bar (the out-of-date test's progress).
    virtual void rightstatus(const std::string& text) {}
    // The left field of the status bar.
    virtual void leftstatus(const std::string& text) {}
    // The standard beep of a refused action.
    virtual void beep() {}
    // Runs a command line hidden and waits for it: its exit code, nonzero
    // when it could not be started.
    virtual int runhidden(const std::string& command);
    // An entry that directory listings leave out: hidden, system or
    // temporary (here: a name beginning with '.').
    virtual bool hiddenentry(const std::string& path);

    // The project commands' side of the frame. Each does nothing (or
    // answers No, Cancel, none) until a frame sets it.
    // An OK/Cancel box: 1 for OK, 0 for Cancel.
    virtual int okcancel(const std::string& title, const std::string& text) { return yesno(title, text); }
    // A Yes/No/Cancel box: 1 Yes, 0 No, -1 Cancel.
    virtual int yesnocancel(const std::string& title, const std::string& text) { return yesno(title, text); }
    // The chosen files: none when cancelled; one full path, or (several
    // chosen) the directory followed by the names.
    virtual std::vector<std::string> choosefiles(const struct FileDialog& dialog) { return {}; }
    // The frame window's title.
    virtual std::string title() { return ""; }
    virtual void settitle(const std::string& text) {}
    // Enables or disables a command (menu item and toolbar button).
    virtual void enable(int command, bool on) {}
    // The middle field of the status bar.
    virtual void middlestatus(const std::string& text) {}
    // The project's tree windows: shown for the current project, or closed.
    virtual void projectwindows(bool open) {}
    // A new project file's node, with all below it, appended under the
    // project tree's Files node (when the tree is open).
    virtual void insertfilenode(const struct ProjectFile& file) {}
    // The file nodes and the Files node shown with the files' marks (after
    // a build step changed them).
    virtual void filenodes() {}
    // A project file's node, with all below it, taken out of the tree
    // before the file leaves the project.
    virtual void removefilenode(const struct ProjectFile& file) {}
    // The recent-project items of the Project menu (IDM_RECENT_FIRST to
    // IDM_RECENT_LAST), in order.
    virtual void recentitems(const std::vector<std::string>& texts) {}
    // Saves every modified document (before a make, build or link): -1
    // when the user cancelled at a question, else 0.
    virtual int savedocuments() { return 0; }
    // Every document window asked for (a modified one saved on Yes) and
    // closed, with the error window, before another project is opened.
    virtual void closedocuments() {}
    // The title of a document window that shows the file (the window
    // `except` passed over), or empty when none does.
    virtual std::string documentshowing(const std::string& path, const void* except) { return ""; }
    // The wait cursor on or off.
    virtual void waitcursor(bool on) {}
    // A file shown read-only from its top in a new document titled `title`.
    virtual void showtext(const std::string& file, const std::string& title) {}
    // The error window: created (or refreshed from the error list) or
    // destroyed.
    virtual void errorwindow(bool show) {}
    // The progress box of a run: "BUILDPROGRESS" and "MAKEPROGRESS" count
    // `total` steps on their gauge, "ONECMD" has none.
    virtual void openprogress(const std::string& box, const std::string& caption, int total) {}
    // The box's title and command texts for the next step.
    virtual void progressstep(const std::string& title, const std::string& command) {}
    virtual void closeprogress() {}
    // Called while a tool runs, every 100 ms: the frame lets the progress
    // box's messages through (its Cancel sets BuildAborted).
    virtual void pumpmessages() {}
};

// "Error: ", "Warning: " or the title and ": " before the text, on standard
// output; a Yes/No box answers `answer` (Yes unless set otherwise); the end
// of the program is exit().
class HeadlessFrame : public ProjectFrame {
public:
    int answer = 1;
    void error(const std::string& text) override;
    void warning(const std::string& text) override;
    int yesno(const std::string& title, const std::string& text) override;
    [[noreturn]] void endprogram(int code) override;
    void filetype(int command) override {}
};

ProjectFrame& frame();
// Sets the frame in use (the headless one when null); returns the previous one.
ProjectFrame* setframe(ProjectFrame* frame);

}  // namespace vesk
