// Entry and exit sequences of every frame form, and stack adjustments.
#include <gtest/gtest.h>

#include <functional>

#include "ccgen/tests/gen_harness.h"

namespace {

using ccgen::Gen;

// Holds one prologue run: the entry text written to the engine's output, the exit sequence that
// emit_prologue returns, and g.epilogue_size as it stands after that call.
struct Frame {
    std::string text;  // what the prologue writes
    // Space-led instructions, each ended by ";", such as " pulx; rts;", to be written at each
    // return of the function.
    std::string exit;
    // Byte count of the exit sequence, going by the cases: " pulx; rts;" is 2 and " lds 0,x; pulx;
    // rts;" is 4, so lds 0,x counts 2; " tsx; ldab #12; abx; txs; pulx; rts;" gives 1+2+1+1+1+1 =
    // 7.
    int size = 0;
};

// Sets a plain function f first and runs setup after it, so a case overrides only the fields it
// names; emit_prologue must come after setup, because it reads those fields. The Options are taken
// by value, so forcing no_opt never changes the caller's copy.
Frame prologue(const std::function<void(Gen&)>& setup, ccgen::Options o = {}) {
    // Forced even when the caller passes its own Options (StackCheck,
    // StaticFrameOfAFunctionWithoutStack), so every expected text is the -no form, without the FL:
    // and YTOX: labels of the optimised build.
    o.no_opt = true;
    Frame f;
    f.text = vytest::engine_text(
        [&](Gen& g) {
            // "<@f" comes out as the label "_f:" in every expected text, and plain_name is the "f"
            // seen in the debug entries.
            g.func_name = "<@f";
            g.plain_name = "f";
            // 4 leaves Y free, as in the y_free case; CodeThatTookYSavesXForTheOptimiser sets 0
            // instead.
            g.func_free = 4;
            setup(g);
            // Writes the entry text into the engine's output and returns the exit text;
            // epilogue_size is read only after this call sets it.
            f.exit = ccgen::emit_prologue(g);
            f.size = g.epilogue_size;
        },
        o);
    return f;
}

// One row of the table: a setup applied over prologue's defaults, and the expected entry text,
// exit text and exit size.
struct FrameCase {
    const char* name;
    std::function<void(Gen&)> setup;
    const char* text;
    const char* exit;
    int size;
};

using namespace ccgen;

// The first number of .dcall is the bytes on the stack from the return address down: 2 with no
// frame ("2,0"), 2+2+1 = 5 for pshx and des; the second is stackarg_size ("2,4"). Past four bytes
// of locals, the frame goes through c_ents with a byte count or c_entl with a word count, each of
// which is the locals plus 2 (-8 gives 10, -300 gives 302). A kernel frame with a link counts it:
// -12 gives addd #-14.
const FrameCase frame_cases[] = {
    // no frame
    {"nothing_to_save", [](Gen&) {}, "_f:\n\t.dcall\t\"2,0,_f\"\n", " rts;", 1},
    {"interrupt_with_arguments", [](Gen& g) { g.func_attrs = SP_INTERRUPT; g.frame_flags = FRAME_ARGS; },
     "_f:\n\ttsx\nOFST:\tset\t0\n\t.dcall\t\"9,0;_f\"\n", " rti;", 1},
    {"interrupt_without_frame", [](Gen& g) { g.func_attrs = SP_INTERRUPT; }, "_f:\n\t.dcall\t\"9,0;_f\"\n", " rti;", 1},
    {"interrupt_with_locals",
     [](Gen& g) { g.func_attrs = SP_INTERRUPT; g.frame_flags = FRAME_LOCALS; g.frame_low = -3; },
     "_f:\n\ttsx\n\tdex\n\tpshx\n\tdes\n\tpshx\n\ttsx\nOFST:\tset\t5\n\t.dcall\t\"14,0;_f\"\n", " lds 0,x; rti;", 3},
    {"register_argument_of_two_bytes", [](Gen& g) { g.regarg_size = 2; g.frame_flags = FRAME_ARGS; },
     "_f:\n\tpshx\n\tpshd\n\ttsx\nOFST:\tset\t0\n\t.dcall\t\"6,0,_f\"\n", " pulx; pulx; rts;", 3},
    {"register_argument_of_one_byte", [](Gen& g) { g.regarg_size = 1; g.frame_flags = FRAME_ARGS; },
     "_f:\n\tpshx\n\tpshb\n\ttsx\nOFST:\tset\t0\n\t.dcall\t\"5,0,_f\"\n", " ins; pulx; rts;", 3},
    {"register_argument_of_four_bytes", [](Gen& g) { g.regarg_size = 4; g.frame_flags = FRAME_ARGS; },
     "_f:\n\tpshx\n\tpshd\n\tldx\t2,x\n\tpshx\n\ttsx\nOFST:\tset\t0\n\t.dcall\t\"8,0,_f\"\n",
     " pulx; pulx; pulx; rts;", 4},
    {"arguments_on_the_stack", [](Gen& g) { g.frame_flags = FRAME_ARGS; g.stackarg_size = 4; },
     "_f:\n\tpshx\n\ttsx\nOFST:\tset\t0\n\t.dcall\t\"2,4,_f\"\n", " pulx; rts;", 2},
    // small frames
    {"one_byte_of_locals", [](Gen& g) { g.frame_flags = FRAME_LOCALS; g.frame_low = -1; },
     "_f:\n\tpshx\n\tdes\n\ttsx\nOFST:\tset\t1\n\t.dcall\t\"5,0,_f\"\n", " ins; pulx; rts;", 3},
    {"two_bytes_of_locals", [](Gen& g) { g.frame_flags = FRAME_LOCALS; g.frame_low = -2; },
     "_f:\n\tpshx\n\tpshx\n\ttsx\nOFST:\tset\t2\n\t.dcall\t\"6,0,_f\"\n", " pulx; pulx; rts;", 3},
    {"three_bytes_of_locals", [](Gen& g) { g.frame_flags = FRAME_LOCALS; g.frame_low = -3; },
     "_f:\n\tpshx\n\tpshx\n\tdes\n\ttsx\nOFST:\tset\t3\n\t.dcall\t\"7,0,_f\"\n", " ins; pulx; pulx; rts;", 4},
    {"four_bytes_of_locals", [](Gen& g) { g.frame_flags = FRAME_LOCALS; g.frame_low = -4; },
     "_f:\n\tpshx\n\tpshx\n\tpshx\n\ttsx\nOFST:\tset\t4\n\t.dcall\t\"8,0,_f\"\n", " pulx; pulx; pulx; rts;", 4},
    {"register_argument_and_locals",
     [](Gen& g) { g.frame_flags = FRAME_LOCALS | FRAME_ARGS; g.frame_low = -2; g.regarg_size = 2; },
     "_f:\n\tpshx\n\tpshd\n\tpshx\n\ttsx\nOFST:\tset\t2\n\t.dcall\t\"8,0,_f\"\n", " pulx; pulx; pulx; rts;", 4},
    {"byte_argument_and_a_byte",
     [](Gen& g) { g.frame_flags = FRAME_LOCALS; g.frame_low = -1; g.regarg_size = 1; },
     "_f:\n\tpshx\n\tpshb\n\tdes\n\ttsx\nOFST:\tset\t1\n\t.dcall\t\"6,0,_f\"\n", " pulx; pulx; rts;", 3},
    // frames through the entry routines
    {"entry_routine_with_a_byte_count",
     [](Gen& g) { g.frame_flags = FRAME_LOCALS; g.frame_low = -8; },
     "_f:\n\tjsr\tc_ents\n\tdc.b\t10\nOFST:\tset\t10\n\t.dcall\t\"14,0,_f\"\n", " lds 0,x; pulx; rts;", 4},
    {"entry_routine_with_a_word_count",
     [](Gen& g) { g.frame_flags = FRAME_LOCALS; g.frame_low = -300; },
     "_f:\n\tjsr\tc_entl\n\tdc.w\t302\nOFST:\tset\t302\n\t.dcall\t\"306,0,_f\"\n", " lds 0,x; pulx; rts;", 4},
    {"entry_routine_for_a_register_argument",
     [](Gen& g) { g.frame_flags = FRAME_LOCALS | FRAME_ARGS; g.frame_low = -8; g.regarg_size = 2; },
     "_f:\n\tjsr\tc_kents\n\tdc.b\t10\nOFST:\tset\t10\n\t.dcall\t\"16,0,_f\"\n", " lds 0,x; pulx; rts;", 4},
    {"long_result_keeps_its_high_word",
     [](Gen& g) { g.frame_flags = FRAME_LOCALS; g.frame_low = -8; g.result_type = 6; },
     "_f:\n\tjsr\tc_ents\n\tdc.b\t10\nOFST:\tset\t10\n\t.dcall\t\"14,0,_f\"\n",
     " ldy 2,x; lds 0,x; pulx; sty 2,x; rts;", 10},
    {"linked_frame_without_locals", [](Gen& g) { g.frame_flags = FRAME_LINK; },
     "_f:\n\tpshx\n\ttsx\n\tdex\n\tpshx\n\ttsx\n\t.dcall\t\"6,0,_f\"\n", " lds 0,x; pulx; rts;", 4},
    {"long_register_makes_a_linked_frame", [](Gen& g) { g.frame_flags = FRAME_LREG; },
     "_f:\n\tpshx\n\tdes\n\ttsx\n\tdes\n\tpshx\n\ttsx\nOFST:\tset\t4\n\t.dcall\t\"8,0,_f\"\n",
     " lds 0,x; pulx; rts;", 4},
    {"linked_frame_with_a_register_argument",
     [](Gen& g) { g.frame_flags = FRAME_LINK | FRAME_ARGS; g.regarg_size = 2; },
     "_f:\n\tpshx\n\ttsx\n\tdex\n\tpshd\n\tpshx\n\ttsx\nOFST:\tset\t2\n\t.dcall\t\"8,0,_f\"\n",
     " lds 0,x; pulx; rts;", 4},
    {"linked_frame_with_a_long_register_argument",
     [](Gen& g) { g.frame_flags = FRAME_LINK | FRAME_ARGS; g.regarg_size = 4; },
     "_f:\n\tpshx\n\tpshd\n\tldd\t2,x\n\ttsx\n\tinx\n\tpshd\n\tpshx\n\ttsx\nOFST:\tset\t2\n\t.dcall\t\"10,0,_f\"\n",
     " lds 0,x; pulx; rts;", 4},
    {"stackless_long_register_saves_x",
     [](Gen& g) { g.stackless = true; g.frame_name = "<@f.L"; g.frame_flags = FRAME_LREG; g.result_type = 6; },
     "_f:\n\tpshx\n\tldx\t#c_lreg-2\n", " ldy 2,x; pulx; sty 2,x; rts;", 8},
    {"stackless_long_argument_works_in_the_callers_slot",
     [](Gen& g) { g.stackless = true; g.frame_name = "<@f.L"; g.frame_flags = FRAME_LREG; g.regarg_size = 4; },
     "\tswitch\t.bss\n_f.L:\n\tds.b\t4\n\txdef\t_f.L\n\tswitch\t.text\n_f:\n\tstd\t_f.L+2\n\tldd\t2,x\n\tstd\t_f.L\n",
     " rts;", 1},
    // fast functions
    {"fast_with_a_large_frame",
     [](Gen& g) { g.func_attrs = SP_FAST; g.frame_flags = FRAME_LOCALS; g.frame_low = -12; },
     "_f:\n\tpshx\n\ttsx\n\txgdx\n\taddd\t#-12\n\txgdx\n\ttxs\nOFST:\tset\t12\n\t.dcall\t\"16,0,_f\"\n",
     " tsx; ldab #12; abx; txs; pulx; rts;", 7},
    {"fast_with_a_result",
     [](Gen& g) { g.func_attrs = SP_FAST; g.frame_flags = FRAME_LOCALS; g.frame_low = -12; g.result_type = 3; },
     "_f:\n\tpshx\n\ttsx\n\txgdx\n\taddd\t#-12\n\txgdx\n\ttxs\nOFST:\tset\t12\n\t.dcall\t\"16,0,_f\"\n",
     " tsx; xgdx; addd #12; xgdx; txs; pulx; rts;", 9},
    {"fast_with_a_middle_frame",
     [](Gen& g) { g.func_attrs = SP_FAST; g.frame_flags = FRAME_LOCALS; g.frame_low = -5; g.regarg_size = 2; },
     "_f:\n\tpshx\n\tpshd\n\tpshx\n\tpshx\n\tdes\n\ttsx\nOFST:\tset\t5\n\t.dcall\t\"11,0,_f\"\n",
     " ins; pulx; pulx; pulx; pulx; rts;", 6},
    // kernel functions
    {"kernel_linked_without_locals", [](Gen& g) { g.func_attrs = SP_KERNEL; g.frame_flags = FRAME_LINK; },
     "_f:\n\ttsx\n\tdex\n\tpshx\n\ttsx\n\t.dcall\t\"6,0,_f\"\n", " pulx; rts;", 2},
    {"kernel_linked_large_frame_counts_the_link",
     [](Gen& g) { g.func_attrs = SP_KERNEL; g.frame_flags = FRAME_LINK | FRAME_LOCALS; g.frame_low = -12; },
     "_f:\n\ttsx\n\txgdx\n\ttsx\n\tdex\n\taddd\t#-14\n\txgdx\n\ttxs\n\tstd\t0,x\nOFST:\tset\t14\n\t.dcall\t\"18,0,_f\"\n",
     " lds 0,x; rts;", 3},
    {"kernel_small_frame",
     [](Gen& g) { g.func_attrs = SP_KERNEL; g.frame_flags = FRAME_LOCALS; g.frame_low = -4; },
     "_f:\n\tpulx\n\tpshx\n\tpshx\n\tpshx\n\ttsx\nOFST:\tset\t6\n\t.dcall\t\"10,0,_f\"\n", " rts;", 1},
};

// Has no state of its own; each FrameCase becomes one test through GetParam.
class Frames : public ::testing::TestWithParam<FrameCase> {};

// No Options are passed, so each case is checked in the -no form that prologue forces.
TEST_P(Frames, EntryAndExitSequences) {
    const FrameCase& c = GetParam();
    Frame f = prologue(c.setup);
    EXPECT_EQ(f.text, c.text);
    EXPECT_EQ(f.exit, c.exit);
    EXPECT_EQ(f.size, c.size);
}

// The case name becomes the test name, so names must stay unique and made only of letters, digits
// and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Prologue, Frames, ::testing::ValuesIn(frame_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses engine_text directly, without prologue's forced no_opt, so the optimiser's labels appear;
// with Y taken, X is pushed for the optimiser, and the exit pops it again.
TEST(Prologue, CodeThatTookYSavesXForTheOptimiser) {
    std::string exit;
    std::string text = vytest::engine_text([&](Gen& g) {
        g.func_name = "<@f";
        g.func_free = 0;  // Y was taken
        exit = ccgen::emit_prologue(g);
    });
    EXPECT_EQ(text, "_f:\nFL:\nYTOX:\n\tpshx\n\t.dcall\t\"2,0,_f\"\n");
    EXPECT_EQ(exit, " pulx; rts;");
    // under -no there is nothing to save
    Frame plain = prologue([](Gen& g) { g.func_free = 0; });
    EXPECT_EQ(plain.exit, " rts;");
}

// A function with a static frame saves no X at its entry, so the optimiser
// may not rename its Y into X; the X it sets for its long register is read
// only by calls and routines, which the optimiser does not see, so the
// load is kept; and its frame holds the result area's address before the
// arguments when it returns through memory.
TEST(Prologue, StaticFramesWithOptimiserHints) {
    // A static-frame case: a setup and the full entry text expected; the exit text is not checked
    // here.
    struct Case {
        const char* name;
        std::function<void(Gen&)> setup;
        const char* text;
    };
    // With Y free, the optimised entry carries YTOX:; once Y is taken it is left out, and only FL:
    // remains.
    const Case cases[] = {
        {"y_free", [](Gen&) {}, "_f:\nFL:\nYTOX:\n"},
        {"y_taken", [](Gen& g) { g.func_free = 0; }, "_f:\nFL:\n"},
        {"long_register", [](Gen& g) { g.frame_flags = ccgen::FRAME_LREG; },
         "_f:\nFL:\n\tpshx\n\tldx\t#c_lreg-2\nVL:\n"},
        {"result_through_memory",
         [](Gen& g) {
             // With four bytes of stack arguments, the static frame reserves ds.b 6: 2 for the
             // result area's address plus 4 for the arguments.
             g.func_kind = 'r';
             g.stackarg_size = 4;
         },
         "\tswitch\t.bss\n_f.L:\n\tds.b\t6\n\txdef\t_f.L\n\tswitch\t.text\n_f:\nFL:\nYTOX:\n"},
    };
    // Each case runs in the optimised build (no Options given), with the static frame declared
    // before setup runs, so a case may change it.
    for (const Case& c : cases) {
        std::string text = vytest::engine_text([&](Gen& g) {
            g.func_name = "<@f";
            g.plain_name = "f";
            g.func_free = 4;
            // A stackless frame lives in .bss under frame_name, so its entry pushes no locals at
            // all.
            g.stackless = true;
            g.frame_name = "<@f.L";
            c.setup(g);
            ccgen::emit_prologue(g);
        });
        EXPECT_EQ(text, c.text) << c.name;
    }
}

// The frame set-up entry tells the debugger that the register argument
// lies in the frame from there on: a function whose entry leaves the
// argument in D writes none, and the debugger reads D.
TEST(Prologue, TheFrameSetUpEntryFollowsTheRegisterArgument) {
    // Builds a setup lambda that turns on full debug output with the given frame flags and
    // register argument size, capturing both by value.
    auto debug = [](std::uint16_t flags, int regarg) {
        return [=](Gen& g) {
            g.full_debug = true;
            g.raw_name = "\x06t.c\x06";
            g.frame_flags = flags;
            g.regarg_size = regarg;
        };
    };
    // the argument never read: no entry sequence, no set-up entry
    Frame kept = prologue(debug(0, 2));
    EXPECT_EQ(kept.text.find(".dentry"), std::string::npos) << kept.text;
    EXPECT_EQ(kept.exit, " rts;");
    // pushed by the entry sequence: the set-up entry follows it
    Frame pushed = prologue(debug(FRAME_ARGS, 2));
    // The set-up entry must come after pshd, tsx and the OFST line, so that it marks where the
    // argument is in the frame.
    EXPECT_NE(pushed.text.find("\tpshd\n\ttsx\nOFST:\tset\t0\n\t.dentry\t\"t.c~f:-0.4\"\n"), std::string::npos)
        << pushed.text;
    // A frame of locals with a four-byte register argument also writes a set-up entry.
    Frame linked = prologue(debug(FRAME_LOCALS, 4));
    EXPECT_NE(linked.text.find(".dentry"), std::string::npos) << linked.text;
    // without a register argument the entry is written as before
    Frame none = prologue(debug(0, 0));
    EXPECT_NE(none.text.find("\t.dentry\t\"t.c~f:-0.0\"\n"), std::string::npos) << none.text;
}

// With check_stack set, the ldy and jsr c_check come first, before the two pshx that build the
// frame, so the check runs before any stack is taken.
TEST(Prologue, StackCheck) {
    ccgen::Options o;
    o.check_stack = true;
    Frame f = prologue([](Gen& g) { g.frame_flags = FRAME_LOCALS; g.frame_low = -2; }, o);
    EXPECT_EQ(f.text, "_f:\n\tldy\t#-12\n\tjsr\tc_check\n\tpshx\n\tpshx\n\ttsx\nOFST:\tset\t2\n\t.dcall\t\"6,0,_f\"\n");
}

// A function without a stack keeps its frame in .bss: it stores its register argument with std
// _f.L rather than pushing it, and returns with the bare rts.
TEST(Prologue, StaticFrameOfAFunctionWithoutStack) {
    auto setup = [](Gen& g) {
        g.func_attrs = SP_NOSTACK;
        g.stackless = true;
        g.frame_name = "<@f.L";
        g.frame_low = -4;
        g.regarg_size = 2;
        g.stackarg_size = 2;
    };
    Frame f = prologue(setup);
    EXPECT_EQ(f.text, "\tswitch\t.bss\n\tds.b\t4\n_f.L:\n\tds.b\t4\n\txdef\t_f.L\n\tswitch\t.text\n_f:\n\tstd\t_f.L\n");
    EXPECT_EQ(f.exit, " rts;");
    // static_model 3 leaves the frame declared elsewhere: xref.b names it and .dcall points at
    // _f.L, with no ds.b written.
    ccgen::Options declared;
    declared.static_model = 3;
    Frame d = prologue(setup, declared);
    EXPECT_EQ(d.text, "\t.dcall\t\"4,4,_f.L\"\n\txref.b\t_f.L\n_f:\n\tstd\t_f.L\n");
}

// Negative n takes stack space, with pshx for each two bytes and des for an odd byte (-7 gives
// three pshx and a des, 4 bytes); positive n up to a few bytes gives back stack with ins. Larger
// amounts call a routine: 200 fits the dc.b count (4 bytes), and 300 needs dc.w (5 bytes).
TEST(StackAdjust, TextAndSize) {
    struct Case {
        int n;
        const char* text;
        int size;
    } cases[] = {
        {-7, " pshx; pshx; pshx; des", 4}, {-10, " pshx; pshx; pshx; pshx; pshx", 5}, {-1, " des", 1},
        {0, "", 0},  {3, " ins; ins; ins", 3},  {200, "\x07" "c~msps; dc.b 200", 4},
        {300, "\x07" "c~mspl; dc.w 300", 5}, {-20, "\x07" "c~mspo; dc.w -18", 5},
    };
    // A fresh engine is used for each case, so code_offset is expected to equal the bytes of that
    // one adjustment: 0 for n = 0, which writes no text.
    for (const Case& c : cases) {
        vytest::engine_text([&](Gen& g) {
            std::string t = ccgen::stack_adjust_text(g, c.n);
            EXPECT_EQ(t, c.text) << c.n;
            EXPECT_EQ(g.code_offset, c.size) << c.n;
        });
    }
}

}  // namespace
