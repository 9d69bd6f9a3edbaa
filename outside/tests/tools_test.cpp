// The programs lomar and lomlib themselves: command lines, files written,
// error files and exit statuses.
#include <filesystem>

#include "outside/tests/outside_fixture.h"
#include "support/tests/full_device.h"

namespace {

using namespace outside_test;

class Tools : public OutsideTest {
protected:
    void SetUp() override {
        OutsideTest::SetUp();
        assemble("a", "\txdef\t_main\n\txref\t_f\n_main:\tjsr\t_f\n\trts\n");
        assemble("b", "\txdef\t_f\n_f:\trts\n");
        assemble("c", "\txdef\t_f, _g\n_f:\tnop\n_g:\trts\n");
        write("ok.lkf", "+seg .text -b0x8000\na.o\nb.o\n");
        write("bad.lkf", "+seg .text -b0x8000\na.o\n");
    }
};

TEST_F(Tools, LomarWritesTheProgramAndTheMap) {
    ToolRun r = run_tool("lomar", "-m ok.map ok.lkf");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Program p;
    ASSERT_TRUE(p.read(read_bytes("ok.h11")));
    EXPECT_EQ(p.word(0x8001), 0x8004u);
    std::string map = lf_lines(read("ok.map"));
    EXPECT_NE(map.find("Segments:\n  .text           8000-8004  5       .text\n"), std::string::npos) << map;
    EXPECT_NE(map.find("  8004  _f                       b.o\n"), std::string::npos) << map;

    // the object dump reads the program: one section, no relocations
    ToolRun dump = run_tool("objdump11", "ok.h11");
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_NE(dump.out.find("section 1 .text attr 0x92 (hilo,abs,code) size 5 start 0x8000 data @0x44 reloc @0x49 (0 bytes)\n"
                            "  0000: bd 80 04 39 39\n"),
              std::string::npos)
        << dump.out;

    r = run_tool("lomar", "-v -bs14 -o other.x ok.lkf");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "reading a.o\nreading b.o\n");
    EXPECT_EQ(read("other.x"), read("ok.h11"));
}

TEST_F(Tools, LomarErrorsLeaveNoProgram) {
    ToolRun r = run_tool("lomar", "bad.lkf");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "#error lomar a.o:0 symbol _f not defined\n");
    EXPECT_FALSE(exists("bad.h11"));

    // with an error file: the lines go there, the console names it
    r = run_tool("lomar", "-e errors.txt bad.lkf");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "errors reported in errors.txt\n");
    EXPECT_EQ(lf_lines(read("errors.txt")), "#error lomar a.o:0 symbol _f not defined\n");
    r = run_tool("lomar", "-e errors.txt ok.lkf");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(exists("errors.txt"));

    EXPECT_EQ(run_tool("lomar", "-o a.o ok.lkf").err,
              "#error lomar ok.lkf:0 can't write a.o: the file is the input a.o\n");
    r = run_tool("lomar", "-m out.h11 -o out.h11 ok.lkf");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "#error lomar ok.lkf:0 can't write out.h11: the file is the program out.h11\n");
    EXPECT_FALSE(exists("out.h11"));
    EXPECT_EQ(run_tool("lomar", "-bs3000 ok.lkf").err, "#error lomar ok.lkf:0 bad bank size 3000\n");
    EXPECT_EQ(run_tool("lomar", "missing.lkf").err, "#error lomar missing.lkf:0 can't open missing.lkf\n");
    // a damaged object
    std::vector<uint8_t> cut = read_bytes("a.o");
    cut.resize(40);
    write_bytes("cut.o", cut);
    write("cut.lkf", "+seg .text -b0x8000\ncut.o\nb.o\n");
    r = run_tool("lomar", "cut.lkf");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "#error lomar cut.o:0 short section record 1\n");
    EXPECT_FALSE(exists("cut.h11"));
    r = run_tool("lomar", "");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("usage: lomar [options] file.lkf\n"), std::string::npos) << r.err;
}

