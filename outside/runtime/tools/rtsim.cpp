/*
 * Builds a simulated target for checking runtime routines. The constructor assembles every runtime
 * source and packs the results into a library, then links it with a reference object and any extra
 * sources. It then loads the linked bytes into the debugger's simulated memory. Target::run plants
 * a call stub, sets the registers and steps instructions until the stub's return point, a stop
 * address or the step limit. check_contract compares a first run against the runtime table's uses
 * and effects words, then runs the call again with other register values. Memory and registers are
 * the debugger's global state, so each call sees what earlier calls left there.
 */
#include "outside/runtime/tools/rtsim.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "ccasm/asm.h"
#include "ccasm/tools/objfile.h"
#include "debugger/target/console_services.h"
#include "debugger/target/decoder.h"
#include "debugger/target/memory.h"
#include "debugger/target/registers.h"
#include "debugger/target/symbols.h"
#include "outside/lomar/diag.h"
#include "outside/lomar/library.h"
#include "outside/lomar/linker.h"
#include "support/runtime_routines.h"

namespace rtsim {

namespace fs = std::filesystem;

namespace {

vy::ConsoleServices console;

std::string read_text(const fs::path& p) {
    std::string text;
    vy::read_whole(p.string(), text);
    return text;
}

// Assembles `source` into `object`; the diagnostics, empty when clean.
std::string assemble(const fs::path& source, const fs::path& object) {
    // The diagnostics go to an .err file beside the object and are read back as the result.
    fs::path errors = object;
    errors.replace_extension(".err");
    FILE* err = std::fopen(errors.string().c_str(), "w");
    int status;
    {
        ccasm::Asm a;
        a.opt.include_dirs.push_back(std::string(VY_SOURCE_DIR) + "/outside/runtime");
        a.opt.object_name = object.string();
        a.err = err;
        status = ccasm::assemble(a, {source.string()});
    }
    std::fclose(err);
    std::string text = read_text(errors);
    // A failure with no diagnostics still yields text, because callers treat an empty result as
    // success.
    if (status && text.empty()) text = "ccasm failed on " + source.string();
    return text;
}

}  // namespace

bool routine_words(const std::string& name, uint16_t& uses, uint16_t& effects) {
    const vy::RuntimeRoutine* r = vy::findroutine(name);
    if (!r) return false;
    uses = r->uses;
    effects = r->effects;
    return true;
}

std::vector<std::string> table_routines() {
    std::vector<std::string> names;
    for (int i = 0; i < vy::runtime_count; ++i) names.emplace_back(vy::runtime_routines[i].name);
    return names;
}

int random_cases(int in_ci) {
    const char* v = std::getenv("RT11_CASES");
    // A value that is not a number, or is below 1, gives 1. An unset or empty variable gives
    // in_ci.
    if (v && *v) return std::max(1, std::atoi(v));
    return in_ci;
}

Target& Target::get() {
    // Built once, on first call, and shared by every later caller.
    static Target target;
    return target;
}

Target::Target(const std::vector<std::string>& extra) {
    // A folder of this process's own: test programs run side by side.
    fs::path dir = fs::current_path() / ("rt11_build_" + std::to_string(
#ifdef _WIN32
        static_cast<long>(::_getpid())
#else
        static_cast<long>(::getpid())
#endif
        ));
    // Anything left in the folder by an earlier process with the same id is removed first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path sources = fs::path(VY_SOURCE_DIR) / "outside" / "runtime";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(sources))
        if (e.path().extension() == ".s") files.push_back(e.path());
    // Sorted so the library's members come in a fixed order, since directory iteration order is
    // unspecified.
    std::sort(files.begin(), files.end());
    std::vector<lomar::LibraryMember> members;
    std::vector<std::string> publics;
    for (const fs::path& f : files) {
        fs::path object = dir / f.filename();
        object.replace_extension(".o");
        std::string errors = assemble(f, object);
        // A source that fails to assemble is left out of the library, and its diagnostics are kept
        // in build_errors.
        if (!errors.empty()) {
            build_errors += errors;
            continue;
        }
        lomar::LibraryMember m;
        m.name = object.filename().string();
        std::string error;
        objfile::Object obj;
        if (vy::FileRead read = vy::read_whole(object.string(), m.bytes); read != vy::FileRead::ok)
            build_errors += lomar::read_refusal(read, object.string()) + "\n";
        else if (!objfile::read(m.bytes, obj, error))
            build_errors += error + "\n";
        for (const objfile::Symbol& s : obj.symbols)
            if ((s.flags & 0x05) == 0x05) publics.push_back(s.name);
        members.push_back(std::move(m));
    }
    lomar::write_file((dir / "rt11.lib").string(), lomar::write_library(members));

    // Every public symbol of the library referred to, so that every member
    // is linked.
    std::string refs;
    // For a public foo this gives "xref foo", then a refs: label in .text followed by "dc.w foo".
    for (const std::string& name : publics) refs += "\txref\t" + name + "\n";
    refs += "\tswitch\t.text\nrefs:\n";
    for (const std::string& name : publics) refs += "\tdc.w\t" + name + "\n";
    refs += "\tend\n";
    std::ofstream(dir / "refs.s", std::ios::binary) << refs;
    build_errors += assemble(dir / "refs.s", dir / "refs.o");
    std::string extra_objects;
    for (size_t i = 0; i < extra.size(); ++i) {
        fs::path object = dir / ("extra" + std::to_string(i) + ".o");
        build_errors += assemble(extra[i], object);
        extra_objects += "\"" + object.string() + "\"\n";
    }

    // .text is placed at 0x8000 and .data at 0x2000, and __memory is defined as the end of .bss.
    // refs.o comes before the extra objects and the library, so its references name every public.
    std::string script_text = "+seg .text -b0x8000\n+seg .const\n+seg .data -b0x2000\n+seg .bss\n"
                              "+def __memory=end(.bss)\n\"" +
                              (dir / "refs.o").string() + "\"\n" + extra_objects + "\"" + (dir / "rt11.lib").string() +
                              "\"\n";
    lomar::Diagnostics diag("lomar");
    lomar::LinkScript script;
    lomar::LinkResult result;
    // The link runs only when the script parses; both steps report into diag either way.
    if (lomar::parse_link_script("rt.lkf", script_text, script, diag)) result = lomar::link(script, {}, diag);
    build_errors += diag.text();
    objfile::Object program;
    std::string error;
    if (result.program.empty() || !objfile::read(result.program, program, error)) {
        build_errors += "no program " + error + "\n";
        return;
    }
    for (const objfile::Section& s : program.sections) {
        // Sections with bit 0x01 of attr set, and .debug, give no bytes to the image. Every other
        // byte is paired with its address, cut to 16 bits.
        if ((s.attr & 0x01) || s.name == ".debug") continue;
        for (size_t i = 0; i < s.data.size(); ++i)
            image_.emplace_back(static_cast<uint16_t>(s.start + i), s.data[i]);
    }
    for (const objfile::Symbol& s : program.symbols) symbols_[s.name] = static_cast<uint16_t>(s.value);
    fs::remove_all(dir);

    console.capture = true;
    vy::setservices(&console);
    vy::meminit();
    // Defines .time only when vy::timeptr is null; run reads and writes the cycle count through
    // that pointer.
    if (!vy::timeptr) vy::defsym(".time", 0);
    for (const auto& [address, byte] : image_) vy::wrbyte(address, byte);
}

uint16_t Target::symbol(const std::string& name) const {
    auto it = symbols_.find(name);
    return it == symbols_.end() ? 0 : it->second;
}

void Target::poke(uint16_t address, const std::vector<uint8_t>& bytes) {
    // Addresses wrap at 16 bits: writing 3 bytes at 0xFFFF puts the last two at 0x0000 and 0x0001.
    for (size_t i = 0; i < bytes.size(); ++i) vy::wrbyte(static_cast<uint16_t>(address + i), bytes[i]);
}

std::vector<uint8_t> Target::peek(uint16_t address, size_t count) {
    std::vector<uint8_t> v(count);
    for (size_t i = 0; i < count; ++i) v[i] = vy::rdbyte(static_cast<uint16_t>(address + i));
    return v;
}

void Target::poke32(uint16_t address, uint32_t v) {
    poke(address, {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                   static_cast<uint8_t>(v)});
}

uint32_t Target::peek32(uint16_t address) {
    std::vector<uint8_t> b = peek(address, 4);
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 | b[3];
}

uint16_t Target::peek16(uint16_t address) {
    std::vector<uint8_t> b = peek(address, 2);
    return static_cast<uint16_t>(b[0] << 8 | b[1]);
}

// Splits a 32-bit value into the low half in D and the high half, big-endian, at X+2. c.in.x must
// be set before this is called. For example, 0x12345678 with X=0x2100 gives D=0x5678 and bytes 12
// 34 at 0x2102.
void Target::set_lr(Call& c, uint32_t v) {
    c.in.d = static_cast<uint16_t>(v);
    c.memory[static_cast<uint16_t>(c.in.x + 2)] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16)};
}

