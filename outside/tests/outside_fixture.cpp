/*
 * Supplies shared helpers for the outside tests: each test runs in a fresh folder named after its
 * suite and test, where tools run as child processes with their output captured in files, or the
 * assembler and linker run in process. Program parses a linked image with objfile::read and
 * flattens the bytes of its loaded sections into an address-to-byte map, which byte, word, bytes
 * and srecords then read. SetUp must run before the file helpers, since they all use names
 * relative to the test folder. TearDown restores the previous folder and keeps the test folder
 * only when the test failed.
 */
#include "outside/tests/outside_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/tests/test_system.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace outside_test {

// Drops a '\r' only when a '\n' follows it, so "a\r\nb\r" becomes "a\nb\r".
std::string lf_lines(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
}

bool Program::read(const std::vector<uint8_t>& bytes) {
    image = bytes;
    std::string error;
    if (!objfile::read(image, obj, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    // Cleared so that reading a second image leaves no bytes from the first.
    memory.clear();
    for (const objfile::Section& s : obj.sections) {
        EXPECT_EQ(s.start, s.start2) << s.name;
        EXPECT_TRUE(s.relocations.empty()) << s.name;
        // Sections whose attr has bit 0x01 set, and .debug, give no bytes; where sections overlap,
        // the later one's byte wins.
        if ((s.attr & 0x01) || s.name == ".debug") continue;
        for (size_t i = 0; i < s.data.size(); ++i) memory[s.start + static_cast<uint32_t>(i)] = s.data[i];
    }
    return true;
}

uint8_t Program::byte(uint32_t address) const {
    auto it = memory.find(address);
    // A missing address is a non-fatal failure and reads as 0, so the test goes on.
    if (it == memory.end()) {
        ADD_FAILURE() << "no byte at " << address;
        return 0;
    }
    return it->second;
}

// Big-endian: bytes 0x12 at 0x8000 and 0x34 at 0x8001 give 0x1234.
uint16_t Program::word(uint32_t address) const { return static_cast<uint16_t>(byte(address) << 8 | byte(address + 1)); }

std::vector<uint8_t> Program::bytes(uint32_t address, size_t count) const {
    std::vector<uint8_t> v;
    for (size_t i = 0; i < count; ++i) v.push_back(byte(address + static_cast<uint32_t>(i)));
    return v;
}

bool Program::has_symbol(const std::string& name) const {
    for (const objfile::Symbol& s : obj.symbols)
        if (s.name == name) return true;
    return false;
}

// The first symbol of that name wins; where absence is allowed, ask has_symbol first, since this
// call fails the test.
uint32_t Program::symbol(const std::string& name) const {
    for (const objfile::Symbol& s : obj.symbols)
        if (s.name == name) return s.value;
    ADD_FAILURE() << "no symbol " << name;
    return 0;
}

std::string Program::srecords() const {
    std::string out;
    auto it = memory.begin();
    while (it != memory.end()) {
        uint32_t start = it->first;
        std::vector<uint8_t> chunk;
        while (it != memory.end() && it->first == start + chunk.size() && chunk.size() < 16) chunk.push_back((it++)->second);
        // The count covers the data, two address bytes and the checksum; only the low 16 bits of
        // the address are kept, so 2 bytes at 0x8000 give 05 80 00.
        std::vector<uint8_t> body{static_cast<uint8_t>(chunk.size() + 3), static_cast<uint8_t>(start >> 8),
                                  static_cast<uint8_t>(start)};
        body.insert(body.end(), chunk.begin(), chunk.end());
        unsigned sum = 0;
        char hex[4];
        out += "S1";
        for (uint8_t b : body) {
            sum += b;
            std::snprintf(hex, sizeof hex, "%02X", b);
            out += hex;
        }
        // The checksum is the one's complement of the low byte of the sum of the count, address
        // and data bytes.
        std::snprintf(hex, sizeof hex, "%02X", ~sum & 0xFF);
        out += std::string(hex) + "\n";
    }
    return out + "S9030000FC\n";
}

void OutsideTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    old_dir = std::filesystem::current_path().string();
    // Parameterized test names hold '/', which is replaced so that the folder is one level deep.
    std::string name = std::string("outside_") + info->test_suite_name() + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    dir = (std::filesystem::path(old_dir) / name).string();
    // Clears whatever an earlier failed run left there.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
}

void OutsideTest::TearDown() {
    std::filesystem::current_path(old_dir);
    std::error_code ec;
    // On failure the folder stays for inspection; the error_code keeps a failed removal from
    // throwing.
    if (!HasFailure()) std::filesystem::remove_all(dir, ec);
}

void OutsideTest::write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

void OutsideTest::write_bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream f(name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string OutsideTest::read(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<uint8_t> OutsideTest::read_bytes(const std::string& name) {
    std::string s = read(name);
    return std::vector<uint8_t>(s.begin(), s.end());
}

bool OutsideTest::exists(const std::string& name) { return std::filesystem::exists(name); }

void OutsideTest::assemble(const std::string& name, const std::string& text, ccasm::Options opt) {
    write(name + ".s", text);
    FILE* err = std::fopen("asm-errors.txt", "w");
    int status;
    {
        // The block ends the assembler's life before err is closed and read back.
        ccasm::Asm a;
        a.opt = opt;
        a.err = err;
        status = ccasm::assemble(a, {name + ".s"});
    }
    std::fclose(err);
    ASSERT_EQ(status, 0) << read("asm-errors.txt");
}

LinkRun OutsideTest::link(const std::string& text, const lomar::LinkOptions& options) {
    LinkRun run;
    write("t.lkf", text);
    lomar::Diagnostics diag("lomar");
    lomar::LinkScript script;
    lomar::LinkResult result;
    // When parsing fails, result keeps its default, empty program, which the check below expects.
    if (lomar::parse_link_script("t.lkf", text, script, diag)) result = lomar::link(script, options, diag);
    run.errors = diag.text();
    // ok holds only when the diagnostics counted nothing.
    run.ok = diag.count() == 0;
    EXPECT_EQ(run.ok, !result.program.empty()) << run.errors;
    if (run.ok) run.program.read(result.program);
    run.map = result.map;
    run.verbose = result.verbose;
    return run;
}

std::string OutsideTest::bin_dir() { return vytest::bindir(); }

std::string OutsideTest::tool(const std::string& name) {
#ifdef _WIN32
    return bin_dir() + "\\" + name + ".exe";
#else
    return bin_dir() + "/" + name;
#endif
}

ToolRun OutsideTest::run_tool(const std::string& name, const std::string& args) { return run_path(tool(name), args); }

ToolRun OutsideTest::run_path(const std::string& path, const std::string& args) {
    ToolRun r;
    // Removed so that a command that never starts can't return an earlier run's output.
    std::filesystem::remove("tool-out.txt");
    std::filesystem::remove("tool-err.txt");
#ifdef _WIN32
    // cmd.exe drops the outer quotes of a line that starts with one
    std::string command = "\"\"" + path + "\" " + args + " >tool-out.txt 2>tool-err.txt\"";
    r.status = vytest::system(command);
#else
    // The path is quoted for the shell, while args are passed as written, so callers quote their
    // own arguments.
    std::string command = "'" + path + "' " + args + " >tool-out.txt 2>tool-err.txt";
    int raw = std::system(command.c_str());
    // A run ended by a signal reports -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    r.out = lf_lines(read("tool-out.txt"));
    r.err = lf_lines(read("tool-err.txt"));
    return r;
}

}  // namespace outside_test