// The program, the map and the error file are saved whole or not at all,
// and a file that cannot be written is named with the reason: the old
// program stays as it was (a map that cannot be written leaves it too, so
// that the program is linked again), and nothing is left beside them.
TEST_F(Tools, LomarSavesWholeAndSaysWhyAFileCannotBeWritten) {
    namespace fs = std::filesystem;
    const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    write("ok.h11", "old program");
    write("ro.txt", "old errors");
    fs::permissions("ro.txt", writable, fs::perm_options::remove);
    struct Case {
        const char* args;
        const char* err;
    } cases[] = {
        {"-m nodir/ok.map ok.lkf", "#error lomar nodir/ok.map:0 can't write nodir/ok.map: No such file or directory\n"},
        {"-e nodir/e.txt ok.lkf", "#error lomar ok.lkf:0 can't create nodir/e.txt: No such file or directory\n"},
        {"-e ro.txt bad.lkf", "#error lomar bad.lkf:0 can't create ro.txt: the file is read-only\n"},
        {"-m ok.map -e e.txt ok.lkf", "errors reported in e.txt\n"},   // the program is read-only
    };
    fs::permissions("ok.h11", writable, fs::perm_options::remove);
    for (const Case& c : cases) {
        ToolRun r = run_tool("lomar", c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    EXPECT_EQ(lf_lines(read("e.txt")), "#error lomar ok.h11:0 can't write ok.h11: the file is read-only\n");
    fs::permissions("ok.h11", fs::perms::owner_write, fs::perm_options::add);
    fs::permissions("ro.txt", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(read("ok.h11"), "old program");
    EXPECT_EQ(read("ro.txt"), "old errors");
#ifndef _WIN32
    {
        vytest::FullDevice full(64);   // less than the program, room for the error
        ToolRun r = run_tool("lomar", "ok.lkf");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "#error lomar ok.h11:0 can't write ok.h11: File too large\n");
    }
    EXPECT_EQ(read("ok.h11"), "old program");
    // An error file that does not take the errors: they go to the console,
    // after the reason; a device is never removed.
    fs::create_symlink("/dev/full", "full.txt");
    ToolRun r = run_tool("lomar", "-e full.txt bad.lkf");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "#error lomar a.o:0 symbol _f not defined\n"
                     "#error lomar bad.lkf:0 can't write full.txt: No space left on device\n");
    ASSERT_EQ(run_tool("lomar", "-e full.txt ok.lkf").status, 0);
    EXPECT_TRUE(fs::is_symlink("full.txt"));
#endif
    for (const auto& e : fs::directory_iterator("."))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    ASSERT_EQ(run_tool("lomar", "-m ok.map -e e.txt ok.lkf").status, 0);
    EXPECT_NE(read("ok.h11"), "old program");
    EXPECT_FALSE(exists("e.txt")) << "the errors of an earlier run";
}

// A member's name is one line in a listing, whatever bytes a damaged
// library holds, and a name with a control byte is never added.
TEST_F(Tools, LomlibMemberNamesStayOneLine) {
    ASSERT_EQ(run_tool("lomlib", "-r my.lib a.o b.o").status, 0);
    std::vector<uint8_t> lib = read_bytes("my.lib");
    ASSERT_EQ(lib[16], 3);   // the first entry's name length, then "a.o"
    lib[18] = '\n';
    write_bytes("my.lib", lib);
    EXPECT_EQ(run_tool("lomlib", "-t my.lib").out, "a\\x0ao\nb.o\n");
    EXPECT_EQ(run_tool("lomlib", "-t -v my.lib").out, "a\\x0ao: _main\nb.o: _f\n");
#ifndef _WIN32
    std::filesystem::copy_file("b.o", "bad\nname.o");
    ToolRun r = run_tool("lomlib", "-r new.lib 'bad\nname.o'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "#error lomlib bad\\x0aname.o:0 member name bad\\x0aname.o holds a control character\n");
    EXPECT_FALSE(exists("new.lib"));
#endif
}

TEST_F(Tools, LomarFindsLibrariesInTheLibraryPath) {
    std::filesystem::create_directories("libs");
    ASSERT_EQ(run_tool("lomlib", "-r libs/f.lib b.o").status, 0);
    write("lib.lkf", "+seg .text -b0\na.o\nf.lib\n");
    EXPECT_EQ(run_tool("lomar", "lib.lkf").status, 1);
    ToolRun r = run_tool("lomar", "-l libs lib.lkf");
    EXPECT_EQ(r.status, 0) << r.err;
}

// The delivered runtime library lies beside the linker: a link command
// file copied anywhere names it without a folder.
TEST_F(Tools, LomarFindsAFileNamedWithoutAFolderBesideItself) {
    std::filesystem::path beside = std::filesystem::path(tool("lomar")).parent_path() / "rt11.lib";
    ASSERT_TRUE(std::filesystem::exists(beside)) << beside;
    write("lib.lkf", "+seg .text -b0x8000\na.o\nb.o\n\"rt11.lib\"\n");
    ToolRun r = run_tool("lomar", "-v lib.lkf");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("rt11.lib"), std::string::npos) << r.out;
}

TEST_F(Tools, LomlibBuildsListsEditsAndExtracts) {
    ToolRun r = run_tool("lomlib", "-r my.lib a.o b.o");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(run_tool("lomlib", "-t my.lib").out, "a.o\nb.o\n");
    EXPECT_EQ(run_tool("lomlib", "-t -v my.lib").out, "a.o: _main\nb.o: _f\n");

    // replacing keeps the member's place; a new member goes last
    std::filesystem::create_directories("new");
    std::filesystem::copy_file("c.o", "new/b.o");
    ASSERT_EQ(run_tool("lomlib", "new/b.o my.lib").status, 1);  // the library comes first
    ASSERT_EQ(run_tool("lomlib", "my.lib new/b.o").status, 0);
    std::string listing = run_tool("lomlib", "-t -v my.lib").out;
    EXPECT_TRUE(listing == "a.o: _main\nb.o: _f _g\n" || listing == "a.o: _main\nb.o: _g _f\n") << listing;

    // two members may not define one symbol: the library stays as it was
    std::filesystem::copy_file("b.o", "d.o");
    std::vector<uint8_t> before = read_bytes("my.lib");
    r = run_tool("lomlib", "-r my.lib d.o");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "#error lomlib my.lib:0 symbol _f defined in b.o and d.o\n");
    EXPECT_EQ(read_bytes("my.lib"), before);
    r = run_tool("lomlib", "-r my.lib ok.lkf");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_bytes("my.lib"), before);

    EXPECT_EQ(run_tool("lomlib", "-d my.lib a.o").status, 0);
    EXPECT_EQ(run_tool("lomlib", "-t my.lib").out, "b.o\n");
    EXPECT_EQ(run_tool("lomlib", "-d my.lib a.o").err, "#error lomlib my.lib:0 no member a.o\n");

    std::filesystem::create_directories("out");
    std::filesystem::current_path("out");
    EXPECT_EQ(run_tool("lomlib", "-x ../my.lib").status, 0);
    EXPECT_EQ(read_bytes("b.o"), read_bytes("../c.o"));
    std::filesystem::current_path("..");

    EXPECT_EQ(run_tool("lomlib", "-t ok.lkf").err, "#error lomlib ok.lkf:0 not a library\n");
    EXPECT_EQ(run_tool("lomlib", "-t -d my.lib").err, "#error lomlib my.lib:0 choose one of -r, -d, -t, -x\n");
}

