// No tool writes over what it reads: every output option of every program
// (object, listing, verilog and error files, optimised text, intermediate
// and browse files, linked programs, maps, reports) named as one of the
// run's inputs, or as a file an input includes, is refused with a message
// that names the input, and the input is whole afterwards. The output is
// spelled as the input was, and otherwise (a link on POSIX, another case on
// Windows): the host's identity of the file decides.
#include <algorithm>
#include <filesystem>
#include <map>

#include "outside/lomar/library.h"
#include "outside/tests/outside_fixture.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using namespace outside_test;
namespace fs = std::filesystem;

class NoOverwrite : public OutsideTest {
protected:
    void SetUp() override {
        OutsideTest::SetUp();
        write("a.s", "\tnop\n");
        write("top.s", "\tinclude \"inc.s\"\n\tnop\n");
        write("inc.s", "\tnop\n\tnop\n");
        write("x.ls", "\tnop\n");
        write("o.s", "\tldaa\t#1\n\trts\n");
        write("h.h", "#define X 3\n");
        write("m.c", "#include \"h.h\"\nint main(void) { return X; }\n");
        write("g.cmd", "x 1\n");
        assemble("a1", "\txdef\t_main\n\txref\t_f\n_main:\tjsr\t_f\n\trts\n");
        assemble("b1", "\txdef\t_f\n_f:\trts\n");
        write("ok.lkf", "+seg .text -b0x8000\na1.o\nb1.o\n");
        write("bad.lkf", "+seg .text -b0x8000\na1.o\n");
    }

    struct Case {
        const char* tool;
        const char* args;     // {} stands for the output's name
        const char* victim;   // the input named as the output
    };

    // Each case with the output spelled as the input was and as a link to
    // it (POSIX) or in capitals (Windows).
    void run_cases(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            for (int way = 0; way < 2; ++way) {
                std::string output = spelled(c.victim, way);
                std::string args = c.args;
                args.replace(args.find("{}"), 2, output);
                SCOPED_TRACE(std::string(c.tool) + " " + args);
                std::string before = read(c.victim);
                ToolRun r = run_tool(c.tool, args);
                EXPECT_EQ(r.status, 1) << r.err;
                EXPECT_EQ(read(c.victim), before);
                EXPECT_NE(r.err.find(c.victim), std::string::npos) << r.err;
                EXPECT_NE(r.err.find(output), std::string::npos) << r.err;
            }
        }
        // Nothing is left beside the files.
        for (const auto& e : fs::directory_iterator("."))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }

    // Another name of `file`: a link to it (POSIX) whose name holds no part
    // of the file's, or its name in capitals (Windows).
    static std::string spelled(const std::string& file, int way) {
        if (way == 0) return file;
#ifdef _WIN32
        std::string upper = file;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper;
#else
        std::string link = "alias.out";
        std::error_code ec;
        fs::remove(link, ec);
        fs::create_symlink(file, link);
        return link;
#endif
    }
};

TEST_F(NoOverwrite, TheAssemblerAndTheOptimiser) {
    run_cases({
        {"ccasm", "-o {} a.s", "a.s"},
        {"ccasm", "+e {} a.s", "a.s"},
        {"ccasm", "+l {} a.s", "a.s"},
        {"ccasm", "-b +l {} a.s", "a.s"},   // the listing written during the passes
        {"ccasm", "+v {} a.s", "a.s"},
        {"ccasm", "-o {} top.s", "inc.s"},
        {"ccasm", "+e {} top.s", "inc.s"},
        {"ccasm", "+l {} top.s", "inc.s"},
        {"ccasm", "-b +l {} top.s", "inc.s"},
        {"ccopt", "-o {} o.s", "o.s"},
    });
    // A listing named after the source by default.
    std::string before = read("x.ls");
    ToolRun r = run_tool("ccasm", "-l x.ls");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "#error ccasm x.ls:0 can't create x.ls: the file is the input x.ls\n");
    EXPECT_EQ(read("x.ls"), before);
}

