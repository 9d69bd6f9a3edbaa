// The Project menu's commands over the project record: what they ask, what
// they write, the title's modified mark, the recent projects and the items
// they switch.
#include <gtest/gtest.h>

#include <algorithm>

#include "ide/project/build_plan.h"
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "ide/project/profile.h"
#include "ide/project/project_commands.h"
#include "ide/project/project_file.h"
#include "ide/project/tests/project_fixture.h"
#include "support/tests/full_device.h"

namespace {

namespace fs = std::filesystem;

class ProjectCommandsTest : public vesk_test::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        vesk::shared.SettingsFile = path("VESK11.INI");
        vesk::ProjectRecord& d = vesk::default_project();
        d.Assembler.Cmd = "ccasm";
        d.Compiler.Cmd = "cc11 -c";
        d.Compiler.UserFlags = "-O";
        d.Tesk.Cmd = "tesk";
    }
    // New, saved as `name` in the test directory.
    vesk::ProjectRecord* saved_project(const std::string& name) {
        vesk::NewProject();
        frame.chosen.push_back({path(name)});
        EXPECT_EQ(vesk::SaveCurrentProject(), 1);
        return vesk::current_project();
    }
    std::string recent_key(const std::string& key) {
        return vesk::profile_read(vesk::shared.SettingsFile, vesk::RECENT_SECTION, key);
    }
};

TEST_F(ProjectCommandsTest, CommandsThatNeedAProject) {
    const std::pair<void (*)(), const char*> commands[] = {
        {[] { vesk::SaveCurrentProject(); }, "Save"},
        {[] { vesk::SaveProjectAs(); }, "Save As"},
        {vesk::CloseProject, "Close"},
        {vesk::AddFilesDialog, "Add File"},
    };
    for (auto [command, name] : commands) {
        frame.messages.clear();
        command();
        EXPECT_EQ(frame.messages, std::vector<std::string>{"Warning: No Current Project"}) << name;
    }
    EXPECT_TRUE(frame.dialogs.empty());
    EXPECT_EQ(vesk::current_project(), &vesk::default_project());
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ProjectCommandsTest, NewThenSaveAs) {
    vesk::NewProject();
    vesk::ProjectRecord* p = vesk::real_project();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Untitled, 1u);
    EXPECT_TRUE(vesk::SamePath(p->Directory, dir.string()));
    EXPECT_EQ(p->Compiler.UserFlags, "-O");
    for (const vesk::ProjectItem& item : vesk::project_items)
        if (item.on_new) {
            EXPECT_TRUE(frame.enabled[item.command]) << item.command;
        }
    EXPECT_TRUE(frame.enabled[vesk::CMD_COMPILE]);
    EXPECT_FALSE(frame.enabled[vesk::CMD_LINK]) << "New takes no linker command";

    frame.chosen.push_back({path("first.prj")});
    EXPECT_EQ(vesk::SaveCurrentProject(), 1);
    EXPECT_EQ(frame.dialogs, std::vector<std::string>{"Save Project As"});
    EXPECT_EQ(p->Untitled, 0u);
    EXPECT_EQ(p->ProjectPath, path("first.prj"));
    std::string prj = path("first.prj");
    const std::pair<const char*, const char*> keys[] = {{"Name", "<Project_Name>"},
                                                        {"Description", "<Project_Description>"},
                                                        {"ExecName", "<Project_ExecFile>"}};
    for (auto [key, value] : keys) EXPECT_EQ(vesk::profile_read(prj, "Project", key), value);
    EXPECT_EQ(vesk::profile_read(prj, "Assembler", "Cmd"), "ccasm");
    EXPECT_EQ(vesk::profile_read(prj, "Compiler", "Cmd"), "cc11 -c");
    EXPECT_EQ(vesk::profile_read(prj, "Linker", "Cmd"), "");
    EXPECT_EQ(vesk::profile_read(prj, "Debug", "Cmd"), "") << "no debugger delivered";
    EXPECT_EQ(recent_key("1"), path("first.prj")) << "the next start lists the project saved";
    EXPECT_EQ(frame.recent, std::vector<std::string>{"&1 " + path("first.prj")});
}

