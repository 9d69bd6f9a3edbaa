// The lexer: keywords, names, integer, real, character and string
// constants, punctuators and assembly text.
#include "ccparse/lexer.h"

#include "ccparse/driver.h"
#include "ccparse/options.h"
#include "ccparse/preproc.h"
#include "ccparse/source.h"

#include <charconv>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>

namespace vy::cc {

namespace {

// Turns the preprocessor's token lines into parser tokens: names are interned, keywords
// recognised, and numbers, character constants and strings converted, with string and real
// constants pooled per function. The parser pulls tokens through nexttoken, which fills a
// three-slot ring, while ungettoken steps back so that at most three tokens are read again. All
// state sits in one LexState, which lexer_reset replaces. settokens stacks that state to read a
// given token list and restores it when called with null. After expect fails, the kind it wanted
// becomes a recovery target, and the next nexttoken or recover skips tokens up to it.
const char* const keywords[] = {"auto",     "break",  "case",     "char",   "const",    "continue", "default",
                                "do",       "double", "else",     "enum",   "extern",   "float",    "for",
                                "goto",     "if",     "int",      "long",   "register", "return",   "short",
                                "signed",   "sizeof", "static",   "struct", "switch",   "typedef",  "union",
                                "unsigned", "void",   "volatile", "while"};

// Where tokens come from: a list and the index of its next token. A preprocessor line is replaced
// by the next line once used up, while an own_list ends the input when exhausted.
struct Source {
    TokenList* list = nullptr;
    std::size_t index = 0;
    bool own_list = false;  // a list given by settokens: it ends the input
};

// One level of the stack that settokens pushes and pops; it holds everything needed to resume
// reading where the outer source stopped.
struct Saved {
    Source source;
    Token ring[3];
    int last, pending, recovery;
    Token current;
    const TokenPos* position;  // what diagnostics used
};

struct LexState {
    Source source;
    Token ring[3];
    // last is the ring slot of the token most recently returned; pending counts tokens stepped
    // back over that the next reads take from the ring instead of the source.
    int last = 0;
    int pending = 0;
    Token current;
    // The kind to skip to after an error: 255 means either brace, and 0 means none.
    int recovery = 0;
    std::vector<Saved> saved;
    // Each key views the text owned by its own Name, so the key lives exactly as long as the
    // entry.
    std::unordered_map<std::string_view, std::unique_ptr<Name>> names;
    // Deques keep the addresses of earlier elements when more are appended, so text and constant
    // pointers stored in tokens stay valid.
    std::deque<std::string> asm_texts;
    std::deque<Constant> constants;
    // A pooled constant is shared only when the function current at pooling, its realness and its
    // bytes all match.
    std::map<std::tuple<const Symbol*, bool, std::string>, Constant*> constant_index;
    const Symbol* function = nullptr;
};

LexState state;

// Every keyword is 2 to 8 characters long and none starts with '_', so those checks reject most
// names before the lookup.
int keyword_kind(std::string_view text) {
    if (text.size() < 2 || text.size() > 8 || text[0] == '_') return 0;
    static const std::unordered_map<std::string_view, int> table = [] {
        std::unordered_map<std::string_view, int> t;
        // Each keyword maps to K_AUTO plus its index, so the array must follow the order of the K_
        // keyword codes.
        for (int i = 0; i < 32; ++i) t.emplace(keywords[i], K_AUTO + i);
        return t;
    }();
    auto it = table.find(text);
    return it == table.end() ? 0 : it->second;
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Expects a character that passes is_hex; OR-ing 0x20 lowercases a letter, so 'C' gives 'c' - 'a'
// + 10 = 12.
int hex_value(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Reports through `puterr` unless quiet.
struct Reporter {
    bool quiet;
    bool failed = false;
    void operator()(std::string_view message, std::int32_t number = 0, std::string_view text = {}) {
        failed = true;
        if (!quiet) puterr(message, number, text);
    }
};

// Decodes one escape sequence at text[i] == '\\'; advances i past it.
std::uint32_t escape(std::string_view text, std::size_t& i, Reporter& report) {
    ++i;  // the backslash
    // A backslash at the very end of the text stands for itself.
    if (i >= text.size()) return '\\';
    char c = text[i];
    if (c == 'x') {
        ++i;
        if (i >= text.size() || !is_hex(text[i])) {
            report("invalid hexadecimal character");
            return 0;
        }
        std::uint32_t value = 0;
        bool reported = false;
        while (i < text.size() && is_hex(text[i])) {
            // Above 0x0FFFFFFF, one more digit passes 32 bits; the overflow is reported once and
            // the value wraps.
            if (value > 0x0FFFFFFF && !reported) {
                report("hexadecimal constant too large");
                reported = true;
            }
            value = value * 16 + static_cast<std::uint32_t>(hex_value(text[i++]));
        }
        return value;
    }
    if (c >= '0' && c <= '7') {
        std::uint32_t value = 0;
        // At most three octal digits are read: "\1234" gives octal 123 = 83, followed by a plain
        // '4'.
        for (int n = 0; n < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++n)
            value = value * 8 + static_cast<std::uint32_t>(text[i++] - '0');
        return value;
    }
    switch (c) {
    case '"': ++i; return '"';
    case '\'': ++i; return '\'';
    case '?': ++i; return '?';
    case '\\': ++i; return '\\';
    case 'a': ++i; return 7;
    case 'b': ++i; return 8;
    case 'f': ++i; return 12;
    case 'n': ++i; return 10;
    case 'r': ++i; return 13;
    case 't': ++i; return 9;
    case 'v': ++i; return 11;
    // i is not advanced, so "\q" yields a backslash and then 'q'.
    default: return '\\';  // the character after it is read again
    }
}

// The characters between the quotes of a string or character constant.
std::string_view quoted_body(std::string_view text) {
    if (!text.empty() && text[0] == 'L') text.remove_prefix(1);
    if (!text.empty()) text.remove_prefix(1);
    if (!text.empty() && (text.back() == '"' || text.back() == '\'')) {
        // The last quote closes the constant unless it is escaped.
        std::size_t backslashes = 0;
        // Counts the backslashes just before the final quote: in a\" there is one (odd, so the
        // quote is escaped and kept), in a\\" there are two (even, so it is dropped).
        for (std::size_t k = text.size() - 1; k > 0 && text[k - 1] == '\\'; --k) ++backslashes;
        if (backslashes % 2 == 0) text.remove_suffix(1);
    }
    return text;
}

// Appends the decoded characters of one quoted constant to out; escape values keep their low 8
// bits, so "\x141" appends 0x41.
void decode_into(std::string_view quoted, std::string& out, Reporter& report) {
    std::string_view body = quoted_body(quoted);
    for (std::size_t i = 0; i < body.size();) {
        if (body[i] == '\\')
            out += static_cast<char>(escape(body, i, report));
        else
            out += body[i++];
    }
}

// value holds an integer constant and real a real one; kind says which applies.
struct NumberValue {
    int kind = K_INT_CONST;
    std::uint32_t value = 0;
    double real = 0;
};

// The nearest value of type Real (float or double) to the digits
// `mantissa` (digits with at most one '.') times 10^exponent, ties to even,
// subnormals included; a value beyond the largest is an infinity, one below
// half the smallest is 0. A float is read as a float, not through a double,
// which could round twice.
template <class Real>
Real nearest_real(std::string_view mantissa, int exponent) {
    std::string text(mantissa);
    text += 'e';
    text += std::to_string(exponent);
    Real value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific).ec !=
        std::errc::result_out_of_range)
        return value;
    // Out of range either way: the place of the first nonzero digit decides.
    std::size_t point = mantissa.find('.');
    if (point == std::string_view::npos) point = mantissa.size();
    // The magnitude is the power of ten above the leading nonzero digit: "123" with exponent 0
    // gives 3 - 0 = 3, and "0.0012" gives 1 - 4 + 1 = -2. A positive magnitude means at least 1,
    // so the value overflowed.
    std::size_t first = mantissa.find_first_not_of("0.");
    long magnitude = static_cast<long>(point) - static_cast<long>(first) + (first > point ? 1 : 0) + exponent;
    return magnitude > 0 ? std::numeric_limits<Real>::infinity() : Real(0);
}

// Splits the text into digits with an optional point, an optional signed exponent and a suffix,
// then rounds the digits to a float or a double according to the kind.
NumberValue convert_real(std::string_view text, Reporter& report) {
    NumberValue result;
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    }
    std::string_view mantissa = text.substr(0, i);
    int scale = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            report("missing exponent in real");
        } else {
            int exponent = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                // Digits stop accumulating once the exponent reaches 100000, which keeps the int
                // from overflowing; such exponents are far out of range anyway.
                if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
                ++i;
            }
            // A large positive exponent is reported and then dropped, so "1e400" reads as 1.0. A
            // large negative one is not reported, so "1e-400" rounds to 0.
            if (!negative && exponent > 310) {
                report("exponent overflow in real");
                exponent = 0;
            }
            scale = negative ? -exponent : exponent;
        }
    }
    result.kind = K_DOUBLE_CONST;
    std::string_view suffix = text.substr(i);
    if (suffix.size() == 1) {
        switch (suffix[0]) {
        case 's': case 'S': result.kind = K_SHORT_REAL; break;
        case 'f': case 'F': result.kind = K_FLOAT_CONST; break;
        case 'l': case 'L': result.kind = K_LDOUBLE_CONST; break;
        default: report("bad real constant %.*s", 0, text); break;
        }
    } else if (!suffix.empty()) {
        report("bad real constant %.*s", 0, text);
    }
    // With -f every real except a short real becomes float; a long double constant is rounded as a
    // double.
    if (opt.f && result.kind != K_SHORT_REAL) result.kind = K_FLOAT_CONST;
    result.real = result.kind == K_FLOAT_CONST ? nearest_real<float>(mantissa, scale) : nearest_real<double>(mantissa, scale);
    return result;
}