TEST_F(NoOverwrite, TheCompilerPassesTheDriverAndTheAnalyzer) {
    ASSERT_EQ(run_tool("ccparse", "-o m.ir m.c").status, 0);
    run_cases({
        {"ccparse", "-o {} m.c", "m.c"},
        {"ccparse", "+e {} -o n.ir m.c", "m.c"},
        {"ccparse", "-o {} m.c", "h.h"},
        {"ccparse", "+e {} -o n.ir m.c", "h.h"},
        {"ccparse", "-e -o {} m.c", "h.h"},
        {"ccgen", "-o {} m.ir", "m.ir"},
        {"ccgen", "+e {} -o m.gs m.ir", "m.ir"},
        {"cc11", "-o {} a.s", "a.s"},
        {"cc11", "-o {} top.s", "inc.s"},
        {"cc11", "-link -o {} m.c", "m.c"},
        {"analyzer", "-x -o {} m.c", "m.c"},
        {"analyzer", "-x -o {} m.c", "h.h"},
    });
}

// The compile driver knows every file of its run: the files named, the
// headers the front end opens, the intermediate files and objects that
// later passes read. No option it passes on to a pass, and no intermediate
// file, replaces one of them: refused before the pass that would write it
// runs, with both names.
TEST_F(NoOverwrite, TheDriversPassOptionsAndItsOwnFiles) {
    run_cases({
        {"cc11", "-o {} m.c", "h.h"},
        {"cc11", "+p+e{} m.c", "h.h"},
        {"cc11", "+g+e{} m.c", "m.c"},
        {"cc11", "+a+l{} m.c", "h.h"},
        {"cc11", "+a+l +a{} m.c", "h.h"},   // the name in the next word
        {"cc11", "+a+v{} m.c", "m.c"},
        {"cc11", "+a+e{} m.c", "m.c"},
        {"cc11", "-link -o {} m.c", "h.h"},
        {"cc11", "-link +l-m{} m.c", "m.c"},
        {"cc11", "-link +l-m +l{} m.c", "h.h"},
        {"cc11", "-link +l-e{} m.c", "m.c"},
        {"cc11", "-link +l-m{} m.c a1.o", "a1.o"},
    });
    // A listing named after the object, over a header.
    write("n.c", "#include \"n.ls\"\nint f(void) { return N; }\n");
    write("n.ls", "#define N 1\n");
    ToolRun r = run_tool("cc11", "+a-l n.c");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "#error cc11 n.c:0 can't create n.ls: the file is the input n.ls\n");
    EXPECT_EQ(read("n.ls"), "#define N 1\n");
    EXPECT_FALSE(exists("n.o"));
}

