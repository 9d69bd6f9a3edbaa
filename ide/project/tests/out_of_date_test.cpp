// The out-of-date test, the include scans, the dependency tree and the
// ".dep" listing.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>

#include "ide/project/build_plan.h"
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "ide/project/project_commands.h"
#include "ide/project/project_file.h"
#include "project_fixture.h"
#include "debugger/engine/tests/bin_path.h"
#include "support/tests/test_system.h"

namespace {

using vesk::DependencyNode;
using vesk_test::hostpath;

class OutOfDateTest : public vesk_test::ProjectFixture {
protected:
    vesk::ProjectRecord* p = nullptr;
    void SetUp() override {
        ProjectFixture::SetUp();
        p = open_project();
    }
    vesk::ProjectFile& add(const std::string& name) { return add_file(*p, name); }
    // A source and the object the project's build made of it, the object
    // 50 seconds newer.
    vesk::ProjectFile& built(const std::string& name, const std::string& text) {
        write(name, text);
        stamp(name, -100);
        std::string object = name.substr(0, name.rfind('.')) + ".o";
        stamp(object, -50);
        vesk::ProjectFile& f = add(name);
        vesk::NoteMadeWith(f, vesk::iscsource(name) ? vesk::KIND_C : vesk::KIND_ASM);
        return f;
    }
    static std::string tree(const std::vector<DependencyNode>& nodes, int depth = 0) {
        std::string out;
        for (const DependencyNode& n : nodes) out += std::string(2 * depth, ' ') + n.text + "\n" + tree(n.children, depth + 1);
        return out;
    }
};

// What the objects were made with holds however the project changed: in
// the editor and the option sheets (tree_edits_test, tool_dialogs_test),
// or by a hand edit of the project file, another project file loaded or
// the project copied. A project built and saved is changed, loaded again,
// and the sources whose objects were made otherwise are out of date at
// the load and marked by the next Make; the others are not.
class MadeWithTest : public vesk_test::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        for (const char* folder : {"hdr", "hdr2"}) std::filesystem::create_directories(folder);
        write("main.c", "#include <tw.h>\nint main(void) { return TW; }\n");
        write("util.c", "int util;\n");
        write("start.s", " include \"ports.h11\"\n rts\n");
        write("notes.txt", "x\n");
        for (const char* header : {"hdr/tw.h", "hdr2/tw.h", "hdr/ports.h11", "hdr2/ports.h11"}) write(header, "\n");
        for (const char* older : {"main.c", "util.c", "start.s", "hdr/tw.h", "hdr2/tw.h", "hdr/ports.h11", "hdr2/ports.h11"})
            stamp(older, -300);
        vesk::ProjectRecord* p = open_project();
        p->IncPath = "hdr";
        p->Compiler.Cmd = "cc11 -x";
        p->Compiler.UserFlags = "-v";
        p->Assembler.Cmd = "ccasm";
        p->Defines = {"A=1"};
        for (const char* name : {"main.c", "util.c", "start.s", "notes.txt"}) add_file(*p, name).Exists = 1;
        vesk::ProjectFile& util = *vesk::FindProjectFile("util.c");
        util.UserFlags = "-l";
        util.Defines = {"U"};
        built("demo.prj");
    }
    // A build of every source in the current project, saved as `prj`: each
    // object of a time of its own, newer than the sources.
    int age = -250;
    void built(const std::string& prj) {
        vesk::ProjectRecord* p = vesk::current_project();
        vesk::shared.IncludeSearch = p->IncPath;
        for (vesk::ProjectFile& f : p->Files) {
            if (!vesk::iscsource(f.FileName) && !vesk::isasmsource(f.FileName)) continue;
            stamp(vesk::with_extension(f.FileName, ".o"), age++);
            vesk::NoteMadeWith(f, vesk::iscsource(f.FileName) ? vesk::KIND_C : vesk::KIND_ASM);
        }
        ASSERT_TRUE(vesk::SaveProject(path(prj)));
        p->ProjectPath = path(prj);
        p->Untitled = 0;
    }
    // Loads a project file as Load does; the sources out of date then, and
    // those the next Make marks.
    std::string loaded(const std::string& prj) {
        vesk::ProjectRecord* before = vesk::current_project();
        vesk::ProjectRecord* p = vesk::LoadProject(path(prj));
        vesk::FreeProject(before);
        std::string marks;  // in the order a Make builds them
        for (bool assembler : {true, false})
            for (const vesk::ProjectFile& f : p->Files)
                if (f.OutOfDate && (assembler ? vesk::isasmsource(f.FileName) : vesk::iscsource(f.FileName)))
                    marks += f.FileName + " ";
        std::string made;
        for (const vesk::PlanStep& s : vesk::PlanBuild(false).steps)
            if (s.file) made += s.file->FileName + " ";
        EXPECT_EQ(made, marks) << "the Make marks what the load said";
        return marks;
    }
    // A hand edit of the file: `from` replaced by `to` (their line ends as
    // the file's, CR LF).
    static void edit(const std::string& prj, std::string from, std::string to) {
        for (std::string* s : {&from, &to})
            for (std::size_t at = 0; (at = s->find('\n', at)) != std::string::npos; at += 2) s->insert(at, "\r");
        std::string text = read(prj);
        std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        write(prj, text.replace(at, from.size(), to));
    }
};