// Reads the base prefix, accumulates digits into 32 bits, reads the u/l suffix, and then picks the
// kind for 16-bit ints and 32-bit longs.
NumberValue convert_number(std::string_view text, Reporter& report) {
    NumberValue result;
    int base = 10;
    std::size_t i = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
        base = 2;
        i = 2;
    } else if (text.find_first_of(".eE") != std::string_view::npos) {
        return convert_real(text, report);
    } else if (text[0] == '0') {
        base = 8;
    }
    std::uint32_t value = 0;
    std::size_t digits = 0;
    bool too_large = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && is_hex(c))
            d = hex_value(c);
        else
            break;
        if (d >= base) break;
        // value * base + d exceeds 0xFFFFFFFF exactly when value > (0xFFFFFFFF - d) / base. The
        // flag is set, and the value wraps but reading goes on.
        if (value > (0xFFFFFFFFu - static_cast<std::uint32_t>(d)) / static_cast<std::uint32_t>(base)) too_large = true;
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
        ++digits;
    }
    if (digits == 0 && base == 16) report("invalid hexadecimal number");
    if (digits == 0 && base == 2) report("invalid binary number");
    if (too_large) report("integer constant too large");
    bool u = false, l = false, bad = false;
    // u and l may each appear once, in either order; "ul" and "LU" are accepted, and a second l is
    // bad.
    for (; i < text.size(); ++i) {
        char c = text[i];
        if ((c == 'u' || c == 'U') && !u)
            u = true;
        else if ((c == 'l' || c == 'L') && !l)
            l = true;
        else
            bad = true;
    }
    if (bad) report("bad integer constant ");
    bool bit31 = (value & 0x80000000u) != 0;
    int kind;
    if (u && l) {
        kind = K_ULONG_CONST;
    } else if (u) {
        kind = value > 65535 ? K_ULONG_CONST : K_UINT_CONST;
    } else if (l) {
        kind = bit31 ? K_ULONG_CONST : K_LONG_CONST;
    } else if (value <= 32767) {
        kind = K_INT_CONST;
    } else if (base == 10) {
        // Decimal 32768 stays int, 40000 becomes long, and 3000000000 becomes unsigned long, but
        // 2147483648 (only bit 31 set) becomes long. In hexadecimal or octal, 0x9C40 (40000)
        // becomes unsigned int.
        kind = value == 32768 ? K_INT_CONST : bit31 && value != 0x80000000u ? K_ULONG_CONST : K_LONG_CONST;
    } else if (value <= 65535) {
        kind = K_UINT_CONST;
    } else {
        kind = bit31 && value != 0x80000000u ? K_ULONG_CONST : K_LONG_CONST;
    }
    result.kind = kind;
    result.value = value;
    return result;
}

