// The input engine of the script file channels (`fread`): C's formatted
// input, each value read stored into the next argument by an update
// command.
#include "debugger/engine/scan_format.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "debugger/engine/commands.h"
#include "debugger/engine/core.h"
#include "debugger/engine/numtext.h"
#include "debugger/engine/scan.h"

namespace vy {

// A floating number read by fread is at most this long.
constexpr int MAXNUMBERTEXT = 128;

namespace {

// Characters of the file, or of console lines, one at a time with one
// character of push-back, counted for "%n". A file takes the character
// back itself, so that the next fread on the channel reads it again.
class Input {
public:
    explicit Input(std::FILE* file) : file_(file) {}

    int get() {
        int c;
        if (file_) {
            c = std::getc(file_);
        } else {
            c = pushed_ != NONE ? pushed_ : consolechar();
            pushed_ = NONE;
        }
        if (c != EOF) ++taken_;
        else ended_ = true;
        return c;
    }
    void unget(int c) {
        if (c == EOF) return;
        if (file_) std::ungetc(c, file_);
        else pushed_ = c;
        --taken_;
    }
    int peek() {
        int c = get();
        unget(c);
        return c;
    }
    uint32_t taken() const { return taken_; }
    bool ended() const { return ended_; }

private:
    static constexpr int NONE = -2;

    int consolechar() {
        while (at_ >= line_.size()) {
            if (!rdline(line_)) return EOF;
            line_ += '\n';
            at_ = 0;
        }
        return static_cast<unsigned char>(line_[at_++]);
    }