// The delivered definitions name the debugger: a new project can be
// debugged at once.
TEST_F(ProjectCommandsTest, NewTakesTheDeliveredDebugger) {
    vesk::DefaultDebugger = path("vyrdbg.exe");
    vesk::NewProject();
    ASSERT_TRUE(vesk::real_project());
    EXPECT_EQ(vesk::real_project()->Debug.Cmd, path("vyrdbg.exe"));
    EXPECT_TRUE(frame.enabled[vesk::CMD_DEBUG]);
    EXPECT_EQ(vesk::default_project().Debug.Cmd, "");
}

TEST_F(ProjectCommandsTest, SaveAsOverAnExistingFileAsks) {
    vesk::ProjectRecord* p = saved_project("a.prj");
    write("b.prj", "[Project]\nName=other\n");
    frame.answer = 0;
    frame.chosen.push_back({path("b.prj")});
    EXPECT_EQ(vesk::SaveProjectAs(), 0);
    EXPECT_EQ(frame.messages.back(), "Save As: Project Already Exists Overwrite it ??");
    EXPECT_EQ(read("b.prj"), "[Project]\nName=other\n");
    EXPECT_EQ(p->ProjectPath, path("a.prj"));
    frame.answer = 1;
    frame.chosen.push_back({path("b.prj")});
    EXPECT_EQ(vesk::SaveProjectAs(), 1);
    EXPECT_EQ(p->ProjectPath, path("b.prj"));
    EXPECT_EQ(vesk::profile_read(path("b.prj"), "Project", "Name"), "<Project_Name>");
}

// A project or a dependency listing saved onto a file that a document
// window shows is refused, as a document's Save As onto it is: the window
// would keep the old text, and its next save write it over the file.
TEST_F(ProjectCommandsTest, SaveAsOntoAFileADocumentShowsIsRefused) {
    vesk::ProjectRecord* p = saved_project("a.prj");
    write("b.prj", "[Project]\nName=other\n");
    frame.documents[path("b.prj")] = path("b.prj") + " (modified) ";
    frame.messages.clear();
    frame.chosen.push_back({path("b.prj")});
    EXPECT_EQ(vesk::SaveProjectAs(), 0);
    frame.chosen.push_back({path("b.prj")});
    vesk::SaveDependencyFile();
    const std::string refused = "Error: File Already Open in the Window: " + path("b.prj") + " (modified) ";
    EXPECT_EQ(frame.messages, (std::vector<std::string>{refused, refused}));
    EXPECT_EQ(frame.beeps, 2);
    EXPECT_EQ(read("b.prj"), "[Project]\nName=other\n");
    EXPECT_EQ(p->ProjectPath, path("a.prj"));
}

// The loaded project's file and the error file are held as a file a window
// shows: a dependency listing saved onto either, or the project saved as
// the error file, is refused with the box that names the project or the
// Errors window, whatever the letter case of the name chosen; the
// project's own Save As onto its file is a save of it.
TEST_F(ProjectCommandsTest, SavesOntoTheProjectFileOrTheErrorFileAreRefused) {
    vesk::ProjectRecord* p = saved_project("a.prj");
    const std::string project = read("a.prj");
    write("VESK.ERR", "#error ccparse main.c:1 bad\n");
    const std::string refused_project = "Error: File Already Open in the Window: Project " + path("a.prj");
    const std::string refused_errors = "Error: File Already Open in the Window: Errors";
    struct Case {
        std::string chosen;
        bool listing;  // else the project's Save As
        std::string said;
    } cases[] = {
        {path("a.prj"), true, refused_project},
        {path("A.PRJ"), true, refused_project},
        {path("VESK.ERR"), true, refused_errors},
        {path("vesk.err"), false, refused_errors},
#ifndef _WIN32
        // Other names of the same files: the folder through a link, a hard
        // link (on Windows: a second drive letter, in the window tests).
        {path("alias/a.prj"), true, refused_project},
        {path("hard.prj"), true, refused_project},
        {path("alias/VESK.ERR"), false, refused_errors},
#endif
    };
#ifndef _WIN32
    fs::create_directory_symlink(dir, "alias");
    fs::create_hard_link("a.prj", "hard.prj");
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        frame.messages.clear();
        int beeps = frame.beeps;
        frame.chosen.push_back({c.chosen});
        if (c.listing)
            vesk::SaveDependencyFile();
        else
            EXPECT_EQ(vesk::SaveProjectAs(), 0);
        EXPECT_EQ(frame.messages, std::vector<std::string>{c.said}) << "no question whether to overwrite it";
        EXPECT_EQ(frame.beeps, beeps + 1);
    }
    EXPECT_EQ(read("a.prj"), project);
    EXPECT_EQ(read("VESK.ERR"), "#error ccparse main.c:1 bad\n");
    EXPECT_EQ(p->ProjectPath, path("a.prj"));

    frame.messages.clear();
    frame.chosen.push_back({path("a.prj")});
    EXPECT_EQ(vesk::SaveProjectAs(), 1) << "the project saved as its own file";
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Save As: Project Already Exists Overwrite it ??"});
}

