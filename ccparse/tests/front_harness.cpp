/*
 * Runs the ccparse front end inside the test process on sources written into a fresh temporary
 * directory, and turns what it produced into text that tests can compare. run_front and
 * run_in_process switch the working directory for the call and read the error text from a
 * ToolHarness. They take the status from the return value, or from a caught ToolExit, and restore
 * the directory afterwards. compile, preprocess and preprocess_out only add options and file names
 * before calling run_front, while lex and trees drive the front end step by step between
 * front_end_begin and front_end_end. The remaining functions reduce decoded IR, tree text and
 * diagnostics to short strings.
 */
#include "ccparse/tests/front_harness.h"

#include "ccparse/decl.h"
#include "ccparse/diag.h"
#include "ccparse/driver.h"
#include "ccparse/expr.h"
#include "ccparse/init.h"
#include "ccparse/irwrite.h"
#include "ccparse/lexer.h"
#include "ccparse/narrow.h"
#include "ccparse/preproc.h"
#include "ccparse/treewrite.h"
#include "ccparse/tools/irdecode.h"

#include <atomic>
#include <cstdio>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#ifdef _WIN32
#include <io.h>
// On Windows the POSIX descriptor calls map to the underscored CRT names, so the capture code
// below builds unchanged on both platforms.
#define dup _dup
#define dup2 _dup2
#define close _close
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace vytest {

namespace fs = std::filesystem;

// Points descriptor 1 at the file for the object's lifetime and keeps a duplicate of the old one
// in saved_. If fopen fails, stdout is left where it was.
StdoutCapture::StdoutCapture(const std::string& path) {
    // Flushing first sends text buffered before the capture to the real stdout rather than into
    // the file.
    std::fflush(stdout);
    saved_ = dup(1);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        // After dup2, descriptor 1 holds its own reference to the file, so closing the FILE on the
        // next line keeps the redirection open.
        dup2(fileno(file), 1);
        std::fclose(file);
    }
}

// Flushes again so everything printed during the capture reaches the file before descriptor 1 is
// restored and the saved copy released.
StdoutCapture::~StdoutCapture() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The steady-clock tick count plus a process-wide atomic counter keep two directories made in
    // the same tick apart.
    path_ = fs::temp_directory_path() / ("vyfront-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
    fs::path p = path_ / name;
    // Creating the parent first lets names such as "sub/a.h" be written.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened inserts no characters, so the result is an empty string.
    text << in.rdbuf();
    return text.str();
}

bool TempDir::exists(const std::string& name) const { return fs::exists(path_ / name); }

// The output name comes from either "-o name" or an attached "-oname", and the later match wins.
// For {"-o","t.ir","t.c"} it is "t.ir"; a bare "-o" is skipped by the second loop because its size
// is 2.
FrontRun run_front(const TempDir& dir, std::vector<std::string> args) {
    FrontRun run;
    std::string output;
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "-o") output = args[i + 1];
    for (const std::string& a : args)
        if (a.rfind("-o", 0) == 0 && a.size() > 2) output = a.substr(2);
    // The front end receives the tool name as argv[0], ahead of the caller's options.
    args.insert(args.begin(), "ccparse");
    Args argv(args);
    fs::path previous = fs::current_path();
    // Relative names in args, and stdout.txt, are resolved against the temporary directory until
    // the previous directory is restored.
    fs::current_path(dir.path());
    {
        // Both objects die at the closing brace, so stdout.txt is flushed and descriptor 1
        // restored before the file is read back.
        StdoutCapture capture(dir.file("stdout.txt"));
        ToolHarness harness("ccparse");
        try {
            run.status = vy::cc::front_end_main(argv.argc(), argv.argv());
        } catch (const vy::ToolExit& exit) {
            run.status = exit.status;
        }
        run.errors = harness.errors();
    }
    fs::current_path(previous);
    run.out = dir.read("stdout.txt");
    // Only an output that was asked for and actually written is read and decoded into IR lines.
    if (!output.empty() && dir.exists(output)) {
        run.output_exists = true;
        run.output = dir.read(output);
        std::vector<std::uint8_t> bytes(run.output.begin(), run.output.end());
        vy::irdump::Decoded decoded = vy::irdump::decode(bytes);
        run.ir = decoded.lines;
        run.ir_ok = decoded.ok;
    }
    return run;
}