TEST_F(MadeWithTest, AHandEditOfTheProjectFileMakesWhatItConcerns) {
    struct Row {
        const char* name;
        const char* from;
        const char* to;
        const char* marks;
    } rows[] = {
        {"nothing changed", "IncPath=hdr\n", "IncPath=hdr\n", ""},
        {"another include path", "IncPath=hdr\n", "IncPath=hdr2\n", "start.s main.c util.c "},
        {"the compiler's options", "[Compiler]\nCmd=cc11 -x\nUserFlags=-v", "[Compiler]\nCmd=cc11 -x\nUserFlags=-v -o",
         "main.c "},
        {"the compile command", "[Compiler]\nCmd=cc11 -x", "[Compiler]\nCmd=cc11 -x -k", "main.c util.c "},
        {"the assemble command", "[Assembler]\nCmd=ccasm", "[Assembler]\nCmd=ccasm -l", "start.s "},
        {"the project's definitions", "1=A=1", "1=A=2", "start.s main.c "},
        {"a file's own options", "UserFlags=-l", "UserFlags=-l -o", "util.c "},
        {"a file's own definitions", "DEF0=U", "DEF0=V", "util.c "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(loaded("demo.prj"), "") << "built";
        const std::string saved = read("demo.prj");
        edit("demo.prj", r.from, r.to);
        EXPECT_EQ(loaded("demo.prj"), r.marks);
        write("demo.prj", saved);
    }
}

// Objects that another project file's build made (the same sources, built
// with another include path) are made again when this one is loaded, and
// back; a project copied elsewhere takes its objects as they are when
// their times came with them (byte copies of what its build made), and
// makes them again when they did not; a project moved keeps them.
TEST_F(MadeWithTest, AnotherProjectFileOrACopiedProject) {
    vesk::current_project()->IncPath = "hdr2";
    built("other.prj");
    EXPECT_EQ(loaded("other.prj"), "");
    EXPECT_EQ(loaded("demo.prj"), "start.s main.c util.c ") << "made by other.prj";
    built("demo.prj");
    EXPECT_EQ(loaded("other.prj"), "start.s main.c util.c ") << "made by demo.prj";

    built("other.prj");
    std::filesystem::create_directories("copy");
    for (const char* name : {"other.prj", "main.c", "util.c", "start.s", "notes.txt", "main.o", "util.o", "start.o"})
        std::filesystem::copy_file(name, std::string("copy/") + name);
    std::filesystem::copy("hdr", "copy/hdr");
    std::filesystem::copy("hdr2", "copy/hdr2");
    // The copy's times: its sources and headers older than its objects, as
    // a copy that does not keep them makes them.
    std::filesystem::current_path("copy");
    for (const char* older : {"main.c", "util.c", "start.s", "hdr2/tw.h", "hdr2/ports.h11"}) stamp(older, -300);
    EXPECT_EQ(loaded("copy/other.prj"), "start.s main.c util.c ") << "objects copied without their times";
    for (const char* name : {"main.o", "util.o", "start.o"})
        std::filesystem::last_write_time(name, std::filesystem::last_write_time(dir / name));
    EXPECT_EQ(loaded("copy/other.prj"), "") << "objects copied with their times";
    // Moved as a whole (a move keeps every time): what it made stays made.
    std::filesystem::current_path(dir);
    std::filesystem::rename("copy", "moved");
    std::filesystem::current_path("moved");
    EXPECT_EQ(loaded("moved/other.prj"), "") << "a project moved with its objects";
}

// The ways an object comes to a project without this project having made
// it: another project file over the same sources without records, New or
// Add File over sources built before, an object compiled by hand. (A
// copied or moved project: AnotherProjectFileOrACopiedProject.) Each is
// made once at the next Make, and until then no record vouches for it.
TEST_F(MadeWithTest, ObjectsThisProjectDidNotMakeAreMadeOnce) {
    auto records_in = [&](const std::string& prj) {
        std::string text = read(prj);
        return text.find("MadeWith") != std::string::npos || text.find("MadeAt") != std::string::npos;
    };
    {
        SCOPED_TRACE("another project file over the same sources, no records");
        std::string text = read("demo.prj");
        std::string other;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("MadeWith=", 0) != 0 && line.rfind("MadeAt=", 0) != 0) other += line + "\n";
        write("other.prj", other);
        ASSERT_FALSE(records_in("other.prj"));
        EXPECT_EQ(loaded("other.prj"), "start.s main.c util.c ") << "the same settings, but nothing says so";
        vesk::KeepBuildRecords(*vesk::current_project());
        EXPECT_FALSE(records_in("other.prj")) << "no record without a build";
        built("other.prj");
        EXPECT_EQ(loaded("other.prj"), "") << "made once";
    }
    {
        SCOPED_TRACE("an object compiled by hand");
        ASSERT_EQ(loaded("demo.prj"), "start.s main.c util.c ") << "other.prj made them last";
        built("demo.prj");
        stamp("util.o", -5);
        EXPECT_EQ(loaded("demo.prj"), "util.c ");
    }
    {
        SCOPED_TRACE("Add File of a source with its object");
        write("extra.c", "int extra;\n");
        stamp("extra.c", -300);
        stamp("extra.o", -100);
        vesk::current_project()->Directory = dir.string();
        vesk::AddChosenFiles({path("extra.c")});
        ASSERT_NE(vesk::FindProjectFile("extra.c"), nullptr);
        EXPECT_EQ(vesk::FindProjectFile("extra.c")->OutOfDate, 1u);
    }
    {
        SCOPED_TRACE("New over sources built before, then Add File");
        vesk::current_project()->Modified = 0;
        vesk::NewProject();
        vesk::AddChosenFiles({path("main.c")});
        vesk::AddChosenFiles({path("start.s")});
        ASSERT_EQ(vesk::current_project()->Files.size(), 2u);
        for (const vesk::ProjectFile& f : vesk::current_project()->Files) EXPECT_EQ(f.OutOfDate, 1u) << f.FileName;
    }
}