// Project > Save over a project file edited by hand since it was read or
// written: the user is asked. Yes loads it again (the edit kept, the
// changes made here given up), No overwrites it, Cancel writes nothing. A
// file that only this run wrote (the build records of a Make among them)
// is saved without a question.
TEST_F(ProjectCommandsTest, AProjectFileEditedOutsideIsNotOverwrittenWithoutAWord) {
    vesk::ProjectRecord* p = saved_project("a.prj");
    write("main.c", "int main;\n");
    write("main.o", "");
    vesk::AddChosenFiles({path("main.c")});
    ASSERT_EQ(vesk::SaveCurrentProject(), 1);
    auto description = [&] { return vesk::profile_read(path("a.prj"), "Project", "Description"); };
    auto hand_edit = [&] {
        std::string text = read("a.prj");
        std::size_t at = text.find("Description=<Project_Description>");
        ASSERT_NE(at, std::string::npos);
        write("a.prj", text.replace(at, 34, "Description=by hand"));
    };
    struct Row {
        const char* name;
        bool edited;
        bool made;  // a Make wrote its records into the file first
        int answer;
        int result;
        const char* in_file;
        const char* in_project;
    } rows[] = {
        {"not changed outside", false, false, 1, 1, "here", "here"},
        {"only a Make's records", false, true, 1, 1, "here", "here"},
        {"edited, Yes: loaded again", true, false, 1, 1, "by hand", "by hand"},
        {"edited, No: overwritten", true, false, 0, 1, "here", "here"},
        {"edited, Cancel", true, false, -1, 0, "by hand", "here"},
        {"edited, then a Make's records", true, true, 1, 1, "by hand", "by hand"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        p->Description = "<Project_Description>";
        frame.answer = 0;  // what a row before left in the file overwritten
        ASSERT_EQ(vesk::SaveCurrentProject(), 1);
        p->Description = "here";
        vesk::SetProjectModified(*p, true);
        if (r.edited) hand_edit();
        if (r.made) {
            p->Files.front().MadeWith = "cc11";
            p->Files.front().MadeAt = *vesk::file_time("main.o");
            vesk::KeepBuildRecords(*p);
            ASSERT_EQ(vesk::profile_read(path("a.prj"), "FILE1OPTS", "MadeWith"), "cc11");
        }
        frame.messages.clear();
        frame.answer = r.answer;
        EXPECT_EQ(vesk::SaveCurrentProject(), r.result);
        EXPECT_EQ(frame.messages.size(), r.edited ? 1u : 0u);
        if (r.edited && !frame.messages.empty()) {
            EXPECT_EQ(frame.messages[0].rfind("Project: Project File " + path("a.prj") + " Was Changed Outside", 0), 0u)
                << frame.messages[0];
        }
        EXPECT_EQ(description(), r.in_file);
        EXPECT_EQ(vesk::current_project(), p) << "the record stays where its holders have it";
        EXPECT_EQ(p->Description, r.in_project);
        EXPECT_EQ(p->Modified, r.result == 0 ? 1u : 0u);
        EXPECT_EQ(p->Files.size(), 1u);
        frame.answer = 1;
    }
}

TEST_F(ProjectCommandsTest, SaveAsOpensInTheProjectsFolder) {
    vesk::NewProject();
    fs::create_directory(path("elsewhere"));
    fs::current_path(path("elsewhere"));
    frame.chosen.push_back({path("a.prj")});
    EXPECT_EQ(vesk::SaveCurrentProject(), 1);
    EXPECT_EQ(frame.dialogs.back(), "Save Project As");
    EXPECT_TRUE(fs::equivalent(frame.folders.back(), dir)) << frame.folders.back();
}

TEST_F(ProjectCommandsTest, ModifiedMarkInTheTitle) {
    vesk::ProjectRecord* p = saved_project("a.prj");
    EXPECT_EQ(frame.frame_title, "vesk11");
    vesk::SaveCurrentProject();
    EXPECT_EQ(frame.frame_title, "vesk11") << "saving an unchanged project leaves the title";
    vesk::SetProjectModified(*p, true);
    vesk::SetProjectModified(*p, true);
    EXPECT_EQ(frame.frame_title, "vesk11 (modified)");
    EXPECT_EQ(vesk::SaveCurrentProject(), 1);
    EXPECT_EQ(frame.frame_title, "vesk11");
    EXPECT_EQ(p->Modified, 0u);
}

// A project closed with its changes unsaved takes its mark with it: the
// next project's title starts plain, saving it keeps it plain, and its
// first change marks it once.
TEST_F(ProjectCommandsTest, TheMarkLeavesWithItsProjectAndNeverStandsTwice) {
    vesk::ProjectRecord* p = saved_project("a.prj");
    vesk::SetProjectModified(*p, true);
    frame.answer = 0;  // "Save Changes before ?" No
    vesk::CloseProject();
    EXPECT_EQ(frame.frame_title, "vesk11");
    EXPECT_EQ(vesk::real_project(), nullptr);
    for (int command : {vesk::CMD_PROJECT_SAVE, vesk::CMD_PROJECT_MAKE, vesk::CMD_PROJECT_BUILD, vesk::CMD_PROJECT_CLOSE})
        EXPECT_FALSE(frame.enabled.at(command)) << command;
    vesk::NewProject();
    vesk::ProjectRecord* q = vesk::real_project();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(frame.frame_title, "vesk11");
    frame.chosen.push_back({path("b.prj")});
    EXPECT_EQ(vesk::SaveCurrentProject(), 1);
    EXPECT_EQ(frame.frame_title, "vesk11");
    vesk::SetProjectModified(*q, true);
    vesk::SetProjectModified(*q, true);
    EXPECT_EQ(frame.frame_title, "vesk11 (modified)");
    // A title that carries a stale mark is mended by the next change.
    frame.frame_title = "vesk11 (modified) (modified)";
    vesk::SetProjectModified(*q, false);
    EXPECT_EQ(frame.frame_title, "vesk11");
    // A project loaded unchanged over a modified one: plain again.
    vesk::SetProjectModified(*q, true);
    frame.answer = 0;
    frame.chosen.push_back({path("a.prj")});
    vesk::LoadProjectCommand();
    EXPECT_EQ(frame.frame_title, "vesk11");
}

TEST_F(ProjectCommandsTest, AProjectThatCannotBeSavedKeepsEverything) {
    vesk::ProjectRecord* p = saved_project("a.prj");
    std::string before = read("a.prj");
    p->Name = "changed";
    vesk::SetProjectModified(*p, true);
    // The saves fail, as on a full device.
    vytest::FailingSaves failing;
    EXPECT_EQ(vesk::SaveCurrentProject(), 0);
    EXPECT_EQ(frame.messages.back(), "Error: Can't Write Project File: " + path("a.prj") + ": No space left on device");
    EXPECT_EQ(read("a.prj"), before);
    EXPECT_EQ(frame.frame_title, "vesk11 (modified)");
    EXPECT_EQ(p->Modified, 1u);

    frame.chosen.push_back({path("c.prj")});
    EXPECT_EQ(vesk::SaveProjectAs(), 0);
    EXPECT_EQ(p->ProjectPath, path("a.prj")) << "Save As that fails keeps the old path";
    EXPECT_EQ(p->Modified, 1u);
}

TEST_F(ProjectCommandsTest, ChangesThatCannotBeSavedAreNotDropped) {
    vesk::ProjectRecord* p = saved_project("a.prj");
    vesk::SetProjectModified(*p, true);
    vytest::FailingSaves failing;
    frame.answer = 1;
    vesk::CloseProject();
    EXPECT_EQ(vesk::current_project(), p);
    vesk::NewProject();
    EXPECT_EQ(vesk::current_project(), p);
    EXPECT_EQ(vesk::SaveProjectPrompt(), -1) << "the environment does not close";
    p->Untitled = 1;
    EXPECT_EQ(vesk::SaveProjectPrompt(), -1) << "Save As cancelled";
    frame.answer = 0;
    EXPECT_EQ(vesk::SaveProjectPrompt(), 0);
}

TEST_F(ProjectCommandsTest, LoadThroughOpenProject) {
    saved_project("one.prj");
    saved_project("two.prj");
    frame.messages.clear();
    frame.chosen.push_back({path("one.prj")});
    vesk::ProjectCommand(vesk::CMD_PROJECT_LOAD);
    EXPECT_EQ(frame.dialogs.back(), "Open Project");
    vesk::ProjectRecord* p = vesk::real_project();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ProjectPath, path("one.prj"));
    EXPECT_EQ(p->Untitled, 0u);
    EXPECT_EQ(recent_key("1"), path("one.prj"));
    // Both were saved (so recent ones), the one loaded is first.
    EXPECT_EQ(frame.recent, (std::vector<std::string>{"&1 " + path("one.prj"), "&2 " + path("two.prj")}));
    EXPECT_TRUE(frame.enabled[1104]);

    // Cancelled: the project stays.
    vesk::ProjectCommand(vesk::CMD_PROJECT_LOAD);
    EXPECT_EQ(vesk::current_project(), p);

    // The recent item opens it again, first in the list once.
    frame.chosen.push_back({path("two.prj")});
    vesk::ProjectCommand(vesk::CMD_PROJECT_LOAD);
    vesk::ProjectCommand(vesk::CMD_RECENT_FIRST + 1);
    EXPECT_EQ(vesk::real_project()->ProjectPath, path("one.prj"));
    EXPECT_EQ(recent_key("1"), path("one.prj"));
    EXPECT_EQ(recent_key("2"), path("two.prj"));
    EXPECT_EQ(recent_key("3"), "");
    EXPECT_TRUE(frame.messages.empty());
}