// The value of a character constant: its characters from the first, 8 bits
// each; a single one with its top bit set is negative unless chars are
// unsigned (-u).
std::int32_t convert_char(std::string_view text, Reporter& report) {
    std::string_view body = quoted_body(text);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < body.size();) {
        // Each character shifts the earlier ones left by 8 bits: 'ab' gives 0x61 * 256 + 0x62 =
        // 0x6162. Beyond four characters the earliest are shifted out.
        std::uint32_t c = body[i] == '\\' ? escape(body, i, report) : static_cast<unsigned char>(body[i++]);
        value = value * 256 + c;
    }
    // Only a single-byte value is sign-extended: '\xff' gives -1, or 255 with -u.
    if (value < 256 && (value & 0x80) && !opt.u) value |= 0xFFFFFF00u;
    return static_cast<std::int32_t>(value);
}

// Returns the pooled constant with these contents, counting one more use when it already exists.
// New constants are chained onto the previous one in creation order.
Constant* pool_constant(bool is_real, std::string bytes, double real) {
    if (is_real) {
        // Reals are kept apart by their bits.
        bytes.assign(8, '\0');
        std::memcpy(bytes.data(), &real, 8);
    }
    auto key = std::make_tuple(state.function, is_real, bytes);
    auto it = state.constant_index.find(key);
    if (it != state.constant_index.end()) {
        ++it->second->uses;
        return it->second;
    }
    Constant& c = state.constants.emplace_back();
    // The chain runs through every constant from first_constant, across functions.
    if (state.constants.size() > 1) state.constants[state.constants.size() - 2].link = &c;
    c.function = state.function;
    c.uses = 1;
    c.is_real = is_real;
    c.real = real;
    c.bytes = is_real ? std::string() : std::move(bytes);
    state.constant_index.emplace(std::move(key), &c);
    return &c;
}

}  // namespace

