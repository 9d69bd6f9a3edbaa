// The demo project of the whole builds under Wine: two C sources and an
// assembler source, an include path, a definition, the object inspector
// and the hex converter in its build steps, made in a folder with the
// delivered tool definitions and link command file, the debugger of the
// program folder as its debugger; and the debugger run on a start file, its
// output file read back.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ide/project/project_file.h"
#include "ide/project/text_lines.h"
#include "ide/project/tool_definitions.h"

namespace demoproject {

// The text with its carriage returns taken out.
inline std::string crless(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// A file's text with its carriage returns taken out.
inline std::string readtext(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return crless(s.str());
}

inline void writetext(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The line of main.c that calls the assembler function (1-based).
constexpr int MAIN_RETURN_LINE = 8;

// Writes the sources, the link command file and "demo.prj" into `work`
// (made anew and made current), with the tool definitions of `bindir` (a
// Windows path) loaded; false when they could not be.
inline bool make(const std::string& work, const std::string& bindir) {
    namespace fs = std::filesystem;
    fs::remove_all(work);
    fs::create_directories(work + "\\inc");
    fs::current_path(work);
    writetext("inc\\scale.h", "#define TWICE(x) ((x) * SCALE)\n");
    writetext("inc\\fast.h11", "STEP:\tequ\t1\n");
    writetext("main.c",
              "#include \"scale.h\"\nint twice(int x);\nint fast(int x);\n\nint main(void)\n{\n"
              "    int r = twice(20);\n    return fast(r);\n}\n");
    writetext("util.c", "#include <scale.h>\n\nint twice(int x)\n{\n    return TWICE(x);\n}\n");
    writetext("fast.s", "\tinclude\t\"inc\\fast.h11\"\n\txdef\t_fast\n\tswitch\t.text\n_fast:\n\taddd\t#STEP\n\trts\n");

    if (vesk::LoadToolDefinitions(bindir + "\\") != 1) return false;
    std::string link = readtext(bindir + "\\6811LKF.LKF");
    if (link.find("start11.o\"") == std::string::npos) return false;
    for (const char* o : {"main.o", "util.o", "fast.o"}) link += std::string("\"") + o + "\"\n";
    std::string library = vesk::LibraryLine(vesk::DefaultLibs.at(0));
    writetext("prog.lkf", link + library.substr(0, library.size() - 1) + "\n");

    vesk::ProjectRecord* p = vesk::NewProjectRecord();
    vesk::ProjectRecord* before = vesk::current_project();
    vesk::set_current_project(p);
    p->Directory = work;
    p->Name = "demo";
    p->ExecName = "prog.h11";
    p->IncPath = "inc";
    p->Defines = {"SCALE=2"};
    p->Assembler.UserFlags = "-l";  // a listing (line records of assembler code the debugger does not take)
    vesk::LinkSettings& settings = vesk::linksettings(*p);
    settings.InCmd = "prog.lkf";
    settings.OutputFile = "prog.h11";
    p->BuilderTesk.Exec = 1;
    p->BuilderPirn.Exec = 1;
    p->Debug.Cmd = bindir + "\\vyrdbg.exe";
    p->BuilderPirn.specifics = vesk::PirnOptions{'m', 0, 0, 0, "", "", "0x8000", "", "", "prog.s19", {}};
    for (const char* name : {"main.c", "util.c", "fast.s"}) {
        vesk::ProjectFile& f = p->Files.emplace_back();
        f.FileName = name;
        f.Kind = vesk::filekind(name);
        f.Exists = 1;
    }
    bool saved = vesk::SaveProject(work + "\\demo.prj");
    vesk::set_current_project(before);
    vesk::FreeProject(p);
    return saved;
}

// The debugger's settings file in the Windows folder, while this lives,
// names as its only setting a start file of the current folder that sends
// the output to "out.txt" and then runs `commands` (another program's run
// may have left a number format there); the settings found are put back
// when it goes.
class DebuggerStart {
public:
    explicit DebuggerStart(const std::string& commands, bool autocmd = false)
        : work_(std::filesystem::current_path().string()) {
        namespace fs = std::filesystem;
        char windows[MAX_PATH] = "";
        GetWindowsDirectoryA(windows, sizeof windows);
        ini_ = std::string(windows) + "\\VYRS11.INI";
        kept_ = work_ + "\\VYRS11.kept";
        hadsettings_ = fs::exists(ini_);
        if (hadsettings_) CopyFileA(ini_.c_str(), kept_.c_str(), FALSE);
        fs::remove(ini_);
        WritePrivateProfileStringA("OPTIONS", "STARTFILE", (work_ + "\\start.in").c_str(), ini_.c_str());
        if (autocmd) WritePrivateProfileStringA("OPTIONS", "AUTOCMD", "YES", ini_.c_str());
        writetext(work_ + "\\start.in", "output " + work_ + "\\out.txt\n" + commands);
        fs::remove(work_ + "\\out.txt");
    }
    ~DebuggerStart() {
        if (hadsettings_)
            CopyFileA(kept_.c_str(), ini_.c_str(), FALSE);
        else
            std::filesystem::remove(ini_);
    }
    DebuggerStart(const DebuggerStart&) = delete;
    DebuggerStart& operator=(const DebuggerStart&) = delete;

    // What the debugger wrote to its output file.
    std::string output() const { return readtext(work_ + "\\out.txt"); }

private:
    std::string work_, ini_, kept_;
    bool hadsettings_ = false;
};

// Runs the debugger on a start file of `commands` in the current folder
// (see DebuggerStart); the output, or "<not started>" / "<did not end>".
inline std::string rundebugger(const std::string& commands) {
    DebuggerStart settings(commands + "quit\n");
    // Started as the environment starts it: no capture, no handles
    // inherited.
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION info{};
    std::string line = "vyrdbg";
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &info))
        return "<not started: " + std::to_string(GetLastError()) + ">";
    std::string result;
    if (WaitForSingleObject(info.hProcess, 120000) != WAIT_OBJECT_0) {
        TerminateProcess(info.hProcess, 1);
        result = "<did not end>";
    }
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    return result.empty() ? settings.output() : result;
}

}  // namespace demoproject
