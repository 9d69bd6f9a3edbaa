// The plug-in host in the debugger's own process: the I/O-register
// plug-in, the kernel-awareness library and the Rhapsody link, each a
// stand-in that logs its calls to a file of the current directory (the
// test's folder while a test runs).
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/engine/commands.h"
#include "debugger/frame/frame.h"
#include "debugger/frame/plugin_host.h"
#include "window_fixture.h"

namespace {

using namespace windowtest;
using namespace vy;

std::string handletext(const void* handle) { return std::to_string(reinterpret_cast<uintptr_t>(handle)); }

class PluginHost : public WindowTest {
protected:
    static void SetUpTestSuite() { loadviewprogram("plugin.o"); }
    void SetUp() override {
        char current[MAX_PATH];
        GetCurrentDirectoryA(sizeof current, current);
        before = current;
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = work() + "\\" + info->name();
        CreateDirectoryA(folder.c_str(), nullptr);
        for (const char* log : {"vyrioreg.log", "vyrrtk.log", "vyramc.log"}) DeleteFileA((folder + "\\" + log).c_str());
        ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
        pluginpath = bin() + "\\testplugin\\VYRIOREG.DLL";
        kernelpath = bin() + "\\standins\\vyrrtk.dll";
        amcpath = bin() + "\\standins\\vyramc.dll";
        iopluginname = pluginpath.c_str();
        kernellibname = kernelpath.c_str();
        amclibname = amcpath.c_str();
    }
    void TearDown() override {
        FreeIORegPlugin();
        KernelExit();
        FreeAmcLink();
        iopluginname = "VYRIOREG.DLL";
        kernellibname = "vyrrtk.dll";
        amclibname = "vyramc.dll";
        SetEnvironmentVariableA("VYR_IOREG_INIT", nullptr);
        SetCurrentDirectoryA(before.c_str());
        pump();
        answered();
    }