// The recent projects are written at every load in one save of the
// settings file: whole when every save after the first fails (one save per
// key left the list with the loaded project twice and the other one gone),
// untouched when the save fails. The failure is said once, not at each
// load, until a save of the list succeeds again.
TEST_F(ProjectCommandsTest, TheRecentProjectsAreOneSaveAndAFailureIsSaidOnce) {
    saved_project("one.prj");
    saved_project("two.prj");
    auto load = [&](const char* name) {
        frame.chosen.push_back({path(name)});
        vesk::ProjectCommand(vesk::CMD_PROJECT_LOAD);
        EXPECT_EQ(vesk::real_project()->ProjectPath, path(name));
    };
    auto list = [&] { return recent_key("1") + " | " + recent_key("2") + " | " + recent_key("3"); };
    load("one.prj");
    load("two.prj");
    frame.messages.clear();
    {
        vytest::FailingSaves failing(2);
        load("one.prj");
    }
    EXPECT_EQ(list(), path("one.prj") + " | " + path("two.prj") + " | ");
    EXPECT_TRUE(frame.messages.empty());

    const std::string before = read(vesk::shared.SettingsFile);
    const std::vector<std::string> said{"Error: Can't write " + vesk::shared.SettingsFile + ": No space left on device"};
    {
        vytest::FailingSaves failing;
        load("two.prj");
        load("one.prj");
        load("two.prj");
    }
    EXPECT_EQ(read(vesk::shared.SettingsFile), before);
    EXPECT_EQ(frame.messages, said) << "once for three loads";

    frame.messages.clear();
    load("two.prj");
    EXPECT_EQ(list(), path("two.prj") + " | " + path("one.prj") + " | ");
    EXPECT_TRUE(frame.messages.empty());
    vytest::FailingSaves failing;
    load("one.prj");
    EXPECT_EQ(frame.messages, said) << "said again after a save that succeeded";
}