TEST_F(OutOfDateTest, ObjectNames) {
    EXPECT_EQ(vesk::objectname("a.c"), std::nullopt);
    write("a.o", "");
    EXPECT_EQ(vesk::objectname("a.c"), "a.o");
    std::filesystem::create_directories("d.x/obj");
    write("d.x/name.o", "");
    EXPECT_EQ(vesk::objectname("d.x/name"), "d.x/name.o");
    write("d.x/obj/b.o", "");
    EXPECT_EQ(vesk::objectname("d.x/b.s"), std::nullopt);
    vesk::shared.ObjectPath = "nowhere;d.x/obj";
    EXPECT_EQ(vesk::objectname("d.x/b.s"), std::string("d.x/obj") + vesk::PATH_SEPARATOR + "b.o");
    EXPECT_EQ(vesk::objectname("c:\\zz.s"), std::nullopt);
    // The name without its directory is looked for along the path.
    EXPECT_EQ(vesk::objectname("c:\\src\\b.s"), std::string("d.x/obj") + vesk::PATH_SEPARATOR + "b.o");
}

TEST_F(OutOfDateTest, TimesAndOptions) {
    vesk::ProjectFile& a = built("a.c", "int a;\n");
    EXPECT_EQ(vesk::coutofdate(a), 0u);
    stamp("a.c", 0);
    EXPECT_EQ(vesk::coutofdate(a), 1u);
    stamp("a.c", -100);
    std::filesystem::remove("a.o");
    EXPECT_EQ(vesk::coutofdate(a), 1u);
    // Only in an object directory.
    std::filesystem::create_directory("obj");
    stamp("obj/a.o", -50);
    vesk::shared.ObjectPath = "obj";
    EXPECT_EQ(vesk::coutofdate(a), 0u);

    // New project options: every file without its own definitions.
    vesk::ProjectFile& b = built("b.c", "int b;\n");
    b.Defines = {"B"};
    vesk::NoteMadeWith(b, vesk::KIND_C);  // made with its definitions
    b.DefsChanged = static_cast<std::uint32_t>(*vesk::file_time("b.o") - 10);
    p->DefsChanged = static_cast<std::uint32_t>(*vesk::file_time("b.o") + 10);
    EXPECT_EQ(vesk::coutofdate(a), 1u);
    EXPECT_EQ(vesk::coutofdate(b), 0u);
    b.DefsChanged = p->DefsChanged;
    EXPECT_EQ(vesk::coutofdate(b), 1u);
}

