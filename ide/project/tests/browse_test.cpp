// The browse data: declaration texts, the order of variables, the lists
// read from what ccparse -x, cc11 and ccasm really write, the rule that
// picks the object or runs "analyzer", and damaged files.
#include <cstdlib>
#include <cstring>
#include <random>

#include "ide/project/browse.h"
#include "project_fixture.h"
#include "support/ir_codes.h"
#include "support/tests/test_system.h"

namespace {

using vesk::BrowseVariable;
using vesk::FormatDeclaration;
using vesk::TypeExtra;

TEST(Declarations, TextsByClassTypeAndExtra) {
    struct Case {
        const char* name;
        std::uint8_t storage_class;
        std::uint32_t type;
        TypeExtra extra;
        const char* text;
    } cases[] = {
        // An array of four pointers to char; a pointer to a function returning int.
        {"names", 1, 0xD0000009, {{4, 0}, ""}, "static char  *names[4]"},
        {"f", 19, 0x60000018, {{0, 0}, ""}, "global int  (*f)()"},
        {"x", 1, 0x00000063, {}, "static BUG !!!!!!  x"},
        // The front end's file-level class has no word; 3 and 7 a blank.
        {"counter", 6, 24, {}, "int  counter"},
        {"r", 3, 24, {}, " int  r"},
        {"origin", 6, 72, {{}, "point"}, "struct point origin"},
        {"p", 7, 0x40000048, {{0x2000}, "point"}, " struct point *p"},
        {"u", 6, 73, {}, "union  u"},
        {"m", 16, 0xF0000021, {{2, 3}, ""}, "static auto unsigned long  m[2][3]"},
        {"g", 1, 0x9000004A, {{0, 0}, "colour"}, "static enum colour *(g)()"},
        {"v", 200, 80, {}, "void  v"},
        // The first empty derivation field ends them: a field below it,
        // and bits 9-8, which no derivation uses, add nothing.
        {"gap", 6, 0x44000018, {{0x2000, 0, 0}, ""}, "int  *gap"},
        {"stray", 6, 0x00000318, {}, "int  stray"},
        {"eleven", 6, 0x55555418, {}, "int  ***********eleven"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDeclaration(c.name, c.storage_class, c.type, c.extra), c.text) << c.name;
}

TEST(Declarations, ParametersFirstByValueThenFileOrder) {
    auto variable = [](std::uint8_t cls, std::uint32_t value, const char* name) {
        BrowseVariable v;
        v.Class = cls;
        v.Value = value;
        v.Name = name;
        return v;
    };
    std::vector<BrowseVariable> list{variable(3, 9, "a"), variable(2, 6, "b"), variable(16, 1, "c"),
                                     variable(14, 2, "d"), variable(7, 4, "e"), variable(4, 0, "f"),
                                     variable(5, 4, "g")};
    vesk::SortVariables(list);
    std::string order;
    for (const BrowseVariable& v : list) order += v.Name;
    EXPECT_EQ(order, "degbacf");
}

// Records the lines that run "analyzer", and runs each as the environment
// does, the programs' directory first on the path (the Windows build finds
// it beside the test).
class AnalyzerFrame : public vesk_test::RecordingFrame {
public:
    std::vector<std::string> runs;
    int runhidden(const std::string& command) override {
        runs.push_back(command);
        return ProjectFrame::runhidden(command);
    }
    // Another of the programs, through the shell.
    static int run(const std::string& command) {
#ifdef _WIN32
        return vytest::system("\"\"" + std::string(VY_BIN_DIR) + "\\" + command.substr(0, command.find(' ')) +
                              ".exe\"" + command.substr(command.find(' ')) + " >nul 2>&1\"");
#else
        return vytest::system("'" + std::string(VY_BIN_DIR) + "/" + command.substr(0, command.find(' ')) + "'" +
                              command.substr(command.find(' ')) + " >/dev/null 2>&1");
#endif
    }
};

// The texts of the lists, in the order veskcore prints them.
std::vector<std::string> texts(const vesk::ProjectFile& file) {
    std::vector<std::string> out{"Functions"};
    for (const vesk::BrowseFunction& f : file.Functions) {
        out.push_back(f.Text);
        for (const BrowseVariable& v : f.Locals) out.push_back("  " + v.Text);
    }
    out.push_back("Variables");
    for (const BrowseVariable& v : file.Variables) out.push_back(v.Text);
    return out;
}

const char* const SOURCE =
    "#include \"shapes.h\"\n"
    "static char *names[4];\n"
    "int (*f)();\n"
    "struct point origin;\n"
    "int counter;\n"
    "static int area(struct point *p, int scale, long bias) { int r; r = p->x * p->y * scale; return r; }\n"
    "int main() { int i; char buf[10]; for (i = 0; i < 3; i++) buf[i] = 0; return area(&origin, 2, 0L); }\n";

const std::vector<std::string> SOURCE_TEXTS{
    "Functions",
    "static int  area()",
    "   struct point *p",  // the first parameter arrives in a register (class 7)
    "  int  scale",
    "  long  bias",
    "   int  r",
    "int  main()",
    "   signed char  buf[10]",
    "   int  i",
    "Variables",
    "static signed char  *names[4]",
    "int  (*f)()",
    "struct point origin",
    "int  counter",
};

class BrowseTest : public vesk_test::ProjectFixture {
protected:
    AnalyzerFrame runner;
    vesk::ProjectRecord* project = nullptr;

#ifndef _WIN32
    // The analyzer is found on the path for these tests only: a later test
    // of the same program may count on a tool not being there.
    std::string old_path;
#endif

    void SetUp() override {
        ProjectFixture::SetUp();
#ifndef _WIN32
        const char* path = std::getenv("PATH");
        old_path = path ? path : "";
        ASSERT_EQ(setenv("PATH", (std::string(VY_BIN_DIR) + ":" + old_path).c_str(), 1), 0);
#endif
        vesk::setframe(&runner);
        project = open_project();
        project->IncPath = "inc";
        std::filesystem::create_directory("inc");
        write("inc/shapes.h", "struct point { int x, y; };\n");
        write("main.c", SOURCE);
        stamp("main.c", -100);
    }
    void TearDown() override {
#ifndef _WIN32
        setenv("PATH", old_path.c_str(), 1);
#endif
        ProjectFixture::TearDown();
    }
    vesk::ProjectFile& source(const std::string& name = "main.c") { return add_file(*project, name); }
    // The object of main.c, made by the compile driver (ccparse, ccgen,
    // ccopt, ccasm).
    void compile() {
        ASSERT_EQ(AnalyzerFrame::run("cc11 -x -iinc main.c"), 0);
        ASSERT_TRUE(std::filesystem::exists("main.o"));
    }
};

TEST_F(BrowseTest, ObjectAndBrowseFileGiveTheSameTexts) {
    vesk::ProjectFile& file = source();
    // No object: the browse file that "analyzer" makes.
    ASSERT_EQ(vesk::BuildBrowseData(file), 0);
    EXPECT_EQ(runner.runs, std::vector<std::string>{"analyzer -i\"inc\" -x -o\"main.sbr\" \"main.c\""});
    EXPECT_EQ(texts(file), SOURCE_TEXTS);
    // An object newer than the source is read without "analyzer".
    std::filesystem::remove("main.sbr");
    compile();
    runner.runs.clear();
    ASSERT_EQ(vesk::BuildBrowseData(file), 0);
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_FALSE(std::filesystem::exists("main.sbr"));
    EXPECT_EQ(texts(file), SOURCE_TEXTS);
    EXPECT_TRUE(runner.messages.empty());
}

// Locals a function never uses are described too (some without storage),
// and a float parameter passed as a double carries a mark in its type data:
// the object and the browse file read them as the other variables.
TEST_F(BrowseTest, UnusedLocalsAndFloatParametersReadAsTheOthers) {
    write("main.c", "int g(float q) { static int s; int u; return 1; }\n");
    vesk::ProjectFile& file = source();
    const std::vector<std::string> expected{"Functions", "int  g()", "  float  q", "  int  s", "  int  u", "Variables"};
    ASSERT_EQ(vesk::BuildBrowseData(file), 0);
    EXPECT_EQ(texts(file), expected);
    std::filesystem::remove("main.sbr");
    compile();
    ASSERT_EQ(vesk::BuildBrowseData(file), 0);
    EXPECT_EQ(texts(file), expected);
    EXPECT_TRUE(runner.messages.empty());
}

TEST_F(BrowseTest, AnOlderObjectOrBrowseFileIsMadeAgain) {
    vesk::ProjectFile& file = source();
    compile();
    stamp("main.o", -200);
    ASSERT_EQ(vesk::BuildBrowseData(file), 0);
    EXPECT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(texts(file), SOURCE_TEXTS);
    // A browse file newer than the source is read as it is.
    ASSERT_EQ(vesk::BuildBrowseData(file), 0);
    EXPECT_EQ(runner.runs.size(), 1u);
    stamp("main.sbr", -300);
    ASSERT_EQ(vesk::BuildBrowseData(file), 0);
    EXPECT_EQ(runner.runs.size(), 2u);
    EXPECT_EQ(vesk::ReadObjectDebug(file, 0), 0);
    EXPECT_EQ(texts(file), SOURCE_TEXTS);
}

TEST_F(BrowseTest, WhatGivesNoLists) {
    // A failing analyzer leaves no browse file and no lists for its source only.
    write("bad.c", "int a\nint b;\n");
    vesk::ProjectFile& bad = source("bad.c");
    vesk::ProjectFile& good = source();
    ASSERT_EQ(vesk::BuildBrowseData(good), 0);
    write("bad.sbr", "left over");
    stamp("bad.sbr", -3600);
    EXPECT_EQ(vesk::BuildBrowseData(bad), 2);
    EXPECT_FALSE(std::filesystem::exists("bad.sbr"));
    EXPECT_TRUE(bad.Functions.empty() && bad.Variables.empty());
    EXPECT_EQ(texts(good), SOURCE_TEXTS);
    // An assembler source never; a source whose time cannot be read.
    write("start.s", " nop\n");
    EXPECT_EQ(vesk::BuildBrowseData(source("start.s")), 1);
    EXPECT_EQ(vesk::BuildBrowseData(source("gone.c")), 10);
    // An object without debug records, and none at all.
    ASSERT_EQ(AnalyzerFrame::run("ccasm start.s"), 0);
    EXPECT_EQ(vesk::ReadObjectDebug(source("start.s"), 0), 3);
    EXPECT_EQ(vesk::ReadObjectDebug(bad, 0), 2);
}

// The analyzer line quotes every name as a compile line does, and no shell
// reads it: names with blanks and the characters of the shells, in the
// include folders, the browse file and the source, are words of their own
// that run nothing. (Windows names hold no '"'; there a folder with a
// trailing backslash takes the quote's place.)
TEST_F(BrowseTest, NamesWithBlanksAndShellCharactersRunNothing) {
    const std::string folder = "in c&mkdir hit0&$(mkdir hit1)`mkdir hit2`%PATH%^";
#ifdef _WIN32
    const std::string other = "in d\\";
#else
    const std::string other = "in\"d&mkdir hit3&\"\\";
#endif
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    std::filesystem::create_directory(other);
    write(folder + "/shapes.h", "struct point { int x, y; };\n");
    project->IncPath = folder + "|" + other;
    const std::string sources[] = {
        "a b.c",
        "x;mkdir hit4;&mkdir hit5&.c",
        "$(mkdir hit6)`mkdir hit7`'%PATH%^ (1).c",
#ifndef _WIN32
        "q\"uote;mkdir hit8;\".c",
#endif
    };
    for (const std::string& name : sources) {
        SCOPED_TRACE(name);
        write(name, SOURCE);
        stamp(name, -100);
        vesk::ProjectFile& file = source(name);
        EXPECT_EQ(vesk::BuildBrowseData(file), 0);
        EXPECT_EQ(texts(file), SOURCE_TEXTS);
    }
    EXPECT_EQ(runner.runs.at(0), "analyzer -i\"" + folder + "\" -i\"" +
#ifdef _WIN32
                                     "in d\\\\"
#else
                                     "in\\\"d&mkdir hit3&\\\"\\\\"
#endif
                                     "\" -x -o\"a b.sbr\" \"a b.c\"");
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_NE(entry.path().filename().string().substr(0, 3), "hit") << "a command ran";
    EXPECT_TRUE(runner.messages.empty());
}

// -------------------------------------------------------- damaged files

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// An object holding only a ".debug" section with `debug` as its data and
// one tree record.
std::string object_with_tree(const std::string& debug, std::uint32_t tree) {
    std::string header(28, '\0');
    header[0] = '\xCC';
    header[1] = 1;
    header[2] = 4;
    header[3] = 1;
    std::string section(40, '\0');
    section[1] = 6;
    std::memcpy(&section[2], ".debug", 6);
    section.replace(16, 4, be32(68));
    section.replace(20, 4, be32(static_cast<std::uint32_t>(debug.size())));
    header.replace(16, 4, be32(1));
    header.replace(20, 4, be32(static_cast<std::uint32_t>(68 + debug.size())));
    return header + section + debug + be32(tree) + std::string{'\x40', 1, 0};
}

// A file node at 0 whose first function node is at 8; the node names "f" at 48.
std::string tree_with_node(std::uint32_t next, const std::string& name) {
    std::string tree = be32(0) + be32(8);
    tree += be32(next) + be32(0) + be32(48) + be32(1) + be32(2) + std::string("\x18\0\0\0", 4) + be32(0) + be32(0);
    tree += std::string(48 - tree.size(), '\0') + name + std::string(1, '\0') + '\x06';
    return tree;
}

// 1,000 function nodes that all share one list of 1,000 variables: reading
// it again for each would take a million reads.
std::string tree_sharing_one_list() {
    const std::uint32_t n = 1000, list = 8 + 32 * n, name = list + 16 * n + 4;
    std::string tree = be32(0) + be32(8);
    for (std::uint32_t i = 0; i < n; ++i)
        tree += be32(i + 1 < n ? 8 + 32 * (i + 1) : 0) + be32(0) + be32(name) + be32(0) + be32(0) +
                std::string("\x18\0\0\0", 4) + be32(0) + be32(list);
    for (std::uint32_t i = 0; i < n; ++i) tree += be32(name) + be32(i) + std::string("\x18\0\0\0", 4) + be32(0);
    return tree + be32(0) + std::string("v\0\x03", 3);
}

// The browse file's records by hand: header, the root (0xd7), label 1, a
// null link, the link to the first function (label 2).
std::string ir_link(std::uint16_t label) {
    return std::string{'\xc8', 0, static_cast<char>(label), static_cast<char>(label >> 8)} + std::string(4, '\0');
}
std::string ir_label(std::uint16_t label) {
    return std::string{'\xd5', 0, 0, static_cast<char>(label), static_cast<char>(label >> 8)};
}
std::string ir_integer(std::uint32_t v) {
    return std::string{'\x89', 4, static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}
std::string ir_head() {
    return std::string{'\xCB', 0, 4, 0} + std::string{'\xd7', 0, 0, 0, 0} + ir_label(1) + ir_link(0) + ir_link(2);
}
// Function record at label 2 that goes on to `next`, named at label 3.
std::string ir_function(std::uint16_t next, const std::string& name_records) {
    return ir_label(2) + ir_link(next) + ir_link(1) + ir_link(3) + ir_integer(1) + ir_integer(2) +
           ir_integer(0x18000000) + ir_link(0) + ir_link(0) + ir_link(0) + ir_label(3) + name_records +
           std::string{'\x89', 1, 6, 0, 0, 0};
}
std::string ir_name(const std::string& text) {
    std::string out;
    for (std::size_t at = 0;; at += 255) {
        std::string chunk = text.substr(std::min(at, text.size()), 255);
        out += std::string{'\x94', static_cast<char>(chunk.size())} + chunk;
        if (chunk.size() < 255) return out;
    }
}

TEST_F(BrowseTest, DamagedFilesEndInMessages) {
    vesk::ProjectFile& file = source("t.c");
    write("t.c", "");
    stamp("t.c", -100);
    struct Case {
        const char* what;
        std::string object;  // t.o, when not empty
        std::string browse;  // t.sbr
        const char* message;
    } cases[] = {
        {"a chain of functions that loops", object_with_tree(tree_with_node(8, "f"), 0), "",
         "Error: Bad debug data in t.o: the chain of functions loops"},
        {"a node outside the debug data", object_with_tree(be32(0) + be32(0x7FFFFFF0), 0), "",
         "Error: Bad debug data in t.o: offset 2147483632 outside the debug data"},
        {"a tree outside the debug data", object_with_tree("", 1000), "",
         "Error: Bad debug data in t.o: offset 1004 outside the debug data"},
        {"a name without an end", object_with_tree(tree_with_node(0, std::string(600, 'a')), 0), "",
         "Error: Bad debug data in t.o: a name longer than 512 characters"},
        {"a debug section past the end", object_with_tree(std::string(10, '\0'), 0).substr(0, 70), "",
         "Error: Bad debug data in t.o: the debug section lies outside the file"},
        {"functions that share one long list", object_with_tree(tree_sharing_one_list(), 0), "",
         "Error: Bad debug data in t.o: more reads than the tree has words"},
        {"not a browse file", "", "\x0a\x00\x04\x00", "Error: ERROR UNKNOWN CODE: 12"},
        {"an unknown code", "", ir_head() + "\x01", "Error: ERROR UNKNOWN CODE: 1"},
        {"a browse file cut in a record", "", ir_head().substr(0, 20),
         "Error: Bad browse file t.sbr: the file ends inside a record"},
        {"a browse chain that loops", "", ir_head() + ir_function(2, ir_name("f")),
         "Error: Bad browse file t.sbr: the chain of functions loops"},
        {"a link to no label", "", ir_head() + ir_function(9, ir_name("f")),
         "Error: Bad browse file t.sbr: a link to label 9, which is defined nowhere"},
        {"a long browse name", "", ir_head() + ir_function(0, ir_name(std::string(600, 'n'))),
         "Error: Bad browse file t.sbr: a name longer than 512 characters"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("t.o");
        if (!c.object.empty()) write("t.o", c.object);
        write("t.sbr", c.browse);
        runner.messages.clear();
        file.Functions.resize(1);
        EXPECT_NE(vesk::BuildBrowseData(file), 0) << c.what;
        EXPECT_TRUE(file.Functions.empty() && file.Variables.empty()) << c.what;
        ASSERT_FALSE(runner.messages.empty()) << c.what;
        EXPECT_EQ(runner.messages[0], c.message) << c.what;
    }
    // The same hand-made files, whole, read as they should.
    write("t.o", object_with_tree(tree_with_node(0, "f"), 0));
    ASSERT_EQ(vesk::ReadObjectDebug(file, 0), 0);
    EXPECT_EQ(texts(file), (std::vector<std::string>{"Functions", "int  f()", "Variables"}));
    write("t.sbr", ir_head() + ir_function(0, ir_name(std::string(300, 'n'))));
    ASSERT_EQ(vesk::LoadBrowseInfo(file, 0), 0);
    EXPECT_EQ(texts(file), (std::vector<std::string>{"Functions", "int  " + std::string(300, 'n') + "()", "Variables"}));
}

TEST_F(BrowseTest, DeepTreesAreReadWithoutRecursion) {
    vesk::ProjectFile& file = source("t.c");
    // An expression statement of 200,000 nested negations over one leaf.
    std::string tree;
    for (int i = 0; i < 200000; ++i) tree += std::string{'\x6c', 3};
    tree += std::string{0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    write("t.sbr", ir_head() + "\x96" + tree + ir_function(0, ir_name("f")));
    ASSERT_EQ(vesk::LoadBrowseInfo(file, 0), 0);
    EXPECT_EQ(texts(file), (std::vector<std::string>{"Functions", "int  f()", "Variables"}));
}

// Every record code of the intermediate format is one the reader passes
// over (its operands zeros here), also those the front end never writes;
// only the debug file record, which starts the browse data, is left out.
TEST_F(BrowseTest, EveryRecordCodeIsPassedOver) {
    vesk::ProjectFile& file = source("t.c");
    for (unsigned code = 1; code < 256; ++code) {
        if (!vy::ir::is_record(code) || code == vy::ir::REC_DEBUG_FILE) continue;
        write("t.sbr", ir_head() + ir_function(0, ir_name("f")) + static_cast<char>(code) + std::string(64, '\0'));
        runner.messages.clear();
        EXPECT_EQ(vesk::LoadBrowseInfo(file, 0), 0) << code;
        EXPECT_TRUE(runner.messages.empty()) << code << ": " << (runner.messages.empty() ? "" : runner.messages[0]);
        EXPECT_EQ(texts(file), (std::vector<std::string>{"Functions", "int  f()", "Variables"})) << code;
    }
}

// Random damage to real files: every result is lists or a message.
TEST_F(BrowseTest, FuzzedObjectsAndBrowseFiles) {
    vesk::ProjectFile& file = source();
    compile();
    ASSERT_EQ(vesk::LoadBrowseInfo(file, 0), 0);
    const std::string object = read("main.o"), browse = read("main.sbr");
    std::mt19937 random(53);
    for (int round = 0; round < 800; ++round) {
        bool on_object = round % 2 == 0;
        std::string damaged = on_object ? object : browse;
        int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            std::size_t at = random() % damaged.size();
            switch (random() % 4) {
            case 0: damaged[at] = static_cast<char>(random()); break;
            case 1: damaged.resize(at); break;
            case 2: damaged[at] = '\xFF'; break;
            default: damaged.insert(at, 1, static_cast<char>(random())); break;
            }
            if (damaged.empty()) damaged = "x";
        }
        write(on_object ? "main.o" : "main.sbr", damaged);
        runner.messages.clear();
        int result = on_object ? vesk::ReadObjectDebug(file, 0) : vesk::LoadBrowseInfo(file, 0);
        if (result != 0) {
            EXPECT_TRUE(file.Functions.empty() && file.Variables.empty()) << round;
        }
        for (const vesk::BrowseFunction& f : file.Functions) EXPECT_LT(f.Text.size(), 2000u);
        write(on_object ? "main.o" : "main.sbr", on_object ? object : browse);
    }
}

}  // namespace