TEST_F(ProjectCommandsTest, RecentProjects) {
    for (const char* key : {"1", "2", "4"})
        vesk::profile_write(vesk::shared.SettingsFile, "Projects", key, std::string("p") + key + ".prj");
    vesk::FillRecentProjects();
    EXPECT_EQ(frame.recent, (std::vector<std::string>{"&1 p1.prj", "&2 p2.prj"}));
    frame.recent.clear();
    vesk::FillRecentProjects();
    EXPECT_TRUE(frame.recent.empty()) << "the items are added once while the menu is open";
    vesk::RecentProjectsClosed();
    vesk::FillRecentProjects();
    EXPECT_EQ(frame.recent.size(), 2u);

    vesk::OpenRecentProject(vesk::CMD_RECENT_FIRST);
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Error: Can't Open file: p1.prj"});
    EXPECT_EQ(vesk::current_project(), &vesk::default_project());
}

// A recent item under a modified project asks as Load does, before any
// document is closed, whether the item names the project itself or
// another: Cancel keeps the project with its change and every document,
// No drops the change, Yes saves it first.
TEST_F(ProjectCommandsTest, ARecentItemAsksBeforeItReplacesAModifiedProject) {
    saved_project("other.prj");
    saved_project("this.prj");
    struct Case {
        const char* item;  // the project the recent item names
        int answer;
        const char* filter_after;  // the builder's user filter of this.prj on disk after
        bool replaced;
    };
    const Case cases[] = {
        {"this.prj", -1, "", false}, {"other.prj", -1, "", false},  {"this.prj", 0, "", true},
        {"other.prj", 0, "", true},  {"this.prj", 1, "filter", true}, {"other.prj", 1, "filter", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " answered " + std::to_string(c.answer));
        // this.prj current, with a builder setting made since its save.
        frame.chosen.push_back({path("this.prj")});
        frame.answer = 0;
        vesk::ProjectCommand(vesk::CMD_PROJECT_LOAD);
        vesk::ProjectRecord* p = vesk::real_project();
        ASSERT_TRUE(p);
        p->User1.Cmd = "filter";
        p->User1.Exec = 1;
        vesk::SetProjectModified(*p, true);
        vesk::profile_write(vesk::shared.SettingsFile, "Projects", "1", path(c.item));

        frame.messages.clear();
        frame.documentcloses = 0;
        frame.answer = c.answer;
        vesk::OpenRecentProject(vesk::CMD_RECENT_FIRST);
        EXPECT_EQ(frame.messages, std::vector<std::string>{"Project: Save Current Project ?"});
        EXPECT_EQ(frame.documentcloses, c.replaced ? 1 : 0);
        if (!c.replaced) {
            ASSERT_EQ(vesk::current_project(), p);
            EXPECT_EQ(p->Modified, 1u);
            EXPECT_EQ(p->User1.Cmd, "filter");
            EXPECT_EQ(frame.frame_title, "vesk11 (modified)");
        } else {
            EXPECT_EQ(vesk::real_project()->ProjectPath, path(c.item));
            EXPECT_EQ(vesk::real_project()->Modified, 0u);
        }
        EXPECT_EQ(vesk::profile_read(path("this.prj"), "Builder.User1", "Cmd"), c.filter_after);
        // this.prj as it was saved first, for the next case.
        if (*c.filter_after) vesk::profile_write(path("this.prj"), "Builder.User1", "Cmd", "");
    }
}

