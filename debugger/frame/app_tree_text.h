// What the application tree shows of the loaded program: one item per file,
// under it a "Functions" book with the file's functions and a "Variables"
// book with its variables. Portable: the Windows tree view inserts these
// items as they are.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vy {

struct FuncRec;

// Item kinds, kept as each item's value.
enum TreeKind : int { TREE_FILE = 1, TREE_FUNCTIONS = 2, TREE_VARIABLES = 4, TREE_FUNCTION = 8, TREE_VARIABLE = 16 };

// The images of the tree's image list, in the order of its bitmaps.
enum TreeImage : int {
    IMG_CFILE, IMG_OFILE, IMG_FUNC, IMG_OFUNC, IMG_FBOOK, IMG_OFBOOK, IMG_VBOOK, IMG_OVBOOK, IMG_VAR, IMG_COUNT
};
extern const char* const treebitmaps[IMG_COUNT];
// The image of an expanded or collapsed file or book; others keep theirs.
int treeimage(int kind, bool expanded, int image);

struct TreeItem {
    std::string text;
    int kind;
    int image;
    std::vector<TreeItem> children;
};

// The tree of the loaded program's files, in the file list's order; files
// whose name is not unique are left out, and so are functions whose name
// begins with '.' and variables of storage class 17, 18 or 19.
std::vector<TreeItem> apptreeitems();
// A function's item: "at 0x8000  " when it has a start, its declaration's
// prefix and a blank, the name and its arguments in parentheses.
std::string functionitem(const FuncRec* fn);
// The function that an item names: the word before its '(' after the last
// blank (the whole text before the '(' without a blank).
std::string itemfunction(std::string_view text);

}  // namespace vy