Constant* string_constant(std::string bytes) { return pool_constant(false, std::move(bytes), 0); }
Constant* real_constant(double value) { return pool_constant(true, std::string(), value); }
Constant* first_constant() { return state.constants.empty() ? nullptr : &state.constants.front(); }

namespace {

// The current token while the preprocessor reads lines: it has no column, so
// diagnostics show the line alone, and a second one on that line is dropped.
const TokenPos reading_lines{};

// A white-space token that begins "//" ends the line (two pasted slashes).
bool starts_comment(const PpTok& t) { return t.str().starts_with("//") || t.space().starts_with("//"); }

// The next preprocessor token, reading lines as needed; null at the end.
const PpTok* next_pp() {
    // Returns white-space tokens too. The loop also passes over empty lines. While a new line is
    // fetched, diagnostics point at reading_lines.
    Source& src = state.source;
    for (;;) {
        if (src.list && src.index < src.list->size()) return &(*src.list)[src.index++];
        if (src.own_list) return nullptr;
        set_current_token(&reading_lines);
        src.list = pp_next_line();
        src.index = 0;
        if (!src.list) return nullptr;
    }
}

// Looks at the next preprocessor token that is not white space without taking it.
const PpTok* peek_pp() {
    // White space skipped here is consumed for good, as read_token would skip it too; a "//" token
    // drops the rest of its line.
    Source& src = state.source;
    for (;;) {
        while (src.list && src.index < src.list->size() && (*src.list)[src.index].kind == K_SPACE) {
            if (starts_comment((*src.list)[src.index]))
                src.index = src.list->size();
            else
                ++src.index;
        }
        if (src.list && src.index < src.list->size()) return &(*src.list)[src.index];
        if (src.own_list) return nullptr;
        set_current_token(&reading_lines);
        src.list = pp_next_line();
        src.index = 0;
        if (!src.list) return nullptr;
    }
}

void begin_token(Token& tok, const PpTok& p) {
    tok.kind = p.kind;
    tok.line = p.line;
    tok.column = p.column;
    // The length is capped to 16 bits, so 70000 is kept as 65535.
    tok.span = static_cast<std::uint16_t>(p.len > 0xFFFF ? 0xFFFF : p.len);
    // Diagnostics raised while converting the token point at it.
    state.current = tok;
    set_current_token(&state.current);
}

// Skips white space, rest-of-line comments and bad characters (reported), and converts the first
// other token. At the end of input it returns K_EOF on the current line with column 0.
Token read_token() {
    for (;;) {
        const PpTok* p = next_pp();
        Token tok;
        if (!p) {
            tok.kind = K_EOF;
            tok.line = current_line();
            tok.column = 0;
            return tok;
        }
        if (p->kind == K_SPACE) {
            if (starts_comment(*p)) state.source.index = state.source.list->size();
            continue;
        }
        begin_token(tok, *p);
        Reporter report{false};
        switch (p->kind) {
        case K_IDENT:
            if (int kw = keyword_kind(p->str())) {
                tok.kind = static_cast<std::uint16_t>(kw);
            } else {
                tok.name = intern(p->str());
            }
            return tok;
        case K_NUMBER: {
            NumberValue number = convert_number(p->str(), report);
            tok.kind = static_cast<std::uint16_t>(number.kind);
            if (is_real_constant(number.kind))
                tok.constant = pool_constant(true, std::string(), number.real);
            else
                tok.value = static_cast<std::int32_t>(number.value);
            return tok;
        }
        case K_CHARCONST:
            tok.kind = K_INT_CONST;
            tok.value = convert_char(p->str(), report);
            return tok;
        case K_STRING: {
            std::string bytes;
            decode_into(p->str(), bytes, report);
            // A string followed by another string is one constant.
            while (const PpTok* next = peek_pp()) {
                if (next->kind != K_STRING) break;
                ++state.source.index;
                decode_into(next->str(), bytes, report);
            }
            tok.kind = K_STRING;
            tok.constant = pool_constant(false, std::move(bytes), 0);
            return tok;
        }
        case K_BAD:
            puterr("bad character %c", static_cast<unsigned char>(p->text[0]));
            continue;
        case K_ASM: {
            std::string text(p->str());
            text += '\n';
            std::uint32_t lines = 1;
            // index already points past the asm token. So while at most one token follows it on a
            // preprocessor line, lines from pp_next_asm_line are appended until it returns null.
            // Each adds its first token's text and a newline, and span counts the lines.
            while (state.source.index + 1 >= state.source.list->size() && !state.source.own_list) {
                TokenList* more = pp_next_asm_line();
                if (!more) break;
                text += (*more)[0].str();
                text += '\n';
                ++lines;
            }
            tok.kind = K_ASM;
            tok.text = &state.asm_texts.emplace_back(std::move(text));
            tok.span = static_cast<std::uint16_t>(lines);
            return tok;
        }
        default: return tok;
        }
    }
}

// recovery is cleared first so the nexttoken calls inside do not come back here. The skipped
// tokens are consumed up to an end of file, a ';', or the target kind. A brace found for 255 is
// pushed back for the block code to see.
void skip_for_recovery() {
    int kind = state.recovery;
    state.recovery = 0;
    for (;;) {
        const Token& t = nexttoken();
        if (t.kind == K_EOF || t.kind == K_SEMI) return;
        if (kind == 255 ? (t.kind == K_RBRACE || t.kind == K_LBRACE) : t.kind == kind) {
            if (kind == 255) ungettoken();
            return;
        }
    }
}

}  // namespace

