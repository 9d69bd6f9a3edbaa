// What the tests of the menu tables read from the sources: the menu items
// and accelerators of a resource script (with the scripts it includes),
// and the id ranges of a command table written one row per line.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace vytest {

struct MenuItem {
    std::string menu;   // the MENU resource it is in
    int id;
    std::string text;
};

// The MENUITEM lines of every MENU resource of `script` and of the scripts
// it includes ("name.rc", beside it or from the source root; an include
// that is neither, like a generated string table, is skipped); an item's
// id written as a name is the number the included headers define for it.
std::vector<MenuItem> menuitems(const std::string& script);
// The ids of the items of one menu resource.
std::set<int> menuids(const std::vector<MenuItem>& items, const std::string& menu);
// The ids of the ACCELERATORS resource `name` of `script`.
std::set<int> acceleratorids(const std::string& script, const std::string& name);

// Every id of the table that starts on the line of `source` holding
// `start`: each row line until "};" begins "{first, last," and covers
// first..last.
std::set<int> tableids(const std::string& source, const std::string& start);
// The same for a table whose rows name one id each: "{id, ...".
std::set<int> rowids(const std::string& source, const std::string& start);

// The ids of `ids` that `known` does not hold.
std::set<int> without(const std::set<int>& ids, const std::set<int>& known);

// A path under the source tree.
std::string sourcepath(const std::string& relative);

}  // namespace vytest