TEST_F(ProjectCommandsTest, AddFile) {
    vesk::ProjectRecord* p = saved_project("a.prj");
    fs::create_directory(path("other"));
    for (const char* name : {"Main.C", "util.c", "start.s", "other/b.c"}) write(name, "x\n");
    std::string other = (dir / "other").string();

    frame.chosen.push_back({path("Main.C")});
    // Elsewhere now (another dialog's folder): the dialog opens in the
    // project's folder all the same, whose files it enters by bare names.
    fs::current_path(path("other"));
    vesk::AddFilesDialog();
    fs::current_path(dir);
    EXPECT_EQ(frame.dialogs.back(), "Add File");
    EXPECT_TRUE(fs::equivalent(frame.folders.back(), dir)) << frame.folders.back();
    frame.chosen.push_back({dir.string(), "util.c", "START.S"});
    vesk::AddFilesDialog();
    frame.chosen.push_back({path("other/b.c")});
    vesk::AddFilesDialog();
    vesk::shared.AbsoluteNames = 1;
    frame.chosen.push_back({path("util.c")});
    vesk::AddFilesDialog();

    std::vector<std::string> names;
    for (const vesk::ProjectFile& f : p->Files) names.push_back(f.FileName);
    std::string sep(1, vesk::PATH_SEPARATOR);
    EXPECT_EQ(names, (std::vector<std::string>{"main.c", "util.c", "start.s", lower(other) + sep + "b.c",
                                               lower(dir.string()) + sep + "util.c"}));
    EXPECT_EQ(p->Files.front().Kind, vesk::KIND_C);
    EXPECT_EQ(p->Files.front().Exists, 1u);
    EXPECT_EQ(frame.frame_title, "vesk11 (modified)");

    frame.messages.clear();
    frame.chosen.push_back({dir.string(), "MAIN.c", "new.c"});
    vesk::shared.AbsoluteNames = 0;
    vesk::AddFilesDialog();
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Error: File: main.c Already in Project"});
    EXPECT_EQ(p->Files.back().FileName, "new.c") << "the other names are still added";
}