uint32_t Target::lr(const Outcome& o) {
    // Rejoins a value laid out as set_lr lays it: the high half at the returned X plus 2, the low
    // half from D.
    return static_cast<uint32_t>(peek16(static_cast<uint16_t>(o.out.x + 2))) << 16 | o.out.d;
}

Outcome Target::run(const Call& call, uint32_t max_steps) {
    Outcome o;
    // Unless the call brings its own code, the routine must be one that has() finds.
    if (call.code.empty() && !has(call.routine)) {
        o.error = "no routine " + call.routine;
        return o;
    }
    // A routine that returns comes back past its inline operand: the
    // runtime table's length of it.
    const vy::RuntimeRoutine* row = vy::findroutine(call.routine);
    // Checked only for routines that return, since back is computed past the inline bytes.
    if (call.code.empty() && row && row->exit != vy::RT_JUMPS && call.inline_bytes.size() != row->inline_bytes) {
        o.error = call.routine + " called with " + std::to_string(call.inline_bytes.size()) +
                  " inline bytes, the runtime table gives " + std::to_string(row->inline_bytes);
        return o;
    }
    // The call's memory is written before the stub, so the stub wins wherever the two overlap.
    for (const auto& [address, bytes] : call.memory) poke(address, bytes);
    uint16_t target = symbol(call.routine);
    // 0xBD is the 68HC11 extended-mode JSR. The stub calls the routine's address and is followed
    // by its inline operand bytes.
    std::vector<uint8_t> stub{0xBD, static_cast<uint8_t>(target >> 8), static_cast<uint8_t>(target)};
    stub.insert(stub.end(), call.inline_bytes.begin(), call.inline_bytes.end());
    if (!call.code.empty()) stub = call.code;
    poke(STUB, stub);
    // With 2 inline bytes the stub is 5 bytes long, so the run ends when PC reaches STUB+5. With
    // raw code, back is the byte after that code.
    uint16_t back = static_cast<uint16_t>(STUB + stub.size());
    vy::setreg(vy::REG_D, call.in.d);
    vy::setreg(vy::REG_X, call.in.x);
    vy::setreg(vy::REG_Y, call.in.y);
    vy::setreg(vy::REG_SP, call.in.sp);
    vy::setreg(vy::REG_CCR, call.in.cc);
    vy::setpc(STUB);
    *vy::timeptr = 0;
    uint32_t steps = 0;
    for (;; ++steps) {
        uint16_t pc = vy::getpc();
        // Waiting for one step means a stop address equal to STUB cannot end the run before
        // anything executes.
        if (steps > 0 && (pc == back || std::find(call.stops.begin(), call.stops.end(), pc) != call.stops.end())) {
            o.ok = true;
            break;
        }
        if (steps >= max_steps) {
            o.error = "no return after " + std::to_string(max_steps) + " instructions";
            break;
        }
        // Each pass executes one instruction. An instruction that cannot be decoded ends the run
        // and reports its address.
        if (vy::decinstr(pc, vy::DEC_EXEC, nullptr) == vy::NOINSTR) {
            char text[64];
            std::snprintf(text, sizeof text, "no instruction at 0x%04x", pc);
            o.error = text;
            break;
        }
    }
    o.pc = vy::getpc();
    o.out.d = static_cast<uint16_t>(vy::getreg(vy::REG_D));
    o.out.x = static_cast<uint16_t>(vy::getreg(vy::REG_X));
    o.out.y = static_cast<uint16_t>(vy::getreg(vy::REG_Y));
    o.out.sp = static_cast<uint16_t>(vy::getreg(vy::REG_SP));
    o.out.cc = static_cast<uint8_t>(vy::getreg(vy::REG_CCR));
    o.cycles = *vy::timeptr;
    return o;
}

