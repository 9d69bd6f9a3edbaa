// Reading and writing the project file. Each section's keys are a table in
// the order they are written: key, value form, whether it is written always
// or only when set, and the field.
#include "ide/project/project_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <variant>

#include "ide/project/frame_hooks.h"
#include "ide/project/out_of_date.h"
#include "ide/project/paths.h"
#include "ide/project/profile.h"
#include "support/file_read.h"
#include "support/number_text.h"

namespace vesk {
namespace {

enum class Form {
    text,
    flag,         // "YES"/"NO"; set when the value starts with 'Y' or 'y'
    decimal,      // "%i"
    hex,          // lower-case hexadecimal digits; missing reads 0
    digit,        // the value plus '0'; read as the first character minus '0'
    tovan_paged,  // a digit; read 'Y'/'y' 1, 'N'/'n' or nothing 0
    format,       // pirn's format letter; missing reads 'm'
    paginated,    // "OFF", "Noral", "Promic", "Standard"
};
enum class When { always, set };

template <class R>
using Field = std::variant<std::string R::*, std::uint32_t R::*, char R::*>;

template <class R>
struct Key {
    const char* name;
    Form form;
    When when;
    Field<R> field;
};

// A counted list: the count key, then one key per item numbered from 0.
template <class R>
struct ListKey {
    const char* count;
    const char* item;
    std::vector<std::string> R::*list;
};

const Key<ToolBlock> tool_keys[] = {
    {"Cmd", Form::text, When::always, &ToolBlock::Cmd},
    {"UserFlags", Form::text, When::always, &ToolBlock::UserFlags},
};

const Key<LinkSettings> link_keys[] = {
    {"Verbose", Form::flag, When::always, &LinkSettings::Verbose},
    {"SymbOnly", Form::flag, When::always, &LinkSettings::SymbOnly},
    {"Physmap", Form::flag, When::always, &LinkSettings::Physmap},
    {"BankSpec", Form::flag, When::always, &LinkSettings::BankSpec},
    {"BankSize", Form::hex, When::always, &LinkSettings::BankSize},
    {"OutputFile", Form::text, When::set, &LinkSettings::OutputFile},
    {"InCmd", Form::text, When::set, &LinkSettings::InCmd},
    {"MapFile", Form::text, When::set, &LinkSettings::MapFile},
    {"ErrFile", Form::text, When::set, &LinkSettings::ErrFile},
    {"Libs", Form::text, When::set, &LinkSettings::Libs},
    {"LibPath", Form::text, When::set, &LinkSettings::LibPath},
};

const Key<ToolBlock> tesk_keys[] = {
    {"Cmd", Form::text, When::always, &ToolBlock::Cmd},
    {"OutputFile", Form::text, When::always, &ToolBlock::OutputFile},
};

const Key<DremoOptions> dremo_keys[] = {
    {"OutputFile", Form::text, When::set, &DremoOptions::OutputFile},
};
const ListKey<DremoOptions> dremo_lists[] = {
    {"NbFiles", "FILE", &DremoOptions::Files},
    {"NbFuncs", "FUNC", &DremoOptions::Functions},
};

const Key<PirnOptions> pirn_keys[] = {
    {"Format", Form::format, When::always, &PirnOptions::Format},
    {"Noheader", Form::flag, When::always, &PirnOptions::Noheader},
    {"Paginated", Form::paginated, When::always, &PirnOptions::Paginated},
    {"Increasing", Form::flag, When::always, &PirnOptions::Increasing},
    {"AbsAddr", Form::text, When::always, &PirnOptions::AbsAddr},
    {"Bias", Form::text, When::always, &PirnOptions::Bias},
    {"Entry", Form::text, When::always, &PirnOptions::Entry},
    {"MaxBytes", Form::text, When::always, &PirnOptions::MaxBytes},
    {"HeaderString", Form::text, When::always, &PirnOptions::HeaderString},
    {"OutputFile", Form::text, When::always, &PirnOptions::OutputFile},
};
const ListKey<PirnOptions> pirn_lists[] = {
    {"NbSegs", "SEG", &PirnOptions::Segments},
};

const Key<NorvikOptions> norvik_keys[] = {
    {"AddLibs", Form::flag, When::always, &NorvikOptions::AddLibs},
    {"Verbose", Form::flag, When::always, &NorvikOptions::Verbose},
    {"LocalDir", Form::flag, When::always, &NorvikOptions::LocalDir},
    {"Paging", Form::digit, When::always, &NorvikOptions::Paging},
    {"LsSuffix", Form::text, When::always, &NorvikOptions::LsSuffix},
    {"LsDir", Form::text, When::always, &NorvikOptions::LsDir},
    {"LaSuffix", Form::text, When::always, &NorvikOptions::LaSuffix},
};

const Key<TovanOptions> tovan_keys[] = {
    {"V4Flag", Form::flag, When::always, &TovanOptions::V4Flag},
    {"OldFmt", Form::flag, When::always, &TovanOptions::OldFmt},
    {"Paged", Form::tovan_paged, When::always, &TovanOptions::Paged},
    {"Reverse", Form::flag, When::always, &TovanOptions::Reverse},
    {"Verbose", Form::flag, When::always, &TovanOptions::Verbose},
    {"OutputFile", Form::text, When::always, &TovanOptions::OutputFile},
    {"Model", Form::text, When::always, &TovanOptions::Model},
};

// ------------------------------------------------------------- values

std::string decimal_text(std::int32_t value) { return std::to_string(value); }

std::int32_t decimal_value(const std::string& text) {
    std::int32_t n = 0;
    vy::scanlong(text.data(), static_cast<std::int32_t>(text.size()), n, 10);
    return n;
}

bool flag_value(const std::string& text) { return !text.empty() && (text[0] == 'Y' || text[0] == 'y'); }

std::string encode(Form form, std::uint32_t word, char letter) {
    switch (form) {
        case Form::flag:
            return word ? "YES" : "NO";
        case Form::decimal:
            return decimal_text(static_cast<std::int32_t>(word));
        case Form::hex: {
            char digits[40];
            return std::string(digits, static_cast<std::size_t>(vy::ultotext(digits, word, 16)));
        }
        case Form::digit:
        case Form::tovan_paged:
            return std::string(1, static_cast<char>(word + '0'));
        case Form::format:
            return letter ? std::string(1, letter) : "";
        case Form::paginated:
            return letter == 0 ? "OFF" : letter == 'n' ? "Noral" : letter == 'p' ? "Promic" : "Standard";
        case Form::text:
            break;
    }
    return "";
}

std::uint32_t word_value(Form form, const std::string& text) {
    switch (form) {
        case Form::flag:
            return flag_value(text);
        case Form::decimal:
            return static_cast<std::uint32_t>(decimal_value(text));
        case Form::hex: {
            std::int32_t n = 0;
            vy::scanlong(text.data(), static_cast<std::int32_t>(text.size()), n, 16);
            return static_cast<std::uint32_t>(n);
        }
        case Form::digit:
            return static_cast<std::uint32_t>(static_cast<unsigned char>(text.empty() ? '0' : text[0]) - '0');
        case Form::tovan_paged:
            if (text.empty() || text[0] == 'N' || text[0] == 'n') return 0;
            if (text[0] == 'Y' || text[0] == 'y') return 1;
            return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0]) - '0');
        default:
            return 0;
    }
}

