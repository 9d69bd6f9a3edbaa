// The description files delivered with the system (examples/*.iod, and
// their copies beside the programs): one per I/O module of the 68HC11's
// register block at its reset address 0x1000. Each reads whole through the
// plug-in's reader, and every register and bit stands where the 68HC11's
// register map puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ioreg/iod_module.h"
#include "target_standin.h"

namespace vy {
namespace {

namespace fs = std::filesystem;

// The register map of the 68HC11 (E series) at 0x1000, as the reference
// manual publishes it: each register's address, its size in bytes and its
// bits from bit 7 to bit 0 ("-" where no bit is; no bits for a register
// that holds one number). The test register TEST1 (0x103E) is left out.
struct MapRow {
    const char* name;
    uint32_t address;
    uint8_t size;
    const char* bits;
};

const MapRow registermap[] = {
    {"PORTA",  0x1000, 1, "PA7 PA6 PA5 PA4 PA3 PA2 PA1 PA0"},
    {"PIOC",   0x1002, 1, "STAF STAI CWOM HNDS OIN PLS EGA INVB"},
    {"PORTC",  0x1003, 1, "PC7 PC6 PC5 PC4 PC3 PC2 PC1 PC0"},
    {"PORTB",  0x1004, 1, "PB7 PB6 PB5 PB4 PB3 PB2 PB1 PB0"},
    {"PORTCL", 0x1005, 1, "PCL7 PCL6 PCL5 PCL4 PCL3 PCL2 PCL1 PCL0"},
    {"DDRC",   0x1007, 1, "DDC7 DDC6 DDC5 DDC4 DDC3 DDC2 DDC1 DDC0"},
    {"PORTD",  0x1008, 1, "- - PD5 PD4 PD3 PD2 PD1 PD0"},
    {"DDRD",   0x1009, 1, "- - DDD5 DDD4 DDD3 DDD2 DDD1 DDD0"},
    {"PORTE",  0x100A, 1, "PE7 PE6 PE5 PE4 PE3 PE2 PE1 PE0"},
    {"CFORC",  0x100B, 1, "FOC1 FOC2 FOC3 FOC4 FOC5 - - -"},
    {"OC1M",   0x100C, 1, "OC1M7 OC1M6 OC1M5 OC1M4 OC1M3 - - -"},
    {"OC1D",   0x100D, 1, "OC1D7 OC1D6 OC1D5 OC1D4 OC1D3 - - -"},
    {"TCNT",   0x100E, 2, ""},
    {"TIC1",   0x1010, 2, ""},
    {"TIC2",   0x1012, 2, ""},
    {"TIC3",   0x1014, 2, ""},
    {"TOC1",   0x1016, 2, ""},
    {"TOC2",   0x1018, 2, ""},
    {"TOC3",   0x101A, 2, ""},
    {"TOC4",   0x101C, 2, ""},
    {"TI4/O5", 0x101E, 2, ""},
    {"TCTL1",  0x1020, 1, "OM2 OL2 OM3 OL3 OM4 OL4 OM5 OL5"},
    {"TCTL2",  0x1021, 1, "EDG4B EDG4A EDG1B EDG1A EDG2B EDG2A EDG3B EDG3A"},
    {"TMSK1",  0x1022, 1, "OC1I OC2I OC3I OC4I I4/O5I IC1I IC2I IC3I"},
    {"TFLG1",  0x1023, 1, "OC1F OC2F OC3F OC4F I4/O5F IC1F IC2F IC3F"},
    {"TMSK2",  0x1024, 1, "TOI RTII PAOVI PAII - - PR1 PR0"},
    {"TFLG2",  0x1025, 1, "TOF RTIF PAOVF PAIF - - - -"},
    {"PACTL",  0x1026, 1, "DDRA7 PAEN PAMOD PEDGE DDRA3 I4/O5 RTR1 RTR0"},
    {"PACNT",  0x1027, 1, ""},
    {"SPCR",   0x1028, 1, "SPIE SPE DWOM MSTR CPOL CPHA SPR1 SPR0"},
    {"SPSR",   0x1029, 1, "SPIF WCOL - MODF - - - -"},
    {"SPDR",   0x102A, 1, ""},
    {"BAUD",   0x102B, 1, "TCLR - SCP1 SCP0 RCKB SCR2 SCR1 SCR0"},
    {"SCCR1",  0x102C, 1, "R8 T8 - M WAKE - - -"},
    {"SCCR2",  0x102D, 1, "TIE TCIE RIE ILIE TE RE RWU SBK"},
    {"SCSR",   0x102E, 1, "TDRE TC RDRF IDLE OR NF FE -"},
    {"SCDR",   0x102F, 1, ""},
    {"ADCTL",  0x1030, 1, "CCF - SCAN MULT CD CC CB CA"},
    {"ADR1",   0x1031, 1, ""},
    {"ADR2",   0x1032, 1, ""},
    {"ADR3",   0x1033, 1, ""},
    {"ADR4",   0x1034, 1, ""},
    {"BPROT",  0x1035, 1, "- - - PTCON BPRT3 BPRT2 BPRT1 BPRT0"},
    {"OPTION", 0x1039, 1, "ADPU CSEL IRQE DLY CME FCME CR1 CR0"},
    {"COPRST", 0x103A, 1, ""},
    {"PPROG",  0x103B, 1, "ODD EVEN ELAT BYTE ROW ERASE EELAT EPGM"},
    {"HPRIO",  0x103C, 1, "RBOOT SMOD MDA IRVNE PSEL3 PSEL2 PSEL1 PSEL0"},
    {"INIT",   0x103D, 1, "RAM3 RAM2 RAM1 RAM0 REG3 REG2 REG1 REG0"},
    {"CONFIG", 0x103F, 1, "- - - - NOSEC NOCOP ROMON EEON"},
};

const MapRow* maprow(const std::string& name) {
    for (const MapRow& row : registermap)
        if (name == row.name) return &row;
    return nullptr;
}

// The name of each bit of a row, bit 0 first ("-" where none is).
std::vector<std::string> bitnames(const MapRow& row) {
    std::istringstream words(row.bits);
    std::vector<std::string> names;
    for (std::string word; words >> word;) names.push_back(word);
    std::reverse(names.begin(), names.end());
    return names;
}

std::string readfile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The delivered files, by name.
std::vector<fs::path> delivered() {
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(VY_SOURCE_DIR) / "examples"))
        if (e.path().extension() == ".iod") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

class DeliveredModules : public testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        dbgcalls = standin::table();
        files = delivered();
        for (const fs::path& file : files) {
            IodModule* m = newmodule(nullptr, file.filename().string());
            m->filename = newtext(file.string());
            loaded.push_back(LoadIodModule(m));
            modules.push_back(m);
        }
    }
    void TearDown() override {
        for (IodModule* m : modules) freemodule(m);
    }

    std::vector<fs::path> files;
    std::vector<IodModule*> modules;
    std::vector<bool> loaded;
};