FrontRun compile(const std::string& source, std::vector<std::string> options) {
    TempDir dir;
    dir.write("t.c", source);
    // The caller's options come first, so {"-sa"} becomes "-sa -o t.ir t.c".
    options.push_back("-o");
    options.push_back("t.ir");
    options.push_back("t.c");
    return run_front(dir, options);
}

FrontRun preprocess(const std::string& source, std::vector<std::string> options) {
    TempDir dir;
    dir.write("t.c", source);
    // "-e" leads the arguments, and the output goes to t.i in place of an IR file.
    options.insert(options.begin(), "-e");
    options.push_back("-o");
    options.push_back("t.i");
    options.push_back("t.c");
    return run_front(dir, options);
}

// With no -o, the preprocessed text goes to stdout and ends up in run.out. The extra files are
// written first, so the source can include them.
FrontRun preprocess_out(const std::string& source, std::vector<std::string> options,
                        const std::map<std::string, std::string>& more_files) {
    TempDir dir;
    dir.write("t.c", source);
    for (const auto& [name, text] : more_files) dir.write(name, text);
    options.insert(options.begin(), "-e");
    options.push_back("t.c");
    return run_front(dir, options);
}

// If front_end_begin returns false, body never runs and the status it stored is kept. Otherwise
// body runs with the front end set up, and front_end_end supplies the status. Standard output is
// not captured here.
InProcessRun run_in_process(const TempDir& dir, std::vector<std::string> options, const std::function<void()>& body) {
    options.insert(options.begin(), "ccparse");
    options.push_back("-o");
    options.push_back("t.ir");
    options.push_back("t.c");
    Args argv(options);
    InProcessRun run;
    fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    {
        ToolHarness harness("ccparse");
        try {
            int status = 0;
            if (vy::cc::front_end_begin(argv.argc(), argv.argv(), &status)) {
                body();
                status = vy::cc::front_end_end();
            }
            run.status = status;
        } catch (const vy::ToolExit& exit) {
            run.status = exit.status;
        }
        run.errors = harness.errors();
    }
    fs::current_path(previous);
    return run;
}

LexRun lex(const std::string& source, std::vector<std::string> options) {
    TempDir dir;
    dir.write("t.c", source);
    LexRun run;
    run.errors = run_in_process(dir, options, [&] {
        // The guard caps the run at 100000 tokens, so a lexer that never yields K_EOF still lets
        // the test end.
        for (int guard = 0; guard < 100000; ++guard) {
            const vy::cc::Token& t = vy::cc::nexttoken();
            if (t.kind == vy::cc::K_EOF) break;
            LexedToken out{t.kind, t.value, {}};
            if (t.name) out.text = t.name->text;
            if (t.constant) {
                out.text = t.constant->bytes;
                out.real = t.constant->real;
            }
            // The checks run in order, so a token's text field overrides a name or constant text.
            if (t.text) out.text = *t.text;
            out.line = t.line;
            out.column = t.column;
            out.span = t.span;
            run.tokens.push_back(out);
        }
    }).errors;
    return run;
}