TEST_F(OutOfDateTest, CHeadersAlongTheIncludePath) {
    std::filesystem::create_directory("inc");
    vesk::ProjectFile& m = built("main.c", "#include \"only.h\"\n#include \"nowhere.h\"\n");
    stamp("inc/only.h", -200);
    vesk::shared.IncludeSearch = "inc";
    EXPECT_EQ(vesk::coutofdate(m), 0u);
    stamp("inc/only.h", 0);
    EXPECT_EQ(vesk::coutofdate(m), 1u);

    // A header is found where the compiler finds it: in the current
    // directory first, whatever its delimiters, then along the path.
    vesk::ProjectFile& q = built("q.c", "#include \"h.h\"\n");
    stamp("h.h", -200);
    stamp("inc/h.h", 0);
    EXPECT_EQ(vesk::coutofdate(q), 0u);
    vesk::ProjectFile& a = built("angle.c", "  #include <g.h>\n");
    stamp("inc/g.h", 0);
    EXPECT_EQ(vesk::coutofdate(a), 1u);
    stamp("g.h", -200);
    EXPECT_EQ(vesk::coutofdate(a), 0u) << "the compiler reads ./g.h, not inc/g.h";
    stamp("g.h", 0);
    EXPECT_EQ(vesk::coutofdate(a), 1u);
    // Nested, and only matching delimiters count.
    vesk::ProjectFile& n = built("nest.c", "#include \"x.h>\n#include \"n1.h\"\n");
    write("n1.h", "#include <n2.h>\n");
    stamp("n1.h", -200);
    stamp("inc/n2.h", 0);
    EXPECT_EQ(vesk::coutofdate(n), 1u);
    EXPECT_EQ(vesk::cheaders("nest.c"), (std::vector<std::string>{"n1.h", hostpath("inc/n2.h")}));
}

TEST_F(OutOfDateTest, AssemblerIncludes) {
    vesk::ProjectFile& s = built("s.s", "\tINCLUDE \"m.h11\"\n");
    EXPECT_EQ(vesk::asmoutofdate(s), 1u);  // not found
    stamp("m.h11", -200);
    EXPECT_EQ(vesk::asmoutofdate(s), 0u);
    write("m.h11", "include \"deep.h11\"\n");
    stamp("m.h11", -200);
    stamp("deep.h11", 0);
    EXPECT_EQ(vesk::asmoutofdate(s), 1u);
    stamp("deep.h11", -200);
    EXPECT_EQ(vesk::asmoutofdate(s), 0u);
    vesk::ProjectFile& t = built("t.s", " include \"unclosed\n include <angle.h11>\n");
    stamp("angle.h11", -200);
    EXPECT_EQ(vesk::asmoutofdate(t), 0u);
}

// The assembler's includes are found where the assembler finds them: as
// they stand, then along the include path; only one found nowhere, or
// newer than the object, makes the source out of date.
TEST_F(OutOfDateTest, AssemblerIncludesAlongTheIncludePath) {
    std::filesystem::create_directories("inc");
    std::filesystem::create_directories("more");
    vesk::ProjectFile& s = built("s.s", " include \"ports.h11\"\n include <deep.h11>\n");
    write("inc/ports.h11", " include \"regs.h11\"\n");
    stamp("inc/ports.h11", -200);
    stamp("more/regs.h11", -200);
    stamp("more/deep.h11", -200);
    EXPECT_EQ(vesk::asmoutofdate(s), 1u) << "found nowhere without the path";
    vesk::shared.IncludeSearch = "inc|more";
    EXPECT_EQ(vesk::asmoutofdate(s), 0u) << "every include found along the path, older than the object";
    stamp("more/regs.h11", 0);
    EXPECT_EQ(vesk::asmoutofdate(s), 1u) << "a nested include found along the path and newer";
    stamp("more/regs.h11", -200);
    stamp("regs.h11", 0);
    EXPECT_EQ(vesk::asmoutofdate(s), 1u) << "the one in the current directory comes first";
    std::filesystem::remove("regs.h11");
    EXPECT_EQ(tree(vesk::DependencyTree("s.s")), "\"ports.h11\"\n\"regs.h11\"\n<deep.h11>\n");
}

