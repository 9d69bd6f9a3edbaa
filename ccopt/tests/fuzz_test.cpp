// Random functions through the optimiser: every one must assemble after
// optimisation and compute the same in the simulator; damaged assembly
// text must never crash it. VY_FUZZ_CASES sets the number of programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ccopt/tests/opt_fixture.h"
#include "ccopt/tests/sim_harness.h"
#include "ccparse/toolkit/toolkit.h"
#include "support/tests/fuzz_budget.h"

namespace {

// A random function body in the compact form: straight code, forward
// branches, a loop now and then (also at the function's entry), calls,
// balanced pushes, and a return hint; a third of them under the YTOX hint.
std::string random_body(std::mt19937& rng) {
    // Picks one entry of the list by taking the generator's output modulo the list's size.
    auto pick = [&](std::initializer_list<const char*> l) { return *(l.begin() + rng() % l.size()); };
    auto mem = [&] { return std::string(pick({"_a", "_b", "_c", "_p", "_x", "_y", "_z", "_w+1", "0,x", "1,x", "2,y", "_big"})); };
    auto word = [&] { return std::string(pick({"_u", "_v", "_w", "_w+1", "0,x", "2,y", "_far"})); };
    // Immediates run from -2 to 255: rng() % 258 gives 0 to 257, so 0 becomes "#-2" and 257
    // becomes "#255", which puts the byte's boundaries and a few negative values in play.
    auto imm = [&] { return "#" + std::to_string(static_cast<int>(rng() % 258) - 2); };
    // Two times in three a memory operand, otherwise an immediate.
    auto src = [&] { return rng() % 3 ? mem() : imm(); };
    // Between 4 and 27 random steps, before the closing labels, the optional YTOX wrapping, the
    // hint and rts.
    int n = 4 + static_cast<int>(rng() % 24);
    // `labels` is the number of the next M label to be placed; `pending` counts the branches
    // written since the last label was placed.
    int labels = 0, pending = 0;
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        // Cases 0 to 21 are chosen one by one; 22 to 32 fall to the default, so about a third of
        // the steps are plain loads and stores.
        switch (rng() % 33) {
        case 0: out.push_back(std::string(pick({"ldaa ", "ldab "})) + src()); break;
        // Values from 65536 up fold back down: 66000 gives 464, so low values come up about twice
        // as often as high ones.
        case 1: out.push_back("ldd " + (rng() % 2 ? word() : "#" + std::to_string(rng() % 70000 % 65536))); break;
        case 2: out.push_back(std::string(pick({"staa ", "stab "})) + mem()); break;
        case 3: out.push_back("std " + word()); break;
        case 4: out.push_back(std::string(pick({"adda ", "addb ", "suba ", "subb ", "anda ", "andb ", "oraa ", "orab ", "eora ", "eorb ", "adca ", "sbcb ", "cmpa ", "cmpb ", "bita ", "bitb "})) + src()); break;
        case 5: out.push_back(std::string(pick({"addd ", "subd ", "cpd "})) + (rng() % 2 ? word() : imm())); break;
        // An entry holding "|" becomes several instructions once the body is joined; the pshy…puly
        // entry stores D through a swap with Y and gives Y back.
        case 6: out.push_back(pick({"clra", "clrb", "tsta", "tstb", "tab", "tba", "inca", "decb", "nega", "comb", "lsra", "lsrb", "asla", "aslb", "rola", "rorb", "asra", "lsld", "aba", "sex", "iny", "dey", "abx", "aby", "pshy|xgdy|std _v|xgdy|puly"})); break;
        case 7: out.push_back(std::string(pick({"inc ", "dec ", "clr ", "tst ", "com ", "neg ", "lsr ", "asl ", "rol "})) + mem()); break;
        case 8: out.push_back(std::string(pick({"bset ", "bclr "})) + pick({"_x", "_y", "0,x"}) + ",#" + std::to_string(rng() % 256)); break;
        case 9: out.push_back(std::string(pick({"sty ", "stx "})) + pick({"_u", "_v", "_w"})); break;  // X and Y stay pointers
        case 10: out.push_back(std::string("cmpa ") + pick({"#0", "#1", "#255", "_x"})); break;
        case 11:
        case 12: {
            const char* b = pick({"jbeq", "jbne", "jbcs", "jbcc", "jbmi", "jbpl", "jbvs", "jbge", "jblt", "jbgt", "jble", "jbhi", "jbls", "jbr"});
            // The target is M<labels> or M<labels+1>, and both are placed later, so every branch
            // goes forward.
            out.push_back(std::string(b) + " M" + std::to_string(labels + static_cast<int>(rng() % 2)));
            ++pending;
            break;
        }
        case 13:
            // A label is placed only when a branch is waiting for one; placing it resets the
            // count.
            if (pending) {
                out.push_back("M" + std::to_string(labels++) + ":");
                pending = 0;
            }
            break;
        case 14: {  // a push, some code, the pull
            const char* r = pick({"x", "y", "d"});
            out.push_back(std::string("psh") + r);
            out.push_back(std::string(pick({"ldaa ", "ldab ", "adda "})) + src());
            out.push_back(std::string("pul") + r);
            break;
        }
        // Pushes X or Y, then drops the two pushed bytes with two ins, so the stack ends where it
        // began.
        case 15: out.push_back(std::string(pick({"ins", "des"})) == "ins" ? "pshx" : "pshy"), out.push_back("ins"), out.push_back("ins"); break;
        // Masks one bit pattern out of B, or none with #0, and branches forward on the result.
        case 16: out.push_back(std::string("ldab ") + pick({"_p", "_x", "_big"})), out.push_back(std::string("andb #") + pick({"1", "4", "6", "128", "255", "0"})), out.push_back(std::string(pick({"jbeq", "jbne"})) + " M" + std::to_string(labels)), ++pending; break;
        // A 16-bit increment of _w: the high byte goes up only when the low byte wraps to zero;
        // the label is placed right after the branch.
        case 17: out.push_back("inc _w+1"), out.push_back("jbne M" + std::to_string(labels)), out.push_back("inc _w"), out.push_back("M" + std::to_string(labels++) + ":"); pending = 0; break;
        case 18: {  // a short counted loop; at the entry it counts what B holds
            // The loop label is named after the step index, so it never meets another Q label or
            // an M label.
            std::string l = "Q" + std::to_string(i);
            // The count is 1 to 4; when the loop comes first, B comes in from outside, and a B of
            // zero runs the loop 256 times.
            if (!out.empty()) out.push_back("ldab #" + std::to_string(1 + rng() % 4));
            out.push_back(l + ":");
            out.push_back(std::string(pick({"ldaa _x", "adda _y", "inc _c", "ldaa _z"})));
            out.push_back(std::string(pick({"staa _c", "staa _z", "tsta", "nop"})));
            out.push_back("decb");
            out.push_back("jbne " + l);
            break;
        }
        // A call, at times after a noa or nod hint.
        case 19: out.push_back(std::string(pick({"", "noa|", "nod|"})) + "jsr _g"); break;
        case 20:  // Y stays a pointer
            out.push_back(pick({"iny|sty _w|dey", "iny|sty 0,x|dey", "ldd _w|xgdy|sty _u|xgdy", "xgdy|xgdy",
                                "pshy|ldy _w|sty _v|ldy _v|iny|sty _w|dey|sty _u|puly", "ldd _w|std _v|ldd #1|std _u|ldy #400"}));
            break;
        case 21:
            // The label number is appended to the text, so each pattern ends in a branch to
            // M<labels>.
            out.push_back(std::string(pick({"tst _y|jbmi M", "tst _w|jbpl M", "ldab _y|rolb|rolb|andb #1|lslb|jbne M", "lsrb|andb #3|lslb|jbeq M"})) + std::to_string(labels));
            out.push_back(pick({"ldd _y", "ldd _w", "ldd _v", "stab _x"}));
            ++pending;
            break;
        default: out.push_back(std::string(pick({"ldaa ", "ldab ", "staa ", "stab ", "adda ", "ldd ", "std "})) + (rng() % 2 ? mem() : word())); break;
        }
    }
    // Places M<labels> and M<labels+1>, the only two targets a branch can still be waiting for.
    for (int l = labels; l < labels + 2; ++l) out.push_back("M" + std::to_string(l) + ":");
    // Now and then a function as the code generator writes one without a
    // frame that uses Y: the YTOX hint, X saved around the body.
    if (rng() % 3 == 0) {
        // The YTOX label and pshx go at the very front; pulx comes before the hint and rts.
        out.insert(out.begin(), {"YTOX:", "pshx"});
        out.push_back("pulx");
    }
    out.push_back(pick({"nod", "noa", "noy", "nop"}));
    out.push_back("rts");
    std::string body;
    for (const std::string& s : out) body += (body.empty() ? "" : "|") + s;
    // Immediates and stores on "#": an immediate store is no instruction.
    std::string fixed;
    // Goes through the joined body one "|"-separated piece at a time.
    for (std::size_t p = 0; p < body.size();) {
        std::size_t e = body.find('|', p);
        if (e == std::string::npos) e = body.size();
        std::string piece = body.substr(p, e - p);
        p = e + 1;
        // rfind(x, 0) == 0 is a prefix test; "st" covers every store name on its own, so any
        // store, inc or clr with an immediate becomes nop.
        if ((piece.rfind("sta", 0) == 0 || piece.rfind("std", 0) == 0 || piece.rfind("st", 0) == 0 ||
             piece.rfind("inc", 0) == 0 || piece.rfind("clr", 0) == 0) && piece.find('#') != std::string::npos)
            piece = "nop";
        fixed += (fixed.empty() ? "" : "|") + piece;
    }
    return fixed;
}