// Frees all names, constants and assembly texts; pointers to them obtained earlier must not be
// used afterwards.
void lexer_reset() { state = LexState{}; }

// After reading A and B and stepping back once, last is on A with pending 1. The next call moves
// to B's slot, takes pending to 0 and returns B again without reading. The reference stays valid
// until its slot is refilled, three reads later.
const Token& nexttoken() {
    if (state.recovery) skip_for_recovery();
    state.last = (state.last + 1) % 3;
    if (state.pending > 0) {
        --state.pending;
    } else {
        state.ring[state.last] = read_token();
    }
    state.current = state.ring[state.last];
    set_current_token(&state.current);
    return state.ring[state.last];
}

void ungettoken() {
    // The ring keeps only three tokens, so a fourth step back is fatal.
    if (state.pending >= 3) {
        puterr("token overflow");
        fatal_exit();
    }
    ++state.pending;
    // Adding 2 modulo 3 steps last back by one slot.
    state.last = (state.last + 2) % 3;
}

const Token& peek_token() {
    const Token& next = nexttoken();
    ungettoken();
    return next;
}

int peek_kind() { return peek_token().kind; }

// Consumes the next token only when it has this kind; otherwise it is left to be read again.
bool take(int kind) {
    if (nexttoken().kind == kind) return true;
    ungettoken();
    return false;
}