namespace {

// Pairs each label usable in a compile_with_trees source with the demand byte that narrow receives
// for it.
struct TreeMode {
    const char* name;
    std::uint8_t demand;
};
const TreeMode tree_modes[] = {
    {"expr", 0},    {"expr8", 0x10},   {"expr8u", 0x11}, {"expr16", 0x30},
    {"expr16u", 0x31}, {"expr32", 0x40}, {"discard", 0}, {"test", 0},
};

// The file-level loop of the driver, with the expression lines.
void compile_with_trees() {
    using namespace vy::cc;
    // Head of the list that newsym chains the "local" symbols onto.
    Symbol* locals = nullptr;
    write_ir_header();
    // Each pass handles one top-level item: "label: expression;", "local keyword global-name
    // initialiser;", or an ordinary external declaration.
    for (;;) {
        const Token& t = nexttoken();
        if (t.kind == K_EOF) break;
        const TreeMode* mode = nullptr;
        if (t.kind == K_IDENT)
            for (const TreeMode& m : tree_modes)
                if (t.name->text == m.name) mode = &m;
        if (mode && nexttoken().kind == K_COLON) {
            std::string_view name = mode->name;
            // Only the "discard" label passes true to parse_expression.
            Expr* tree = parse_expression(name == "discard");
            if (name == "test") {
                tree = make_test(tree);
                // make_test may give null; a constant 0 stands in, so narrow and write_ir_tree
                // always receive a tree.
                if (!tree) tree = makeconst(0);
            }
            narrow(tree, mode->demand);
            expect(K_SEMI);
            ir_line(t.line);
            ir_expression();
            write_ir_tree(tree);
            continue;
        }
        // Puts back the token read after a label name that had no colon following it.
        if (mode) ungettoken();
        if (t.kind == K_IDENT && t.name->text == "local") {
            int kind = nexttoken().kind;
            const Token& name = nexttoken();
            Symbol* global = name.kind == K_IDENT ? global_symbol(name.name) : nullptr;
            if (!global) {
                puterr("no such global");
                continue;
            }
            // Any keyword other than static, extern, typedef or register gives KIND_AUTO.
            std::uint8_t k = kind == K_STATIC ? KIND_STATIC : kind == K_EXTERN ? KIND_EXTERN
                             : kind == K_TYPEDEF ? KIND_TYPEDEF : kind == K_REGISTER ? KIND_REGISTER : KIND_AUTO;
            // The local takes its type and attributes from the named global, under the name "l_"
            // followed by the global's name.
            Symbol* local = newsym(&locals, intern("l_" + name.name->text), k, global->type);
            local->attr = global->attr;
            // Only static locals get a label of their own.
            if (k == KIND_STATIC) local->label = nextlabel();
            Expr* tree = init_local(local);
            expect(K_SEMI);
            // init_local may return no tree; then nothing is written for that line.
            if (tree) {
                narrow(tree, 0);
                ir_line(t.line);
                ir_expression();
                write_ir_tree(tree);
            }
            continue;
        }
        // Puts the first token back so extdecl reads the whole declaration.
        ungettoken();
        extdecl();
    }
    pp_finish();
    ir_flush_pending();
    endscope(true);
    // The unit is closed only when no diagnostics were reported.
    if (error_count() == 0) ir_end_unit();
}

}  // namespace

TreeRun trees(const std::string& source, std::vector<std::string> options) {
    TempDir dir;
    dir.write("t.c", source);
    TreeRun run;
    InProcessRun result = run_in_process(dir, options, compile_with_trees);
    run.status = result.status;
    run.errors = result.errors;
    std::string bytes = dir.read("t.ir");
    // The file is removed after errors: the trees are then not available.
    vy::irdump::Decoded decoded = vy::irdump::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    run.ir = decoded.lines;
    run.ir_ok = decoded.ok;
    for (const std::string& line : run.ir)
        if (line.rfind("150 expr ", 0) == 0) run.trees.push_back(line.substr(9));
    return run;
}

namespace {

// A reader of irdump's tree text.
struct TreeText {
    // s must outlive the reader; i is the read position shared by every method.
    const std::string& s;
    std::size_t i = 0;

    // Reads up to a space or ')', stepping over double-quoted text and its backslash escapes. For
    // example, name="a b)" comes back as one word.
    std::string word() {
        std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != ')') {
            if (s[i] == '"') {
                for (++i; i < s.size() && s[i] != '"'; ++i)
                    if (s[i] == '\\') ++i;
            }
            ++i;
        }
        return s.substr(start, i - start);
    }
    void blank() {
        while (i < s.size() && s[i] == ' ') ++i;
    }
    // Gives the text after "key=", or an empty string when w does not start with it.
    static std::string field(const std::string& w, const char* key) {
        std::string k = std::string(key) + "=";
        return w.rfind(k, 0) == 0 ? w.substr(k.size()) : std::string();
    }