char letter_value(Form form, const std::string& text) {
    if (form == Form::format) return text.empty() ? 'm' : text[0];
    // paginated
    switch (text.empty() ? 0 : text[0]) {
        case 'Y': case 'y': case 'S': case 's': return 's';
        case 'N': case 'n': return 'n';
        case 'P': case 'p': return 'p';
        default: return 0;
    }
}

// A value that reading would change (blanks around it, or one pair of
// matching quotes around it) is written inside double quotes, which reading
// takes away again.
std::string protect(const std::string& value) {
    if (value.empty()) return value;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a'; };
    bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    if (blank(value.front()) || blank(value.back()) || quoted) return "\"" + value + "\"";
    return value;
}

// What a file's object was made with, kept beside its other keys: the
// command line (the compile command, include path, options and
// definitions) and the object's time, written when the file has a record.
std::vector<ProfileWrite> made_with_keys(const std::string& section, const ProjectFile& f) {
    if (f.MadeAt == 0) return {};
    return {{section, "MadeWith", f.MadeWith}, {section, "MadeAt", std::to_string(f.MadeAt)}};
}

std::int64_t made_at_value(const std::string& text) {
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || n > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// ------------------------------------------------------------ reading

// Each section is asked for once, with all its keys and values: the
// platform's functions look at the file again for every question.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}
    std::string get(const std::string& section, const std::string& key) const {
        const Values& values = section_values(section);
        auto value = values.find(profile_name(key));
        return value == values.end() ? "" : value->second;
    }

    template <class R>
    void keys(const std::string& section, R& record, std::span<const Key<R>> table) const {
        for (const Key<R>& k : table) {
            std::string value = get(section, k.name);
            std::visit(
                [&](auto member) {
                    using T = std::remove_reference_t<decltype(record.*member)>;
                    if constexpr (std::is_same_v<T, std::string>)
                        record.*member = value;
                    else if constexpr (std::is_same_v<T, std::uint32_t>)
                        record.*member = word_value(k.form, value);
                    else
                        record.*member = letter_value(k.form, value);
                },
                k.field);
        }
    }

    // A count below 0 reads as 0, one above the bound as the bound.
    int count(const std::string& section, const std::string& key) const {
        std::int32_t n = decimal_value(get(section, key));
        return n < 0 ? 0 : n > MAX_LIST_COUNT ? MAX_LIST_COUNT : n;
    }

    // Every item of the count, numbered from 0; an empty one is an empty text.
    std::vector<std::string> every_item(const std::string& section, const std::string& count_key,
                                        const std::string& item) const {
        std::vector<std::string> list;
        int n = count(section, count_key);
        for (int i = 0; i < n; ++i) list.push_back(get(section, item + std::to_string(i)));
        return list;
    }

    // Items from the last down to 0, up to the first missing or empty one;
    // the list keeps file order.
    std::vector<std::string> docs(const std::string& section) const {
        std::vector<std::string> list;
        for (int i = count(section, "NbDocs") - 1; i >= 0; --i) {
            std::string value = get(section, "DOC" + std::to_string(i));
            if (value.empty()) break;
            list.insert(list.begin(), value);
        }
        return list;
    }

    template <class R>
    void lists(const std::string& section, R& record, std::span<const ListKey<R>> table) const {
        for (const ListKey<R>& l : table) record.*l.list = every_item(section, l.count, l.item);
    }

private:
    using Values = std::unordered_map<std::string, std::string>;  // by the key's profile name

    // The first key of a name counts, as for a read.
    const Values& section_values(const std::string& section) const {
        auto [values, fresh] = sections_.try_emplace(profile_name(section));
        if (fresh)
            for (ProfileEntry& e : profile().section(file_, section))
                values->second.try_emplace(profile_name(e.key), std::move(e.value));
        return values->second;
    }

    std::string file_;
    mutable std::unordered_map<std::string, Values> sections_;  // by the section's profile name
};