TEST_F(ProjectCommandsTest, AddToAndRemoveFromProject) {
    vesk::ProjectRecord* p = saved_project("a.prj");
    vesk::AddActiveToProject("VESK.ERR", true);
    vesk::AddActiveToProject("Prog.C", false);
    vesk::AddActiveToProject("prog.c", false);
    vesk::RemoveFromProject("VESK.ERR", true);
    vesk::RemoveFromProject("none.c", false);
    EXPECT_EQ(frame.messages,
              (std::vector<std::string>{"Error: Can't Add Error File To Project", "Error: File Already in Project",
                                        "Warning: File Not In Project", "Warning: File Not In Project"}));
    ASSERT_EQ(p->Files.size(), 1u);
    EXPECT_EQ(p->Files.front().FileName, "prog.c");
    vesk::SaveCurrentProject();
    vesk::RemoveFromProject("PROG.c", false);
    EXPECT_TRUE(p->Files.empty());
    EXPECT_EQ(p->Modified, 1u);
    EXPECT_EQ(frame.nodes, (std::vector<std::string>{"+prog.c", "-prog.c"})) << "the tree follows the list";

    // A document keeps its file's full path: one in the project's folder is
    // entered by its bare name, one elsewhere by its path; the full path
    // finds the file entered by its name, the project's folder not being
    // the current one.
    fs::create_directory(path("other"));
    fs::current_path(path("other"));
    frame.messages.clear();
    vesk::AddActiveToProject(path("Main.c"), false);
    vesk::AddActiveToProject(path("other/b.c"), false);
    vesk::AddActiveToProject(path("main.c"), false);
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Error: File Already in Project"});
    ASSERT_EQ(p->Files.size(), 2u);
    EXPECT_EQ(p->Files.front().FileName, "main.c");
    EXPECT_EQ(p->Files.back().FileName, lower(path("other/b.c")));
    vesk::RemoveFromProject(path("MAIN.C"), false);
    ASSERT_EQ(p->Files.size(), 1u);
    EXPECT_EQ(p->Files.front().FileName, lower(path("other/b.c")));
    fs::current_path(dir);
}

