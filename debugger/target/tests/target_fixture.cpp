/*
 * Implements the shared test fixture. The memory-event helpers add and remove events in the global
 * memevents list, CoreServices answers the command texts those events run, and TargetTest resets
 * the global target state before each test and releases object, section, debug and memory state
 * after it. SetUp calls meminit and TearDown memclose, so poke, memorybytes and fillbytes belong
 * between the two. Temporary files go into one folder per process, named after the suite and the
 * test.
 */
#include "target_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "debugger/target/debug_tables.h"
#include "debugger/target/load_driver.h"
#include "debugger/target/loader.h"
#include "debugger/target/memory.h"
#include "debugger/target/object_reader.h"
#include "debugger/target/source_lines.h"
#include "debugger/target/registers.h"
#include "debugger/target/services.h"
#include "debugger/target/semantics.h"
#include "debugger/target/symbols.h"
#include "debugger/target/watch.h"
#include "support/list_node.h"
#include "support/tests/process_folder.h"

namespace vy {

MemEvent* addmemevent(uint16_t number, uint16_t flags, uint16_t low, uint16_t high,
                      const char* command) {
    auto* e = static_cast<MemEvent*>(newnode(sizeof(MemEvent), nullptr));
    e->number = number;
    e->flags = flags;
    e->low = low;
    e->high = high;
    if (command) {
        std::size_t n = std::strlen(command);
        // The block holds four leading bytes and then the command with its terminating zero, which
        // is n + 5 bytes in all; the text is copied from offset 4.
        e->block = static_cast<char*>(newnode(n + 5, nullptr));
        std::memcpy(e->block + 4, command, n + 1);
    }
    // Stops at the first event whose number is not below the new one, so the list stays in
    // ascending order and an equal number goes in front. With events 1 and 3, a new 2 lands
    // between them.
    MemEvent** link = &memevents;
    while (*link && (*link)->number < number) link = &(*link)->next;
    e->next = *link;
    *link = e;
    reindexevents();
    return e;
}

void freememevents() {
    while (memevents) services().rmbrk(memevents->number);
}

void CoreServices::interp(const char* text, int flag) {
    ++commandsrun;
    std::string t = text;
    // Every text except "{stop}" lets the run go on, including texts passed on to ConsoleServices.
    reader.cont = t != "{stop}";
    if (t == "{del}") {
        reader.event->flags |= MEV_DELETED;
        reindexevents();
    } else if (t == "{add}") {
        uint16_t last = 0;
        for (MemEvent* e = memevents; e; e = e->next)
            if (e->number > last) last = e->number;
        // The new event watches the byte one above the value of .abrk. Its number is one past the
        // highest existing number, whatever the list order: events 1 and 4 give 5.
        uint16_t at = static_cast<uint16_t>(rensym(".abrk")->value + 1);
        addmemevent(static_cast<uint16_t>(last + 1), MEV_READ, at, at);
    } else if (t != "{go}") {
        // "{go}" only sets cont; every other unknown text goes to the base class.
        ConsoleServices::interp(text, flag);
    }
}

void TargetTest::SetUp() {
    console.capture = true;
    setservices(&console);
    while (symlist) undefsym(symlist->name());
    runflags = RunFlags{};
    reader = CommandReader{};
    memevents = nullptr;
    eventlist = nullptr;
    datahit = nullptr;
    LoadAbortFlag = 0;
    LoadFailed = 0;
    bitresult = 0;
    meminit();
    regs = RegImage{};
    instrpc = 0;  // no instruction of an earlier test is executing
    loadimage = 1;
    resetstart = 0;
}

void TargetTest::TearDown() {
    closeobj();
    releaseobjimage();
    keepobjload();
    freesections();
    freedebug(1);
    memclose();
    setservices(nullptr);
}

void TargetTest::poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) wrbyte(address++, b);
}

std::string TargetTest::temppath(const std::string& name) {
    // One folder per process, so that test runs side by side never share a
    // file; it goes when the process ends.
    static const vytest::ProcessFolder dir(std::filesystem::temp_directory_path() /
                                           ("vyr-target-tests-" + std::to_string(std::random_device{}())));
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The suite and test names prefix the file name, so two tests asking for the same name get
    // different files.
    return (dir.path() / (std::string(info->test_suite_name()) + "." + info->name() + "." + name)).string();
}

std::string TargetTest::tempfile(const std::string& name, const std::string& contents) {
    std::string path = temppath(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr) << path;
    // When the open fails, the test is already marked failed and the path is still returned,
    // unwritten.
    if (!f) return path;
    std::fwrite(contents.data(), 1, contents.size(), f);
    std::fclose(f);
    return path;
}

std::string TargetTest::tempfile(const std::string& name, const std::vector<uint8_t>& contents) {
    return tempfile(name, std::string(contents.begin(), contents.end()));
}

std::vector<uint8_t> TargetTest::memorybytes() {
    std::vector<uint8_t> bytes(0x10000);
    // Copies whole pages, each page's data going to its own offset in the 64 KB buffer.
    for (uint32_t a = 0; a < 0x10000; a += PAGESIZE)
        std::memcpy(&bytes[a], getpage(static_cast<uint16_t>(a))->data, PAGESIZE);
    return bytes;
}

void TargetTest::fillbytes() {
    // Every seventh byte gets (a >> 3) | 1, which is never zero; for example a = 21 gives 3. The
    // other bytes keep what meminit left.
    for (uint32_t a = 0; a < 0x10000; a += 7) wrbyte(static_cast<uint16_t>(a), static_cast<uint8_t>(a >> 3 | 1));
}

}  // namespace vy