// Every name of an intermediate file and of the object, named on the
// command line as an input (a source, an object to link) or reached
// through a link: refused before the front end runs, nothing made.
TEST_F(NoOverwrite, TheDriversIntermediateFilesAndObjects) {
    write("w.c", "int main(void) { return 0; }\n");
    write("v.s", "\tnop\n");
    write_bytes("v.o", read_bytes("a1.o"));
    for (const char* extension : {".ir", ".gs", ".os", ".o"}) {
        const std::string made = std::string("w") + extension;
        const bool object = std::string(extension) == ".o";
        for (int way = 0; way < 2; ++way) {
            // The input: the intermediate's own name, or a file that a link
            // of that name reaches.
            std::string victim = made;
            if (way == 0) {
                if (object) write_bytes(made, read_bytes("a1.o"));
                else write(made, "\tnop\n");
            } else {
                victim = object ? "v.o" : "v.s";
#ifdef _WIN32
                continue;   // no links to make
#else
                fs::create_symlink(victim, made);
#endif
            }
            SCOPED_TRACE(made + " " + victim);
            std::string before = read(victim);
            ToolRun r = run_tool("cc11", "-link -o q.h11 w.c " + victim);
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("can't create " + made + ": the file is the input " + victim), std::string::npos)
                << r.err;
            EXPECT_EQ(read(victim), before);
            for (const char* left : {"w.ir", "w.gs", "w.os", "w.o", "q.h11"})
                if (left != made) EXPECT_FALSE(exists(left)) << left;
            fs::remove(made);
        }
    }
    for (const auto& e : fs::directory_iterator(".")) EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(NoOverwrite, TheLinkerThePostLinkToolsAndTheReports) {
    ASSERT_EQ(run_tool("lomar", "-o p.h11 ok.lkf").status, 0);
    run_cases({
        {"lomar", "-o {} ok.lkf", "a1.o"},
        {"lomar", "-m {} ok.lkf", "ok.lkf"},
        {"lomar", "-m {} ok.lkf", "b1.o"},
        {"lomar", "-e {} ok.lkf", "ok.lkf"},
        {"lomar", "-e {} bad.lkf", "bad.lkf"},
        {"lomar", "-e {} ok.lkf", "a1.o"},   // no errors: an earlier error file would go
        {"lomar", "-e {} bad.lkf", "a1.o"},
        {"tesk", "-o {} p.h11", "p.h11"},
        {"pirn", "-o {} p.h11", "p.h11"},
        {"dremo", "-o {} p.h11", "p.h11"},
        {"norvik", "-o {} p.h11", "p.h11"},
        {"tovan", "-o {} p.h11", "p.h11"},
        {"vyrreport", "p.h11 g.cmd xrf:func:{}", "p.h11"},
        {"vyrreport", "p.h11 g.cmd cvg:8000:{}", "g.cmd"},
    });
}

// A run of two or more sources knows every file it reads and every file it
// writes before it writes one: every output-naming option of every tool,
// given a file that a later source reads (a header, an include) or another
// output of the run (an object, a listing, an intermediate file, a program,
// an error file that would be removed for want of errors), is refused, and
// nothing in the folder is written or deleted. Each case names the file
// in one of nine ways, each table beginning at another: as it is, "./", through
// a folder and "..", its full name, from the folder above, a symbolic link,
// a hard link, through a linked folder, with a doubled separator (POSIX);
// as it is, ".\", through a folder and "..", its full name with '\' and
// with '/', in capitals, mixed case, its 8.3 name and a hard link (Windows).
// An output of the run that names it is refused whether a file of an
// earlier run is there or not.
class RunTable : public NoOverwrite {
protected:
    static constexpr int SPELLINGS = 9;

    // Sources that include files, and C sources whose headers differ.
    void SetUp() override {
        NoOverwrite::SetUp();
        write("first.s", "\tnop\n");
        write("first.asm", "\tnop\n");
        write("second.s", "\tinclude \"includedfile.s\"\n\tnop\n");
        write("includedfile.s", "\tnop\n");
        write("main.c", "#include \"longheader.h\"\nint main(void) { return X; }\n");
        write("longheader.h", "#define X 3\n");
        write("other.c", "#include \"otherheader.h\"\nint f(void) { return Y; }\n");
        write("otherheader.h", "#define Y 4\n");
        ASSERT_EQ(run_tool("ccparse", "-o m.ir m.c").status, 0);
    }