// Only these kinds get a "missing" message; any other gives "syntax error".
const char* kind_text(int kind) {
    switch (kind) {
    case K_LPAREN: return "(";
    case K_RPAREN: return ")";
    case K_RBRACE: return "}";
    case K_RBRACKET: return "]";
    case K_WHILE: return "while";
    case K_SEMI: return ";";
    case K_COLON: return ":";
    default: return nullptr;
    }
}

// On failure the wrong token stays unread, and kind becomes the recovery target that the next
// nexttoken or recover skips to.
bool expect(int kind) {
    if (take(kind)) return true;
    if (const char* text = kind_text(kind))
        puterr("missing %s", 0, text);
    else
        puterr("syntax error");
    state.recovery = kind;
    return false;
}

void recover() {
    if (state.recovery) skip_for_recovery();
}

void set_recovery(int kind) { state.recovery = kind; }

// With a list: saves the reading state and reads that list until it runs out, returning 0. With
// null: returns the kind of the token that the next read would give, then restores the state saved
// last. Calls nest in stack order; with nothing saved, only the kind is returned.
int settokens(TokenList* list) {
    if (list) {
        state.saved.push_back({state.source, {state.ring[0], state.ring[1], state.ring[2]}, state.last,
                               state.pending, state.recovery, state.current, current_token()});
        state.source = Source{list, 0, true};
        state.pending = 0;
        state.recovery = 0;
        return 0;
    }
    int stop = K_EOF;
    if (state.pending > 0) {
        // With a token pushed back, the next slot already holds what nexttoken would return.
        stop = state.ring[(state.last + 1) % 3].kind;
    } else {
        stop = nexttoken().kind;
    }
    if (state.saved.empty()) return stop;
    Saved& saved = state.saved.back();
    state.source = saved.source;
    for (int i = 0; i < 3; ++i) state.ring[i] = saved.ring[i];
    state.last = saved.last;
    state.pending = saved.pending;
    state.recovery = saved.recovery;
    state.current = saved.current;
    set_current_token(saved.position);
    state.saved.pop_back();
    return stop;
}

// Returns one Name per distinct text, so equal names compare by pointer. The map key is taken from
// the new Name's own text, not from the argument.
const Name* intern(std::string_view text) {
    auto it = state.names.find(text);
    if (it != state.names.end()) return it->second.get();
    auto name = std::make_unique<Name>();
    name->text = text;
    const Name* p = name.get();
    state.names.emplace(p->str(), std::move(name));
    return p;
}

// Constants pooled after this call are keyed to this symbol, so equal literals are shared only
// among those pooled under the same symbol.
void set_constant_function(const Symbol* function) { state.function = function; }

// Quiet: returns false without a message on any diagnostic, and for a real.
bool integer_constant_value(std::string_view text, std::uint32_t* value) {
    Reporter report{true};
    NumberValue number = convert_number(text, report);
    if (report.failed || !is_int_constant(number.kind)) return false;
    *value = number.value;
    return true;
}

// Reports diagnostics but still returns the kind; 0 for a real, leaving *value untouched.
int integer_constant_kind(std::string_view text, std::uint32_t* value) {
    Reporter report{false};
    NumberValue number = convert_number(text, report);
    if (!is_int_constant(number.kind)) return 0;
    *value = number.value;
    return number.kind;
}

std::int32_t char_constant_value(std::string_view text) {
    Reporter report{false};
    return convert_char(text, report);
}

// Errors in the text are counted only by a quiet reporter and are dropped.
std::string decode_string_text(std::string_view quoted) {
    Reporter report{true};
    std::string out;
    decode_into(quoted, out, report);
    return out;
}

}  // namespace vy::cc
