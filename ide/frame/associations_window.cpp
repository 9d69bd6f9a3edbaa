// The associations from the registry's class root, WIN.INI and the
// programs' own icons.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>

#include "ide/frame/associations.h"
#include "ide/frame/associations_window.h"
#include "ide/frame/splash.h"
#include "ide/frame/vesk_frame.h"
#include "ide/project/profile.h"

namespace vesk {

// This list stays empty until LoadAssociations runs, so FindAssociation returns null before then.
std::vector<Association> associations;

namespace {

class WindowsSource : public AssociationSource {
public:
    std::string preference() override { return profile_read(SETTINGSFILE, "OPTIONS", "PREFERENCES"); }
    std::vector<std::string> classnames() override {
        std::vector<std::string> names;
        char name[256];
        for (DWORD index = 0;; ++index) {
            // length must be reset on every pass, because each call overwrites it with the name's
            // length.
            DWORD length = sizeof name;
            LONG r = RegEnumKeyExA(HKEY_CLASSES_ROOT, index, name, &length, nullptr, nullptr, nullptr, nullptr);
            // Only ERROR_NO_MORE_ITEMS ends the loop; any other failure, such as a name over 256
            // bytes, skips that index and goes on.
            if (r == ERROR_NO_MORE_ITEMS) break;
            if (r == ERROR_SUCCESS) names.emplace_back(name, length);
        }
        return names;
    }
    bool haskey(const std::string& key) override {
        HKEY k;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
        RegCloseKey(k);
        return true;
    }
    std::optional<std::string> defaultvalue(const std::string& key) override {
        // A value longer than this buffer makes the query fail, which yields none.
        std::string value(32600, '\0');
        LONG length = static_cast<LONG>(value.size());
        if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value.data(), &length) != ERROR_SUCCESS) return std::nullopt;
        // The returned length counts the terminating nul, which the resize drops.
        value.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
        return value;
    }
    std::vector<std::pair<std::string, std::string>> extensions() override {
        std::string section(32000, '\0');
        // The section holds nul-terminated lines one after another; n counts the characters
        // copied, and the loop steps past each nul.
        DWORD n = GetProfileSectionA("Extensions", section.data(), static_cast<DWORD>(section.size()));
        std::vector<std::pair<std::string, std::string>> lines;
        for (std::size_t at = 0; at < n;) {
            std::string line(section.c_str() + at);
            at += line.size() + 1;
            std::size_t equal = line.find('=');
            // A line is split at its first '='; a line without one is dropped.
            if (equal != std::string::npos) lines.emplace_back(line.substr(0, equal), line.substr(equal + 1));
        }
        return lines;
    }
    bool readable(const std::string& path) override {
        // A path counts as readable when it can be opened for reading.
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f) std::fclose(f);
        return f != nullptr;
    }
    void* iconat(const std::string& path, int index) override {
        HICON icon = ExtractIconA(hinst, path.c_str(), static_cast<UINT>(index));
        // ExtractIcon returns 1 for a file holding no icons and null when there is no icon at the
        // index; both become null here.
        return reinterpret_cast<UINT_PTR>(icon) > 1 ? icon : nullptr;
    }
    void* programicon(const std::string& path) override { return LoadProgramIcon(path); }
    void status(const std::string& text) override { SplashStatus(text.c_str()); }
};

// The first icon group's name: a number, or its text.
struct Group {
    ULONG_PTR id = 0;
    std::string name;
};
// Returning FALSE stops the enumeration at the first group, keeping its integer id or copying its
// name.
BOOL CALLBACK firstgroup(HMODULE, LPCSTR, LPSTR name, LONG_PTR found) {
    auto* g = reinterpret_cast<Group*>(found);
    if (IS_INTRESOURCE(name)) g->id = reinterpret_cast<ULONG_PTR>(name);
    else g->name = name;
    return FALSE;
}

}  // namespace

HICON LoadProgramIcon(const std::string& program) {
    if (HMODULE module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        Group group;
        EnumResourceNamesA(module, RT_GROUP_ICON, firstgroup, reinterpret_cast<LONG_PTR>(&group));
        // An id of 0 falls back to the name, and with neither the module gives no icon.
        LPCSTR name = group.id ? MAKEINTRESOURCEA(group.id) : group.name.empty() ? nullptr : group.name.c_str();
        // The icon is loaded at 16 x 16 before FreeLibrary releases the module.
        HICON icon = name ? static_cast<HICON>(LoadImageA(module, name, IMAGE_ICON, 16, 16, 0)) : nullptr;
        FreeLibrary(module);
        if (icon) return icon;
    }
    // Not loadable as data (or its group not readable so): its first icon.
    HICON icon = ExtractIconA(hinst, program.c_str(), 0);
    return reinterpret_cast<UINT_PTR>(icon) > 1 ? icon : nullptr;
}

void LoadAssociations() {
    WindowsSource source;
    // Each call replaces the whole list.
    associations = build_associations(source);
}

const Association* FindAssociation(const std::string& name) { return find_association(associations, name); }

}  // namespace vesk