    // The folder's files, names and bytes (but the tool's standard output
    // and error, which the test keeps there).
    static std::map<std::string, std::string> folder() {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(".")) {
            std::string name = e.path().filename().string();
            if (e.is_directory() || name == "tool-out.txt" || name == "tool-err.txt") continue;
            files[e.path().generic_string()] = e.is_symlink() ? "link" : read(e.path().string());
        }
        return files;
    }

    // The files that differ between two states of the folder.
    static std::string changed(const std::map<std::string, std::string>& before,
                               const std::map<std::string, std::string>& after) {
        std::string names;
        for (const auto& [name, bytes] : before) {
            auto now = after.find(name);
            if (now == after.end()) names += " " + name + " (deleted)";
            else if (now->second != bytes) names += " " + name + " (written)";
        }
        for (const auto& [name, bytes] : after)
            if (!before.count(name)) names += " " + name + " (made)";
        return names;
    }

    static std::string full(const std::string& name) { return (fs::current_path() / name).string(); }

    // `name` spelled the n-th way; the links it needs are made (and are
    // part of the folder before and after the run).
    static std::string spelling(const std::string& name, int way) {
        std::error_code ec;
        const std::string alias = "alias_" + name;
        fs::remove(alias, ec);
#ifdef _WIN32
        switch (way) {
        case 1: return ".\\" + name;
        case 2: return "sub\\..\\" + name;
        case 3: return full(name);
        case 4: {
            std::string path = full(name);
            for (char& c : path)
                if (c == '\\') c = '/';
            return path;
        }
        case 5: case 6: {
            std::string text = way == 5 ? name : "SUB\\..\\" + name;
            for (size_t i = way == 5 ? 0 : 7; i < text.size(); i += way == 5 ? 1 : 2)
                text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
            return text;
        }
        case 7: {
            char shortname[MAX_PATH];
            DWORD n = GetShortPathNameA(name.c_str(), shortname, sizeof shortname);
            if (n > 0 && n < sizeof shortname && name != shortname) return shortname;
            return spelling(name, 5);   // no other name: in capitals
        }
        case 8:
            fs::create_hard_link(name, alias, ec);
            return ec ? spelling(name, 1) : alias;
        }
#else
        switch (way) {
        case 1: return "./" + name;
        case 2: return "sub/../" + name;
        case 3: return full(name);
        case 4: return "../" + fs::current_path().filename().string() + "/" + name;
        case 5:
            fs::create_symlink(name, alias);
            return alias;
        case 6:
            fs::create_hard_link(name, alias, ec);
            return ec ? spelling(name, 5) : alias;
        case 7: return "linked/" + name;
        case 8: return "sub//../" + name;
        }
#endif
        return name;
    }

    // Whether the way needs the file to be there.
    static bool needs_file(int way) {
#ifdef _WIN32
        return way == 7 || way == 8;
#else
        return way == 6;
#endif
    }

    struct Case {
        const char* tool;
        const char* args;       // {} stands for the output
        const char* victim;     // what the output names: an input, or another output of the run
        const char* file = "";  // a file written for the case ({} stands for the victim's name)
        const char* text = "";
        bool input = false;     // the victim is named as an input: it is there
    };

    // Each case names its file in the next way: the tables start at
    // different ones, so that every tool meets several.
    void run_table(const std::vector<Case>& cases, size_t first_way) {
        fs::create_directories("sub");
#ifndef _WIN32
        fs::create_directory_symlink(".", "linked");
#endif
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            const int way = static_cast<int>((i + first_way) % SPELLINGS);
            // An input named in a file of the case is there.
            const bool made = !exists(c.victim) && (*c.file || c.input || needs_file(way) || i % 2 == 1);
            if (made) write(c.victim, "of an earlier run\n");
            const std::string name = spelling(c.victim, way);
            std::string args = c.args;
            if (size_t at = args.find("{}"); at != std::string::npos) args.replace(at, 2, name);
            if (*c.file) {
                std::string text = c.text;
                text.replace(text.find("{}"), 2, name);
                write(c.file, text);
            }
            SCOPED_TRACE(std::string(c.tool) + " " + args + (*c.file ? std::string(" (") + c.file + ")" : ""));
            const std::map<std::string, std::string> before = folder();
            ToolRun r = run_tool(c.tool, args);
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_NE(r.err.find("the file is the"), std::string::npos) << r.err;
            EXPECT_EQ(changed(before, folder()), "");
            std::error_code ec;
            fs::remove("alias_" + std::string(c.victim), ec);
            if (made) fs::remove(c.victim);
        }
    }

    // Runs that reach ia.s only as they assemble and would write over it:
    // each refused, ia.s as it was and, where nothing_made, nothing made.
    struct Reach {
        const char* tool;
        const char* args;
        bool nothing_made;
    };
    void refused_as_assembled(const std::vector<Reach>& cases) {
        write("ia.s", "\tnop\n");
        write("x.s", "\tnop\n");
        for (const Reach& c : cases) {
            SCOPED_TRACE(std::string(c.tool) + " " + c.args);
            const std::map<std::string, std::string> before = folder();
            ToolRun r = run_tool(c.tool, c.args);
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_NE(r.err.find("can't create ia.s: the file is the input ia.s"), std::string::npos) << r.err;
            EXPECT_EQ(read("ia.s"), "\tnop\n");
            if (c.nothing_made) EXPECT_EQ(changed(before, folder()), "");
            for (const char* made : {"a.o", "x.o"}) fs::remove(made);
        }
    }
};

