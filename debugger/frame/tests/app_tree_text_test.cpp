// The application tree's items for a loaded program: files, their books,
// function items with address, prefix and arguments, and the variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "debugger/frame/app_tree_text.h"
#include "debugger/target/output.h"
#include "debugger/views/tests/view_program.h"

namespace vy {
namespace {

class AppTreeText : public ViewProgramTest {};

// Returns the first direct child whose text matches exactly, or null if none does; it searches one
// level only, and the pointer stays valid only while that children vector is unchanged.
const TreeItem* child(const TreeItem& item, const char* text) {
    for (const TreeItem& c : item.children)
        if (c.text == text) return &c;
    return nullptr;
}

TEST_F(AppTreeText, OneItemPerUniqueFileWithItsBooks) {
    progbuild::Program p = viewprogram();
    // A file with no functions and no variables, added to check that its item has no children.
    p.files.push_back(file("empty.c", {}));
    // Gives the first file of the built program one global named total; the Variables checks below
    // look for it under main.c.
    p.files[0].globals = {progbuild::var("total", 6, 0x0100, 24)};
    ASSERT_TRUE(load(p));
    std::vector<TreeItem> tree = apptreeitems();
    std::vector<std::string> names;
    for (const TreeItem& f : tree) {
        names.push_back(f.text);
        EXPECT_EQ(f.kind, TREE_FILE);
        EXPECT_EQ(f.image, IMG_CFILE);
    }
    // old.c appears twice in the program, so a count of exactly one shows that a single item
    // stands for it.
    EXPECT_EQ(std::count(names.begin(), names.end(), "old.c"), 1) << "the first of two is not unique: not listed";
    ASSERT_EQ(std::count(names.begin(), names.end(), "main.c"), 1);

    for (const TreeItem& f : tree) {
        if (f.text == "empty.c") {
            EXPECT_TRUE(f.children.empty()) << "a file without functions or variables is a leaf";
        }
        if (f.text != "main.c") continue;
        const TreeItem* functions = child(f, "Functions");
        ASSERT_NE(functions, nullptr);
        EXPECT_EQ(functions->kind, TREE_FUNCTIONS);
        EXPECT_EQ(functions->image, IMG_FBOOK);
        ASSERT_EQ(functions->children.size(), 2u);
        const TreeItem& main = functions->children[0];
        EXPECT_EQ(main.kind, TREE_FUNCTION);
        EXPECT_EQ(main.image, IMG_FUNC);
        // The 3 + 7 + 1 prefix length expects hexaddr to give seven characters; with any other
        // width the lengths differ and the comparison fails.
        EXPECT_EQ(main.text.substr(0, 3 + 7 + 1), "at " + hexaddr(startof("main")) + " ");
        EXPECT_NE(main.text.find(" main("), std::string::npos) << main.text;
        // The item text ends with the closing parenthesis of the argument list, so nothing follows
        // it.
        EXPECT_EQ(main.text.back(), ')') << main.text;
        const TreeItem* variables = child(f, "Variables");
        ASSERT_NE(variables, nullptr);
        ASSERT_EQ(variables->children.size(), 1u);
        EXPECT_EQ(variables->children[0].kind, TREE_VARIABLE);
        EXPECT_NE(variables->children[0].text.find("total"), std::string::npos) << variables->children[0].text;
    }
}

TEST_F(AppTreeText, FunctionsWithALeadingDotAreNotListed) {
    ASSERT_TRUE(loadviewprogram());
    for (const TreeItem& f : apptreeitems()) {
        if (f.text != "util.c") continue;
        const TreeItem* functions = child(f, "Functions");
        ASSERT_NE(functions, nullptr);
        // No function item of util.c may show .init anywhere in its text.
        for (const TreeItem& fn : functions->children) EXPECT_EQ(fn.text.find(".init"), std::string::npos) << fn.text;
        // The test ends at the first util.c item, so the FAIL below runs only when no file item
        // has that text.
        return;
    }
    FAIL() << "util.c not listed";
}

// The name is the run of characters just before the first '('; text with no parenthesis is
// returned whole, as the last case shows.
TEST(AppTreeItems, TheFunctionNameOfAnItemIsTheWordBeforeItsParenthesis) {
    EXPECT_EQ(itemfunction("at 0x8000  int main(void)"), "main");
    EXPECT_EQ(itemfunction("at 0x8000  char * name(int a)"), "name");
    EXPECT_EQ(itemfunction("helper(int n)"), "helper");
    EXPECT_EQ(itemfunction("nothing"), "nothing");
}

// An open flag switches file and book images to their open forms and a false flag switches back; a
// function's image stays as it is, and treebitmaps maps an image number to its resource name.
TEST(AppTreeItems, FilesAndBooksOpenAndCloseTheirImages) {
    EXPECT_EQ(treeimage(TREE_FILE, true, IMG_CFILE), IMG_OFILE);
    EXPECT_EQ(treeimage(TREE_FILE, false, IMG_OFILE), IMG_CFILE);
    EXPECT_EQ(treeimage(TREE_FUNCTIONS, true, IMG_FBOOK), IMG_OFBOOK);
    EXPECT_EQ(treeimage(TREE_VARIABLES, true, IMG_VBOOK), IMG_OVBOOK);
    EXPECT_EQ(treeimage(TREE_FUNCTION, true, IMG_FUNC), IMG_FUNC);
    EXPECT_STREQ(treebitmaps[IMG_VAR], "VARMAP");
}

}  // namespace
}  // namespace vy
