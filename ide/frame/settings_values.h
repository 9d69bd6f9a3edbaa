// The settings file "VESK11.INI" as values: what start-up reads from the
// sections Options, Layout, Fonts, Colors and VeskWindow, and what "&Save
// Config" writes back, in the forms and the order the file holds them.
// Portable: the frame copies between these values and its windows, flags
// and fonts; the profile side in use reads and writes the file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "debugger/frame/shared/settings_forms.h"
#include "ide/project/profile.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

// Named without a directory: the profile functions keep it in the Windows
// folder.
inline constexpr const char* SETTINGSFILE = "VESK11.INI";

// Window arrangements, as the commands that choose them.
enum TileMode : int {
    TILE_CASCADE = IDM_CASCADE,
    TILE_HORIZONTAL = IDM_TILE_HORIZONTAL,
    TILE_VERTICAL = IDM_TILE_VERTICAL,
    TILE_FREE = IDM_TILE_FREE,
};

// The environment's 16 text colours by colour number, with the colours at
// start; SetColour ignores numbers of 16 and more.
using ColorTable = std::array<std::uint32_t, 16>;
extern ColorTable colortable;
ColorTable initialcolours();
void SetColour(int index, std::uint32_t colour);

// The [Colors] keys in the order they are read and written: the colour
// number of the token class and the comment written after the value.
struct ColourKey {
    const char* key;
    int index;
    const char* comment;
};
extern const std::array<ColourKey, 9> colourkeys;
// A colour as written: "0x", lower-case hex digits, then the key's comment
// ("0xff0000    /* Color for C Keywords */").
std::string colourline(const ColourKey& key, std::uint32_t colour);
// A colour as read: hex digits after a leading "0x" (anything after them is
// ignored); none when the value does not begin with "0x".
std::optional<std::uint32_t> readcolour(const std::string& value);

// "Window_Style": its first letter chooses (C cascade, F free, H
// horizontal, anything else vertical, an empty value included).
int tilefromstyle(const std::string& value);
const char* styletext(int mode);

// The frame rectangle of [VeskWindow] and the size the frame is given from
// it: a width or height of 0 becomes 400 or 300.
struct FrameRect {
    std::int32_t left = 10, top = 10, right = 500, bottom = 400;
};
struct FrameSize {
    std::int32_t width, height;
};
FrameSize framesize(const FrameRect& rect);

struct Settings {
    // [Options]
    bool projectanalysis = false;  // "Project_Analysis"
    bool autosave = false;         // "Auto_Save"
    bool automaticerrors = true;   // "Errors_Toggle"
    bool absolutenames = false;    // "Absolute_Names"
    bool showsubprocs = false;     // "Show_SubProcs"
    bool showtips = true;          // "Show_Tips"
    bool saveonexit = false;       // "Save_on_Exit"
    std::string asmextensions, cextensions;  // empty: no list
    // [Layout]
    bool buttons = true, status = true;  // written only
    int tilemode = TILE_CASCADE;
    // [Fonts] "Source_Font": none when absent or not parsed.
    std::optional<vy::FontFields> sourcefont;
    // [Colors], by colour number.
    ColorTable colours = initialcolours();
    // [VeskWindow]
    FrameRect rect;
    bool maximize = false;
};

// Reads the sections through the profile side in use; missing keys keep the
// defaults above, and the colours not in the file are taken from `colours`.
Settings ReadSettingsValues(const ColorTable& colours);
FrameRect ReadFramePlacement();
bool ReadMaximize();
// Everything in the settings file's order: the seven flags, the extension
// lists, Buttons, Status, Window_Style, the colours, the font (only when
// there is one) and the frame rectangle with Maximize; then the writes of
// `more` (the key bindings). Written in one save of the file, whole or not
// at all: false when it failed (the file is then as it was, and `reason`,
// when given, says why).
std::vector<ProfileWrite> SettingsWrites(const Settings& settings);
bool WriteSettingsValues(const Settings& settings, const std::vector<ProfileWrite>& more = {},
                         std::string* reason = nullptr);

}  // namespace vesk