TEST_F(DeliveredModules, OneFileForEachModuleOfTheRegisterBlock) {
    std::vector<std::string> names;
    for (const fs::path& file : files) names.push_back(file.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"hc11adc.iod", "hc11pacc.iod", "hc11port.iod", "hc11rti.iod",
                                               "hc11sci.iod", "hc11spi.iod", "hc11sys.iod", "hc11tmr.iod"}));
}

// Every line has the shape its kind asks for, so that the reader (which
// checks nothing) takes each as meant: a title, then registers ("B 1004,
// PORTB"), their fields (" W 7,6,OM2:OL2") and the fields' values ("  3,
// Set" or "  X,Other"); every record is read, and makes sense for the
// register it belongs to.
TEST_F(DeliveredModules, EachReadsWholeThroughThePluginsReader) {
    const std::regex reg("[BW] 1[0-9A-F]{3},[A-Z][A-Z0-9/]*"), field(" [RW] [0-9a-f]{1,2},[0-9a-f]{1,2},\\S.*"),
        value("  ([0-9A-F]{1,2}|X),\\S.*");
    std::set<std::string> titles;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        ASSERT_TRUE(loaded[i]);
        std::string title;
        ASSERT_TRUE(ReadIodTitle(files[i].string().c_str(), title));
        EXPECT_TRUE(title.rfind("68HC11 ", 0) == 0) << title;
        EXPECT_TRUE(titles.insert(title).second) << "two modules titled " << title;

        std::string text = readfile(files[i]);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        std::istringstream lines(text);
        std::string line;
        std::getline(lines, line);
        std::size_t registers = 0, fields = 0, values = 0;
        while (std::getline(lines, line)) {
            EXPECT_LE(line.size(), IODPIECE);
            if (std::regex_match(line, reg)) ++registers;
            else if (std::regex_match(line, field)) ++fields;
            else if (std::regex_match(line, value)) ++values;
            else ADD_FAILURE() << "a line of no kind: \"" << line << '"';
        }

        std::size_t readregisters = 0, readfields = 0, readvalues = 0;
        for (const IodRegister* r = modules[i]->registers; r; r = r->link, ++readregisters) {
            SCOPED_TRACE(r->name);
            EXPECT_TRUE(r->size == 1 || r->size == 2);
            uint32_t used = 0;
            for (const IodField* f = r->fields; f; f = f->link, ++readfields) {
                SCOPED_TRACE(f->name);
                EXPECT_TRUE(f->access == 'R' || f->access == 'W');
                ASSERT_NE(f->highbit, SCATTERED);
                EXPECT_LE(f->lowbit, f->highbit);
                EXPECT_LT(f->highbit, r->size * 8);
                uint32_t bits = FieldWidthMask(f) << f->lowbit;
                EXPECT_EQ(used & bits, 0u) << "fields overlap";
                used |= bits;
                EXPECT_GE(f->valuecount, 1u);
                std::set<uint32_t> named;
                int others = 0;
                for (const IodValue* v = f->values; v; v = v->link, ++readvalues) {
                    EXPECT_NE(v->text[0], '\0');
                    if (v->other) {
                        ++others;
                        continue;
                    }
                    EXPECT_EQ(v->value & ~FieldWidthMask(f), 0u) << v->text << ": wider than its field";
                    EXPECT_TRUE(named.insert(v->value).second) << v->text << ": a value named twice";
                }
                EXPECT_LE(others, 1);
            }
        }
        EXPECT_EQ(readregisters, registers);
        EXPECT_EQ(readfields, fields);
        EXPECT_EQ(readvalues, values);
    }
}

