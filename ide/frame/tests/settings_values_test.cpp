// The settings file as the frame reads and writes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ide/frame/key_bindings.h"
#include "ide/frame/settings_values.h"
#include "ide/project/profile.h"
#include "support/file_save.h"

namespace {

using namespace vesk;

// The portable profile side on a file in a private folder (the platform's
// side keeps the file in the Windows folder).
class SettingsFile : public ::testing::Test {
protected:
    // old is the working folder to return to, dir the scratch folder for this test, and side the
    // profile that was in use before the test.
    std::filesystem::path old, dir;
    const ProfileSide* side = nullptr;
    void SetUp() override {
        // The current profile must be taken before use_profile switches it, or TearDown could not
        // put it back.
        side = &profile();
        use_profile(portable_profile);
        old = std::filesystem::current_path();
        // Naming the folder after the test keeps tests from sharing a settings file, and
        // remove_all first clears whatever an earlier run left there.
        dir = std::filesystem::temp_directory_path() /
              ("vesk_settings_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The helpers open SETTINGSFILE by its name as given, so with dir as the working folder
        // any relative name resolves inside the scratch folder.
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        use_profile(*side);
        // The test leaves the scratch folder before removing it, so remove_all never deletes the
        // working folder.
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    // Binary mode writes the text's line ends byte for byte, and the temporary stream closes at
    // the end of the statement.
    static void file(const std::string& text) { std::ofstream(SETTINGSFILE, std::ios::binary) << text; }
    static std::string file() {
        std::ostringstream s;
        // Streaming rdbuf copies the whole file, CR LF pairs included, so tests can compare exact
        // bytes.
        s << std::ifstream(SETTINGSFILE, std::ios::binary).rdbuf();
        return s.str();
    }
};

TEST_F(SettingsFile, AMissingFileGivesTheDefaults) {
    // No file exists in the fresh folder, so every value is a default and the colours are the
    // table passed in.
    Settings s = ReadSettingsValues(initialcolours());
    EXPECT_FALSE(s.projectanalysis);
    EXPECT_TRUE(s.automaticerrors);
    EXPECT_TRUE(s.showtips);
    EXPECT_FALSE(s.saveonexit);
    EXPECT_EQ(s.tilemode, TILE_CASCADE);
    EXPECT_FALSE(s.sourcefont);
    EXPECT_EQ(s.colours, initialcolours());
    EXPECT_EQ(s.rect.left, 10);
    EXPECT_EQ(s.rect.top, 10);
    EXPECT_EQ(s.rect.right, 500);
    EXPECT_EQ(s.rect.bottom, 400);
    EXPECT_FALSE(s.maximize);
}

TEST(ColourTable, StartsWithThePaintersColours) {
    ColorTable table = initialcolours();
    // Index 11 holds mnemonics, 7 comments and 14 preprocessor lines; the same indexes are used
    // for these kinds by the colouring tests.
    EXPECT_EQ(table[11], 0x0000ffu) << "mnemonics in red (a COLORREF keeps red lowest)";
    EXPECT_EQ(table[7], 0x008000u) << "comments in green";
    EXPECT_EQ(table[14], 0x828282u) << "preprocessor lines in grey";
    // This check reads the global colortable, so it holds only while no earlier call has changed
    // that table from its initial values.
    SetColour(16, 0x123456);
    EXPECT_EQ(colortable, initialcolours()) << "numbers of 16 and more are ignored";
}

TEST_F(SettingsFile, FlagsReadByTheirFirstLetter) {
    // Only the first letter counts, in either case: "Nope", "x" and "n" read as off, while "yes",
    // "Y" and "YES" read as on.
    file("[Options]\nProject_Analysis=yes\nAuto_Save=Nope\nErrors_Toggle=no\nAbsolute_Names=Y\n"
         "Show_SubProcs=x\nShow_Tips=n\nSave_on_Exit=YES\n");
    Settings s = ReadSettingsValues(initialcolours());
    EXPECT_TRUE(s.projectanalysis);
    EXPECT_FALSE(s.autosave);
    EXPECT_FALSE(s.automaticerrors);
    EXPECT_TRUE(s.absolutenames);
    EXPECT_FALSE(s.showsubprocs);
    EXPECT_FALSE(s.showtips);
    EXPECT_TRUE(s.saveonexit);
    // A second file with a single key shows that "YES" turns on Errors_Toggle, whose default is on
    // but which the first file turned off.
    file("[Options]\nErrors_Toggle=YES\n");
    EXPECT_TRUE(ReadSettingsValues(initialcolours()).automaticerrors);
}

TEST_F(SettingsFile, WindowStyleByItsFirstLetter) {
    struct {
        const char* value;
        int mode;
    } cases[] = {{"HORIZONTAL", TILE_HORIZONTAL}, {"cascade", TILE_CASCADE}, {"free", TILE_FREE},
                 {"Vertical", TILE_VERTICAL}, {"x", TILE_VERTICAL}};
    for (auto c : cases) {
        file(std::string("[Layout]\nWindow_Style=") + c.value + "\n");
        EXPECT_EQ(ReadSettingsValues(initialcolours()).tilemode, c.mode) << c.value;
    }
}

TEST_F(SettingsFile, SourceFontNeedsThirteenCommasAndItsFaceIsCut) {
    // Thirteen numbers come before the face; height is the first, weight the fifth and
    // pitchandfamily the thirteenth.
    file("[Fonts]\nSource_Font=-13,0,0,0,400,0,0,0,0,1,2,1,49,Courier New\n");
    auto font = ReadSettingsValues(initialcolours()).sourcefont;
    ASSERT_TRUE(font);
    EXPECT_EQ(font->height, -13);
    EXPECT_EQ(font->weight, 400);
    EXPECT_EQ(font->pitchandfamily, 49);
    EXPECT_STREQ(font->face, "Courier New");

    // Without the face there are only twelve commas, so no font is read at all rather than a font
    // with an empty face.
    file("[Fonts]\nSource_Font=-13,0,0,0,400,0,0,0,0,1,2,1,49\n");
    EXPECT_FALSE(ReadSettingsValues(initialcolours()).sourcefont);

    // A 60-character face is cut to its first 31 characters.
    file("[Fonts]\nSource_Font=-13,0,0,0,400,0,0,0,0,1,2,1,49," + std::string(60, 'F') + "\n");
    font = ReadSettingsValues(initialcolours()).sourcefont;
    ASSERT_TRUE(font);
    EXPECT_EQ(std::string(font->face), std::string(31, 'F'));
}

TEST_F(SettingsFile, ColoursAfterHexPrefixOnly) {
    // Only a value starting with 0x or 0X is read, as hex, and text after the digits is ignored.
    // That text can follow blanks or a tab. "123456" without the prefix, and "0x" with no digits,
    // leave the default.
    file("[Colors]\nC_Keyword=0xff00    /* Color for C Keywords */\nComments=123456\nMnemonics=0x\n"
         "Kernel_Services=0XAbC\t/* x */\n");
    ColorTable c = ReadSettingsValues(initialcolours()).colours;
    // C_Keyword is stored at index 5 and Kernel_Services at index 8.
    EXPECT_EQ(c[5], 0xff00u);
    EXPECT_EQ(c[7], initialcolours()[7]);
    EXPECT_EQ(c[11], initialcolours()[11]);
    EXPECT_EQ(c[8], 0xabcu);
}

TEST_F(SettingsFile, WrittenInTheFileOrderAndReadBack) {
    Settings s;
    s.autosave = true;
    s.automaticerrors = false;
    s.asmextensions = ".asm;.a";
    s.tilemode = TILE_FREE;
    s.colours[8] = 0x123456;
    // The fields follow the file's order: height -12, weight 700 in fifth place, and the face
    // last.
    vy::FontFields font{-12, 0, 0, 0, 700, 0, 0, 0, 0, 3, 2, 1, 49, "Courier"};
    s.sourcefont = font;
    s.rect = {1, 2, 301, 402};
    WriteSettingsValues(s);
    // The writer uses CR LF, a fixed section order and YES or NO for flags. Colours are lowercase
    // hex without leading zeros, each followed by a comment. Kernel_Services alone puts a tab
    // before its comment, where the others use four blanks.
    EXPECT_EQ(file(),
              "[Options]\r\nProject_Analysis=NO\r\nAuto_Save=YES\r\nErrors_Toggle=NO\r\nAbsolute_Names=NO\r\n"
              "Show_SubProcs=NO\r\nShow_Tips=YES\r\nSave_on_Exit=NO\r\nAsmExtensions=.asm;.a\r\nCExtensions=\r\n"
              "[Layout]\r\nButtons=YES\r\nStatus=YES\r\nWindow_Style=FREE\r\n"
              "[Colors]\r\nPreprocessor=0x828282    /* Color for Preprocessor Directives */\r\n"
              "C_Keyword=0xff0000    /* Color for C Keywords */\r\n"
              "C_Library=0xff    /* Color for C Library functions */\r\n"
              "Comments=0x8000    /* Color for Comments */\r\n"
              "Kernel_Services=0x123456\t/* Color for Kernel Services */\r\n"
              "Kernel_Objects=0x80ff    /* Color for Kernel Objects */\r\n"
              "Mnemonics=0xff    /* Color for Instruction Mnemonics Highlight */\r\n"
              "Assembler_Directives=0xff0000    /* Color for Assembler directives */\r\n"
              "Linker_Directives=0xff    /* Color for linker Directives */\r\n"
              "[Fonts]\r\nSource_Font=-12,0,0,0,700,0,0,0,0,3,2,1,49,Courier\r\n"
              "[VeskWindow]\r\nLeft=1\r\nTop=2\r\nRight=301\r\nBottom=402\r\nMaximize=NO\r\n");
    // Reading the written file back gives the values set above, so every written field parses
    // again.
    Settings back = ReadSettingsValues(initialcolours());
    EXPECT_TRUE(back.autosave);
    EXPECT_FALSE(back.automaticerrors);
    EXPECT_EQ(back.asmextensions, ".asm;.a");
    EXPECT_EQ(back.tilemode, TILE_FREE);
    EXPECT_EQ(back.colours, s.colours);
    ASSERT_TRUE(back.sourcefont);
    EXPECT_STREQ(back.sourcefont->face, "Courier");
    EXPECT_EQ(back.rect.right, 301);
}

TEST(FrameSize, AZeroSpanGivesFourHundredByThreeHundred) {
    // Equal corners give 400 by 300. Otherwise the width is right minus left and the height bottom
    // minus top, so 500-10 gives 490 and 400-10 gives 390.
    EXPECT_EQ(framesize({50, 60, 50, 60}).width, 400);
    EXPECT_EQ(framesize({50, 60, 50, 60}).height, 300);
    EXPECT_EQ(framesize({10, 10, 500, 400}).width, 490);
    EXPECT_EQ(framesize({10, 10, 500, 400}).height, 390);
}

// The function keys in section KeyBindings: F1 is help on the environment
// until the file binds it; a row the file gives in part keeps the rest.
TEST_F(SettingsFile, KeyBindingsAreSavedAsFourNumbersAndReadBack) {
    // keytable() is shared state, and saved is put back at the end so later tests see the default
    // bindings.
    KeyTable saved = keytable();
    // Row 0 is F1, and by default its plain column holds command 200.
    EXPECT_EQ(keytable()[0][KEY_PLAIN], 200);
    EXPECT_EQ(KeyNameForCommand(200), "<F1>");
    keytable()[4][KEY_CTRL] = 904;
    keytable()[11][KEY_SHIFTCTRL] = 354;
    // Each function key is saved as its name and four numbers: the plain command first, Ctrl third
    // and Shift+Ctrl fourth.
    SaveKeyBindings(SETTINGSFILE);
    std::string text = file();
    EXPECT_NE(text.find("<F1>=200,0,0,0"), std::string::npos) << text;
    EXPECT_NE(text.find("<F5>=0,0,904,0"), std::string::npos) << text;
    EXPECT_NE(text.find("<F12>=0,0,0,354"), std::string::npos) << text;

    // Clearing the table first shows that the bindings checked next come from the file.
    keytable() = vy::KeyTable{};
    LoadKeyBindings(SETTINGSFILE);
    EXPECT_EQ(keytable()[4][KEY_CTRL], 904);
    EXPECT_EQ(KeyNameForCommand(904), "<Ctrl><F5>");
    EXPECT_EQ(KeyNameForCommand(354), "<Shift><Ctrl><F12>");
    // A command bound to no key has an empty name.
    EXPECT_EQ(KeyNameForCommand(111), "");

    // A row given only in part sets what it has and keeps the rest. F2 takes 307 as its plain
    // command but keeps Shift 5, and the empty F3 row leaves 6 in place.
    file("[KeyBindings]\r\n<F2>=307,x\r\n<F3>=\r\n");
    keytable()[1][KEY_SHIFT] = 5;
    keytable()[2][KEY_PLAIN] = 6;
    LoadKeyBindings(SETTINGSFILE);
    EXPECT_EQ(keytable()[1][KEY_PLAIN], 307);
    EXPECT_EQ(keytable()[1][KEY_SHIFT], 5);
    EXPECT_EQ(keytable()[2][KEY_PLAIN], 6);
    keytable() = saved;
}

// A save of the settings is one save of the file, the key bindings with
// them: the file is whole after it even when every save after the first
// fails, and a save that fails (a full disk, a read-only file) says so and
// leaves the file as it was, the other sections (the recent projects) too.
TEST_F(SettingsFile, TheSettingsAndKeysAreOneSaveWholeOrNothing) {
    // The first 28 characters are the Projects header and entry, a section the settings writer
    // must carry over untouched.
    const std::string before = "[Projects]\r\n1=c:\\p\\one.prj\r\n[Options]\r\nAuto_Save=NO\r\n";
    file(before);
    Settings s;
    s.autosave = true;
    // Saves from the second on fail, yet the write succeeds, since settings and keys go out as one
    // save; 0 stops the failing.
    vy::fail_saves_from(2);
    EXPECT_TRUE(WriteSettingsValues(s, KeyBindingWrites()));
    vy::fail_saves_from(0);
    std::string text = file();
    // rfind at position 0 checks that the file still starts with the Projects entry.
    EXPECT_EQ(text.rfind(before.substr(0, 28), 0), 0u) << text;
    for (const char* kept : {"Auto_Save=YES", "Maximize=NO", "<F1>=200,0,0,0", "<F12>=0,0,0,0"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;

    file(before);
    // Failing from the first save fails the one save. The reason is returned through why, and the
    // file keeps its old bytes.
    vy::fail_saves_from(1);
    std::string why;
    EXPECT_FALSE(WriteSettingsValues(s, KeyBindingWrites(), &why));
    EXPECT_EQ(why, "No space left on device");
    vy::fail_saves_from(0);
    EXPECT_EQ(file(), before);

    namespace fs = std::filesystem;
    // Removing every write bit makes the file read-only, and both the combined write and
    // SaveKeyBindings alone then refuse.
    fs::permissions(SETTINGSFILE, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(WriteSettingsValues(s, KeyBindingWrites(), &why));
    EXPECT_EQ(why, "the file is read-only");
    EXPECT_FALSE(SaveKeyBindings(SETTINGSFILE));
    // Write access comes back before the last check so the scratch folder can be removed in
    // TearDown.
    fs::permissions(SETTINGSFILE, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(file(), before);
}

}  // namespace
