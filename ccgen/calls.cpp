// Calls: arguments pushed (last first) or stored into a @nostack callee's
// static frame, the first argument in B, D or the long register, the
// address of a result area for doubles and structures, far calls through
// the runtime's context routines, calls of interrupt functions, inline
// assembly calls, the builtins abs and fabs, and the result taken where
// the call leaves it.
#include "ccgen/ccgen.h"

namespace ccgen {

namespace {

struct Callee {
    ExprNode* node = nullptr;
    std::string name;  // "<@f", empty for a call through a pointer
    std::uint16_t space = 0;
    bool far = false, interrupt = false, nostack = false, builtin = false;
};

Callee callee_of(const ExprNode* call) {
    Callee c;
    c.node = call->left;
    c.space = c.node->space;
    // *(&f): the front end keeps the indirection of a function's address
    // when the function's space (far, interrupt, one of the file's own)
    // forbids folding it; it is still a call of f by name
    ExprNode* named = c.node;
    if (named->code == NODE_INDIRECT && named->left && named->left->code == NODE_LEAF && named->left->leaf.ind == 0)
        named = named->left;
    if (named->code == NODE_LEAF && named->leaf.reg == REG_NONE && named->text.size() > 1 && named->text[0] == '<') {
        c.node = named;
        c.name = named->text;
        c.space |= named->leaf.space;
    }
    c.far = c.space & SP_FAR;
    c.interrupt = c.space & SP_INTERRUPT;
    c.nostack = c.space & SP_NOSTACK;
    c.builtin = c.space & SP_BUILTIN;
    return c;
}

// The arguments of a call in source order, from its chain of NODE_ARGUMENT nodes.
std::vector<ExprNode*> argument_list(Gen& g, ExprNode* chain) {
    std::vector<ExprNode*> args;
    while (chain && chain != &g.empty_node) {
        if (chain->code == NODE_ARGUMENT) {
            args.push_back(chain->left);
            chain = chain->right;
        } else {
            args.push_back(chain);
            break;
        }
    }
    return args;
}

// A structure passed by value: the reader made it its address, which
// keeps the structure's size.
bool structure_value(const ExprNode* a) {
    std::uint8_t c = type_class(a->type);
    return c == CLASS_STRUCT || (c == CLASS_UINT && a->struct_size > 0);
}

// The class an argument is passed in: chars and shorts as ints, a float
// as a double, unless the header turned promotion off.
std::uint16_t passed_type(const Gen& g, std::uint16_t type) {
    std::uint8_t c = type_class(type);
    if (c == CLASS_STRUCT) return type;
    if (c == CLASS_FLOAT && !g.single_precision && !g.no_promotion) return CLASS_DOUBLE;
    if ((c == CLASS_CHAR || c == CLASS_UCHAR || c == CLASS_FIELD8) && g.no_promotion) return c == CLASS_FIELD8 ? CLASS_UCHAR : c;
    std::uint8_t p = g.promoted[c < g.promoted.size() ? c : CLASS_NONE];
    return p ? p : type;
}

int passed_bytes(const Gen& g, const ExprNode* a) {
    if (structure_value(a)) return static_cast<int>(a->struct_size);
    return value_bytes(passed_type(g, a->type));
}

// An argument that travels in registers: a scalar of 4 bytes or less.
bool register_argument(const Gen& g, const ExprNode* a) {
    if (structure_value(a)) return false;
    std::uint8_t c = type_class(passed_type(g, a->type));
    return c != CLASS_STRUCT && c != CLASS_DOUBLE && c != CLASS_NONE;
}

ExprNode* as_passed(Gen& g, ExprNode* a) {
    std::uint16_t t = passed_type(g, a->type);
    if (type_class(t) == type_class(a->type) || type_class(t) == CLASS_STRUCT) return a;
    return cast_node(g, a, t);
}

// One argument pushed; returns the bytes pushed or -1.
int push_argument(Gen& g, ExprNode* a, std::uint16_t regs) {
    if (structure_value(a)) {
        // a structure: its bytes from the last to the first
        std::uint32_t n = a->struct_size;
        if (!gen_node(g, a, MODE_IMMEDIATE | MODE_Y | MODE_REG_OFFSET | MODE_D, regs)) return -1;
        Operand p = a->place;  // the structure's address
        if (n >= 256) {
            // the source address into D first: the routine that moves SP
            // keeps D, not Y (where a call's result area comes back)
            ExprNode* src = place_leaf(g, p);
            Operand d;
            init_operand(d, CLASS_UINT, 0, REG_D, 0);
            if (!(p.reg == REG_D && p.ind == 0) && !move_to(g, src, d, regs)) return -1;
            std::string adjust = stack_adjust_text(g, -static_cast<int>(n));
            emit_code(g, adjust + ";", 0);
            emit_code(g, " tsy;", 2);
            note_runtime_ref(g, "movstw");
            emit_code(g, "\x07" "c~movstw; .dcall \"" + g.func_name + ":c~movstw\"; dc.w " + std::to_string(n) + ";", 5);
            g.frame_flags |= FRAME_PUSHES;
            return static_cast<int>(n);
        }
        Operand mem = p;
        bool reachable = p.ind == 0 && (p.reg == REG_NONE || p.reg == REG_Y ||
                                        ((p.reg == REG_FRAME || p.reg == REG_TEMP) && mode_of_operand(g, p) == MODE_REG_OFFSET));
        if (n <= 4 && reachable && (regs & RM_D)) {
            mem.ind = 1;
            const char* text = n == 1 ? "Mab L;Pb" : n == 2 ? "Md L;PId" : n == 3 ? "Mab UL;Pb;Md L;PId" : "Md UL;PId;Md L;PId";
            if (!expand_places(g, mem, mem, text, regs)) return -1;
            g.frame_flags |= FRAME_PUSHES;
            return static_cast<int>(n);
        }
        // Y just past the structure, then the bytes pushed downwards
        if (!(regs & RM_D)) return -1;
        if (p.reg == REG_NONE && p.ind == 0) {
            Operand past = p;
            past.offset = wrap_add(p.offset, static_cast<std::int32_t>(n));
            if (!expand_places(g, past, past, "MIy L", regs)) return -1;
            emit_code(g, " ldab #" + std::to_string(n) + ";", 2);
        } else {
            ExprNode* src = place_leaf(g, p);
            Operand y;
            init_operand(y, CLASS_UINT, 0, REG_Y, 0);
            if (!(p.reg == REG_Y && p.ind == 0 && p.offset == 0) && !move_to(g, src, y, regs)) return -1;
            emit_code(g, " ldab #" + std::to_string(n) + "; aby;", 4);
        }
        std::string loop = label_text(new_label_number(g));
        emit_code(g, loop + ": dey; ldaa 0,y; psha; decb; bne " + loop + ";", 9);
        g.frame_flags |= FRAME_PUSHES;
        return static_cast<int>(n);
    }
    ExprNode* value = as_passed(g, a);
    std::uint16_t t = value->type;
    // a conversion to double straight onto the stack
    ExprNode* source = value;
    if (type_class(t) == CLASS_DOUBLE && value->code == NODE_CAST && type_class(value->left->type) != CLASS_DOUBLE) {
        source = value->left;
        // a char widened to an int first: the routines convert a whole D
        std::uint8_t c = type_class(source->type);
        if (c == CLASS_CHAR || c == CLASS_UCHAR || c == CLASS_FIELD8) source = cast_node(g, source, c == CLASS_CHAR ? CLASS_INT : CLASS_UINT);
    }
    Operand s;
    init_operand(s, t, 0, REG_S, 0);
    GenState saved;
    save_gen_state(g, saved);
    std::uint16_t want = type_class(source->type) == CLASS_DOUBLE ? MODE_ANY_MEMORY : MODE_D | MODE_ANY_MEMORY | MODE_IMMEDIATE;
    if (source != value) want = MODE_D;
    if (!gen_node(g, source, want, regs)) return -1;
    if (!move_to(g, source, s, regs)) {
        restore_gen_state(g, saved);
        return -1;
    }
    g.frame_flags |= FRAME_PUSHES;
    return value_bytes(t);
}

// The first argument into B, D or the long register.
bool load_register_argument(Gen& g, ExprNode* a, std::uint16_t regs) {
    ExprNode* value = as_passed(g, a);
    if (!gen_node(g, value, MODE_D, regs)) return false;
    return value->place.reg == REG_D && value->place.ind == 0;
}

// Arguments of a @nostack callee stored into its static frame.
bool store_args(Gen& g, const std::vector<ExprNode*>& args, const std::string& frame, int first_offset,
                std::uint16_t regs, ExprNode*& in_register) {
    int offset = first_offset;
    for (std::size_t i = 0; i < args.size(); ++i) {
        ExprNode* a = args[i];
        int bytes = passed_bytes(g, a);
        if (i == 0 && first_offset == 0 && register_argument(g, a) && bytes <= 4) {
            in_register = a;
            offset += bytes;
            continue;
        }
        ExprNode* dest = new_expr(g);
        dest->text = frame;
        init_operand(dest->leaf, passed_type(g, a->type), 0, REG_NONE, 1);
        dest->leaf.name = dest->text.c_str();
        dest->leaf.offset = offset;
        if (g.opt.static_model & STATIC_ZERO_PAGE) dest->leaf.flags |= SP_DIR;
        dest->type = dest->leaf.type;
        dest->place = dest->leaf;
        ExprNode* assign = new_expr(g);
        assign->code = static_cast<std::uint16_t>(structure_value(a) ? NODE_STRUCT_COPY : NODE_ASSIGN);
        assign->type = dest->type;
        assign->struct_size = a->struct_size;
        assign->unused = true;
        if (assign->code == NODE_STRUCT_COPY) {
            ExprNode* address = place_leaf(g, dest->leaf);
            address->leaf.ind = address->place.ind = 0;
            address->leaf.type = address->place.type = address->type = CLASS_UINT;
            assign->left = address;
        } else {
            assign->left = dest;
        }
        assign->right = as_passed(g, a);
        if (!gen_node(g, assign, MODE_VOID, regs)) return generation_failed(g, "SARG");
        offset += bytes;
    }
    return true;
}

// Whether a tree holds a call (whose callee may store into the static frame
// that the arguments around it are being stored into).
bool contains_call(const Gen& g, const ExprNode* n, int depth = 0) {
    if (!n || n == &g.empty_node || n->code == NODE_LEAF) return false;
    if (n->code == NODE_CALL || n->code == NODE_CALL_ARGS || n->code == NODE_ASM || n->code == NODE_ASM_ARGS || depth > 2000) return true;
    return contains_call(g, n->left, depth + 1) || contains_call(g, n->right, depth + 1) ||
           contains_call(g, n->third, depth + 1);
}

// An argument of a @nostack callee that holds a call, evaluated before any
// store into the callee's static frame: into a temporary of the caller's
// frame (a structure: its address, where it stays put). Returns the leaf
// that stands for the value from then on.
ExprNode* argument_into_temp(Gen& g, ExprNode* a, std::uint16_t regs) {
    if (structure_value(a)) {
        if (!gen_node(g, a, MODE_IMMEDIATE | MODE_Y | MODE_REG_OFFSET | MODE_D | MODE_ADDRESS, regs)) {
            generation_failed(g, "SARG");
            return a;
        }
        Operand p = a->place;
        ExprNode* leaf;
        if (p.ind == 0 && held_mask(p) == 0) {
            leaf = place_leaf(g, p);
        } else {
            Operand word;
            alloc_value_temp(g, word, CLASS_UINT);
            ExprNode* address = place_leaf(g, p);
            address->type = address->place.type = CLASS_UINT;
            if (!move_to(g, address, word, regs)) {
                generation_failed(g, "SARG");
                return a;
            }
            leaf = place_leaf(g, word);
        }
        leaf->type = leaf->leaf.type = leaf->place.type = CLASS_UINT;
        leaf->struct_size = a->struct_size;
        return leaf;
    }
    ExprNode* value = as_passed(g, a);
    Operand t;
    alloc_value_temp(g, t, value->type);
    ExprNode* store = new_expr(g);
    store->code = NODE_ASSIGN;
    store->type = value->type;
    store->space = value->space;
    store->left = place_leaf(g, t);
    store->right = value;
    store->unused = true;
    if (!gen_node(g, store, MODE_VOID, regs)) {
        generation_failed(g, "SARG");
        return a;
    }
    return place_leaf(g, t);
}

std::string call_graph_line(const Gen& g, const std::string& caller, const std::string& callee) {
    if (g.stackless && !(g.opt.static_model & STATIC_BY_DCALL)) return "";
    return " .dcall \"" + caller + ":" + callee + "\";";
}

// The call operand: the function (a symbol, or through Y).
bool call_operand(Gen& g, Callee& c, std::uint16_t regs, Operand& out) {
    ExprNode* f = c.node;
    if (!c.name.empty()) {
        // a function called by name: its symbol, whatever its space bits
        init_operand(out, CLASS_UINT, 0, REG_NONE, 1);
        out.name = f->leaf.name;
        out.offset = f->leaf.offset;
        out.flags = 0;
        return true;
    }
    // `regs` leaves D out while it holds the register argument
    if (!gen_node(g, f, MODE_ANY_MEMORY | MODE_FORM_FIRST, regs)) return false;
    out = f->place;
    if (out.ind >= 2 || (out.ind == 1 && out.reg == REG_D)) {
        // the address is a pointer in memory, or reached through D: into Y
        Operand pointer = out;
        pointer.ind = static_cast<std::uint8_t>(pointer.ind - 1);
        pointer.type = CLASS_UINT;
        pointer.flags = static_cast<std::uint16_t>(pointer.ind ? 1 : 0);
        Operand y;
        init_operand(y, CLASS_UINT, 0, REG_Y, 0);
        if (!(regs & RM_Y) && out.reg != REG_Y) return false;
        if (!move_to(g, place_leaf(g, pointer), y, regs)) return false;
        take_free_reg(g, RM_Y);
        out = y;
    }
    if (out.ind == 0) {
        // an address held in a register or as a constant: call through it
        if (!(out.reg == REG_Y || out.reg == REG_NONE)) {
            Operand y;
            init_operand(y, CLASS_UINT, 0, REG_Y, 0);
            if (!move_to(g, f, y, regs & ~RM_D)) return generation_failed(g, "FNFORCE");
            out = f->place;
        }
        out.ind = 1;
    }
    return true;
}

// A far callee reached through a far pointer: the pointer's four bytes
// (page, address) are the far-call descriptor, so Y gets the address of
// the place that holds them (a temporary when the value is in a register).
bool far_descriptor_into_y(Gen& g, ExprNode* p, std::uint16_t regs) {
    if (type_class(p->code == NODE_LEAF ? p->leaf.type : p->type) != CLASS_ULONG) return gen_node(g, p, MODE_Y, regs);
    if (!gen_node(g, p, MODE_ANY_MEMORY | MODE_FORM_FIRST, regs)) return false;
    if (p->place.ind == 0) {
        Operand t;
        alloc_value_temp(g, t, p->place.type);
        if (!move_to(g, p, t, regs)) return false;
        p->place = t;
    }
    Operand a = p->place;
    a.ind = static_cast<std::uint8_t>(a.ind - 1);
    a.type = CLASS_UINT;
    a.flags = static_cast<std::uint16_t>(a.ind ? 1 : 0);
    return gen_node(g, place_leaf(g, a), MODE_Y, regs);
}

bool emit_builtin(Gen& g, ExprNode* n, const Callee& c, const std::vector<ExprNode*>& args, std::uint16_t modes,
                  std::uint16_t regs) {
    if (c.name == "<@abs" && args.size() == 1 && type_class(args[0]->type) < CLASS_LONG) {
        std::uint8_t cls = type_class(args[0]->type);
        if (!gen_node(g, args[0], MODE_D, regs)) return false;
        bool byte = class_bytes(cls) == 1;
        if (!expand_places(g, args[0]->place, args[0]->place, byte ? "Z1b; bpl $$;Z3b" : "Z1a; bpl $$;Z3a;Z3b; sbca #I0",
                           regs))
            return false;
        n->place = args[0]->place;
        n->place.type = n->type;
        return (modes & MODE_VOID) || force_reg(g, n, modes, regs);
    }
    if ((c.name == "<@fabs" || c.name == "<^fabs") && args.size() == 1 && type_class(n->type) == CLASS_DOUBLE) {
        // double fabs(double), which returns through memory: the argument
        // copied into the result area (or a temporary), its sign cleared
        if (!(regs & RM_Y)) return false;
        ExprNode* v = args[0];
        if (type_class(v->type) != CLASS_DOUBLE) v = cast_node(g, v, CLASS_DOUBLE);
        Operand dest;
        if (n->third) {
            if (!gen_node(g, n->third, MODE_IMMEDIATE | MODE_ADDRESS | MODE_REG_OFFSET | MODE_ANY_MEMORY, regs)) return false;
            dest = n->third->place;
            dest.ind = static_cast<std::uint8_t>(dest.ind + 1);
            dest.type = CLASS_DOUBLE;
            dest.space = 0;
            dest.flags = dest.ind ? 1 : 0;
        } else {
            alloc_value_temp(g, dest, CLASS_DOUBLE);
        }
        if (!gen_node(g, v, MODE_ANY_MEMORY, static_cast<std::uint16_t>(regs & ~held_mask(dest)))) return false;
        if (!same_place(dest, v->place) && !move_to(g, v, dest, regs)) return false;
        AddrText t;
        if (!address_into_y(g, dest, t)) return false;
        emit_code(g, t.text + " bclr 0,y,#128;", t.size + 4);
        take_free_reg(g, RM_Y);
        n->place = dest;
        n->place.type = n->type;
        return (modes & MODE_VOID) || settle(g, n, modes, regs);
    }
    if ((c.name == "<@fabs" || c.name == "<^fabs") && args.size() == 1) {
        ExprNode* v = args[0];
        if (type_class(v->type) != CLASS_FLOAT) v = cast_node(g, v, CLASS_FLOAT);
        if (!gen_node(g, v, MODE_D, regs)) return false;
        emit_code(g, " bclr 2,x,#128;", 3);
        g.frame_flags |= FRAME_LREG;
        n->place = v->place;
        n->place.type = CLASS_FLOAT;
        if (type_class(n->type) != CLASS_FLOAT) {
            ExprNode* back = cast_node(g, place_leaf(g, n->place), n->type);
            if (!gen_node(g, back, MODE_ANY_MEMORY | MODE_D, regs)) return false;
            n->place = back->place;
        }
        return (modes & MODE_VOID) || force_reg(g, n, modes, regs);
    }
    return false;
}

// What the arguments of a call left for the call and its result.
struct CallSetup {
    std::vector<ExprNode*> args;
    ExprNode* area = nullptr;     // the result area of a double or a structure
    bool through_memory = false;  // the result comes back in that area
    Operand area_place;           // where the area's address was before the call
    ExprNode* in_register = nullptr;  // the argument passed in B, D or the long register
    std::string callee_frame;     // the static frame of a @nostack callee
    int pushed = 0;               // the bytes pushed
};

// Far calls keep a context on the stack (or in a static frame).
void save_far_context(Gen& g, const std::string& caller, bool k, int context) {
    if (!g.stackless) {
        note_runtime_ref(g, k ? "wsavk" : "wsavc");
        emit_code(g, std::string("\x07") + (k ? "c~wsavk" : "c~wsavc") + ";" +
                         call_graph_line(g, caller, k ? "c~wsavk" : "c~wsavc"), 3);
    } else {
        Operand t;
        std::int16_t off = alloc_raw_temp(g, context, t);
        emit_code(g, " ldy #" + g.frame_name + (off < 0 ? "" : "+") + std::to_string(off) + ";", 4);
        note_runtime_ref(g, k ? "wssvk" : "wssvc");
        emit_code(g, std::string("\x07") + (k ? "c~wssvk" : "c~wssvc") + ";" +
                         call_graph_line(g, caller, k ? "c~wssvk" : "c~wssvc"), 3);
    }
    g.frame_flags |= FRAME_PUSHES;
}

// The arguments of a @nostack callee called by name, and the address of
// its result area, stored into its static frame.
bool store_static_arguments(Gen& g, const Callee& c, CallSetup& s, std::uint16_t regs) {
    s.callee_frame = c.name + ".L";
    if (s.callee_frame[0] != '>') note_extern_ref(g, s.callee_frame);
    // a call inside an argument may store into the same frame: such
    // arguments are evaluated first, each into a temporary
    for (ExprNode*& a : s.args)
        if (contains_call(g, a)) a = argument_into_temp(g, a, regs);
    if (s.through_memory && contains_call(g, s.area)) s.area = argument_into_temp(g, s.area, regs);
    std::string saved_caller = g.func_name;
    g.func_name = c.name;  // routines called meanwhile are charged to the callee
    store_args(g, s.args, s.callee_frame, s.through_memory ? 2 : 0, regs, s.in_register);
    if (s.through_memory) {
        ExprNode* store = new_expr(g);
        store->code = NODE_ASSIGN;
        store->type = CLASS_UINT;
        store->unused = true;
        ExprNode* dest = new_expr(g);
        dest->text = s.callee_frame;
        init_operand(dest->leaf, CLASS_UINT, 0, REG_NONE, 1);
        dest->leaf.name = dest->text.c_str();
        if (g.opt.static_model & STATIC_ZERO_PAGE) dest->leaf.flags |= SP_DIR;
        dest->type = CLASS_UINT;
        dest->place = dest->leaf;
        store->left = dest;
        store->right = s.area;
        if (!gen_node(g, store, MODE_VOID, regs)) return generation_failed(g, "SARG");
        s.area_place = s.area->place;
    }
    g.func_name = saved_caller;
    return true;
}

// The arguments pushed from the last to the second (the first, when it
// travels in a register) and the address of the result area last.
bool push_arguments(Gen& g, CallSetup& s, std::uint16_t regs) {
    std::size_t first = s.through_memory || s.args.empty() || !register_argument(g, s.args[0]) ? 0 : 1;
    if (s.through_memory) first = 0;
    for (std::size_t i = s.args.size(); i > first; --i) {
        // an argument on the stack needs none of the temporaries it took
        TempMark kept = temp_mark(g);
        int bytes = push_argument(g, s.args[i - 1], regs);
        release_temps(g, kept);
        if (bytes < 0) return generation_failed(g, "PUSH");
        s.pushed += bytes;
    }
    if (first == 1) s.in_register = s.args[0];
    if (s.through_memory) {
        // the result area's address, pushed last
        Operand sp;
        init_operand(sp, CLASS_UINT, 0, REG_S, 0);
        if (!gen_node(g, s.area, MODE_D | MODE_IMMEDIATE | MODE_ANY_MEMORY, regs)) return generation_failed(g, "PUSH");
        s.area_place = s.area->place;
        if (!move_to(g, s.area, sp, regs)) return generation_failed(g, "PUSH");
        s.pushed += 2;
        g.frame_flags |= FRAME_PUSHES;
    }
    return true;
}

// A call of an interrupt function: the callee's address in Y, then the
// file's interrupt entry, which builds below the return address the frame
// that the CPU builds for an interrupt, so that the callee's rti comes
// back; the optimiser sees a call that falls through (and keeps the load
// of Y, which it cannot see used).
bool interrupt_call(Gen& g, Callee& c, std::uint16_t call_regs) {
    Operand f;
    if (!call_operand(g, c, call_regs, f)) return generation_failed(g, "FNCALL1");
    if (!g.interrupt_entry) g.interrupt_entry = new_label_number(g);
    if (f.reg == REG_Y && f.ind == 1 && f.offset == 0) {
        // the operand's code loaded Y: its last instruction is kept too
        emit_code(g, g.opt.no_opt ? "" : "VL:;", 0);
    } else {
        Operand a = f;
        a.ind = 0;
        std::string op;
        int size = 0;
        if (!operand_text(g, a, 0, 0, STEM_LD, false, op, size)) return generation_failed(g, "FNCALL1");
        emit_code(g, " ldy " + op + ";" + (g.opt.no_opt ? "" : "VL:;"), 4);
    }
    emit_code(g, " jsr " + label_text(g.interrupt_entry) + ";", 3);
    return true;
}

// A far call: the callee's far-call descriptor in Y, through the runtime.
bool far_call(Gen& g, const Callee& c, const std::string& caller, bool k, std::uint16_t call_regs) {
    if (!c.name.empty()) {
        std::string d = far_descriptor(g, c.name);
        emit_code(g, " ldy #" + d + ";", 4);
    } else {
        ExprNode* f = c.node;
        if (!far_descriptor_into_y(g, f->code == NODE_INDIRECT ? f->left : f, call_regs))
            return generation_failed(g, "FNFORCE");
    }
    const char* routine = g.stackless ? (k ? "wcslk" : "wcslc") : (k ? "wcalk" : "wcalc");
    note_runtime_ref(g, routine);
    emit_code(g, std::string("\x07") + "c~" + routine + ";" + call_graph_line(g, caller, std::string("c~") + routine),
              3);
    return true;
}

// A plain call: jsr to the function, its address brought where jsr takes
// it (D saved around that when it holds the register argument).
bool direct_call(Gen& g, Callee& c, const ExprNode* in_register, std::uint16_t regs, std::uint16_t call_regs) {
    Operand f;
    GenState saved;
    save_gen_state(g, saved);
    if (!call_operand(g, c, call_regs, f)) {
        if (!in_register) return generation_failed(g, "FNCALL1");
        restore_gen_state(g, saved);
        emit_code(g, " pshd;", 2);
        if (!call_operand(g, c, regs, f)) return generation_failed(g, "FNCALL2");
        emit_code(g, " puld;", 2);
    }
    if (!g.opt.no_opt) {
        if (!in_register)
            emit_code(g, " nod;", 0);
        else if (type_class(in_register->type) < CLASS_INT && g.no_promotion)
            emit_code(g, " noa;", 0);
    }
    std::string op;
    int size = 0;
    if (!operand_text(g, f, 0, 0, 0, false, op, size)) return generation_failed(g, "FNCALL1");
    emit_code(g, " jsr " + op + ";", 1 + size);
    return true;
}

// The result where the call leaves it (D, the long register, or the result
// area, whose address comes back in Y), and the stack given back.
bool take_result(Gen& g, ExprNode* n, const Callee& c, const CallSetup& s, int context, std::uint16_t modes,
                 std::uint16_t regs) {
    std::uint8_t rcls = type_class(n->type);
    if (rcls >= CLASS_LONG && rcls <= CLASS_FLOAT) g.frame_flags |= FRAME_LREG;
    int release = s.pushed + (c.far && !g.stackless ? context : 0);
    bool popped = false;
    if (s.through_memory) {
        // the area's address, where it was: a plain place is still good
        const Operand& a = s.area_place;
        bool plain = a.reg != REG_D && a.reg != REG_Y && a.reg != REG_S && a.ind <= 1 && rcls != CLASS_UINT;
        if (plain) {
            n->place = a;
            n->place.ind = static_cast<std::uint8_t>(a.ind + 1);
            n->place.type = n->type;
            if (rcls == CLASS_STRUCT) n->place = a;  // a structure is its address
        } else if (!s.callee_frame.empty()) {
            emit_code(g, " ldy " + s.callee_frame + ";", 4);
            init_operand(n->place, rcls == CLASS_STRUCT ? CLASS_UINT : n->type, 0, REG_Y, rcls == CLASS_STRUCT ? 0 : 1);
            take_free_reg(g, RM_Y);
        } else {
            emit_code(g, " puld;", 2);
            release -= 2;
            popped = true;
            init_operand(n->place, rcls == CLASS_STRUCT ? CLASS_UINT : n->type, 0, REG_Y, rcls == CLASS_STRUCT ? 0 : 1);
            take_free_reg(g, RM_Y);
        }
    } else {
        init_operand(n->place, n->type, 0, REG_D, 0);
    }
    if (!c.interrupt && release > 0) emit_code(g, stack_adjust_text(g, release) + ";", 0);
    if (popped) emit_code(g, " xgdy;", 2);
    if (modes & MODE_VOID) return true;
    return force_reg(g, n, modes, regs) || (mode_of_operand(g, n->place) & modes);
}

}  // namespace

bool emit_call(Gen& g, ExprNode* n, std::uint16_t modes, std::uint16_t regs) {
    Callee c = callee_of(n);
    bool inline_asm = n->code == NODE_ASM || n->code == NODE_ASM_ARGS;
    CallSetup s;
    if (n->code == NODE_CALL_ARGS || n->code == NODE_ASM_ARGS) s.args = argument_list(g, n->right);
    if (c.builtin) {
        GenState saved;
        save_gen_state(g, saved);
        if (c.name.empty()) generr(g, "bad builtin");
        else if (emit_builtin(g, n, c, s.args, modes, regs)) return true;
        restore_gen_state(g, saved);
    }
    if (!(inline_asm && s.args.empty()) && (regs & RM_TOP) != RM_TOP) return false;
    std::uint8_t rcls = type_class(n->type);
    s.area = n->third;
    s.through_memory = s.area && (rcls == CLASS_DOUBLE || rcls == CLASS_STRUCT);
    std::string caller = g.func_name;

    bool k = g.opt.proc_type == 'k';
    int context = k ? 5 : 6;
    if (c.far) save_far_context(g, caller, k, context);

    if (s.area) s.area_place = s.area->place;
    if (c.nostack && !c.name.empty() && !inline_asm) {
        if (!store_static_arguments(g, c, s, regs)) return false;
    } else if (c.nostack && !inline_asm && (!s.args.empty() || s.through_memory)) {
        generr(g, "invalid @nostack indirect call");
        s.args.clear();
        s.through_memory = false;
    } else if (!push_arguments(g, s, regs)) {
        return false;
    }
    if (s.in_register && !load_register_argument(g, s.in_register, regs)) return generation_failed(g, "ARG");
    std::uint16_t busy = s.in_register ? RM_D : 0;
    std::uint16_t call_regs = static_cast<std::uint16_t>(regs & ~busy);

    if (inline_asm) {
        std::string text = c.node->text;
        if (text.empty()) text = n->text;
        emit_code(g, asm_block_text(g, text), 0);
    } else if (c.interrupt) {
        if (!interrupt_call(g, c, call_regs)) return false;
    } else if (c.far) {
        if (!far_call(g, c, caller, k, call_regs)) return false;
    } else if (!direct_call(g, c, s.in_register, regs, call_regs)) {
        return false;
    }
    if (!inline_asm && (!g.stackless || (g.opt.static_model & STATIC_BY_DCALL)))
        emit_code(g, call_graph_line(g, caller, c.name), 0);
    return take_result(g, n, c, s, context, modes, regs);
}

}  // namespace ccgen
