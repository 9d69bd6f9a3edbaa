// The command line, the files and the header: messages and exit statuses,
// the error file, and (as a process) standard output, write failures and
// the console interrupt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ccgen/tests/gen_harness.h"
#include "ccgen/tests/ir_builder.h"

#include "support/tests/test_system.h"

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace vytest;

// Copies each byte into one char, so the built intermediate bytes can be written and compared as
// text.
std::string bytes_text(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

std::vector<std::uint8_t> data_file() {
    IrBuilder b;
    b.file("t.c").line(1).declare("x").zero(2).end_data().pub("x");
    return b.bytes;
}

TEST(Driver, FilesThatCannotBeUsed) {
    TempDir dir;
    dir.write("t.ir", bytes_text(data_file()));
    // With no file name on the command line, the run fails before any file is opened.
    GenRun run = run_gen(dir, {"-no"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "missing input file\n");
    run = run_gen(dir, {"nosuch.ir"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "can't open input file nosuch.ir\n");
    run = run_gen(dir, {"-o", "no/such/dir/t.s", "t.ir"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "can't create output file no/such/dir/t.s\n");
    // the input is never the output
    run = run_gen(dir, {"-o", "t.ir", "t.ir"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "can't create output file t.ir: the file is the input t.ir\n");
    // The refused run leaves the input byte for byte as it was.
    EXPECT_EQ(dir.read("t.ir"), bytes_text(data_file()));
    run = run_gen(dir, {"-o", "t.s", "+e", "no/such/dir/e.txt", "t.ir"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "can't create error file no/such/dir/e.txt\n");
    // The error file is created before the output, so failing on it leaves no t.s behind.
    EXPECT_FALSE(dir.exists("t.s"));
    run = run_gen(dir, {"-zz", "t.ir"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "ccgen: unknown option -zz\n");
}

TEST(Driver, UsageAndVersion) {
    TempDir dir;
    GenRun run = run_gen(dir, {"-help"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "Talvex Software 68HC11 Code Generator V4.3k\nusage: ccgen [options] file\n"
              "    -alu   use arithmetic unit\n    -a     optimize _asm code\n    -bss   do not use bss\n"
              "    -ck    check stack frame\n    -ct    constants in code\n    -dl#   output line information\n"
              "    +e*    error file name\n    -f     full source display\n    -l     output listing\n"
              "    -no    do not use optimizer\n    -o*    output file name\n    -st#   static models\n"
              "    -t?    processor type\n    -v     verbose\n");
    run = run_gen(dir, {"-vers"});
    EXPECT_EQ(run.errors, "Talvex Software 68HC11 Code Generator V4.3k - 03 Jan 2002 - Win32\n");
}

// Memory that runs out in the middle of a run is said of the input, as
// every error about it is, not of the program.
TEST(Driver, MemoryRunOutNamesTheInput) {
    TempDir dir;
    dir.write("t.ir", bytes_text(data_file()));
    // This run leaves its input name set to t.ir, and the no-memory message below reads that name.
    ASSERT_EQ(run_gen(dir, {"-o", "t.s", "t.ir"}).status, 0);
    std::string errors;
    {
        // The harness captures the error stream while nomemory reports and throws ToolExit;
        // catching it keeps the test going.
        ToolHarness harness("ccgen");
        try {
            vy::nomemory();
        } catch (const vy::ToolExit&) {
        }
        errors = harness.errors();
    }
    // Clears the input name so later tests in this process do not inherit t.ir.
    vy::set_input_name("");
    EXPECT_EQ(errors, "#error ccgen t.ir:0 no memory\n");
}

// One damaged header: the expected diagnostic, and whether the generator keeps going after it.
struct HeaderCase {
    const char* name;
    std::vector<std::uint8_t> header;
    const char* error;
    // When set, the header is followed by the rest of a valid file and the output still gets the
    // data, though the status is 1.
    bool goes_on;
};

const HeaderCase header_cases[] = {
    {"empty_file", {}, "#error ccgen t.ir:0\tbad intermediate file t.ir\n", false},
    {"bad_magic", {0xCC, 0, 0, 0}, "#error ccgen t.ir:0\tbad intermediate file t.ir\n", false},
    {"cut_header", {0xCB, 0}, "#error ccgen t.ir:0\tbad intermediate file t.ir\n", false},
    {"model_bits", {0xCB, 0x01, 0, 0}, "#error ccgen t.ir:0\tbad flags for MC68HC11 target t.ir\n", false},
    {"parser_configuration", {0xCB, 0, 0, 1}, "#error ccgen t.ir:0\tbad parser configuration t.ir\n", true},
};

class Headers : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Headers, AreChecked) {
    const HeaderCase& c = GetParam();
    std::vector<std::uint8_t> ir = c.header;
    if (c.goes_on) {
        std::vector<std::uint8_t> rest = data_file();
        // Drops the first four bytes of the built file so the case's header takes their place.
        ir.insert(ir.end(), rest.begin() + 4, rest.end());
    }
    GenRun run = generate(ir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, c.error);
    if (c.goes_on)
        EXPECT_NE(run.asm_text.find("\txdef\t_x\n\tend\n"), std::string::npos) << run.asm_text;
    else
        EXPECT_EQ(run.asm_text, "\tinclude\t\"macro.h11\"\n");
}

INSTANTIATE_TEST_SUITE_P(Driver, Headers, ::testing::ValuesIn(header_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Driver, ErrorFileIsKeptOnlyWithErrorsAndTheOutputOnlyWithout) {
    TempDir dir;
    dir.write("ok.ir", bytes_text(data_file()));
    IrBuilder bad;
    bad.file("t.c").line(3).u8(186).name("bogus", 0);
    dir.write("bad.ir", bytes_text(bad.bytes));
    GenRun run = run_gen(dir, {"+e", "e.txt", "-o", "ok.s", "ok.ir"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_FALSE(dir.exists("e.txt"));
    run = run_gen(dir, {"+e", "e.txt", "-o", "bad.s", "bad.ir"});
    EXPECT_EQ(run.status, 1);
    // With an error file, standard error only points to it and the message itself goes into the
    // file.
    EXPECT_EQ(run.errors, "errors reported in e.txt\n");
    EXPECT_EQ(lf_lines(dir.read("e.txt")), "#error ccgen t.c:3\tunknown space: bogus\n");
    EXPECT_FALSE(dir.exists("bad.s"));
}

// Whatever ends a run with status 1 (a damaged header, a record the
// generator stops at, a PANIC), the output file it created goes; the PANIC
// is on the error stream.
TEST(Driver, FailedRunsLeaveNoOutputFile) {
    TempDir dir;
    IrBuilder panic;
    panic.file("t.c").line(4).ret();
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {{0xCC, 0, 0, 0}, "#error ccgen t.ir:0\tbad intermediate file t.ir\n"},
        {{0xCB, 0, 0, 1}, "#error ccgen t.ir:0\tbad parser configuration t.ir\n"},
        {panic.bytes, "#error ccgen t.c:4\tPANIC! NO FUNC\n"},
    };
    for (const auto& [ir, error] : cases) {
        std::vector<std::uint8_t> bytes = ir;
        // A four-byte entry is a bare header and gets the rest of a valid file after it; the built
        // panic bytes are used as they are.
        if (bytes.size() == 4) {
            std::vector<std::uint8_t> rest = data_file();
            bytes.insert(bytes.end(), rest.begin() + 4, rest.end());
        }
        dir.write("t.ir", bytes_text(bytes));
        GenRun run = run_gen(dir, {"-o", "out.gs", "t.ir"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, error);
        EXPECT_FALSE(dir.exists("out.gs")) << error;
    }
}

TEST(Driver, DiagnosticsStayOneLine) {
    IrBuilder b;
    b.file("t\x01.c").line(2).u8(186).name("a\nb", 0);
    GenRun run = generate(b.bytes);
    // The control byte and the newline in the names are written as \x escapes, so one diagnostic
    // never spans two lines.
    EXPECT_EQ(run.errors, "#error ccgen t\\x01.c:2\tunknown space: a\\x0ab\n");
}

// ------------------------------------------------------------ the program as a process

std::string program() { return vytest::binpath("ccgen"); }

// Runs the built program through the shell from dir, with stdout and stderr sent to out.txt and
// err.txt in that directory, and returns the exit code.
int run_program(const TempDir& dir, const std::string& args, std::string& out, std::string& err) {
    std::string o = dir.file("out.txt"), e = dir.file("err.txt");
#ifdef _WIN32
    std::string command = "cd /d \"" + dir.path().string() + "\" && \"" + program() + "\" " + args + " >\"" + o +
                          "\" 2>\"" + e + "\"";
    int status = vytest::system(command);
#else
    std::string command = "cd '" + dir.path().string() + "' && '" + program() + "' " + args + " >'" + o + "' 2>'" + e + "'";
    int status = std::system(command.c_str());
    // A raw wait status is reduced to the exit code; a process ended by a signal gives -1.
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    // Both captured streams go through lf_lines before the callers compare them.
    out = lf_lines(dir.read("out.txt"));
    err = lf_lines(dir.read("err.txt"));
    return status;
}

TEST(Program, WritesToStandardOutputWithoutAnOutputFile) {
    TempDir dir;
    dir.write("t.ir", bytes_text(data_file()));
    std::string out, err;
    // Without -o the assembly goes to standard output; -v adds nothing on standard error here.
    EXPECT_EQ(run_program(dir, "-v t.ir", out, err), 0);
    EXPECT_EQ(out, "\tinclude\t\"macro.h11\"\n\tswitch\t.bss\n_x:\n\tds.b\t2\n\txdef\t_x\n\tend\n");
    EXPECT_EQ(err, "");
}

#ifndef _WIN32
TEST(Driver, AnInputLargerThanAnyIntermediateFileIsRefused) {
    TempDir dir;
    dir.write("big.ir", bytes_text(data_file()));
    // Sets the size to 256 MiB plus one byte, 268435457, without writing data; the size alone must
    // cause the refusal, and no t.s is created.
    std::filesystem::resize_file(dir.file("big.ir"), (256u << 20) + 1);  // sparse
    GenRun run = run_gen(dir, {"-o", "t.s", "big.ir"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "file too large: big.ir\n");
    EXPECT_FALSE(dir.exists("t.s"));
}

TEST(Program, FailedWriteRemovesThePartialOutput) {
    TempDir dir;
    IrBuilder b;
    b.file("t.c").line(1);
    // Three hundred objects make the output larger than the file-size limit set below.
    for (int i = 0; i < 300; ++i) b.declare("variable_" + std::to_string(i)).zero(2).end_data();
    dir.write("t.ir", bytes_text(b.bytes));
    // The shell ignores SIGXFSZ, so passing the `ulimit -f 2` limit makes a write fail with an
    // error rather than kill the process; exec keeps the exit status the program's own.
    std::string command = "cd '" + dir.path().string() + "' && sh -c \"trap '' XFSZ; ulimit -f 2; exec '" +
                          program() + "' -o t.s t.ir\" 2>err.txt";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(dir.read("err.txt"), "can't write!\n");
    EXPECT_FALSE(dir.exists("t.s"));
    // and on standard output
    command = "cd '" + dir.path().string() + "' && '" + program() + "' t.ir >/dev/full 2>err.txt";
    raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(dir.read("err.txt"), "can't write!\n");
}

TEST(Program, InterruptRemovesTheOutputAndEndsWithStatus2) {
    TempDir dir;
    std::string fifo = dir.file("t.ir");
    // A FIFO as input lets the test hold the program mid-run: it blocks reading until more bytes
    // arrive.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Distinct exit codes 99 and 98 tell a failed chdir from a failed exec apart from the
        // program's own statuses.
        if (chdir(dir.path().c_str()) != 0) _exit(99);
        execl(program().c_str(), "ccgen", "-o", "out.s", "t.ir", static_cast<char*>(nullptr));
        _exit(98);
    }
    // Opening the write end blocks until the child opens the FIFO for reading.
    int fd = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::vector<std::uint8_t> head = data_file();
    // Only the four header bytes are sent, so the generator waits for the rest with its output
    // file open.
    ASSERT_EQ(write(fd, head.data(), 4), 4);
    // The output is written to a temporary beside it until the run ends.
    auto beside = [&] {
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(".out.s.", 0) == 0) return true;
        return false;
    };
    for (int i = 0; i < 3000 && !beside(); ++i) usleep(10000);  // 30 s: a busy machine is slow to start it
    EXPECT_TRUE(beside());
    // The interrupt arrives while the temporary exists; the program must remove it, create no
    // out.s, and exit with 2.
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    // The write end stays open until after the wait, so the child cannot see end of input and
    // finish on its own before the signal.
    close(fd);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_FALSE(dir.exists("out.s"));
    EXPECT_FALSE(beside());
}
#endif

}  // namespace
