// The operator corpus run in the target model against the host compiler:
// the results in `_out` are the bytes that the same operations give with
// the types of fixed width on the host. The runtime library is the model
// of docs/abi.md that the simulator harness carries. Native only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ccgen/tests/gen_harness.h"
#include "ccgen/tests/opcorpus.h"
#include "ccgen/tests/sim_harness.h"

namespace {

using vytest::have_host_cc;
using vytest::host_output;

// What the result that holds byte k is.
std::string slot_note(const vytest::OpProgram& p, std::size_t k) {
    for (std::size_t i = std::min(k, p.slots.size() ? p.slots.size() - 1 : 0) + 1; i-- > 0;)
        if (i < p.slots.size() && !p.slots[i].empty()) return p.slots[i] + (i != k ? " +" + std::to_string(k - i) : "");
    return "";
}

// Each program as ccgen writes it without the optimiser, as the optimiser
// rewrites what ccgen writes for it, with the arithmetic unit's routines,
// and with the static frames in the zero page.
struct Mode {
    const char* name;
    bool through_optimiser;
    std::vector<std::string> options;
};
const Mode modes[] = {{"plain", false, {}},
                      {"optimised", true, {}},
                      {"arithmetic_unit", false, {"-alu"}},
                      {"zero_page_frames", false, {"-st1"}}};

// The corpus runs in parts, a test each, so that the parts run side by
// side; each part runs its programs in every mode, against one run of the
// host's compile of each.
constexpr std::size_t corpus_parts = 6;

class CorpusRun : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CorpusRun, EveryProgramComputesWhatTheHostComputes) {
    if (!have_host_cc()) GTEST_SKIP() << "no host C compiler";
    const std::size_t part = GetParam();
    const std::vector<vytest::OpProgram>& corpus = vytest::operator_corpus();
    const std::size_t first = corpus.size() * part / corpus_parts, end = corpus.size() * (part + 1) / corpus_parts;
    for (std::size_t n = first; n < end; ++n) {
        const vytest::OpProgram& p = corpus[n];
        vytest::TempDir dir;
        const std::string expected = host_output(dir, p.host);
        for (const Mode& mode : modes) {
            std::vector<std::string> options = mode.options;
            if (!mode.through_optimiser) options.push_back("-no");
            vytest::GenRun gen = vytest::generate(p.ir, options);
            ASSERT_EQ(gen.status, 0) << p.name << " (" << mode.name << ")\n" << gen.errors;
            if (mode.through_optimiser) {
                std::string errors;
                gen.asm_text = vytest::optimise(gen.asm_text, errors);
                ASSERT_EQ(errors, "") << p.name << " (" << mode.name << ")";
            }
            vytest::SimRun run = vytest::simulate(gen.asm_text);
            ASSERT_TRUE(run.ok) << p.name << " (" << mode.name << "): " << run.error;
            std::string got = vytest::hexbytes(run.bytes("_out", p.out_bytes));
            if (got == expected) continue;
            std::ostringstream diff;
            int shown = 0;
            for (std::size_t i = 0; i + 1 < expected.size() && i + 1 < got.size() && shown < 40; i += 2)
                if (got.compare(i, 2, expected, i, 2) != 0) {
                    diff << "  out+" << i / 2 << ": " << got.substr(i, 2) << " expected " << expected.substr(i, 2)
                         << "  " << slot_note(p, i / 2) << "\n";
                    ++shown;
                }
            ADD_FAILURE() << p.name << " (" << mode.name << ")\n" << diff.str();
            if (const char* d = std::getenv("VY_CORPUS_DUMP"))
                std::ofstream(std::string(d) + "/" + p.name + "." + mode.name + ".s") << gen.asm_text;
        }
    }
}

// The runs are made under the ABI check: a function that comes back with
// another X stops the run with the check's fault, while the models of the
// runtime routines (an entry that sets X, a routine that keeps both) end
// their calls as the routines would.
TEST(TargetModel, AFunctionThatReturnsWithAnotherXStopsTheRun) {
    const std::string program =
        "\tswitch\t.text\n\txdef\t_main\n\txdef\t_clobbers\n\txref\tc_ents\n\txref\tc_imul\n"
        "_framed:\n\tjsr\tc_ents\n\tfcb\t4\n\tldd\t#6\n\tldy\t#7\n\tjsr\tc_imul\n\tstd\t_out\n"
        "\tlds\t0,x\n\tpulx\n\trts\n"
        "_clobbers:\n\tldx\t#_out\n\trts\n"
        "_main:\n\tpshx\n\ttsx\n\tjsr\t_framed\n\tCALL\n\tpulx\n\tclra\n\tclrb\n\trts\n"
        "\tswitch\t.bss\n\txdef\t_out\n_out:\n\tds.b\t2\n\tend\n";
    auto with = [&](const std::string& call) {
        std::string text = program;
        text.replace(text.find("CALL"), 4, call);
        return text;
    };
    vytest::SimRun good = vytest::simulate(with("nop"));
    ASSERT_TRUE(good.ok) << good.error;
    EXPECT_EQ(vytest::hexbytes(good.bytes("_out", 2)), "002a");
    vytest::SimRun bad = vytest::simulate(with("jsr\t_clobbers"));
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("abi check: _clobbers called at"), std::string::npos) << bad.error;
}

INSTANTIATE_TEST_SUITE_P(Parts, CorpusRun, ::testing::Range(std::size_t{0}, corpus_parts),
                         [](const ::testing::TestParamInfo<CorpusRun::ParamType>& i) {
                             return std::to_string(i.param + 1) + "of" + std::to_string(corpus_parts);
                         });

}  // namespace
