// The tool definitions and the library tables read from DEFS11.OPT.
#include "ide/project/project_text.h"
#include "ide/project/tool_definitions.h"
#include "project_fixture.h"

namespace {

// All six tool sections in the order the loader reads them; each test appends a [Libs] and
// [DEFLIBS] part or erases one section from a copy of this text.
const char* const commands =
    "[Compiler]\nCmd=cc11 -x\n[Assembler]\nCmd=ccasm\n[Tesk]\nCmd=tesk\n[Dremo]\nCmd=dremo\n"
    "[Norvik]\nCmd=norvik\n[Pirn]\nCmd=pirn\n";

class ToolDefinitionsTest : public vesk_test::ProjectFixture {
protected:
    // Writes DEFS11.OPT into the fixture folder and clears the collected messages, so each check
    // sees only what this load reported; the loader gets the folder with a trailing separator and
    // returns 1 on success, 0 on any refused definition.
    int load(const std::string& text) {
        write("DEFS11.OPT", text);
        frame.messages.clear();
        return vesk::LoadToolDefinitions((dir / "").string());
    }
};

TEST_F(ToolDefinitionsTest, CommandsFillTheDefaultRecord) {
    ASSERT_EQ(load(std::string(commands) + "[Libs]\nDir=c:\\lib\n[DEFLIBS]\n1=rt11.lib\n"), 1);
    // A successful load fills the default record, sets its Flags to 1 and makes it the current
    // project, while no real project is open.
    const vesk::ProjectRecord& d = vesk::default_project();
    EXPECT_EQ(d.Compiler.Cmd, "cc11 -x");
    EXPECT_EQ(d.Pirn.Cmd, "pirn");
    EXPECT_EQ(d.Flags, 1);
    EXPECT_EQ(vesk::current_project(), &d);
    EXPECT_NE(vesk::options_of<vesk::LinkSettings>(d.Linker), nullptr);
    EXPECT_EQ(vesk::real_project(), nullptr);
}

// Each section missing in turn: its message after the ones before it were
// accepted, and nothing after it is read.
TEST_F(ToolDefinitionsTest, TheFirstMissingCommandEndsTheReading) {
    struct Missing {
        const char* section;
        const char* message;
    } rows[] = {
        {"[Compiler]\nCmd=cc11 -x\n", " Missing Compiler Definition "},
        {"[Assembler]\nCmd=ccasm\n", " Missing Assembler Definition "},
        {"[Tesk]\nCmd=tesk\n", " Missing TESK Definition "},
        {"[Dremo]\nCmd=dremo\n", " Missing DREMO Definition "},
        {"[Norvik]\nCmd=norvik\n", " Missing NORVIK Definition "},
        {"[Pirn]\nCmd=pirn\n", " Missing PIRN Definition "},
    };
    for (const Missing& m : rows) {
        SCOPED_TRACE(m.message);
        std::string text = commands;
        // Cuts out both the header and its Cmd line, so the section is missing as a whole rather
        // than empty.
        text.erase(text.find(m.section), std::string(m.section).size());
        // Resets the default record so that a Flags value of 1 from an earlier load cannot make
        // the check below pass.
        vesk::default_project() = {};
        // The [Libs] part has no Dir and would itself be refused; the single expected message
        // proves reading stopped at the missing tool.
        EXPECT_EQ(load(text + "[Libs]\n1=x\n"), 0);
        EXPECT_EQ(frame.messages, std::vector<std::string>{std::string("Error: ") + m.message});
        EXPECT_EQ(vesk::default_project().Flags, 0);
    }
}

TEST_F(ToolDefinitionsTest, NorvikMissingKeepsTheFourBeforeIt) {
    std::string text = commands;
    // Norvik is fifth of six: Compiler through Dremo are stored, while Pirn and the library tables
    // are never reached, so Pirn and LibDir stay empty.
    text.erase(text.find("[Norvik]"), std::string("[Norvik]\nCmd=norvik\n").size());
    EXPECT_EQ(load(text), 0);
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Error:  Missing NORVIK Definition "});
    const vesk::ProjectRecord& d = vesk::default_project();
    EXPECT_EQ(d.Dremo.Cmd, "dremo");
    EXPECT_EQ(d.Pirn.Cmd, "");
    EXPECT_EQ(vesk::LibDir, "");
}

TEST_F(ToolDefinitionsTest, LibraryTables) {
    // Traced: key 3 of [Libs] is empty, so the models stop at two and "Never" is not read;
    // [Banked] has no keys and gives 0 items; [DEFLIBS] stops before "10", giving nine libraries.
    ASSERT_EQ(load(std::string(commands) +
                   "[Libs]\nDir=c:\\lib\n1=Small\n2=Banked\n3=\n4=Never\n"
                   "[Small]\n1=mylib a description\n2=other.lib\n[Banked]\n"
                   "[DEFLIBS]\n1=l1\n2=l2\n3=l3\n4=l4\n5=l5\n6=l6\n7=l7\n8=l8\n9=l9\n10=l10\n"),
              1);
    EXPECT_EQ(vesk::DefinitionsText(),
              "Compiler: cc11 -x\nAssembler: ccasm\nTesk: tesk\nDremo: dremo\nNorvik: norvik\nPirn: pirn\n"
              "LibDir: c:\\lib\nLibModelCount: 2\n"
              "Model Small: 2 item(s)\nModel Small[0]: mylib a description\nModel Small[1]: other.lib\n"
              "Model Banked: 0 item(s)\n"
              "DefaultLibs: 9 item(s)\nDefaultLibs[0]: l1\nDefaultLibs[1]: l2\nDefaultLibs[2]: l3\n"
              "DefaultLibs[3]: l4\nDefaultLibs[4]: l5\nDefaultLibs[5]: l6\nDefaultLibs[6]: l7\n"
              "DefaultLibs[7]: l8\nDefaultLibs[8]: l9\n"
              "Insert: \"c:\\lib\\l1\"\\r\nInsert: \"c:\\lib\\l2\"\\r\nInsert: \"c:\\lib\\l3\"\\r\n"
              "Insert: \"c:\\lib\\l4\"\\r\nInsert: \"c:\\lib\\l5\"\\r\nInsert: \"c:\\lib\\l6\"\\r\n"
              "Insert: \"c:\\lib\\l7\"\\r\nInsert: \"c:\\lib\\l8\"\\r\nInsert: \"c:\\lib\\l9\"\\r\n");
    // LibraryLine keeps only the first word, puts LibDir and a backslash before it, quotes it and
    // ends it with a carriage return.
    EXPECT_EQ(vesk::LibraryLine("mylib a description"), "\"c:\\lib\\mylib\"\r");
    EXPECT_EQ(vesk::LibraryLine("other.lib"), "\"c:\\lib\\other.lib\"\r");
}

// The delivered definitions name the folder they lie in, never the folder
// they were made in: "." and bare names lie in the program folder, so the
// installation can be moved; full names stay as they are.
TEST_F(ToolDefinitionsTest, NamesWithoutAFolderLieInTheProgramFolder) {
    const std::string folder = (dir / "").string();
    // The folder ends with a separator; dropping its last character gives the folder as Dir=.
    // resolves it.
    const std::string here = folder.substr(0, folder.size() - 1);
    ASSERT_EQ(load(std::string(commands) + "[Debug]\nCmd=vyrdbg.exe\n[Libs]\nDir=.\n[DEFLIBS]\n1=rt11.lib\n"), 1);
    EXPECT_EQ(vesk::LibDir, here);
    EXPECT_EQ(vesk::LibraryLine("rt11.lib runtime"), "\"" + here + "\\rt11.lib\"\r");
    EXPECT_EQ(vesk::DefaultDebugger, folder + "vyrdbg.exe");
    // The debugger is only remembered in DefaultDebugger, not in the default record.
    EXPECT_EQ(vesk::default_project().Debug.Cmd, "") << "the default record starts no debugger";
    ASSERT_EQ(load(std::string(commands) + "[Debug]\nCmd=c:\\v\\vyrdbg.exe\n[Libs]\nDir=lib\n[DEFLIBS]\n1=a\n"), 1);
    EXPECT_EQ(vesk::LibDir, folder + "lib");
    EXPECT_EQ(vesk::DefaultDebugger, "c:\\v\\vyrdbg.exe");
    ASSERT_EQ(load(std::string(commands) + "[Libs]\nDir=c:\\lib\n[DEFLIBS]\n1=a\n"), 1);
    EXPECT_EQ(vesk::DefaultDebugger, "") << "no [Debug]: no debugger";
    // "." gives the folder itself; a folder of "/" joined with "x" gives "/x" with no doubled
    // separator.
    EXPECT_EQ(vesk::InProgramFolder("/bin", "."), "/bin");
    EXPECT_EQ(vesk::InProgramFolder("/", "x"), "/x");
}

// After 9 come ':' and ';': a list goes on there, never at "10".
TEST_F(ToolDefinitionsTest, NumberedKeysAreSingleCharacters) {
    // ':' follows '9' in character order, so ":=j" is the tenth entry and ends the list at ten.
    ASSERT_EQ(load(std::string(commands) + "[Libs]\nDir=d\n[DEFLIBS]\n1=a\n2=b\n3=c\n4=d\n5=e\n6=f\n7=g\n8=h\n9=i\n:=j\n"),
              1);
    EXPECT_EQ(vesk::DefaultLibs.size(), 10u);
    EXPECT_EQ(vesk::DefaultLibs.back(), "j");
}

TEST_F(ToolDefinitionsTest, LibraryMessages) {
    // Models listed without Dir are refused; the second load numbers DEFLIBS from 2, so no first
    // default library is found.
    EXPECT_EQ(load(std::string(commands) + "[Libs]\n1=Small\n[DEFLIBS]\n1=a\n"), 0);
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Error: Missing Lib def"});
    EXPECT_EQ(load(std::string(commands) + "[Libs]\nDir=d\n[DEFLIBS]\n2=a\n"), 0);
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Error: MISSING DEFAULT LIBS SPECIFICATION"});
}

TEST_F(ToolDefinitionsTest, AMissingFileGivesTheFirstMessage) {
    frame.messages.clear();
    // An unreadable file yields no sections, so the first check, the compiler's, fails.
    EXPECT_EQ(vesk::LoadToolDefinitions((dir / "nowhere" / "").string()), 0);
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Error:  Missing Compiler Definition "});
}

}  // namespace