// The field's name up to its first blank ("PA7 (PAI/OC1)" names bit PA7),
// and its bits' names: "OM2:OL2" names its highest and its lowest bit.
std::pair<std::string, std::string> fieldbits(const IodField* f) {
    std::string name = f->name;
    name = name.substr(0, name.find(' '));
    std::size_t colon = name.find(':');
    if (colon == std::string::npos) return {name, name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

TEST_F(DeliveredModules, RegistersAndBitsStandWhereTheRegisterMapPutsThem) {
    // Which field names each bit of a register, over all the modules (a
    // register that serves several modules shows each its own bits).
    std::map<std::string, std::map<int, std::string>> named;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        for (const IodRegister* r = modules[i]->registers; r; r = r->link) {
            SCOPED_TRACE(r->name);
            const MapRow* row = maprow(r->name);
            ASSERT_NE(row, nullptr) << "not in the register map";
            EXPECT_EQ(r->address, row->address);
            EXPECT_EQ(r->size, row->size);
            std::vector<std::string> bits = bitnames(*row);
            for (const IodField* f = r->fields; f; f = f->link) {
                SCOPED_TRACE(f->name);
                if (bits.empty()) {   // one number: one field over the whole register
                    EXPECT_EQ(std::string(f->name), r->name);
                    EXPECT_EQ(f->lowbit, 0);
                    EXPECT_EQ(f->highbit, r->size * 8 - 1);
                    continue;
                }
                auto [high, low] = fieldbits(f);
                ASSERT_LT(f->highbit, bits.size());
                EXPECT_EQ(bits[f->highbit], high);
                EXPECT_EQ(bits[f->lowbit], low);
                for (int b = f->lowbit; b <= f->highbit; ++b) {
                    EXPECT_NE(bits[b], "-") << "bit " << b << " is none";
                    std::string& by = named[r->name][b];
                    if (!by.empty()) EXPECT_EQ(by, f->name) << "bit " << b << " named by two fields";
                    by = f->name;
                }
            }
        }
    }
    // Every register of the map, and every bit it has, is in a module.
    for (const MapRow& row : registermap) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(named.count(row.name) || !*row.bits);
        std::vector<std::string> bits = bitnames(row);
        for (int b = 0; b < static_cast<int>(bits.size()); ++b)
            if (bits[b] != "-") EXPECT_TRUE(named[row.name].count(b)) << bits[b] << " in no module";
    }
    std::set<std::string> whole;
    for (IodModule* m : modules)
        for (const IodRegister* r = m->registers; r; r = r->link) whole.insert(r->name);
    for (const MapRow& row : registermap) EXPECT_TRUE(whole.count(row.name)) << row.name << " in no module";
}

TEST_F(DeliveredModules, LieBesideTheProgramsToo) {
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        fs::path copy = fs::path(VY_BIN_DIR) / file.filename();
        ASSERT_TRUE(fs::exists(copy));
        EXPECT_EQ(readfile(copy), readfile(file));
    }
}

}  // namespace
}  // namespace vy