    // For a leaf with word '"g"' as name, value 4 and mem 1, the result is "g+4:int" when the type
    // word is int. With mem 0 it becomes "&g+4:int". The quotes are dropped by the substr.
    std::string node() {
        if (i >= s.size() || s[i] != '(') return word();
        ++i;
        std::string code = word();
        blank();
        std::string type = word();
        std::string out;
        if (code == "0") {
            std::string name, num = "0", value = "0", storage = "0", mem = "0";
            while (i < s.size() && s[i] != ')') {
                blank();
                std::string w = word();
                if (w.rfind("name=", 0) == 0) name = field(w, "name");
                if (w.rfind("num=", 0) == 0) num = field(w, "num");
                if (w.rfind("value=", 0) == 0) value = field(w, "value");
                if (w.rfind("storage=", 0) == 0) storage = field(w, "storage");
                if (w.rfind("mem=", 0) == 0) mem = field(w, "mem");
            }
            std::string base;
            if (name != "-" && !name.empty()) base = name.substr(1, name.size() - 2);
            else if (num != "0") base = "L" + num;
            // Storage 32 and 160 print as local(value) and param(value), and 96 and 224 add "
            // taken". Storage 1 and 2 print as ret and switch, and any other storage falls through
            // to the name or value forms.
            if (storage == "32" || storage == "160") {
                out = std::string(storage == "32" ? "local(" : "param(") + value + ")";
            } else if (storage == "96" || storage == "224") {
                // a local or parameter whose address the function takes
                out = std::string(storage == "96" ? "local(" : "param(") + value + " taken)";
            } else if (storage == "1" || storage == "2") {
                out = storage == "1" ? "ret" : "switch";
            } else if (base.empty()) {
                out = value;
            } else {
                out = base;
                if (value != "0") out += (value[0] == '-' ? "" : "+") + value;
            }
            if (mem == "0" && !base.empty()) out = "&" + out;
            out += ":" + type;
        } else {
            // Inner nodes use the code text after its first ':' as the label; each child is read
            // recursively and set off by a space.
            std::size_t colon = code.find(':');
            out = "(" + (colon == std::string::npos ? code : code.substr(colon + 1)) + ":" + type;
            while (i < s.size() && s[i] != ')') {
                blank();
                if (i < s.size() && s[i] != ')') out += " " + node();
            }
            out += ")";
        }
        // Consumes the node's closing parenthesis, so the caller resumes at the next sibling.
        if (i < s.size() && s[i] == ')') ++i;
        return out;
    }
};

}  // namespace

// Only the first node is read; any text after it is ignored.
std::string compact(const std::string& tree) {
    TreeText text{tree};
    return text.node();
}

// Each line is reduced to its line number and message. For "#error ccparse t.c:3(5) bad x", the
// result is "3:bad x", and lines are joined with '|'.
std::string messages(const std::string& errors) {
    std::string out;
    for (std::size_t at = 0; at < errors.size();) {
        std::size_t end = errors.find('\n', at);
        std::string line = errors.substr(at, end - at);
        std::size_t colon = line.find(':');
        std::size_t number_end = line.find_first_not_of("0123456789", colon + 1);
        std::size_t text = line.find(' ', colon);
        if (!out.empty()) out += '|';
        out += line.substr(colon + 1, number_end - colon - 1);
        out += ':';
        out += line.substr(text + 1);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

std::string lf_lines(std::string text) {
    // Only the CR of each CRLF pair is removed; a lone CR stays.
    for (std::size_t p; (p = text.find("\r\n")) != std::string::npos;) text.erase(p, 1);
    return text;
}

// Runs of whitespace become one space, and leading and trailing whitespace disappear.
std::string squeeze(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::vector<std::string> records(const FrontRun& run) {
    std::vector<std::string> out;
    // Starts at index 1, skipping the first decoded line, and also drops lines beginning "19 " or
    // "20 ".
    for (std::size_t i = 1; i < run.ir.size(); ++i) {
        const std::string& line = run.ir[i];
        if (line.rfind("19 ", 0) == 0 || line.rfind("20 ", 0) == 0) continue;
        out.push_back(line);
    }
    return out;
}

}  // namespace vytest