TEST_F(RunTable, TheAssemblerAndTheCompilerPasses) {
    run_table({
        // an include of the second source, the second source, what the
        // second source includes of the first's outputs, and outputs of
        // both sources
        {"ccasm", "+e {} first.s second.s", "includedfile.s"},
        {"ccasm", "+v {} first.s second.s", "includedfile.s"},
        {"ccasm", "+e {} first.s second.s", "second.s"},
        {"ccasm", "first.s usesout.s", "first.o", "usesout.s", "\tinclude \"{}\"\n"},
        {"ccasm", "-l first.s usesout.s", "first.ls", "usesout.s", "\tinclude \"{}\"\n"},
        {"ccasm", "-x first.s usesout.s", "first.o", "usesout.s", "label:\tINCLUDE\t'{}'\n"},
        {"ccasm", "first.s usesout.s", "first.o", "usesout.s", "#include \"{}\"\n"},
        {"ccasm", "+e {} first.s usesout.s", "includedfile.s", "usesout.s", "label: #INCLUDE \"{}\"\n"},
        {"ccasm", "+e {} first.s second.s", "first.o"},
        {"ccasm", "+e {} first.s second.s", "second.o"},
        {"ccasm", "-l +e {} first.s second.s", "second.ls"},
        {"ccasm", "+v {} first.s second.s", "second.o"},
        {"ccasm", "-o x.o +e {} first.s", "x.o"},
        {"ccasm", "+l x.ls +e {} first.s", "x.ls"},
        {"ccasm", "+l x.ls +v {} first.s", "x.ls"},
        {"ccasm", "+e {} second.s", "includedfile.s"},
        // a header, and the other output
        {"ccparse", "+e {} -o n.ir main.c", "longheader.h"},
        {"ccparse", "-o m.ir +e {} main.c", "m.ir"},
        {"ccgen", "-o m.gs +e {} m.ir", "m.gs"},
        {"ccopt", "-o {} o.s", "o.s"},
    }, 0);
}

// The compile driver: a header or an include of a later source, and an
// object given to the link.
TEST_F(RunTable, TheDriverAgainstWhatItsSourcesRead) {
    run_table({
        {"cc11", "+a+l{} main.c other.c", "otherheader.h"},
        {"cc11", "+a+e{} main.c other.c", "otherheader.h"},
        {"cc11", "+g+e{} main.c other.c", "otherheader.h"},
        {"cc11", "+p+e{} main.c other.c", "otherheader.h"},
        {"cc11", "+a+v{} main.c other.c", "otherheader.h"},
        {"cc11", "-o {} main.c", "longheader.h"},
        {"cc11", "+a+l{} first.s second.s", "includedfile.s"},
        {"cc11", "+a+e{} main.c second.s", "includedfile.s"},
        {"cc11", "+a-l first.s usesout.s", "first.ls", "usesout.s", "\tinclude \"{}\"\n"},
        {"cc11", "first.s usesout.s", "first.o", "usesout.s", "\tinclude \"{}\"\n"},
        {"cc11", "main.c usesasm.c", "main.o", "usesasm.c", "#asm\n\tinclude \"{}\"\n#endasm\n"},
        {"cc11", "-link -o p2.h11 other.c main.c {}", "main.o", "", "", true},
        {"cc11", "-link -o p2.h11 other.c main.c {}", "other.o", "", "", true},
    }, 3);
}