// The option record of a tool, read when SPECIFICS says there is one.
template <class R>
void read_specifics(const Reader& in, const std::string& section, ToolBlock& block, std::span<const Key<R>> keys,
                    std::span<const ListKey<R>> lists = {}) {
    block.specifics = std::monostate{};
    if (!flag_value(in.get(section, "SPECIFICS"))) return;
    R options;
    in.keys(section, options, keys);
    in.lists(section, options, lists);
    block.specifics = std::move(options);
}

void read_dremo(const Reader& in, const std::string& section, ToolBlock& block) {
    block.Cmd = in.get(section, "Cmd");
    read_specifics<DremoOptions>(in, section, block, dremo_keys, dremo_lists);
}

void read_pirn(const Reader& in, const std::string& section, ToolBlock& block) {
    std::string cmd = in.get(section, "Cmd");
    if (!cmd.empty()) block.Cmd = cmd;
    read_specifics<PirnOptions>(in, section, block, pirn_keys, pirn_lists);
}

void read_debugger(const Reader& in, const std::string& section, DebuggerEntry& d) {
    d.Cmd = in.get(section, "Cmd");
    if (!d.Cmd.empty()) d.Options = in.get(section, "Options");
}

void read_file_options(const Reader& in, int n, ProjectFile& f) {
    std::string section = "FILE" + std::to_string(n) + "OPTS";
    f.CompCmd = in.get(section, "CompCmd");
    f.UserFlags = in.get(section, "UserFlags");
    std::uint32_t stamp = 0;
    std::string text = in.get(section, "DefsChanged");
    vy::scanulong(text.data(), static_cast<std::int32_t>(text.size()), stamp, 10);
    f.DefsChanged = stamp;
    f.MadeAt = made_at_value(in.get(section, "MadeAt"));
    if (f.MadeAt) f.MadeWith = in.get(section, "MadeWith");
    f.Defines = in.every_item(section, "NbDefines", "DEF");
    f.Docs = in.docs(section);
    f.Group = in.get(section, "Group");
}

