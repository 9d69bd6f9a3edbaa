// The web page's address by country and the browser's command line.
#include <gtest/gtest.h>

#include <string>

#include "debugger/frame/web_link.h"

namespace vy {
namespace {

// Country code 1 gives the international page; 44 and -1 get that same page, while 33, 46 and 49
// each get a page of their own.
TEST(WebLink, EachCountryItsPage) {
    std::string international = webaddress(1);
    EXPECT_EQ(webaddress(44), international);
    EXPECT_EQ(webaddress(-1), international);
    EXPECT_NE(webaddress(33), international);
    EXPECT_NE(webaddress(46), international);
    EXPECT_NE(webaddress(49), international);
    EXPECT_NE(std::string(webaddress(33)), webaddress(49));
}

TEST(WebLink, TheAddressGoesInPlaceOfPercentOneElseOfTheLastSwitch) {
    const char* a = "http://x/";
    struct Case {
        const char* command;
        const char* line;
    };
    // Per these cases, a "%1" is replaced by the address; failing that, a last word after a space
    // that begins with '-' is replaced; otherwise the address is appended with no space added.
    for (const Case& c : {Case{"\"C:\\windows\\system32\\winebrowser.exe\" \"%1\"",
                               "\"C:\\windows\\system32\\winebrowser.exe\" \"http://x/\""},
                          Case{"browser.exe -nohome", "browser.exe http://x/"},
                          Case{"browser.exe -a -b", "browser.exe -a http://x/"},
                          Case{"browser.exe ", "browser.exe http://x/"},
                          Case{"browser.exe", "browser.exehttp://x/"},
                          Case{"-x", "-xhttp://x/"}, Case{"", "http://x/"},
                          Case{"b.exe -p %1 -q", "b.exe -p http://x/ -q"}})
        EXPECT_EQ(browsercommand(c.command, a), c.line) << c.command;
}

TEST(WebLink, ALineThatWouldNotFitIsRefused) {
    std::string command(1000, 'b');
    // The command plus " %1" is 1003 characters; putting 22 characters in place of "%1" gives 1001
    // + 22 = 1023, and 23 would give 1024, which is refused as an empty line.
    EXPECT_EQ(browsercommand(command + " %1", std::string(22, 'a')).size(), 1023u);
    EXPECT_EQ(browsercommand(command + " %1", std::string(23, 'a')), "");
    // A 5000-character command is refused even with a short address.
    EXPECT_EQ(browsercommand(std::string(5000, 'b'), "http://x/"), "");
}

}  // namespace
}  // namespace vy