TEST_F(ProjectCommandsTest, TheDependencyFile) {
    vesk::SaveDependencyFile();
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Error:  No defined project "});
    EXPECT_TRUE(frame.dialogs.empty());

    vesk::ProjectRecord* p = saved_project("a.prj");
    write("main.c", "#include \"a.h\"\n");
    write("a.h", "#include \"b.h\"\n");
    write("b.h", "");
    add_file(*p, "main.c");
    frame.chosen.push_back({path("a.dep")});
    vesk::SaveDependencyFile();
    EXPECT_EQ(frame.dialogs.back(), "Save Dependency File As");
    EXPECT_EQ(readtext("a.dep"), "\nmain.c\n\t\ta.h\n\t\t\tb.h\n");

    // An existing file is asked for; No keeps it.
    write("a.dep", "kept");
    frame.messages.clear();
    frame.answer = 0;
    frame.chosen.push_back({path("a.dep")});
    vesk::SaveDependencyFile();
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Save As: File Already Exists Overwrite it ??"});
    EXPECT_EQ(read("a.dep"), "kept");
    frame.answer = 1;
    frame.chosen.push_back({path("a.dep")});
    vesk::SaveDependencyFile();
    EXPECT_EQ(readtext("a.dep"), "\nmain.c\n\t\ta.h\n\t\t\tb.h\n");

    // A name that cannot be written.
    frame.messages.clear();
    frame.chosen.push_back({path("nowhere/x.dep")});
    vesk::SaveDependencyFile();
    EXPECT_EQ(frame.messages,
              std::vector<std::string>{"Error: Can't write " + path("nowhere/x.dep") + ": No such file or directory"});
}

TEST_F(ProjectCommandsTest, CloseAsksAndSwitchesItemsOff) {
    vesk::ProjectRecord* p = saved_project("a.prj");
    vesk::SetProjectModified(*p, true);
    frame.answer = -1;
    vesk::CloseProject();
    EXPECT_EQ(vesk::current_project(), p) << "Cancel keeps the project";
    frame.answer = 0;
    vesk::CloseProject();
    EXPECT_EQ(frame.messages.back(), "Quit Project: Save Changes before ?");
    EXPECT_EQ(vesk::current_project(), &vesk::default_project());
    for (const vesk::ProjectItem& item : vesk::project_items)
        if (item.off_close) {
            EXPECT_FALSE(frame.enabled[item.command]) << item.command;
        }
    EXPECT_EQ(vesk::profile_read(path("a.prj"), "Project", "Name"), "<Project_Name>");
}

TEST_F(ProjectCommandsTest, TouchingAnEmptyFile) {
    vesk::ProjectRecord* p = saved_project("a.prj");
    write("empty.c", "");
    stamp("empty.c", -3600);
    add_file(*p, "empty.c");
    vesk::TouchFile("empty.c");
    EXPECT_EQ(read("empty.c"), "");
    auto age = fs::file_time_type::clock::now() - fs::last_write_time("empty.c");
    EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(1));
    EXPECT_EQ(p->Files.back().OutOfDate, 1u);
    vesk::TouchFile("gone.c");
    EXPECT_EQ(frame.messages.back(),
              "Error: Can't Touch File: gone.c (Non existant or locked by another program)");
}

TEST_F(ProjectCommandsTest, ASavedDocumentMarksItsProjectFileOutOfDate) {
    vesk::MarkProjectFileChanged(path("main.c"));  // no project open: nothing
    EXPECT_EQ(frame.filenodeshows, 0);
    vesk::ProjectRecord* p = saved_project("a.prj");
    add_file(*p, "main.c");
    add_file(*p, "util.c");
    vesk::MarkProjectFileChanged(path("other.c"));
    EXPECT_EQ(frame.filenodeshows, 0) << "not a file of the project";
    // The saved path is a full one in another letter case.
    vesk::MarkProjectFileChanged(path("UTIL.C"));
    for (const vesk::ProjectFile& f : p->Files) EXPECT_EQ(f.OutOfDate, f.FileName == "util.c" ? 1u : 0u) << f.FileName;
    EXPECT_EQ(frame.filenodeshows, 1);

    // Saved after its object, within the second the object carries: the
    // next Make compiles it all the same.
    write("util.c", "int u;\n");
    write("util.o", "");
    stamp("util.c", -3600);
    stamp("util.o", -3600);
    vesk::MarkProjectFileChanged(path("util.c"));
    std::vector<std::string> compiled;
    for (const vesk::PlanStep& s : vesk::PlanBuild(false).steps)
        if (s.kind == vesk::StepKind::compile) compiled.push_back(s.file->FileName);
    EXPECT_NE(std::find(compiled.begin(), compiled.end(), "util.c"), compiled.end());
}

}  // namespace
