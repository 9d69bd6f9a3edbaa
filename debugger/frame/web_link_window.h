// Help > "&Main Page" (14000): the maker's web page in the browser that the
// system names for web addresses, the page chosen by the system's country.
#pragma once

namespace vy {

// Builds the browser's command line: 1 when it is ready, 0 when the system
// names no browser (or the line would not fit).
int OpenWebPage();
// Starts the line when it is ready, without waiting; else nothing.
void RunBrowser();
// The line built (empty until OpenWebPage succeeded).
const char* BrowserCommandLine();

}  // namespace vy
