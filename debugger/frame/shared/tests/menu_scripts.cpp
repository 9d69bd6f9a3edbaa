/*
 * Reads resource scripts and C++ sources as text, line by line with regular expressions, to list
 * the ids of menu items, accelerators and command-table rows for the tests. Every reader shares
 * the file-wide ids map from names to numbers, filled by the #defines of scripts and by readnames
 * over a table's source and the headers it includes; idof resolves a word through that map and
 * fails the running test for a name it lacks. So a name must be read before a line uses it, which
 * the order of lines and includes decides.
 */
#include "debugger/frame/shared/tests/menu_scripts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace vytest {

// Joined with a forward slash, the separator readscript's folder split also looks for.
std::string sourcepath(const std::string& relative) { return std::string(VY_SOURCE_DIR) + "/" + relative; }

static bool readable(const std::string& path) { return std::ifstream(path).good(); }

// A missing file fails the test but still gives no lines; a trailing CR is dropped so CRLF files
// match the anchored patterns.
static std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// The ids named in a header of #defines that a script includes, or in the
// #defines and enumerations of the headers a table's source includes.
static std::map<std::string, int> ids;

// A word starting with a digit is read as a number, and std::stoi stops at its first non-digit, so
// "12abc" gives 12; an unknown name fails the test and gives -1.
static int idof(const std::string& word) {
    if (std::isdigit(static_cast<unsigned char>(word[0]))) return std::stoi(word);
    auto named = ids.find(word);
    EXPECT_NE(named, ids.end()) << word;
    return named == ids.end() ? -1 : named->second;
}

static void readnames(const std::string& path) {
    // Each path is read once per test program, which also stops include cycles; an unreadable
    // header is skipped without a failure.
    static std::set<std::string> read;
    static const std::regex include(R"re(^#include\s+"([^"]+\.h)")re");
    // An enumerator may be given another id's name, read before it.
    static const std::regex named(
        R"re(^#define\s+([A-Z][A-Z0-9_]*)\s+(\d+)|\b([A-Z][A-Z0-9_]*)\s*=\s*(\d+|[A-Z][A-Z0-9_]*)\b)re");
    if (!read.insert(path).second || !readable(path)) return;
    for (const std::string& line : lines(path)) {
        std::smatch m;
        // Includes are followed depth first before this line's names, so the names of headers are
        // known to later lines.
        if (std::regex_search(line, m, include)) readnames(sourcepath(m[1].str()));
        for (auto i = std::sregex_iterator(line.begin(), line.end(), named); i != std::sregex_iterator(); ++i) {
            if ((*i)[1].matched) {
                ids[(*i)[1].str()] = std::stoi((*i)[2].str());
            } else if (std::isdigit(static_cast<unsigned char>((*i)[4].str()[0]))) {
                ids[(*i)[3].str()] = std::stoi((*i)[4].str());
            } else if (auto alias = ids.find((*i)[4].str()); alias != ids.end()) {
                ids[(*i)[3].str()] = alias->second;
            }
        }
    }
}

static void readscript(const std::string& path, std::vector<MenuItem>& items) {
    static const std::regex include(R"re(^#include\s+"([^"]+\.(rc|h))")re");
    static const std::regex define(R"re(^#define\s+(\w+)\s+(\d+))re");
    static const std::regex menu(R"re(^(\w+)\s+MENU\s*$)re");
    static const std::regex item(R"re(^\s*MENUITEM\s+"((?:[^"]|"")*)"\s*,\s*(\w+))re");
    // Keeps the trailing slash; for a bare file name find_last_of gives npos, and npos + 1 wraps
    // to 0, giving an empty folder.
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    std::string current;
    // BEGIN and END nest inside the current MENU, so a popup's END does not end the menu; the menu
    // closes when depth returns to 0.
    int depth = 0;
    for (const std::string& line : lines(path)) {
        std::smatch m;
        if (std::regex_search(line, m, define)) {
            ids[m[1]] = std::stoi(m[2]);
        } else if (std::regex_search(line, m, include)) {
            // A script is looked for beside the including one first, then under the source root;
            // an include found in neither is skipped.
            std::string beside = folder + m[1].str(), fromroot = sourcepath(m[1].str());
            if (readable(beside)) readscript(beside, items);
            else if (readable(fromroot)) readscript(fromroot, items);
        } else if (std::regex_match(line, m, menu)) {
            current = m[1];
            depth = 0;
        } else if (!current.empty()) {
            std::string word;
            std::istringstream(line) >> word;
            if (word == "BEGIN") ++depth;
            else if (word == "END" && --depth == 0) current.clear();
            else if (std::regex_search(line, m, item)) items.push_back({current, idof(m[2]), m[1]});
        }
    }
}

std::vector<MenuItem> menuitems(const std::string& script) {
    std::vector<MenuItem> items;
    readscript(script, items);
    return items;
}

std::set<int> menuids(const std::vector<MenuItem>& items, const std::string& menu) {
    std::set<int> ids;
    for (const MenuItem& i : items)
        if (i.menu == menu) ids.insert(i.id);
    return ids;
}

std::set<int> acceleratorids(const std::string& script, const std::string& name) {
    static const std::regex key(R"re(^\s*("[^"]*"|\w+)\s*,\s*(\w+)\s*,)re");
    std::set<int> ids;
    bool inside = false;
    for (const std::string& line : lines(script)) {
        std::smatch m;
        // The block starts at a line beginning with the resource name and ACCELERATORS and ends at
        // the first line that is exactly END; the whole file is read when no such block exists.
        if (line.rfind(name + " ACCELERATORS", 0) == 0) inside = true;
        else if (inside && line == "END") break;
        else if (inside && std::regex_search(line, m, key)) ids.insert(idof(m[2]));
    }
    return ids;
}

// The ids of the rows of the table that starts on the line holding
// `start`, by `row`: its first group is the first id, its second (when it
// has one) the last.
static std::set<int> rows(const std::string& source, const std::string& start, const std::regex& row) {
    // Names are read first so that idof can resolve the rows' ids.
    readnames(source);
    std::set<int> ids;
    bool inside = false;
    for (const std::string& line : lines(source)) {
        std::smatch m;
        // The line holding start is not read as a row; rows begin on the next line.
        if (!inside) inside = line.find(start) != std::string::npos;
        else if (line.rfind("};", 0) == 0) break;
        else if (std::regex_search(line, m, row)) {
            // Example: a row "{100, 103," gives ids 100 to 103; rowids' pattern has a single
            // group, so first stands for last; a last below first adds nothing.
            int first = idof(m[1]), last = m.size() > 2 && m[2].matched ? idof(m[2]) : first;
            for (int id = first; id <= last; ++id) ids.insert(id);
        }
    }
    // No ids, as when no line holds start, fails the test.
    EXPECT_FALSE(ids.empty()) << "no rows after \"" << start << "\" in " << source;
    return ids;
}

std::set<int> tableids(const std::string& source, const std::string& start) {
    static const std::regex row(R"re(^\s*\{\s*(\w+)\s*,\s*(\w+)\s*,)re");
    return rows(source, start, row);
}

std::set<int> rowids(const std::string& source, const std::string& start) {
    static const std::regex row(R"re(^\s*\{\s*(\w+)\s*,)re");
    return rows(source, start, row);
}

std::set<int> without(const std::set<int>& ids, const std::set<int>& known) {
    std::set<int> out;
    for (int id : ids)
        if (!known.count(id)) out.insert(id);
    return out;
}

}  // namespace vytest