std::string check_contract(const Call& call, const Outcome& first, std::mt19937& rng, bool flags,
                           const std::vector<std::pair<uint16_t, size_t>>& results) {
    uint16_t uses = 0, effects = 0;
    // A routine missing from the table, or a failed first run, is reported before any register
    // check.
    if (!routine_words(call.routine, uses, effects)) return call.routine + " is not in the table";
    if (!first.ok) return first.error;
    std::string failed;
    char text[160];
    // A register outside effects must come back as it went in. With D 0x1234 in and 0x1299 out, B
    // changed from 0x34 to 0x99, which fails unless R_B is in effects.
    auto kept = [&](uint16_t bit, const char* name, uint32_t before, uint32_t after) {
        if (!(effects & bit) && before != after) {
            std::snprintf(text, sizeof text, "%s changed %s: 0x%x to 0x%x; ", call.routine.c_str(), name, before, after);
            failed += text;
        }
    };
    kept(R_A, "A", call.in.d >> 8, first.out.d >> 8);
    kept(R_B, "B", call.in.d & 0xFF, first.out.d & 0xFF);
    kept(R_X, "X", call.in.x, first.out.x);
    kept(R_Y, "Y", call.in.y, first.out.y);
    kept(R_SP, "SP", call.in.sp, first.out.sp);

    // The memory of the results as the first run left them.
    std::vector<std::vector<uint8_t>> before;
    // Snapshotted now, because the second run can write this memory again.
    for (const auto& [address, count] : results) before.push_back(Target::peek(address, count));

    // Again with other values in every register outside the uses.
    Call again = call;
    std::uniform_int_distribution<int> byte(0, 255);
    if (!(uses & R_A)) again.in.d = static_cast<uint16_t>((again.in.d & 0x00FF) | byte(rng) << 8);
    if (!(uses & R_B)) again.in.d = static_cast<uint16_t>((again.in.d & 0xFF00) | byte(rng));
    // Y becomes a multiple of 8 from 0x4000 to 0x47F8; a random byte of 3 gives 0x4018.
    if (!(uses & R_Y)) again.in.y = static_cast<uint16_t>(0x4000 + byte(rng) * 8);
    // S, X and I (0xD0) are kept from the call.
    again.in.cc = static_cast<uint8_t>((call.in.cc & 0xD0) | (byte(rng) & 0x2F));  // H N Z V C
    Outcome second = Target::get().run(again);
    if (!second.ok) return failed + "second run: " + second.error;
    // A register in effects must give the same value in both runs. A difference means the routine
    // read a value that was changed above.
    auto same = [&](uint16_t bit, const char* name, uint32_t a, uint32_t b) {
        if ((effects & bit) && a != b) {
            std::snprintf(text, sizeof text, "%s reads a register outside its uses: %s 0x%x, then 0x%x; ",
                          call.routine.c_str(), name, a, b);
            failed += text;
        }
    };
    same(R_A, "A", first.out.d >> 8, second.out.d >> 8);
    same(R_B, "B", first.out.d & 0xFF, second.out.d & 0xFF);
    if (effects & R_Y) same(R_Y, "Y", first.out.y, second.out.y);
    same(R_SP, "SP", first.out.sp, second.out.sp);
    // Compares only N, Z, V and C (0x0F), leaving H out, and only when flags is set.
    if (flags && (first.out.cc & 0x0F) != (second.out.cc & 0x0F)) {
        std::snprintf(text, sizeof text, "%s flags depend on a register outside its uses: 0x%x, then 0x%x; ",
                      call.routine.c_str(), first.out.cc & 0x0F, second.out.cc & 0x0F);
        failed += text;
    }
    // Result memory must match the first run's snapshot byte for byte; an empty return means the
    // contract held.
    for (size_t i = 0; i < results.size(); ++i)
        if (Target::peek(results[i].first, results[i].second) != before[i]) {
            std::snprintf(text, sizeof text, "%s memory at 0x%04x depends on a register outside its uses; ",
                          call.routine.c_str(), results[i].first);
            failed += text;
        }
    return failed;
}

}  // namespace rtsim