// The bytes of a file; none when it cannot be read.
std::optional<std::string> file_bytes(const std::string& path) {
    std::string text;
    if (vy::read_whole(path, text) != vy::FileRead::ok) return std::nullopt;
    return text;
}

bool is_directory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}


// ------------------------------------------------------------ writing

// The file is made in memory and written at once.
class Writer {
public:
    ProfileBuilder file;

    void put(const std::string& section, const std::string& key, const std::string& value) {
        file.write(section, key, protect(value));
    }

    template <class R>
    void keys(const std::string& section, const R& record, std::span<const Key<R>> table) {
        for (const Key<R>& k : table) {
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(record.*member)>;
                    if constexpr (std::is_same_v<T, std::string>) {
                        if (k.when == When::always || !(record.*member).empty()) put(section, k.name, record.*member);
                    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
                        put(section, k.name, encode(k.form, record.*member, 0));
                    } else {
                        put(section, k.name, encode(k.form, 0, record.*member));
                    }
                },
                k.field);
        }
    }

    void list(const std::string& section, const std::string& count, const std::string& item,
              const std::vector<std::string>& values, int first) {
        if (values.empty()) return;
        put(section, count, decimal_text(static_cast<std::int32_t>(values.size())));
        for (std::size_t i = 0; i < values.size(); ++i)
            put(section, item + std::to_string(static_cast<int>(i) + first), values[i]);
    }

    template <class R>
    void lists(const std::string& section, const R& record, std::span<const ListKey<R>> table) {
        for (const ListKey<R>& l : table) list(section, l.count, l.item, record.*l.list, 0);
    }
};

// SPECIFICS and the option record's keys; `always` writes "NO" for a tool
// without one (the builder steps), else nothing is written for it.
template <class R>
void write_specifics(Writer& out, const std::string& section, const ToolBlock& block, std::span<const Key<R>> keys,
                     std::span<const ListKey<R>> lists = {}, bool always = true) {
    const R* options = options_of<R>(block);
    if (!options) {
        if (always) out.put(section, "SPECIFICS", "NO");
        return;
    }
    out.put(section, "SPECIFICS", "YES");
    out.keys(section, *options, keys);
    out.lists(section, *options, lists);
}

void write_dremo(Writer& out, const std::string& section, const ToolBlock& block) {
    out.put(section, "Cmd", block.Cmd);
    write_specifics<DremoOptions>(out, section, block, dremo_keys, dremo_lists);
}

void write_debugger(Writer& out, const std::string& section, const DebuggerEntry& d) {
    out.put(section, "Cmd", d.Cmd);
    if (!d.Cmd.empty() && !d.Options.empty()) out.put(section, "Options", d.Options);
}