    static std::string bin() { return uidriver::windowspath(VY_BIN_DIR); }
    // The lines a stand-in logged so far.
    std::vector<std::string> logged(const char* name) const {
        std::ifstream in(folder + "\\" + name);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void clearlog(const char* name) const { DeleteFileA((folder + "\\" + name).c_str()); }
    static bool greyed(int id) { return (GetMenuState(GetMenu(frame()), id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
    static std::string refresh() { return "IOReg " + handletext(frame()) + " 273 9110 0"; }
    static void writefile(const std::string& name) { uidriver::writefile(name, "I/O module\n"); }

    std::string before, folder, pluginpath, kernelpath, amcpath;
};

TEST_F(PluginHost, WithoutAnIodFileThePluginIsFreedAndTheViewItemStaysGrey) {
    // A directory named like a description file, and a hidden one, do not
    // count; nor does a name of four characters.
    CreateDirectoryA("a.iod", nullptr);
    writefile("h.iod");
    SetFileAttributesA("h.iod", FILE_ATTRIBUTE_HIDDEN);
    writefile(".iod");
    EXPECT_EQ(LoadIORegPlugin(), 0);
    EXPECT_FALSE(IORegLoaded());
    EXPECT_TRUE(greyed(9100));
    std::vector<std::string> log = logged("vyrioreg.log");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("IORegInit " + handletext(frame()) + " " + handletext(hwndClient) + " " + handletext(hinst) + " ",
                           0),
              0u)
        << log[0];
    EXPECT_EQ(log[1], "freed");
    command(9100);
    docmd("step", 1);
    pump();
    EXPECT_EQ(logged("vyrioreg.log").size(), 2u) << "a freed plug-in hears nothing";
}

TEST_F(PluginHost, AnIodFileKeepsThePluginWhichHearsItsCommandsStepsAndMemoryWrites) {
    writefile("X.IOD");
    ASSERT_EQ(LoadIORegPlugin(), 1);
    EXPECT_FALSE(greyed(9100));
    clearlog("vyrioreg.log");

    command(9100);
    command(9150);
    // A notification code in the high word reaches no library.
    send(frame(), WM_COMMAND, MAKEWPARAM(9100, 1), 0);
    docmd("step", 1);
    pump();
    docmd("fill 0x100, 4, 0xaa", 1);
    pump();
    std::vector<std::string> log = logged("vyrioreg.log");
    std::string f = handletext(frame());
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "IOReg " + f + " 273 9100 0");
    EXPECT_EQ(log[1], "IOReg " + f + " 273 9150 0");
    // The step refreshes it once at least, the fill once more.
    EXPECT_EQ(log[2], refresh());
    EXPECT_EQ(log.back(), refresh());
    for (const std::string& line : log) EXPECT_EQ(line.find(" 74636 "), std::string::npos) << line;
    std::size_t before = log.size();
    docmd("fill 0x100, 4, 0x55", 1);
    EXPECT_EQ(logged("vyrioreg.log").size(), before + 1) << "each memory write refreshes it";
}

TEST_F(PluginHost, APluginWhoseInitRefusesIsFreed) {
    writefile("x.iod");
    SetEnvironmentVariableA("VYR_IOREG_INIT", "0");
    EXPECT_EQ(LoadIORegPlugin(), 0);
    EXPECT_TRUE(greyed(9100));
    std::vector<std::string> log = logged("vyrioreg.log");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("IORegInit ", 0), 0u);
    EXPECT_EQ(log[1], "freed");
}

TEST_F(PluginHost, TheKernelLibraryHearsInitResetUpdateCommandsAndExit) {
    KernelInit();
    command(8600);
    command(9050);
    send(frame(), WM_COMMAND, MAKEWPARAM(9050, 1), 0);
    loadviewprogram("kernel.o");
    docmd("step", 1);
    pump();
    KernelExit();
    std::vector<std::string> log = logged("vyrrtk.log");
    ASSERT_GE(log.size(), 7u);
    EXPECT_EQ(log[0], "Init " + handletext(frame()) + " " + handletext(hwndClient) + " " + handletext(hinst));
    EXPECT_EQ(log[1], "Name");
    EXPECT_EQ(log[2], "Select");
    EXPECT_EQ(log[3], "Command " + handletext(frame()) + " 273 9050 0");
    EXPECT_EQ(log[4], "Reset") << "a load resets the kernel first";
    EXPECT_EQ(log[log.size() - 2], "Update") << "a step updates it";
    EXPECT_EQ(log.back(), "Exit");
    // Without the library the calls do nothing.
    kernellibname = "vyrrtk_absent.dll";
    KernelInit();
    command(8600);
    docmd("step", 1);
    KernelExit();
    EXPECT_EQ(logged("vyrrtk.log").size(), log.size());
}

TEST_F(PluginHost, TheRhapsodyLinkAddsItsMenuConnectsAndHearsTheRunState) {
    HMENU bar = GetMenu(frame());
    int items = GetMenuItemCount(bar);
    amclibname = "vyramc_absent.dll";
    LoadAmcLink();
    EXPECT_EQ(GetMenuItemCount(bar), items) << "no I-LOGIX pop-up without the library";

    amclibname = amcpath.c_str();
    LoadAmcLink();
    ASSERT_EQ(GetMenuItemCount(bar), items + 1);
    char text[32] = "";
    GetMenuStringA(bar, static_cast<UINT>(items), text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "I-LOGIX");
    EXPECT_EQ(GetMenuState(GetSubMenu(bar, items), 9200, MF_BYCOMMAND) & MF_GRAYED, 0u);
    command(9200);
    EXPECT_TRUE(AmcConnected());
    command(9200);   // connected already: no second CommInit
    docmd("step", 1);
    pump();
    command(9201);
    EXPECT_FALSE(AmcConnected());
    std::vector<std::string> log = logged("vyramc.log");
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0].rfind("Init ", 0), 0u);
    EXPECT_EQ(log[0].substr(log[0].rfind(' ') + 1), handletext(frame()));
    EXPECT_EQ(log[1], "CommInit");
    EXPECT_EQ(log[2], "Running");
    EXPECT_EQ(log[log.size() - 2], "Stopped");
    EXPECT_EQ(log.back(), "Close");
    FreeAmcLink();
    EXPECT_EQ(GetMenuItemCount(bar), items);
}

}  // namespace