// What the assembler reaches only as it assembles: an include whose name
// a macro's argument makes, and one in the assembly text of a C source.
// The run that would write over it is refused, with nothing written; where
// the file is first met by a later source's assembler, after the earlier
// sources' objects were made, nothing it read is written.
TEST_F(RunTable, TheDriverAgainstWhatTheAssemblerReachesThroughAMacroArgument) {
    write("mac.s", "inc:\tmacro\n\tinclude\t\"\\1\"\n\tendm\n\tinc\tia.s\n");
    refused_as_assembled({
        {"cc11", "-link -o ia.s mac.s", true},
        {"cc11", "+l-mia.s -link mac.s", true},
        {"cc11", "+l-eia.s -link mac.s", true},
        {"cc11", "+a+eia.s x.s mac.s", true},
        {"cc11", "+a+via.s x.s mac.s", true},
        {"ccasm", "+v ia.s x.s mac.s", true},
        {"ccasm", "+e ia.s x.s mac.s", true},
    });
}

TEST_F(RunTable, TheDriverAgainstWhatTheAssemblerReachesInTheAssemblyTextOfACSource) {
    write("a.c", "int f(void) { return 1; }\n");
    write("mb.c", "int main(void) { _asm(\"\\tinclude\\t\\\"ia.s\\\"\\n\"); return 0; }\n");
    refused_as_assembled({
        {"cc11", "-link -o ia.s mb.c", true},
        {"cc11", "+l-mia.s -link mb.c", true},
        {"cc11", "+l-eia.s -link mb.c", true},
        {"cc11", "+p+eia.s a.c mb.c", true},
        {"cc11", "+g+eia.s a.c mb.c", true},
        {"cc11", "+a+eia.s a.c mb.c", true},
        {"cc11", "-link -o ia.s a.c mb.c", false},
    });
}

// An output of an earlier source where a later source's include search
// would find it ahead of the file it reads now: refused before anything is
// written, a header of the front end and an include of the assembler.
TEST_F(RunTable, TheDriverAgainstAnOutputALaterSearchWouldFindFirst) {
    fs::create_directories("inc");
    write("inc/hh.h", "#define Y 4\n");
    write("inc/hi.s", "\tnop\n");
    write("bb.c", "#include \"hh.h\"\nint g(void) { return Y; }\n");
    write("bs.s", "\tinclude\t\"hi.s\"\n");
    for (const char* args : {"-i inc +a+vhh.h main.c bb.c", "+a-iinc +a+vhi.s first.s bs.s"}) {
        SCOPED_TRACE(args);
        const std::map<std::string, std::string> before = folder();
        ToolRun r = run_tool("cc11", args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(" would read it in place of inc"), std::string::npos) << r.err;
        EXPECT_EQ(changed(before, folder()), "");
    }
    // Found ahead of nothing: the output is made, and read.
    EXPECT_EQ(run_tool("cc11", "-i inc +a+vhh.h bb.c main.c").status, 0);
}

// Every way a pass of the driver comes to a file against every output
// of the run that could name it: a later source reads the file (an
// earlier source's outputs come first), through a literal include, the
// include path, a macro's argument, "#include", a C header (as it stands
// and through the path) and the assembly text of a C source.
class ReadWays : public RunTable {
protected:
    struct Way {
        const char* source;   // the source that reads the file
        const char* text;
        const char* victim;   // the file it reads
        const char* options;  // what the run needs to find it
    };

    void SetUp() override {
        RunTable::SetUp();
        fs::create_directories("pd");
    }

