/*
 * Looks up clicked names in the debug records and builds what the expression pop-ups need: item
 * lists, key shortcuts and display texts. FindVariable walks the call frames from topframe through
 * onvarlist, then falls back to each file's file-scope record. IsLocalName and IsFileStatic scan a
 * function's locals range and its class-18 array. wordpopupitems turns a PopupWord into a fixed
 * list of items with enabled flags. The key handlers map held keys to a command or an item id, and
 * the remaining helpers format texts.
 */
#include "debugger/views/word_popup.h"

#include <cstring>

#include "debugger/engine/evaluator.h"
#include "debugger/engine/typecode.h"
#include "debugger/engine/variables.h"
#include "debugger/frame/menu_ids.h"
#include "debugger/target/abi.h"
#include "debugger/target/debug_tables.h"
#include "debugger/target/frames.h"
#include "debugger/target/output.h"

namespace vy {

using namespace debugcode;

// A record with a null name never matches.
static bool named(const LocalRec* rec, const char* name) { return rec->name && std::strcmp(rec->name, name) == 0; }

// The function's own records: parameters, locals, statics and the class-18
// area.
static bool ownrecord(const FuncRec* fn, const LocalRec* rec) {
    // locals is the half-open range [locals, localsend) and members18 holds nclass18 entries; the
    // pointer tests tell whether onvarlist returned one of this function's own records.
    if (fn->locals && rec >= fn->locals && rec < fn->localsend) return true;
    return fn->members18 && rec >= fn->members18 && rec < fn->members18 + fn->nclass18;
}

bool IsLocalName(const FuncRec* function, const char* name) {
    if (!function || !name) return false;
    // A null locals or members18 skips that part of the search without ending it.
    for (const LocalRec* l = function->locals; l && l < function->localsend; ++l)
        if (named(l, name)) return true;
    for (uint32_t i = 0; function->members18 && i < function->nclass18; ++i)
        if (named(&function->members18[i], name)) return true;
    return false;
}

bool IsFileStatic(const FileRec* file, const char* name) {
    // A null file, null name or null scope gives false.
    const FuncRec* scope = file && name ? filescope(file) : nullptr;
    return scope && IsLocalName(scope, name);
}

LocalRec* FindVariable(const char* name, FuncRec** function, FileRec** file) {
    // Both outputs are cleared first, so every return leaves them null unless a match sets them.
    if (function) *function = nullptr;
    if (file) *file = nullptr;
    if (!name || !*name) return nullptr;
    // The innermost frame comes first, and the first frame whose function's list has the name
    // wins.
    for (FrameNode* frame = topframe; frame; frame = frame->next) {
        if (!frame->func) continue;
        LocalRec* rec = onvarlist(frame->func, name);
        if (!rec) continue;
        // A function comes back only for its own records, and only when it is not its file's
        // file-scope record; a file-level hit through a frame leaves it null but still gives the
        // file.
        if (function && ownrecord(frame->func, rec) && frame->func != filescope(frame->func->file))
            *function = frame->func;
        if (file) *file = frame->func->file;
        return rec;
    }
    // This fallback searches only the file-scope record's locals range, not its class-18 array.
    for (FileRec* f = filelist; morefiles(f); f = f->next) {
        FuncRec* scope = filescope(f);
        for (LocalRec* l = scope ? scope->locals : nullptr; l && l < scope->localsend; ++l)
            if (named(l, name)) {
                if (file) *file = f;
                return l;
            }
    }
    return nullptr;
}

std::vector<PopupItem> wordpopupitems(const PopupWord& w) {
    const std::string& e = w.expression;
    // Address, Whatis and Whereis are greyed unless the lookup found the word, and Cross Ref is
    // greyed without xref records. Cross Ref shows the bare word; the other items show the
    // expression.
    if (w.function)
        return {
            {IDM_WORD_FUNCADDRESS, "Address &of. " + e + "()", w.found},
            {IDM_WORD_DISPLAY, "&Display...    " + e + "()", true},
            {IDM_WORD_WHATIS, "W&hatis...     " + e + "()", w.found},
            {IDM_WORD_WHEREIS, "Wherei&s...   " + e + "()", w.found},
            {IDM_WORD_FUNCXREF, "&Cross Ref... " + w.word + "()", w.xref},
        };
    // Data events are offered only for variables held in memory or declared extern.
    bool memory = w.storage == ST_MEMORY || w.storage == CL_EXTERN;
    // Update needs a parse without error, storage other than ST_VALUE and a type that is not an
    // aggregate.
    bool updatable = w.error == 0 && w.storage != ST_VALUE && !isaggregate(w.type);
    return {
        {IDM_WORD_VARADDRESS, "Address &of. " + e, w.found},
        {IDM_WORD_EVALUATE, "&Evaluate...  " + e, true},
        {IDM_WORD_MONITOR, "&Monitor...    " + e, true},
        {IDM_WORD_UPDATE, "&Update...     " + e, updatable},
        {IDM_WORD_WHATIS, "W&hatis...     " + e, w.found},
        {IDM_WORD_WHEREIS, "Wherei&s...   " + e, w.found},
        {IDM_WORD_VARXREF, "&Cross Ref... " + w.word, w.xref},
        {IDM_WORD_ACCESSBREAK, "&Access Break... " + e, memory},
        {IDM_WORD_READBREAK, "&Read Break...    " + e, memory},
        {IDM_WORD_WRITEBREAK, "&Write Break...    " + e, memory},
    };
}

// Shift, Control, both: the item of each; no key, no item.
static PopupAction bykeys(const HeldKeys& keys, int shift, int control, int both) {
    PopupAction a;
    // Shift together with Control is tested first; with neither key held, item stays 0, so menu()
    // is true.
    if (keys.shift && keys.control) a.item = both;
    else if (keys.shift) a.item = shift;
    else if (keys.control) a.item = control;
    return a;
}

PopupAction wordaction(const HeldKeys& keys, bool function, const std::string& expression) {
    PopupAction a;
    // Letter keys win over Shift and Control, tried in the order A, R, W. With A and Shift held
    // the command is "dbreak /T:a " followed by the expression, and no item is set.
    if (keys.a) a.command = "dbreak /T:a " + expression;
    else if (keys.r) a.command = "dbreak /T:r " + expression;
    else if (keys.w) a.command = "dbreak /T:w " + expression;
    else a = function ? bykeys(keys, 907, 903, 904) : bykeys(keys, 901, 902, 906);
    return a;
}

PopupAction symbolaction(const HeldKeys& keys) { return bykeys(keys, 920, 931, 930); }

PopupAction eventaction(const HeldKeys& keys) { return bykeys(keys, 801, 802, 803); }

std::string eventcommand(int id, int number, bool enabled) {
    switch (id) {
    // An enabled event gets "/s" and a disabled one "/a"; enabled event 3 gives "break /s 3".
    case IDM_EVENT_ONOFF: return (enabled ? "break /s " : "break /a ") + std::to_string(number);
    case IDM_EVENT_DELETE: return "del /e " + std::to_string(number);
    default: return "";
    }
}

std::string valueafterequals(std::string_view output) {
    // Only the first '=' counts: "x = 5\r\n" gives " 5", keeping the leading blank.
    std::size_t equals = output.find('=');
    if (equals == std::string_view::npos) return "";
    std::string_view value = output.substr(equals + 1);
    // With no line end, npos takes the rest of the text.
    std::size_t end = value.find_first_of("\r\n");
    return std::string(value.substr(0, end));
}

std::string whereistext(const std::string& expression, const char* function, const char* file) {
    std::string text = expression + " is in ";
    // "p", "main", "f.c" gives "p is in main() in f.c"; with no function it gives "p is in f.c"; a
    // null file adds nothing.
    if (function) text += std::string(function) + "() in ";
    return text + (file ? file : "");
}

bool registerclass(uint8_t storage) { return storage == ST_REGISTER || registerheld(storage); }

std::string registeraddresstext(const std::string& expression, uint32_t type) {
    return "&" + expression + " = " + resultreg(type);
}

std::string symboladdresstext(const std::string& name, uint16_t address) { return "&" + name + " = " + hexaddr(address); }

std::string symbolvaluetext(const std::string& name, char size, uint32_t value) {
    return "[" + name + "]." + size + " = " + hexaddr(value);
}

// Offset 0 gives 'b' and 1 byte, offset 1 gives 'w' and 2 bytes, and any other offset gives 'l'
// and 4 bytes.
char sizeletter(int offset) { return offset == 0 ? 'b' : offset == 1 ? 'w' : 'l'; }
int sizebytes(int offset) { return offset == 0 ? 1 : offset == 1 ? 2 : 4; }

}  // namespace vy