void write_file_options(Writer& out, int n, const ProjectFile& f) {
    std::string section = "FILE" + std::to_string(n) + "OPTS";
    out.put(section, "FileName", f.FileName);
    if (!f.CompCmd.empty()) out.put(section, "CompCmd", f.CompCmd);
    if (!f.UserFlags.empty()) out.put(section, "UserFlags", f.UserFlags);
    out.put(section, "DefsChanged", decimal_text(static_cast<std::int32_t>(f.DefsChanged)));
    for (const ProfileWrite& w : made_with_keys(section, f)) out.put(w.section, w.key, w.value);
    out.list(section, "NbDefines", "DEF", f.Defines, 0);
    out.list(section, "NbDocs", "DOC", f.Docs, 0);
    if (!f.Group.empty()) out.put(section, "Group", f.Group);
}

void write_project(Writer& out, const ProjectRecord& p) {
    const char* P = "Project";
    out.put(P, "Directory", p.Directory);
    out.put(P, "IncPath", p.IncPath);
    out.put(P, "ObjPath", p.ObjPath);
    out.put(P, "Name", p.Name);
    out.put(P, "Description", p.Description);
    out.put(P, "ExecName", p.ExecName);
    out.put(P, "DefsChanged", decimal_text(static_cast<std::int32_t>(p.DefsChanged)));
    out.put(P, "FileType", decimal_text(shared.FileType));
    out.put(P, "AsmExtensions", shared.AsmExtensions);
    out.put(P, "TabWidth", decimal_text(shared.TabWidth));

    out.keys<ToolBlock>("Assembler", p.Assembler, tool_keys);
    out.keys<ToolBlock>("Compiler", p.Compiler, tool_keys);
    out.put("Linker", "Cmd", p.Linker.Cmd);
    out.keys<LinkSettings>("Linker", linksettings(p), link_keys);
    write_debugger(out, "Debug", p.Debug);
    write_debugger(out, "Debug1", p.Debug1);
    out.keys<ToolBlock>("Tesk", p.Tesk, tesk_keys);
    write_dremo(out, "Dremo", p.Dremo);
    write_specifics<PirnOptions>(out, "Pirn", p.Pirn, pirn_keys, pirn_lists, false);
    write_specifics<NorvikOptions>(out, "Norvik", p.Norvik, norvik_keys, {}, false);
    write_specifics<TovanOptions>(out, "Tovan", p.Tovan, tovan_keys, {}, false);

    auto exec = [&](const char* section, const ToolBlock& b) { out.put(section, "Exec", encode(Form::flag, b.Exec, 0)); };
    exec("Builder.Tesk", p.BuilderTesk);
    out.keys<ToolBlock>("Builder.Tesk", p.BuilderTesk, tesk_keys);
    exec("Builder.Dremo", p.BuilderDremo);
    write_dremo(out, "Builder.Dremo", p.BuilderDremo);
    exec("Builder.Pirn", p.BuilderPirn);
    write_specifics<PirnOptions>(out, "Builder.Pirn", p.BuilderPirn, pirn_keys, pirn_lists);
    exec("Builder.Norvik", p.BuilderNorvik);
    write_specifics<NorvikOptions>(out, "Builder.Norvik", p.BuilderNorvik, norvik_keys);
    exec("Builder.Tovan", p.BuilderTovan);
    write_specifics<TovanOptions>(out, "Builder.Tovan", p.BuilderTovan, tovan_keys);
    exec("Builder.User1", p.User1);
    out.put("Builder.User1", "Cmd", p.User1.Cmd);
    exec("Builder.User2", p.User2);
    out.put("Builder.User2", "Cmd", p.User2.Cmd);

    out.list("PROJ_DEFINES", "Number", "", p.Defines, 1);
    out.list("PROJ_DOCS", "NbDocs", "DOC", p.Docs, 0);

    int n = 0;
    for (const ProjectFile& f : p.Files) {
        ++n;
        out.put("Files", std::to_string(n), f.FileName);
        write_file_options(out, n, f);
    }
}

}  // namespace

