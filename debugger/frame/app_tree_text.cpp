/*
 * Builds the application tree's items from the debug tables. apptreeitems walks the file list and
 * asks fileitem for one item per file. Each file item gets a "Functions" book when it has named
 * functions and a "Variables" book when it has listed variables, so a file with neither is a bare
 * leaf. functionitem builds each function's text and itemfunction recovers the name from such a
 * text. treeimage swaps a file's or book's image as it opens or closes.
 */
#include "debugger/frame/app_tree_text.h"

#include "debugger/engine/variables.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/decl_text.h"
#include "debugger/target/output.h"

namespace vy {

using namespace debugcode;

// Indexed by TreeImage, so the bitmaps stay in that enum's order, one per value below IMG_COUNT.
const char* const treebitmaps[IMG_COUNT] = {"CFILEMAP", "OFILEMAP", "FUNCMAP", "OFUNCMAP", "FBOOKMAP",
                                            "OFBOOKMAP", "VBOOKMAP", "OVBOOKMAP", "VARMAP"};

int treeimage(int kind, bool expanded, int image) {
    switch (kind) {
    case TREE_FILE: return expanded ? IMG_OFILE : IMG_CFILE;
    case TREE_FUNCTIONS: return expanded ? IMG_OFBOOK : IMG_FBOOK;
    case TREE_VARIABLES: return expanded ? IMG_OVBOOK : IMG_VBOOK;
    default: return image;
    }
}

std::string functionitem(const FuncRec* fn) {
    std::string text;
    if (fn->start) text = "at " + hexaddr(fn->start->addr) + " ";
    std::string prefix = fn->signature ? fn->signature : "";
    while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
    if (!prefix.empty()) text += prefix + " ";
    text += fn->name;
    text += "(";
    if (fn->argtext) text += fn->argtext;
    return text + ")";
}

std::string itemfunction(std::string_view text) {
    // With no '(' find gives npos and the whole text is kept. For "at 0x10 int main(void)" the
    // part before '(' is "at 0x10 int main" and the word after its last blank is "main".
    std::string_view before = text.substr(0, text.find('('));
    size_t blank = before.find_last_of(' ');
    return std::string(blank == std::string_view::npos ? before : before.substr(blank + 1));
}

static TreeItem fileitem(const FileRec* file) {
    TreeItem item{file->name, TREE_FILE, IMG_CFILE, {}};
    TreeItem functions{"Functions", TREE_FUNCTIONS, IMG_FBOOK, {}};
    for (const FuncRec* fn = file->funcs; fn; fn = fn->next) {
        // Unnamed entries and names starting with '.' are skipped, as in the function combo.
        if (!fn->name || !fn->name[0] || fn->name[0] == '.') continue;
        functions.children.push_back({functionitem(fn), TREE_FUNCTION, IMG_FUNC, {}});
    }
    if (!functions.children.empty()) item.children.push_back(std::move(functions));
    TreeItem variables{"Variables", TREE_VARIABLES, IMG_VBOOK, {}};
    // The file-level scope's locals run from locals up to, not including, localsend.
    if (const FuncRec* scope = filescope(file); scope && scope->locals) {
        for (const LocalRec* l = scope->locals; l < scope->localsend; ++l) {
            if (l->cls == CL_TYPEDEF || l->cls == CL_LABEL || l->cls == CL_GLOBAL) continue;
            variables.children.push_back({descresult(l), TREE_VARIABLE, IMG_VAR, {}});
        }
    }
    if (!variables.children.empty()) item.children.push_back(std::move(variables));
    return item;
}

std::vector<TreeItem> apptreeitems() {
    std::vector<TreeItem> files;
    for (const FileRec* file = filelist; morefiles(file); file = file->next)
        if (!(file->flags & FILE_NOTUNIQUE)) files.push_back(fileitem(file));
    return files;
}

}  // namespace vy
