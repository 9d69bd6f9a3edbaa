// The demo project of the whole builds under Wine: two C sources and an
// assembler source, an include path, a definition, the object inspector
// and the hex converter in its build steps, made in a folder with the
// delivered tool definitions and link command file; and the debugger run
// on a start file, its output file read back.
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

// A file's text with its carriage returns taken out.
inline std::string readtext(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string out;
    for (char c : s.str())
        if (c != '\r') out += c;
    return out;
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

// Runs the debugger on a start file of `commands` in the current folder
// (named in its settings file in the Windows folder, as the only setting:
// another program's run may have left a number format there; the settings
// found are put back afterwards), its output going to "out.txt"; the
// output, or "<not started>" / "<did not end>".
inline std::string rundebugger(const std::string& commands) {
    namespace fs = std::filesystem;
    const std::string work = fs::current_path().string();
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof windows);
    const std::string ini = std::string(windows) + "\\VYRS11.INI";
    const std::string kept = work + "\\VYRS11.kept";
    const bool hadsettings = fs::exists(ini);
    if (hadsettings) CopyFileA(ini.c_str(), kept.c_str(), FALSE);
    fs::remove(ini);
    WritePrivateProfileStringA("OPTIONS", "STARTFILE", (work + "\\start.in").c_str(), ini.c_str());
    writetext("start.in", "output " + work + "\\out.txt\n" + commands + "quit\n");
    fs::remove("out.txt");

    // Started as the environment starts it: no capture, no handles
    // inherited.
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION info{};
    std::string line = "vyrdbg";
    std::string result;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &info)) {
        result = "<not started: " + std::to_string(GetLastError()) + ">";
    } else {
        if (WaitForSingleObject(info.hProcess, 120000) != WAIT_OBJECT_0) {
            TerminateProcess(info.hProcess, 1);
            result = "<did not end>";
        }
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    if (hadsettings)
        CopyFileA(kept.c_str(), ini.c_str(), FALSE);
    else
        fs::remove(ini);
    return result.empty() ? readtext("out.txt") : result;
}

}  // namespace demoproject