TEST(Fuzz, RandomFunctionsKeepTheirMeaning) {
    // Seeded through fuzzseed, so a failing run can be repeated with the same programs.
    std::mt19937 rng(vytest::fuzzseed(20261210u));
    int programs = vytest::fuzzcases(300, 60);
    int ran = 0;
    for (int i = 0; i < programs; ++i) {
        std::string body = random_body(rng);
        // Each program's index is passed in as a separate argument, next to the body and the count
        // 12.
        opttest::SimResult r = opttest::sim_compare(body, {}, static_cast<unsigned>(i), 12);
        ASSERT_TRUE(r.ok) << "program " << i << ": " << body << "\n" << r.message;
        ASSERT_TRUE(r.runnable) << body << "\n" << r.message;
        // Counts the programs on which at least one trial actually ran.
        if (r.trials) ++ran;
    }
    // With 300 programs, at least 151 must have run trials, so the generator cannot drift into
    // making mostly programs that never run.
    EXPECT_GT(ran, programs / 2);
}

// Damaged text: random bytes, cut lines, labels and branches that lead
// nowhere. The optimiser ends normally or with its fatal message.
TEST(Fuzz, DamagedTextNeverCrashes) {
    std::mt19937 rng(vytest::fuzzseed(77));
    // Static, so the captureless lambda below can append to it without capturing anything.
    static std::string errors;
    // A fatal exit throws ToolExit instead of ending the process; the previous hook and writer are
    // put back at the end.
    vy::ExitHook old = vy::set_exit_hook([](int status) { throw vy::ToolExit{status}; });
    vy::ErrorWriter old_writer = vy::set_error_writer([](std::string_view t) { errors += t; });
    int programs = vytest::fuzzcases(400, 80);
    for (int i = 0; i < programs; ++i) {
        std::string text = opttest::sim_program(random_body(rng));
        // Between 1 and 8 damages per program.
        int damage = 1 + static_cast<int>(rng() % 8);
        // Stops on empty text, where rng() % text.size() would divide by zero.
        for (int d = 0; d < damage && !text.empty(); ++d) {
            std::size_t at = rng() % text.size();
            switch (rng() % 5) {
            case 0: text[at] = static_cast<char>(rng() % 256); break;
            // Removes up to 19 characters; erase stops at the end of the text.
            case 1: text.erase(at, rng() % 20); break;
            // Inserts 1 to 4 copies of one character taken from the list.
            case 2: text.insert(at, std::string(1 + rng() % 4, static_cast<char>("\n:|,#;\t L"[rng() % 9]))); break;
            // A branch to a label that is never defined.
            case 3: text.insert(at, "\tjbne\tnowhere\n"); break;
            default: text.insert(at, "FL:\nYTOX:\nVL:\n"); break;
            }
        }
        // Cleared for each program, so only that program's messages are checked.
        errors.clear();
        try {
            ccopt::optimize_text(text, {});
        } catch (const vy::ToolExit& e) {
            EXPECT_EQ(e.status, 1);
            EXPECT_TRUE(errors.find(": bad branch to label ") != std::string::npos || errors.ends_with(": EOF\n"))
                << errors;
            // The first newline must be the last character: exactly one line of message.
            EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
        }
    }
    vy::set_exit_hook(old);
    vy::set_error_writer(old_writer);
}

}  // namespace