// Includes that come back to themselves end every scan.
TEST_F(OutOfDateTest, IncludeCyclesEnd) {
    vesk::ProjectFile& self = built("self.c", "#include \"self.c\"\n#include \"x.h\"\n");
    write("x.h", "#include \"y.h\"\n");
    write("y.h", "#include \"x.h\"\n#include \"self.c\"\n");
    for (const char* h : {"x.h", "y.h"}) stamp(h, -200);
    EXPECT_EQ(vesk::coutofdate(self), 0u);
    vesk::ProjectFile& s = built("a.s", "include \"a.s\"\ninclude \"b.h11\"\n");
    write("b.h11", "include \"a.s\"\ninclude \"b.h11\"\n");
    stamp("b.h11", -200);
    stamp("a.s", -100);
    EXPECT_EQ(vesk::asmoutofdate(s), 0u);
    EXPECT_EQ(tree(vesk::DependencyTree("self.c")),
              "\"self.c\"\n"
              "\"x.h\"\n"
              "  \"y.h\"\n"
              "    \"x.h\"\n"
              "    \"self.c\"\n");
    EXPECT_EQ(tree(vesk::DependencyTree("a.s")), "\"a.s\"\n\"b.h11\"\n\"a.s\"\n\"b.h11\"\n");
    vesk::DependencyText();
}

TEST_F(OutOfDateTest, DependencyTreeAndListing) {
    add("main.c");
    write("main.c", "#include \"a.h\"\nint main(void) { return 0; }\n");
    write("a.h", "#include <b.h>\n");
    write("b.h", "/* nothing */\n");
    add("s.s");
    write("s.s", " INCLUDE \"caps.h11\"\n include \"m.h11\"\n");
    write("m.h11", "include \"n.h11\"\n");
    add("prog.lkf");
    EXPECT_EQ(tree(vesk::DependencyTree("main.c")), "\"a.h\"\n  <b.h>\n");
    EXPECT_EQ(tree(vesk::DependencyTree("s.s")), "\"caps.h11\"\n\"m.h11\"\n\"n.h11\"\n");
    EXPECT_TRUE(vesk::DependencyTree("prog.lkf").empty());
    EXPECT_EQ(vesk::DependencyText(),
              "\nmain.c\n\t\ta.h\n\t\t\tb.h\n"
              "\ns.s\n\t\tm.h11\n\t\t\tn.h11\n"
              "\nprog.lkf\n");
}

// Headers that each include the next one twice make a tree that doubles at
// every level, up to the bound on its nodes; each file is read once for the
// whole tree and once for the whole listing, not once for every node.
TEST_F(OutOfDateTest, EachFileIsReadOnceForATreeOrAListing) {
    add("main.c");
    write("main.c", "#include \"h1.h\"\n");
    for (int i = 1; i <= 25; ++i) {
        std::string next = "#include \"h" + std::to_string(i + 1) + ".h\"\n";
        write("h" + std::to_string(i) + ".h", i < 25 ? next + next : "");
    }
    std::optional<std::uint64_t> before = vesk_test::io_bytes("rchar");
    std::vector<DependencyNode> nodes = vesk::DependencyTree("main.c");
    std::string listing = vesk::DependencyText();
    if (before) {
        EXPECT_LT(*vesk_test::io_bytes("rchar") - *before, 4096u) << "files read again and again";
    }

    std::function<std::size_t(const std::vector<DependencyNode>&)> count = [&](const auto& level) {
        std::size_t n = level.size();
        for (const DependencyNode& node : level) n += count(node.children);
        return n;
    };
    EXPECT_EQ(count(nodes), 100000u);
    const std::vector<DependencyNode>* level = &nodes;
    for (int i = 1; i <= 25; ++i) {
        ASSERT_FALSE(level->empty());
        EXPECT_EQ(level->front().text, "\"h" + std::to_string(i) + ".h\"");
        level = &level->front().children;
    }
    EXPECT_TRUE(level->empty());
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 100002);
    EXPECT_EQ(listing.substr(0, 32), "\nmain.c\n\t\th1.h\n\t\t\th2.h\n\t\t\t\th3.h\n");
}