// A library is saved whole or not at all: a read-only library is refused
// and stays as it was, and so does one that cannot be written (a device full
// after its present size); the error says why, and nothing is left beside
// it.
TEST_F(Tools, LomlibNeverReplacesAReadOnlyOrHalfWrittenLibrary) {
    ASSERT_EQ(run_tool("lomlib", "-r my.lib a.o").status, 0);
    std::vector<uint8_t> before = read_bytes("my.lib");
    namespace fs = std::filesystem;
    fs::permissions("my.lib", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ToolRun r = run_tool("lomlib", "-r my.lib b.o");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "#error lomlib my.lib:0 can't write my.lib: the file is read-only\n");
    EXPECT_EQ(read_bytes("my.lib"), before);
    EXPECT_EQ(run_tool("lomlib", "-d my.lib a.o").status, 1);
    EXPECT_EQ(read_bytes("my.lib"), before);
    fs::permissions("my.lib", fs::perms::owner_write, fs::perm_options::add);
#ifndef _WIN32
    {
        vytest::FullDevice full(before.size());
        r = run_tool("lomlib", "-r my.lib b.o");
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "#error lomlib my.lib:0 can't write my.lib: File too large\n");
    EXPECT_EQ(read_bytes("my.lib"), before);
#endif
    // A member extracted onto a folder.
    fs::create_directories("x/a.o");
    fs::current_path("x");
    r = run_tool("lomlib", "-x ../my.lib a.o");
    fs::current_path("..");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "#error lomlib a.o:0 can't write a.o: the name is a folder\n");
    for (const auto& e : fs::directory_iterator("."))
        EXPECT_NE(e.path().filename().string().substr(0, 7), ".my.lib") << e.path();
}