    void run_ways(std::initializer_list<Way> ways, bool c_options) {
        std::vector<const char*> outputs = {"+a+e{}", "+a+l{}", "+a+v{}", "-link -o {}", "-link +l-m{}",
                                            "-link +l-e{}"};
        if (c_options) outputs.insert(outputs.end(), {"+p+e{}", "+g+e{}"});
        for (const Way& w : ways) {
            write(w.source, w.text);
            const std::string original = std::string(w.victim).ends_with(".h") ? "#define CV 1\n" : "\tnop\n";
            write(w.victim, original);
            for (const char* output : outputs) {
                std::string args = std::string(w.options) + " " + output + " first.s " + w.source;
                args.replace(args.find("{}"), 2, w.victim);
                SCOPED_TRACE("cc11 " + args);
                ToolRun r = run_tool("cc11", args);
                EXPECT_EQ(r.status, 1) << r.err;
                // The input is named as the pass spelled it: with '\\' on Windows.
                std::string said = r.err;
                std::replace(said.begin(), said.end(), '\\', '/');
                EXPECT_NE(said.find("the file is the input " + std::string(w.victim)), std::string::npos) << r.err;
                EXPECT_EQ(read(w.victim), original);
                std::error_code ec;
                for (const char* made : {"first.o", "first.ls", "first.h11"}) fs::remove(made, ec);
            }
        }
    }
};

TEST_F(ReadWays, OfAssemblySources) {
    run_ways({
        {"lit.s", "\tinclude\t\"lv.s\"\n", "lv.s", ""},
        {"path.s", "\tinclude\t\"pv.s\"\n", "pd/pv.s", "+a-ipd"},
        {"mac.s", "inc:\tmacro\n\tinclude\t\"\\1\"\n\tendm\n\tinc\tmv.s\n", "mv.s", ""},
        {"hash.s", "#include \"hv.s\"\n", "hv.s", ""},
    }, false);
}

// A library given to the link is read by the linker, after every source's
// outputs were written.
TEST_F(ReadWays, OfALibraryToLink) {
    ASSERT_EQ(run_tool("lomlib", "-r v.lib b1.o").status, 0);
    const std::string original = read("v.lib");
    for (const char* output : {"+a+e{}", "+a+l{}", "+a+v{}", "-o {}", "+l-m{}", "+l-e{}"}) {
        std::string args = std::string("-link ") + output + " first.s v.lib";
        args.replace(args.find("{}"), 2, "v.lib");
        SCOPED_TRACE("cc11 " + args);
        ToolRun r = run_tool("cc11", args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("the file is the input v.lib"), std::string::npos) << r.err;
        EXPECT_EQ(read("v.lib"), original);
        EXPECT_FALSE(exists("first.o"));
    }
}

TEST_F(ReadWays, OfCHeaders) {
    run_ways({
        {"hdr.c", "#include \"cv.h\"\nint h(void) { return CV; }\n", "cv.h", ""},
        {"hdrpath.c", "#include \"pc.h\"\nint h(void) { return CV; }\n", "pd/pc.h", "-ipd"},
    }, true);
}

TEST_F(ReadWays, OfTheAssemblyTextOfCSources) {
    run_ways({
        {"asmtext.c", "int h(void) { _asm(\"\\tinclude\\t\\\"av.s\\\"\\n\"); return 0; }\n", "av.s", ""},
    }, true);
}

// The compile driver: outputs of each source and of the link, and
// intermediate files, one over another.
TEST_F(RunTable, TheDriverAgainstItsOwnOutputs) {
    run_table({
        {"cc11", "+a+e{} main.c other.c", "other.o"},
        {"cc11", "+a+e{} main.c other.c", "main.o"},
        {"cc11", "+a+l{} main.c other.c", "main.ir"},
        {"cc11", "+p+e{} main.c other.c", "other.gs"},
        {"cc11", "-link -o p2.h11 +l-e{} main.c other.c", "p2.h11"},
        {"cc11", "-link -o p2.h11 +l-m{} main.c other.c", "main.o"},
        {"cc11", "-link -o p2.h11 +a+l{} main.c other.c", "p2.lk~"},
        {"cc11", "first.s first.asm", "first.o"},
    }, 6);
    // The error files of the passes may be one: only the pass that fails
    // leaves it. The assembler's verilog file is written for each source
    // anew, as the assembler does with several.
    ToolRun r = run_tool("cc11", "+p+eerrors.txt +a+eerrors.txt +a+vv.txt main.c other.c");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(exists("errors.txt"));
    EXPECT_TRUE(exists("v.txt"));
    r = run_tool("ccasm", "+e errors.txt +v w.txt first.s second.s");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(exists("w.txt"));
}

