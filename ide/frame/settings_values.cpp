#include "ide/frame/settings_values.h"

#include <cstdio>

#include "ide/project/profile.h"
#include "support/number_text.h"

namespace vesk {

namespace {

constexpr std::uint32_t rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16;
}

std::string read(const char* section, const char* key) { return profile_read(SETTINGSFILE, section, key); }

bool startswith(const std::string& value, char letter) {
    return !value.empty() && (value[0] == letter || value[0] == letter + ('a' - 'A'));
}

const char* yesno(bool on) { return on ? "YES" : "NO"; }

std::int32_t readint(const char* key, std::int32_t initial) {
    std::string value = read("VeskWindow", key);
    if (value.empty()) return initial;
    std::int32_t n = 0;
    vy::scanlong(value.c_str(), static_cast<std::int32_t>(value.size()), n, 10);
    return n;
}

}  // namespace

ColorTable initialcolours() {
    return {rgb(0, 0, 0),     rgb(0, 0, 0),   rgb(255, 0, 0),   rgb(0, 0, 255),   rgb(0, 128, 0),   rgb(0, 0, 255),
            rgb(255, 0, 0),   rgb(0, 128, 0), rgb(128, 64, 0),  rgb(255, 128, 0), rgb(255, 0, 0),   rgb(255, 0, 0),
            rgb(0, 0, 255),   rgb(255, 0, 0), rgb(130, 130, 130), rgb(128, 128, 128)};
}

ColorTable colortable = initialcolours();

void SetColour(int index, std::uint32_t colour) {
    if (index >= 0 && index < 16) colortable[static_cast<std::size_t>(index)] = colour;
}

const std::array<ColourKey, 9> colourkeys = {{
    {"Preprocessor", 14, "    /* Color for Preprocessor Directives */"},
    {"C_Keyword", 5, "    /* Color for C Keywords */"},
    {"C_Library", 6, "    /* Color for C Library functions */"},
    {"Comments", 7, "    /* Color for Comments */"},
    {"Kernel_Services", 8, "\t/* Color for Kernel Services */"},
    {"Kernel_Objects", 9, "    /* Color for Kernel Objects */"},
    {"Mnemonics", 11, "    /* Color for Instruction Mnemonics Highlight */"},
    {"Assembler_Directives", 12, "    /* Color for Assembler directives */"},
    {"Linker_Directives", 13, "    /* Color for linker Directives */"},
}};

std::string colourline(const ColourKey& key, std::uint32_t colour) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(colour));
    return hex + std::string(key.comment);
}

std::optional<std::uint32_t> readcolour(const std::string& value) {
    if (value.size() < 2 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return std::nullopt;
    std::uint32_t colour = 0;
    std::size_t i = 2;
    for (; i < value.size(); ++i) {
        char c = value[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) break;
        colour = colour << 4 | static_cast<std::uint32_t>(digit);
    }
    if (i == 2) return std::nullopt;
    return colour;
}

int tilefromstyle(const std::string& value) {
    if (startswith(value, 'C')) return TILE_CASCADE;
    if (startswith(value, 'F')) return TILE_FREE;
    if (startswith(value, 'H')) return TILE_HORIZONTAL;
    return TILE_VERTICAL;
}

const char* styletext(int mode) {
    switch (mode) {
    case TILE_HORIZONTAL: return "HORIZONTAL";
    case TILE_VERTICAL: return "VERTICAL";
    case TILE_FREE: return "FREE";
    default: return "CASCADE";
    }
}

FrameSize framesize(const FrameRect& rect) {
    std::int32_t width = vy::rectspan(rect.left, rect.right);
    std::int32_t height = vy::rectspan(rect.top, rect.bottom);
    return {width == 0 ? 400 : width, height == 0 ? 300 : height};
}

Settings ReadSettingsValues(const ColorTable& colours) {
    Settings s;
    s.projectanalysis = startswith(read("Options", "Project_Analysis"), 'Y');
    s.autosave = startswith(read("Options", "Auto_Save"), 'Y');
    s.automaticerrors = !startswith(read("Options", "Errors_Toggle"), 'N');
    s.absolutenames = startswith(read("Options", "Absolute_Names"), 'Y');
    s.showsubprocs = startswith(read("Options", "Show_SubProcs"), 'Y');
    s.showtips = !startswith(read("Options", "Show_Tips"), 'N');
    s.saveonexit = startswith(read("Options", "Save_on_Exit"), 'Y');
    s.asmextensions = read("Options", "AsmExtensions");
    s.cextensions = read("Options", "CExtensions");
    // A missing style is the default cascade, not the "any other letter".
    std::string style = read("Layout", "Window_Style");
    s.tilemode = style.empty() ? TILE_CASCADE : tilefromstyle(style);
    vy::FontFields font{};
    if (vy::parsefontline(read("Fonts", "Source_Font").c_str(), font)) s.sourcefont = font;
    s.colours = colours;
    for (const ColourKey& key : colourkeys)
        if (auto colour = readcolour(read("Colors", key.key))) s.colours[static_cast<std::size_t>(key.index)] = *colour;
    s.rect = ReadFramePlacement();
    s.maximize = ReadMaximize();
    return s;
}

FrameRect ReadFramePlacement() {
    FrameRect initial;
    return {readint("Left", initial.left), readint("Top", initial.top), readint("Right", initial.right),
            readint("Bottom", initial.bottom)};
}

bool ReadMaximize() { return startswith(read("VeskWindow", "Maximize"), 'Y'); }

std::vector<ProfileWrite> SettingsWrites(const Settings& s) {
    std::vector<ProfileWrite> writes;
    auto write = [&](const char* section, const char* key, const std::string& value) {
        writes.push_back({section, key, value});
    };
    write("Options", "Project_Analysis", yesno(s.projectanalysis));
    write("Options", "Auto_Save", yesno(s.autosave));
    write("Options", "Errors_Toggle", yesno(s.automaticerrors));
    write("Options", "Absolute_Names", yesno(s.absolutenames));
    write("Options", "Show_SubProcs", yesno(s.showsubprocs));
    write("Options", "Show_Tips", yesno(s.showtips));
    write("Options", "Save_on_Exit", yesno(s.saveonexit));
    write("Options", "AsmExtensions", s.asmextensions);
    write("Options", "CExtensions", s.cextensions);
    write("Layout", "Buttons", yesno(s.buttons));
    write("Layout", "Status", yesno(s.status));
    write("Layout", "Window_Style", styletext(s.tilemode));
    for (const ColourKey& key : colourkeys)
        write("Colors", key.key, colourline(key, s.colours[static_cast<std::size_t>(key.index)]));
    if (s.sourcefont) write("Fonts", "Source_Font", vy::fontline(*s.sourcefont));
    write("VeskWindow", "Left", std::to_string(s.rect.left));
    write("VeskWindow", "Top", std::to_string(s.rect.top));
    write("VeskWindow", "Right", std::to_string(s.rect.right));
    write("VeskWindow", "Bottom", std::to_string(s.rect.bottom));
    write("VeskWindow", "Maximize", yesno(s.maximize));
    return writes;
}

bool WriteSettingsValues(const Settings& s, const std::vector<ProfileWrite>& more, std::string* reason) {
    std::vector<ProfileWrite> writes = SettingsWrites(s);
    writes.insert(writes.end(), more.begin(), more.end());
    return profile_write_all(SETTINGSFILE, writes, reason);
}

}  // namespace vesk
