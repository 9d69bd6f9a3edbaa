// The pragmas of declarations: #pragma space sets the default spaces,
// #pragma section the sections of code, variables and constants.
#include "ccparse/declare.h"

#include "ccparse/diag.h"
#include "ccparse/irwrite.h"
#include "ccparse/macro.h"

namespace vy::cc {

// The caller appends a ';' token, so `tokens` is never empty. at() clamps any index past the end
// to that last token, which lets lookahead read past the end without bounds checks.
void pragma_space(const TokenList& tokens) {
    std::size_t i = 0;
    auto at = [&](std::size_t k) -> const PpTok& { return tokens[k < tokens.size() ? k : tokens.size() - 1]; };
    int slot = -1;
    bool is_const = false;
    std::string_view word = at(i).kind == K_IDENT ? at(i).str() : std::string_view();
    // At most one leading word picks a slot: extern 0, static 1, auto 2, '*' 3. With none of
    // these, the mask goes to all four slots. "const" selects the constant spaces instead of a
    // slot.
    if (word == "extern") slot = 0, ++i;
    else if (word == "static") slot = 1, ++i;
    else if (word == "auto") slot = 2, ++i;
    else if (word == "const") is_const = true, ++i;
    else if (at(i).kind == K_STAR) slot = 3, ++i;
    bool data = true, functions = true;
    if (at(i).kind == K_LBRACKET && at(i + 1).kind == K_RBRACKET) {
        functions = false;
        i += 2;
    } else if (at(i).kind == K_LPAREN && at(i + 1).kind == K_RPAREN) {
        data = false;
        i += 2;
    }
    std::uint16_t mask = 0;
    for (;;) {
        const PpTok& t = at(i);
        if (t.kind == K_AT && at(i + 1).kind == K_IDENT) {
            bool ok;
            std::uint16_t bits = space_bit(at(i + 1).str(), &ok);
            // Only one space-class modifier may appear. A second one is reported and left out of
            // the mask, while the rest of the line is still read.
            if ((bits & SPACE_CLASS) && (mask & SPACE_CLASS))
                puterr("ambiguous space modifier");
            else
                mask |= bits;
            i += 2;
        } else if (t.kind == K_AT) {
            puterr("bad space modifier");
            i += 1;
        } else if (t.kind == K_IDENT && t.str() == "volatile") {
            mask |= ATTR_VOLATILE;
            i += 1;
        } else {
            break;
        }
    }
    if (at(i).kind != K_SEMI || i + 1 != tokens.size()) {
        puterr("bad #pragma space directive");
        return;
    }
    DefaultSpaces& spaces = default_spaces();
    // A chosen slot gets the mask alone; with no slot, all four entries get it.
    auto fill = [&](std::uint16_t* masks) {
        if (slot < 0)
            for (int k = 0; k < 4; ++k) masks[k] = mask;
        else
            masks[slot] = mask;
    };
    if (is_const) {
        if (data && functions) {
            spaces.constant_source = DefaultSpaces::CONSTANT_OWN;
            for (int k = 0; k < 4; ++k) spaces.constant[k] = mask;
        } else {
            // The constants take the data or the function masks themselves,
            // so that later changes of those reach them too.
            spaces.constant_source = data ? DefaultSpaces::CONSTANT_DATA : DefaultSpaces::CONSTANT_FUNCTION;
        }
        return;
    }
    if (data) fill(spaces.data);
    if (functions) fill(spaces.function);
}

// Only allowed outside function bodies. Leading "const" and "@space" words accumulate into `word`,
// and space bits are kept to their low 14 bits (0x3FFF).
void pragma_section(const TokenList& tokens) {
    if (in_function_body()) {
        puterr("misplaced #pragma section directive");
        return;
    }
    std::size_t i = 0;
    std::uint16_t word = 0;
    for (;; ++i) {
        // Because the caller's ';' ends the list, the loop normally stops there. A ';' is not an
        // opening bracket, so such a line then has no effect.
        if (i >= tokens.size()) return;
        const PpTok& t = tokens[i];
        if (t.kind == K_IDENT && t.str() == "const") {
            word |= ir::SECTION_CONST;
        } else if (t.kind == K_AT && i + 1 < tokens.size() && tokens[i + 1].kind == K_IDENT) {
            bool ok;
            word |= space_bit(tokens[++i].str(), &ok) & 0x3FFF;
        } else {
            break;
        }
    }
    int open = tokens[i].kind;
    // The bracket kind chooses the section: '(' adds the code bit, '{' adds the data bit, and '['
    // adds neither. The tokens inside are joined without spaces to form the name.
    int close = open == K_LPAREN ? K_RPAREN : open == K_LBRACKET ? K_RBRACKET : open == K_LBRACE ? K_RBRACE : 0;
    if (!close) return;  // any other token: no effect
    if (open == K_LPAREN) word |= ir::SECTION_CODE;
    if (open == K_LBRACE) word |= ir::SECTION_DATA;
    std::string name;
    std::size_t k = i + 1;
    for (; k < tokens.size() && tokens[k].kind != close && tokens[k].kind != K_SEMI; ++k) name += tokens[k].str();
    // The closing bracket must be followed by the final ';' and nothing else.
    if (k >= tokens.size() || tokens[k].kind != close || k + 2 != tokens.size() || tokens[k + 1].kind != K_SEMI) {
        puterr("bad #pragma section directive");
        return;
    }
    // Pending IR is flushed before the switch. Leaving for a data section also writes the literal
    // pool when no errors were seen, and '[' ends the current scope, before the line and the
    // section record are emitted.
    ir_flush_pending();
    if (open == K_LBRACE && error_count() == 0) ir_literal_pool();
    if (open == K_LBRACKET) endscope(false);
    ir_line(tokens[i].line);
    ir_section(word, name);
}

}  // namespace vy::cc
