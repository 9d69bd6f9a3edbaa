// No tool writes over what it reads: every output option of every program
// (object, listing, verilog and error files, optimised text, intermediate
// and browse files, linked programs, maps, reports) named as one of the
// run's inputs, or as a file an input includes, is refused with a message
// that names the input, and the input is whole afterwards. The output is
// spelled as the input was, and otherwise (a link on POSIX, another case on
// Windows): the host's identity of the file decides.
#include <filesystem>

#include "outside/tests/outside_fixture.h"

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

}  // namespace