// The library is saved over itself by -r and -d, but an extraction never
// writes over it: a member named as the library is refused.
TEST_F(Tools, LomlibNeverExtractsOverItsLibrary) {
    write_bytes("own.lib", read_bytes("a.o"));   // an object named as the library will be
    ASSERT_EQ(run_tool("lomlib", "-r my.lib own.lib b.o").status, 0);
    std::filesystem::rename("my.lib", "own.lib");
    ASSERT_EQ(run_tool("lomlib", "-d own.lib b.o").status, 0);   // saved over itself
    std::vector<uint8_t> library = read_bytes("own.lib");
    ToolRun r = run_tool("lomlib", "-x own.lib");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "#error lomlib own.lib:0 can't write own.lib: the file is the input own.lib\n");
    EXPECT_EQ(read_bytes("own.lib"), library);
}

// What a tool says of an input it cannot take: a folder is said to be one
// (not "file too large", what the host's size of a folder reads as), a
// folder named in a link file is named, and every message names the file.
TEST_F(Tools, MessagesNameTheInputAndSayAFolderIsOne) {
    std::filesystem::create_directories("dir.o");
    write("dirs.lkf", "+seg .text -b0x8000\na.o\ndir.o\n");
    write("empty.ir", "");
    struct {
        const char* tool;
        const char* args;
        const char* said;   // a line of the standard error, whole
    } cases[] = {
        {"ccasm", "dir.o", "#error ccasm dir.o:0 the name is a folder"},
        {"ccopt", "dir.o", "#error ccopt dir.o:0 the name is a folder"},
        {"ccgen", "dir.o", "can't open input file dir.o: the name is a folder"},
        {"tesk", "dir.o", "#error tesk dir.o:0 the name is a folder"},
        {"pirn", "dir.o", "#error pirn dir.o:0 the name is a folder"},
        {"objdump11", "dir.o", "objdump11: dir.o: the name is a folder"},
        {"vyrsim", "dir.o", "vyrsim: dir.o: the name is a folder"},
        {"lomar", "dirs.lkf", "#error lomar dirs.lkf:3 dir.o: the name is a folder"},
        {"irdump", "empty.ir", "irdump: empty.ir: truncated header"},
        {"lomlib", "-r new.lib a.o \"\"", "#error lomlib new.lib:0 no member name in \"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.args);
        ToolRun r = run_tool(c.tool, c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(("\n" + lf_lines(r.err)).find("\n" + std::string(c.said) + "\n"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(exists("new.lib"));
}

}  // namespace