TEST_F(OutOfDateTest, TheListingOfTheExample) {
    add("main.c");
    write("main.c", "#include \"a.h\"\n");
    write("a.h", "#include \"b.h\"\n");
    write("b.h", "");
    EXPECT_EQ(vesk::DependencyText(), "\nmain.c\n\t\ta.h\n\t\t\tb.h\n");
}

// The headers that the C test finds are those that the compiler reads, as
// its dependency line names them: a header found as it stands comes first,
// whatever its delimiters, then the include path.
TEST_F(OutOfDateTest, CHeadersAreTheOnesTheCompilerReads) {
    std::filesystem::create_directories("inc");
    write("main.c", "#include <a.h>\n#include \"b.h\"\n#include <d.h>\nint main(void) { return 0; }\n");
    write("a.h", "#include <c.h>\n");
    for (const char* header : {"inc/a.h", "inc/b.h", "inc/c.h", "d.h", "inc/d.h"}) write(header, "\n");
    vesk::shared.IncludeSearch = "inc";
    std::vector<std::string> found = vesk::cheaders("main.c");
    std::set<std::string> ours;
    for (const std::string& h : found) ours.insert(vesk::FullPath(h));
    ASSERT_EQ(vytest::system("\"" + vytest::binpath("ccparse") + "\" -md -iinc main.c >deps.txt 2>&1"), 0)
        << read("deps.txt");
    std::set<std::string> theirs;
    std::stringstream words(read("deps.txt"));
    for (std::string w; words >> w;)
        if (w != "main.c" && w != "\\") theirs.insert(vesk::FullPath(w));
    EXPECT_EQ(ours, theirs) << read("deps.txt");
    EXPECT_EQ(found.size(), 4u);
}

#ifndef _WIN32
// The headers that the C test finds are those that gcc -MM names for the
// same include directories, for trees whose quoted includers lie in the
// current directory or beside the headers they include.
TEST_F(OutOfDateTest, CHeadersMatchTheHostCompiler) {
    if (vytest::system("gcc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no gcc";
    struct Tree {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string dirs;
    } trees[] = {
        {"one header", {{"main.c", "#include \"a.h\"\n"}, {"a.h", ""}}, ""},
        {"a chain through the path",
         {{"main.c", "#include \"a.h\"\n"}, {"inc/a.h", "#include \"b.h\"\n"}, {"inc/b.h", "#include <c.h>\n"},
          {"lib/c.h", ""}},
         "inc;lib"},
        {"angle brackets along the path",
         {{"main.c", "#include <x.h>\n#include <y.h>\n"}, {"p1/x.h", "#include <y.h>\n"}, {"p2/y.h", ""},
          {"p2/x.h", ""}},
         "p1;p2"},
        {"headers that include each other",
         {{"main.c", "#include \"a.h\"\n"}, {"a.h", "#ifndef A\n#define A\n#include \"b.h\"\n#endif\n"},
          {"b.h", "#include \"a.h\"\n"}},
         ""},
        {"the first directory that has it",
         {{"main.c", "#include <s.h>\n  #  include \"t.h\"\n#include \"t.h\"\n"}, {"d1/s.h", ""}, {"d2/s.h", ""},
          {"d2/t.h", ""}},
         "d1;d2"},
    };
    for (const Tree& t : trees) {
        SCOPED_TRACE(t.name);
        std::filesystem::current_path(dir);
        std::filesystem::path work = dir / "tree";
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work);
        std::filesystem::current_path(work);
        for (const auto& [name, text] : t.files) {
            std::filesystem::create_directories(std::filesystem::path(name).parent_path().empty()
                                                    ? std::filesystem::path(".")
                                                    : std::filesystem::path(name).parent_path());
            write(name, text);
        }
        vesk::shared.IncludeSearch = t.dirs;
        std::vector<std::string> found = vesk::cheaders("main.c");
        std::set<std::string> ours(found.begin(), found.end());

        std::string command = "gcc -MM";
        std::stringstream dirs(t.dirs);
        for (std::string d; std::getline(dirs, d, ';');) command += " -I" + d;
        ASSERT_EQ(vytest::system(command + " main.c >deps.txt 2>&1"), 0) << read("deps.txt");
        std::string deps = read("deps.txt");
        std::set<std::string> theirs;
        std::stringstream words(deps);
        for (std::string w; words >> w;)
            if (w != "\\" && w != "main.o:" && w != "main.c") theirs.insert(w);
        EXPECT_EQ(ours, theirs) << deps;
    }
}
#endif

}  // namespace