    std::FILE* file_;
    int pushed_ = NONE;
    uint32_t taken_ = 0;
    bool ended_ = false;
    std::string line_;
    std::size_t at_ = 0;
};

bool whitespace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The digit value of a character, or 99.
int digitvalue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

}  // namespace

// Hands a value text with the next argument's text to the sink; false when
// there is no argument left.
static bool store(const char*& arguments, const std::string& value, ScanSink sink, void* context) {
    const char* p = skipblanks(arguments);
    if (argumentsend(p)) return false;
    const char* end = p + std::strcspn(p, ",;}");
    const char* last = end;
    while (last > p && isblankbyte(last[-1])) --last;
    arguments = *end == ',' ? end + 1 : end;
    sink(context, std::string(p, last), value);
    return true;
}

static std::string decimal(uint32_t value) { return std::to_string(value); }

// A value is assigned by running "updat", the argument and the value.
static void update(void*, const std::string& argument, const std::string& value) {
    std::string command = "updat " + argument + " " + value;
    docmd(command.c_str(), 0);
}

int chanscanf(std::FILE* file, const char*& format, const char*& arguments) {
    return scanformat(file, format, arguments, update, nullptr);
}

int scanformat(std::FILE* file, const char*& format, const char*& arguments, ScanSink sink, void* context) {
    Input in(file);
    int stored = 0;
    const char*& f = format;
    auto result = [&] { return stored == 0 && in.ended() ? -1 : stored; };

    while (*f) {
        if (*f == ' ' || *f == '\t' || *f == '\n') {
            // At least one white-space character, then all of them.
            int c = in.get();
            if (!whitespace(c)) {
                in.unget(c);
                return result();
            }
            while (whitespace(c = in.get())) {}
            in.unget(c);
            ++f;
            continue;
        }
        if (*f != '%' || f[1] == '%') {
            char want = *f;
            int c = in.get();
            if (c != static_cast<unsigned char>(want)) {
                in.unget(c);
                return result();
            }
            f += want == '%' ? 2 : 1;
            continue;
        }

        const char* start = f++;
        bool suppress = false;
        if (*f == '*') {
            suppress = true;
            ++f;
        }
        int width = 0;
        for (; std::isdigit(static_cast<unsigned char>(*f)); ++f) width = std::min(width * 10 + (*f - '0'), 1 << 20);
        bool hexstore = false;
        if (*f == 'h') hexstore = true;
        if (*f == 'l' || *f == 'L' || *f == 'h') ++f;
        char letter = *f;
        if (!letter || !std::strchr("ncs[diuoxXpeEfgG", letter)) {
            f = start;
            return result();
        }
        std::string set;
        bool negated = false;
        const char* after = f + 1;
        if (letter == '[') {
            const char* p = f + 1;
            if (*p == '^') {
                negated = true;
                ++p;
            }
            const char* close = std::strchr(p, ']');
            if (!close) {
                f = start;
                return result();
            }
            set.assign(p, close);
            after = close + 1;
        }
        if (!suppress && argumentsend(arguments)) {
            f = start;   // no argument left for the value
            return result();
        }
        if (letter != 'n' && letter != 'c' && letter != '[') {
            int c;
            while (whitespace(c = in.get())) {}
            in.unget(c);
        }

        // Each value read goes to the next argument; false when none is left.
        auto keep = [&](const std::string& text) {
            if (suppress) return true;
            if (!store(arguments, text, sink, context)) return false;
            ++stored;
            return true;
        };
        bool converted = false;
        if (letter == 'n') {
            converted = keep(decimal(in.taken()));
        } else if (letter == 'c' || letter == 's' || letter == '[') {
            int most = width > 0 ? width : (letter == 'c' ? 1 : INT32_MAX);
            int n = 0;
            for (; n < most; ++n) {
                int c = in.get();
                bool takes = c != EOF;
                if (letter == 's') takes = takes && !whitespace(c);
                if (letter == '[') takes = takes && ((set.find(static_cast<char>(c)) != std::string::npos) != negated);
                if (!takes) {
                    in.unget(c);
                    break;
                }
                if (!keep(decimal(static_cast<unsigned char>(c)))) {
                    f = start;
                    return result();
                }
            }
            converted = n > 0;
            if (converted && letter == 's') {
                int ending = in.peek();
                if (ending != EOF) keep(decimal(static_cast<unsigned char>(ending)));
            }
            if (converted && letter == '[') keep("0");
        } else if (std::strchr("eEfgG", letter)) {
            // Sign, digits, one '.', and an exponent with an optional sign.
            int most = width > 0 ? std::min(width, MAXNUMBERTEXT) : MAXNUMBERTEXT;
            std::string text;
            bool mantissa = false, point = false, exponent = false, exponentdigits = false;
            for (int c = in.get();; c = in.get()) {
                bool takes = static_cast<int>(text.size()) < most;
                char last = text.empty() ? 0 : text.back();
                if (!takes) {
                } else if ((c == '+' || c == '-') && (text.empty() || last == 'e' || last == 'E')) {
                } else if (c >= '0' && c <= '9') {
                    (exponent ? exponentdigits : mantissa) = true;
                } else if (c == '.' && !point && !exponent) {
                    point = true;
                } else if ((c == 'e' || c == 'E') && mantissa && !exponent) {
                    exponent = true;
                } else {
                    takes = false;
                }
                if (!takes) {
                    in.unget(c);
                    break;
                }
                text += static_cast<char>(c);
            }
            if (mantissa && (!exponent || exponentdigits)) {
                // A leading sign is kept apart from the argument by '='.
                converted = keep(text[0] == '-' || text[0] == '+' ? "=" + text : text);
            }
        } else {
            // Integers: a sign, then digits of the base, up to the width or
            // until the value would not fit 32 bits.
            int base = letter == 'o' ? 8 : (letter == 'x' || letter == 'X') ? 16 : 10;
            int most = width > 0 ? width : INT32_MAX;
            int used = 0;
            bool negative = false;
            int c = in.get();
            if ((c == '+' || c == '-') && used < most) {
                negative = c == '-';
                ++used;
                c = in.get();
            }
            if ((letter == 'i' || letter == 'p') && c == '0' && used < most) {
                int next = in.get();
                if (next == 'x' || next == 'X') {
                    base = 16;
                    used += 2;
                    c = in.get();
                } else {
                    in.unget(next);
                    if (letter == 'i') base = 8;
                }
            }
            uint64_t value = 0;
            int count = 0;
            for (; used < most && digitvalue(c) < base; c = in.get(), ++used, ++count) {
                uint64_t next = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digitvalue(c));
                if (next > 0xFFFFFFFFu) break;
                value = next;
            }
            in.unget(c);
            if (count > 0 || (base == 8 && letter == 'i')) {
                auto v32 = static_cast<uint32_t>(value);
                if (hexstore) converted = keep(hexaddr(negative ? 0u - v32 : v32));
                else converted = keep(negative && v32 ? "=-" + decimal(v32) : decimal(v32));
            }
        }
        if (!converted) {
            f = start;
            return result();
        }
        f = after;
    }
    return result();
}

}  // namespace vy