// The linker, the librarian, the post-link tools, the analyzer and the
// report tool. A library may hold two members whose names are one file
// (one name twice, or in two cases on Windows): neither is extracted.
TEST_F(RunTable, TheLinkerAndTheOtherTools) {
    ASSERT_EQ(run_tool("lomar", "-o p.h11 ok.lkf").status, 0);
#ifdef _WIN32
    const char* twin = "TWIN.O";
#else
    const char* twin = "twin.o";
#endif
    const std::vector<uint8_t> object = read_bytes("a1.o");
    const std::vector<uint8_t> library = lomar::write_library({{"twin.o", object}, {twin, object}});
    write_bytes("twins.lib", library);
    run_table({
        {"lomar", "-o p.h11 -e {} ok.lkf", "p.h11"},
        {"lomar", "-m q.map -e {} ok.lkf", "q.map"},
        {"lomar", "-o {} ok.lkf", "b1.o"},
        {"lomar", "-e {} ok.lkf", "b1.o"},
        {"vyrreport", "p.h11 g.cmd xrf:func:r.txt cvg:8000:{}", "r.txt"},
        {"lomlib", "-x twins.lib", "twin.o"},
        {"tesk", "-o {} p.h11", "p.h11"},
        {"pirn", "-o {} p.h11", "p.h11"},
        {"dremo", "-o {} p.h11", "p.h11"},
        {"norvik", "-o {} p.h11", "p.h11"},
        {"tovan", "-o {} p.h11", "p.h11"},
        {"analyzer", "-x -o {} main.c", "longheader.h"},
    }, 5);
}

// Two outputs of one run named as one file, the second in capitals on
// Windows and from "./" elsewhere: refused before anything is written,
// whether a file of an earlier run is there or not.
TEST_F(RunTable, TwoOutputsNamingOneFile) {
    const struct {
        const char* args;   // {} stands for the second name
        const char* name;
    } cases[] = {
        {"ccasm -o x.o +e {} a.s", "x.o"},
        {"ccasm +l x.ls +e {} a.s", "x.ls"},
        {"ccparse -o m.ir +e {} m.c", "m.ir"},
        {"lomar -o p.h11 -e {} ok.lkf", "p.h11"},
        {"lomar -m q.map -e {} ok.lkf", "q.map"},
        {"cc11 +a+e{} m.c", "m.o"},
        {"cc11 -link -o m.h11 +l-e{} m.c", "m.h11"},
    };
    for (const auto& c : cases) {
#ifdef _WIN32
        std::string second = c.name;
        for (char& ch : second) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
#else
        std::string second = std::string("./") + c.name;
#endif
        std::string command = c.args;
        command.replace(command.find("{}"), 2, second);
        const std::string tool = command.substr(0, command.find(' '));
        const std::string args = command.substr(tool.size() + 1);
        for (bool there : {false, true}) {
            SCOPED_TRACE(command + (there ? " (there)" : ""));
            std::error_code ec;
            if (there) write(c.name, "of an earlier run\n");
            else fs::remove(c.name, ec);
            const std::map<std::string, std::string> before = folder();
            ToolRun r = run_tool(tool, args);
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_NE(r.err.find(std::string("the file is the ")), std::string::npos) << r.err;
            EXPECT_EQ(changed(before, folder()), "");
        }
    }
}

}  // namespace