ProjectRecord* LoadProject(const std::string& path) {
    // 1. A new real record with its link settings becomes current.
    auto* p = new ProjectRecord;
    p->Flags = REAL_PROJECT;
    p->ProjectPath = path;
    LinkSettings& link = linksettings(*p);
    set_current_project(p);
    // The profile functions of the platform look for a name without a
    // directory in the Windows directory: a project file is named in full.
    say_unread_profile_lines(AbsolutePath(path));
    NoteProjectFileSeen(*p);
    Reader in(AbsolutePath(path));
    const char* P = "Project";

    // 2. The names, and the project directory made current.
    p->Name = in.get(P, "Name");
    p->Description = in.get(P, "Description");
    p->ExecName = in.get(P, "ExecName");
    link.OutputFile = p->ExecName;
    // A stored directory that does not exist (a project copied from another
    // computer): the project's folder is the one its file lies in, for the
    // tree, the documents and the builds alike.
    p->Directory = in.get(P, "Directory");
    if (!p->Directory.empty()) {
        if (!is_directory(p->Directory)) {
            std::string folder = std::filesystem::path(AbsolutePath(path)).parent_path().string();
            frame().error("Project Directory: " + p->Directory + " Does not EXIST : the folder of the project file, " +
                          folder + ", is taken");
            p->Directory = folder;
        }
        frame().changedir(p->Directory);
    }

    // 3. The search lists and the values the frame keeps.
    p->IncPath = in.get(P, "IncPath");
    shared.IncludeSearch = p->IncPath;
    p->ObjPath = in.get(P, "ObjPath");
    shared.ObjectPath = p->ObjPath;
    std::string value = in.get(P, "AsmExtensions");
    if (!value.empty()) shared.AsmExtensions = value;
    value = in.get(P, "TabWidth");
    if (!value.empty()) shared.TabWidth = decimal_value(value);

    // 4. The assembler.
    in.keys<ToolBlock>("Assembler", p->Assembler, tool_keys);

    // 5. The default file type, shown checked whether or not the file names one.
    value = in.get(P, "FileType");
    if (!value.empty()) {
        std::int32_t type = decimal_value(value);
        if (type >= IDM_FILETYPE_C && type <= IDM_FILETYPE_ANY) shared.FileType = type;
    }
    frame().filetype(shared.FileType);

    // 6-7. The options' time, the compiler and the linker.
    p->DefsChanged = static_cast<std::uint32_t>(decimal_value(in.get(P, "DefsChanged")));
    in.keys<ToolBlock>("Compiler", p->Compiler, tool_keys);
    p->Linker.Cmd = in.get("Linker", "Cmd");
    std::string exec_copy = link.OutputFile;
    in.keys<LinkSettings>("Linker", link, link_keys);
    if (link.OutputFile.empty()) link.OutputFile = exec_copy;

    // 8. The debuggers.
    read_debugger(in, "Debug", p->Debug);
    read_debugger(in, "Debug1", p->Debug1);

    // 9. The post-link tools run from the tool tree.
    p->Tesk.Cmd = in.get("Tesk", "Cmd");
    p->Tesk.OutputFile = in.get("Tesk", "OutputFile");
    read_dremo(in, "Dremo", p->Dremo);
    read_pirn(in, "Pirn", p->Pirn);
    read_specifics<NorvikOptions>(in, "Norvik", p->Norvik, norvik_keys);
    read_specifics<TovanOptions>(in, "Tovan", p->Tovan, tovan_keys);

    // 10. The build steps.
    auto exec = [&](const char* section, ToolBlock& b) { b.Exec = flag_value(in.get(section, "Exec")); };
    exec("Builder.Tesk", p->BuilderTesk);
    in.keys<ToolBlock>("Builder.Tesk", p->BuilderTesk, tesk_keys);
    exec("Builder.Dremo", p->BuilderDremo);
    read_dremo(in, "Builder.Dremo", p->BuilderDremo);
    exec("Builder.Pirn", p->BuilderPirn);
    read_pirn(in, "Builder.Pirn", p->BuilderPirn);
    exec("Builder.Norvik", p->BuilderNorvik);
    read_specifics<NorvikOptions>(in, "Builder.Norvik", p->BuilderNorvik, norvik_keys);
    exec("Builder.Tovan", p->BuilderTovan);
    read_specifics<TovanOptions>(in, "Builder.Tovan", p->BuilderTovan, tovan_keys);
    exec("Builder.User1", p->User1);
    p->User1.Cmd = in.get("Builder.User1", "Cmd");
    exec("Builder.User2", p->User2);
    p->User2.Cmd = in.get("Builder.User2", "Cmd");

    // 11. The project's definitions (from key 1 up to the first missing
    // one) and documents.
    int defines = in.count("PROJ_DEFINES", "Number");
    for (int i = 1; i <= defines; ++i) {
        std::string d = in.get("PROJ_DEFINES", std::to_string(i));
        if (d.empty()) break;
        p->Defines.push_back(d);
    }
    p->Docs = in.docs("PROJ_DOCS");

    // 12. The files, up to the first missing number. A file's own options
    // are read before its out-of-date test, which depends on them.
    for (int n = 1;; ++n) {
        std::string name = in.get("Files", std::to_string(n));
        if (name.empty()) break;
        ++p->FileCount;
        ProjectFile& f = p->Files.emplace_back();
        f.FileName = name;
        f.Kind = filekind(name);
        f.Exists = isreadable(name);
        read_file_options(in, n, f);
        if (f.Exists) {
            if (iscsource(name))
                f.OutOfDate = coutofdate(f);
            else if (isasmsource(name))
                f.OutOfDate = asmoutofdate(f);
        }
    }

    // 13. The project directory once more.
    if (!p->Directory.empty() && is_directory(p->Directory)) frame().changedir(p->Directory);
    return p;
}

void KeepBuildRecords(ProjectRecord& project) {
    if (project.Untitled || project.ProjectPath.empty()) return;
    std::string file = AbsolutePath(project.ProjectPath);
    if (!isreadable(file)) return;
    Reader in(file);
    std::vector<ProfileWrite> writes;
    int n = 0;
    for (const ProjectFile& f : project.Files) {
        ++n;
        // The file holds another list (files added or removed since it was
        // saved): its records go with the next save.
        std::string stored = in.get("Files", std::to_string(n));
        if (stored.size() != f.FileName.size() ||
            !std::equal(stored.begin(), stored.end(), f.FileName.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            continue;
        std::string section = "FILE" + std::to_string(n) + "OPTS";
        std::vector<ProfileWrite> keys = made_with_keys(section, f);
        if (keys.empty()) keys = {{section, "MadeWith", ""}, {section, "MadeAt", ""}};
        for (ProfileWrite& w : keys)
            if (in.get(w.section, w.key) != w.value) writes.push_back({w.section, w.key, protect(w.value)});
    }
    // A file that cannot be written keeps the records it has: the objects
    // they do not name are made again. A file changed outside keeps its
    // edit and stays changed: the next save asks.
    if (writes.empty()) return;
    bool seen = !ProjectFileChangedOutside(project);
    if (profile_write_all(file, writes) && seen) NoteProjectFileSeen(project);
}

void NoteProjectFileSeen(ProjectRecord& project) {
    project.FileSeen = file_bytes(AbsolutePath(project.ProjectPath));
}

bool ProjectFileChangedOutside(const ProjectRecord& project) {
    if (project.ProjectPath.empty() || !project.FileSeen) return false;
    std::optional<std::string> now = file_bytes(AbsolutePath(project.ProjectPath));
    return now && *now != *project.FileSeen;
}

bool SaveProject(const std::string& path) {
    const ProjectRecord* p = current_project();
    Writer out;
    write_project(out, *p);
    // Whole or not at all: a save that fails leaves the file as it was, and
    // a read-only file is never replaced.
    std::string why;
    if (out.file.save(AbsolutePath(path), &why)) return true;
    frame().error("Can't Write Project File: " + path + ": " + why);
    return false;
}

}  // namespace vesk
